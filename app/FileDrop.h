// Files dropped on a window from a file manager.
#pragma once

#include <wx/dnd.h>
#include <wx/event.h>
#include <wx/window.h>

namespace skinloft {

// Sent to the owner for a drop: the event's id is the window the file was
// dropped on, its string the file's path.
wxDECLARE_EVENT(EVT_FILE_DROPPED, wxCommandEvent);

// Hands the first file of a drop to its owner as an EVT_FILE_DROPPED
// event, handled once the drop has ended (so that a question or a report
// does not hold the program the file came from) and through the
// application's own handling of failures. A drop is always a copy: a
// move would let the file manager delete the user's file. While the owner
// is disabled (a dialog of its own is open), nothing is taken.
class CFileDropTarget : public wxFileDropTarget {
 public:
  CFileDropTarget(wxWindow& owner, wxWindowID droppedOn) : m_owner(owner), m_droppedOn(droppedOn) {
    SetDefaultAction(wxDragCopy);
  }

  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult) override { return OnDragOver(x, y, wxDragCopy); }
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
    return m_owner.IsEnabled() ? wxDragCopy : wxDragNone;
  }
  wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override {
    return wxFileDropTarget::OnData(x, y, wxDragCopy) == wxDragNone ? wxDragNone : wxDragCopy;
  }
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
    if (files.empty() || !m_owner.IsEnabled()) return false;
    auto* dropped = new wxCommandEvent(EVT_FILE_DROPPED, m_droppedOn);
    dropped->SetString(files[0]);
    m_owner.GetEventHandler()->QueueEvent(dropped);
    return true;
  }

 private:
  wxWindow& m_owner;
  wxWindowID m_droppedOn;
};

}  // namespace skinloft
