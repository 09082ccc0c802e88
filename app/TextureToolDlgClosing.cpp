// How the main dialog ends: OK, Cancel and the window's close, with Enter
// and Escape routed to them; the question before unsaved staging is
// dropped; and the request to close held while a Save runs.
#include "TextureToolDlg.h"

#include <wx/button.h>

#include <exception>
#include <utility>

#include "Text.h"
#include "resource.h"

namespace skinloft {

// Enter outside the buttons comes here as OK, Escape as Cancel.
void CTextureToolDlg::OnOK(wxCommandEvent& event) {
  if (MayEnd(event.GetId())) event.Skip();  // on to the framework's own OK, which ends the dialog
}

void CTextureToolDlg::OnCancel(wxCommandEvent& event) {
  if (MayEnd(event.GetId())) event.Skip();
}

// The window's close button, Alt+F4 and the window menu's Close. A close
// the system forces (the session ends) is never refused.
void CTextureToolDlg::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !MayEnd(wxID_CANCEL)) {
    event.Veto();
    return;
  }
  event.Skip();  // on to the framework's own handling, which ends the dialog
}

bool CTextureToolDlg::MayEnd(int endId) {
  if (m_saving) {
    m_heldEnd = endId;
    return false;
  }
  return MayDropUnsaved();
}

// Ctrl+P opens the palette window (TextureToolDlgPaletteWindow.cpp).
// Enter outside the push buttons ends the dialog as OK, Escape as Cancel,
// through the dialog's own OK and Cancel commands. Enter on a push button
// is left to the button, which clicks.
void CTextureToolDlg::OnCharHook(wxKeyEvent& event) {
  if (IsShowPaletteKey(event)) {
    ShowPaletteWindow();
    return;
  }
  const int key = event.GetKeyCode();
  const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  if (enter && event.GetModifiers() == wxMOD_NONE && !dynamic_cast<wxAnyButton*>(FindFocus())) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(this);
    ProcessWindowEvent(ok);
    return;
  }
  if (key == WXK_ESCAPE) {
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    cancel.SetEventObject(this);
    ProcessWindowEvent(cancel);
    return;
  }
  event.Skip();
}

bool CTextureToolDlg::MayDropUnsaved() {
  const int unsaved = m_session.UnsavedCount();
  if (unsaved == 0) return true;
  return AskYesNo(unsaved == 1 ? LoadText(IDS_DISCARD_ONE) : FormatText(IDS_DISCARD_MANY, unsaved));
}

CTextureToolDlg::SavingScope::SavingScope(CTextureToolDlg& dialog)
    : m_dialog(dialog), m_exceptions(std::uncaught_exceptions()) {
  m_dialog.m_saving = true;
}

CTextureToolDlg::SavingScope::~SavingScope() {
  m_dialog.m_saving = false;
  const int held = std::exchange(m_dialog.m_heldEnd, wxID_NONE);
  // A Save that failed is reported first, and the user reads that before
  // deciding to close again; the request made meanwhile is dropped.
  if (held == wxID_NONE || std::uncaught_exceptions() > m_exceptions) return;
  CTextureToolDlg& dialog = m_dialog;
  dialog.CallAfter([&dialog, held] {
    wxCommandEvent end(wxEVT_BUTTON, held);
    end.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(end);
  });
}

}  // namespace skinloft
