// The About item in the window menu on Windows and, as GTK lets no program
// into the window menu, in a menu on the dialog's background there.
#include "TextureToolDlg.h"

#include <wx/menu.h>

#ifdef __WXMSW__
#include <windows.h>
#endif

#include "Text.h"
#include "resource.h"

namespace skinloft {

void CTextureToolDlg::AddAboutToWindowMenu() {
#ifdef __WXMSW__
  // The About item goes at the end of the window's system menu; an empty
  // label adds nothing, not even the separator.
  if (HMENU systemMenu = ::GetSystemMenu(GetHWND(), FALSE)) {
    const wxString label = LoadText(IDS_ABOUTBOX);
    if (!label.empty()) {
      ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, label.wc_str());
    }
  }
#endif
}

// On Windows the background has no menu: the About item is in the window
// menu.
void CTextureToolDlg::ShowBackgroundMenu() {
#ifndef __WXMSW__
  const wxString label = LoadText(IDS_ABOUTBOX);
  if (label.empty()) return;
  wxMenu menu;
  menu.AppendSeparator();
  menu.Append(IDM_ABOUTBOX, label);
  PopupMenu(&menu);
#endif
}

// Bound to the About item alone: the window menu's own commands never come
// here.
void CTextureToolDlg::OnSysCommand(wxCommandEvent&) { ShowAboutBox(); }

#ifdef __WXMSW__
WXLRESULT CTextureToolDlg::MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) {
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == IDM_ABOUTBOX) {
    wxCommandEvent about(wxEVT_MENU, IDM_ABOUTBOX);
    about.SetEventObject(this);
    ProcessWindowEvent(about);
    return 0;
  }
  return wxDialog::MSWWindowProc(message, wParam, lParam);
}
#endif

}  // namespace skinloft
