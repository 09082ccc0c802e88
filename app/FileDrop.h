// Files dropped on a window from a file manager.
#pragma once

#include <wx/dnd.h>

#include <functional>

namespace skinloft {

// Hands the first file of a drop to its handler. The handler runs once the
// drop has ended, so that a question or a report it shows does not hold
// the program that the file was dragged from.
class CFileDropTarget : public wxFileDropTarget {
 public:
  using Handler = std::function<void(const wxString& path)>;
  CFileDropTarget(wxEvtHandler& owner, Handler handler) : m_owner(owner), m_handler(std::move(handler)) {}

  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    if (files.empty()) return false;
    m_owner.CallAfter([handler = m_handler, path = files[0]] { handler(path); });
    return true;
  }

 private:
  wxEvtHandler& m_owner;
  Handler m_handler;
};

}  // namespace skinloft
