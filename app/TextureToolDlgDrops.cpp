// Files dropped on the main dialog, from a file manager: a ZQM file is
// opened, an image staged for the current texture. The drop targets are
// set up in OnInitDialog.
#include "TextureToolDlg.h"

#include <wx/filename.h>

#include "resource.h"

namespace skinloft {

// A ZQM file opens wherever it is dropped; an image is imported only where
// it is dropped on the preview or the replacement box.
void CTextureToolDlg::OnFileDropped(wxCommandEvent& event) {
  if (m_saving) return;
  const wxString path = event.GetString();
  if (wxFileName(path).GetExt().Lower() == "zqm") {
    OpenOnStart(path);
    return;
  }
  const bool onReplacement = event.GetId() == IDC_PREVIEW || event.GetId() == IDC_REPLACEMENT_PATH;
  if (!onReplacement || RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  ImportImage(path);
}

}  // namespace skinloft
