// The palette window beside the dialog: opened from the preview's menu or
// with Ctrl+P, it follows what the preview shows (the file's texture, or
// the staged picture in the staged view), reads out the pixel under the
// preview's pointer and highlights the pixels of a colour in the preview.
#include <wx/menu.h>

#include <utility>

#include "PaletteDlg.h"
#include "PreviewArea.h"
#include "Text.h"
#include "TextureToolDlg.h"
#include "resource.h"

namespace skinloft {

void CTextureToolDlg::ConnectPaletteWindow() {
  m_previewArea->SetPointerReport([this](const std::optional<PointedTexel>& texel) {
    if (m_paletteDlg != nullptr) m_paletteDlg->ShowPointedTexel(texel);
  });
}

// Opened beside the dialog the first time, then where the user left it.
void CTextureToolDlg::ShowPaletteWindow() {
  if (m_paletteDlg == nullptr) {
    m_paletteDlg = new CPaletteDlg(this, [this](std::optional<std::uint8_t> index) {
      m_previewArea->SetHighlight(index);
    });
  }
  const bool wasShown = m_paletteDlg->IsShown();
  // Beside the dialog as it is now: it may have been moved or made larger
  // since the window was last shown.
  if (!wasShown) m_paletteDlg->PlaceBeside(*this);
  m_paletteDlg->Show();
  m_paletteDlg->Raise();
  if (!wasShown) ShowPaletteOfPreview();
}

void CTextureToolDlg::SetPaletteSource(int row, std::shared_ptr<StagedPicture> staged) {
  m_previewRow = row;
  m_previewStaged = std::move(staged);
  ShowPaletteOfPreview();
}

// Read only while the window is open: counting reads the whole texture.
void CTextureToolDlg::ShowPaletteOfPreview() {
  if (m_paletteDlg == nullptr || !m_paletteDlg->IsShown()) return;
  if (!m_session.HoldsRow(m_previewRow)) {
    m_paletteDlg->ShowNothing();
    return;
  }
  const wxString name = DisplayText(m_session.Row(m_previewRow).name);
  if (m_previewStaged) {
    m_paletteDlg->ShowUse(m_previewStaged->ReadPaletteUse(), FormatText(IDS_PALETTE_STAGED_TITLE_FMT, name));
  } else {
    m_paletteDlg->ShowUse(m_session.ReadPaletteUse(m_previewRow), FormatText(IDS_PALETTE_TITLE_FMT, name));
  }
}

void CTextureToolDlg::AddPaletteMenuItem(wxMenu& menu) {
  menu.AppendCheckItem(IDM_SHOW_PALETTE, LoadText(IDS_SHOW_PALETTE));
  menu.Check(IDM_SHOW_PALETTE, m_paletteDlg != nullptr && m_paletteDlg->IsShown());
}

// Opens or raises the window, checked or not: the item only shows whether
// it is open.
void CTextureToolDlg::OnShowPalette(wxCommandEvent&) { ShowPaletteWindow(); }

bool CTextureToolDlg::IsShowPaletteKey(const wxKeyEvent& event) {
  return event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'P';
}

}  // namespace skinloft
