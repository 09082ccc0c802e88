/*
 * Fills the dialog from its template first, because centring needs the final size.
 */
#include "AboutDlg.h"

#include <wx/app.h>

#include "DialogBuilder.h"
#include "DialogTemplates.h"

namespace skinloft {

CAboutDlg::CAboutDlg()
    : wxDialog(nullptr, IDD_ABOUTBOX, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  BuildFromTemplate(*this, kAboutDialogTemplate);
  // Centred over the main dialog, which owns every modal window.
  if (const wxWindow* owner = wxTheApp->GetTopWindow()) {
    const wxRect ownerRect = owner->GetScreenRect();
    const wxSize size = GetSize();
    // Half the size difference on each axis: an owner 600 wide at x 100 puts a box 300 wide at x
    // 250.
    Move(ownerRect.x + (ownerRect.width - size.x) / 2, ownerRect.y + (ownerRect.height - size.y) / 2);
  } else {
    Centre();
  }
}

}  // namespace skinloft
