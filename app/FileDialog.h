// The standard file dialog, as the commands use it.
#pragma once

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace skinloft {

// A path given with SetPath is what GetPath and GetFilename return, even
// where the platform's dialog would only take it once shown (GTK selects
// files asynchronously, and only files that exist): whoever answers the
// dialog in the user's place, as the test hooks do, gets exactly that
// path through, a typed name of a missing file included.
class CFileDialog : public wxFileDialog {
 public:
  enum Kind { open, save };
  CFileDialog(wxWindow* parent, Kind kind, const wxString& filter)
      : wxFileDialog(parent, wxFileSelectorPromptStr, wxString(), wxString(), filter,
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
  wxString m_answer;
};

}  // namespace skinloft
