// The standard file dialog, as the commands use it.
#pragma once

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/arrstr.h>

#include "Text.h"

namespace skinloft {

// A path given with SetPath is what GetPath and GetFilename return, even
// where the platform's dialog would only take it once shown (GTK selects
// files asynchronously, and only files that exist): whoever answers the
// dialog in the user's place, as the test hooks do, gets exactly that
// path through, a typed name of a missing file included.
//
// A name typed without an extension is used as typed: no extension is
// added to it.
class CFileDialog : public wxFileDialog {
 public:
  enum Kind { open, save };
  // Starts in folder (the one last used, when there is one).
  CFileDialog(wxWindow* parent, Kind kind, const wxString& filter, const wxString& folder)
      : wxFileDialog(parent, PlatformTitle(kind), folder, wxString(), PlatformFilter(filter),
                     kind == open ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT) {}

  void SetPath(const wxString& path) override {
    m_answer = path;
    wxFileDialog::SetPath(path);
  }
  wxString GetPath() const override { return m_answer.empty() ? wxFileDialog::GetPath() : m_answer; }
  wxString GetFilename() const override {
    return m_answer.empty() ? wxFileDialog::GetFilename() : wxFileName(m_answer).GetFullName();
  }

 private:
  // The title the platform's own programs give these dialogs: Windows puts
  // its own ("Open", "Save As") in place of an empty one; GTK has none.
  static wxString PlatformTitle(Kind kind) {
#ifdef __WXMSW__
    (void)kind;
    return wxString();
#else
    return LoadText(kind == open ? IDS_OPEN_FILE_TITLE : IDS_SAVE_FILE_TITLE);
#endif
  }

  // The filter with each pattern changed as the platform needs.
  static wxString PlatformFilter(const wxString& filter) {
    const wxArrayString parts = wxSplit(filter, '|', '\0');
    wxString result;
    for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
      wxString patterns;
      for (const wxString& pattern : wxSplit(parts[k + 1], ';', '\0')) {
        patterns += (patterns.empty() ? "" : ";") + PlatformPattern(pattern);
      }
      result += (result.empty() ? "" : "|") + parts[k] + "|" + patterns;
    }
    return result;
  }

#ifdef __WXMSW__
  // wxMSW adds the extension of the chosen filter's first pattern to a name
  // typed without one (the open dialogs too, when no such file exists),
  // unless that extension holds a wildcard. "*.bmp*" adds nothing; it also
  // lists names that go on after the extension, such as x.bmp.old.
  static wxString PlatformPattern(const wxString& pattern) { return pattern + "*"; }
#else
  // GTK matches patterns with case: "*.[bB][mM][pP]" lists PLASMA.BMP as
  // Windows does. The pattern as written comes last, since wxGTK's save
  // dialog takes the extension it puts on the typed name from the last one.
  static wxString PlatformPattern(const wxString& pattern) {
    wxString anyCase;
    for (const wxUniChar c : pattern) {
      const wxString lower = wxString(c).Lower();
      const wxString upper = wxString(c).Upper();
      anyCase += lower == upper ? lower : "[" + lower + upper + "]";
    }
    return anyCase == pattern ? pattern : anyCase + ";" + pattern;
  }
#endif

  wxString m_answer;
};

// The standard folder dialog, starting in folder. As with CFileDialog, a
// path given with SetPath is what GetPath returns (wxGTK's own GetPath only
// knows a folder the user accepted on screen).
class CFolderDialog : public wxDirDialog {
 public:
  CFolderDialog(wxWindow* parent, const wxString& folder)
      : wxDirDialog(parent, wxDirSelectorPromptStr, folder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST) {}

  void SetPath(const wxString& path) override {
    m_answer = path;
    wxDirDialog::SetPath(path);
  }
  wxString GetPath() const override { return m_answer.empty() ? wxDirDialog::GetPath() : m_answer; }

 private:
  wxString m_answer;
};

}  // namespace skinloft
