// The standard file dialog, as the commands use it.
#pragma once

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/arrstr.h>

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
  CFileDialog(wxWindow* parent, Kind kind, const wxString& filter)
      : wxFileDialog(parent, wxFileSelectorPromptStr, wxString(), wxString(), NoAddedExtension(filter),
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
  // wxMSW adds the extension of the chosen filter's first pattern to a name
  // typed without one (the open dialogs too, when no such file exists),
  // unless that extension holds a wildcard. "*.bmp*" adds nothing; it also
  // lists names that go on after the extension, such as x.bmp.old.
  static wxString NoAddedExtension(const wxString& filter) {
#ifdef __WXMSW__
    const wxArrayString parts = wxSplit(filter, '|', '\0');
    wxString result;
    for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
      wxString patterns;
      for (const wxString& pattern : wxSplit(parts[k + 1], ';', '\0')) {
        patterns += (patterns.empty() ? "" : ";") + pattern + "*";
      }
      result += (result.empty() ? "" : "|") + parts[k] + "|" + patterns;
    }
    return result;
#else
    return filter;
#endif
  }

  wxString m_answer;
};

}  // namespace skinloft
