// The main dialog's palette commands: Export palette and Import palette for
// the current row, offered by the preview's menu, and Import palette for
// every row, offered by the texture list's menu.
#include "TextureToolDlg.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "FileDialog.h"
#include "Text.h"
#include "resource.h"
#include "session/TextureSession.h"
#include "texture/ExportNames.h"

namespace skinloft {
namespace {

// The formats of the export's filters, in their order.
constexpr PaletteFormat kFilterFormats[] = {PaletteFormat::gimp, PaletteFormat::jasc, PaletteFormat::act};

}  // namespace

void CTextureToolDlg::AddPalettePreviewMenuItems(wxMenu& menu) {
  const bool holdsRow = m_session.HoldsRow(m_session.Current());
  menu.AppendSeparator();
  menu.Append(IDM_EXPORT_PALETTE, LoadText(IDS_EXPORT_PALETTE));
  menu.Append(IDM_IMPORT_PALETTE, LoadText(IDS_IMPORT_PALETTE));
  menu.Enable(IDM_EXPORT_PALETTE, holdsRow);
  menu.Enable(IDM_IMPORT_PALETTE, holdsRow);
}

void CTextureToolDlg::AddPaletteListMenuItems(wxMenu& menu) {
  menu.Append(IDM_IMPORT_PALETTE_ALL, LoadText(IDS_IMPORT_PALETTE_ALL));
  menu.Enable(IDM_IMPORT_PALETTE_ALL, m_session.HoldsRow(0));
}

bool CTextureToolDlg::AskPaletteSource(wxString& path) {
  CFileDialog dialog(this, CFileDialog::open, LoadText(IDS_PALETTE_IMPORT_FILTER), m_lastFolder);
  if (!AskFile(dialog)) return false;
  path = dialog.GetPath();
  return true;
}

void CTextureToolDlg::OnExportPalette(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  const int row = m_session.Current();
  // Refused before the user picks a name for a file that cannot be written.
  if (const PaletteExportRefusal early = m_session.CheckPaletteExportable(row); early != PaletteExportRefusal::none) {
    ShowRefusal(DisplayText(m_session.PaletteExportRefusalText(early, row, {})));
    return;
  }
  CFileDialog dialog(this, CFileDialog::save, LoadText(IDS_PALETTE_EXPORT_FILTER), m_lastFolder);
  dialog.SetFilename(wxString::FromUTF8(ExportFileName(row, m_session.Row(row).name, ".gpl")));
  if (!AskFile(dialog)) return;

  // A name ending in .gpl, .pal or .act says the format; any other, the filter.
  const std::filesystem::path target = ToPath(dialog.GetPath());
  const auto filter = static_cast<std::size_t>(std::max(dialog.GetFilterIndex(), 0));
  const PaletteFormat chosen = kFilterFormats[std::min(filter, std::size(kFilterFormats) - 1)];
  const PaletteExportRefusal refusal =
      m_session.ExportPalette(row, target, PaletteFormatNamedBy(target).value_or(chosen));
  if (refusal != PaletteExportRefusal::none) {
    ShowRefusal(DisplayText(m_session.PaletteExportRefusalText(refusal, row, target)));
  }
}

// The current texture's pixels with the palette of a palette file or an
// indexed image, staged as an import is.
void CTextureToolDlg::OnImportPalette(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  wxString path;
  if (!AskPaletteSource(path)) return;
  const int row = m_session.Current();
  const PaletteStaging staging = m_session.StagePalette(row, ToPath(path));
  if (staging.kind == PaletteStaging::refused) {
    ShowRefusal(DisplayText(staging.text));
    return;
  }
  // Unchanged, a staging the row had has ended.
  ShowStaging(row);
  RedrawStagedView();
  if (staging.kind == PaletteStaging::unchanged) ShowMessage(DisplayText(staging.text), wxICON_INFORMATION);
}

// Every texture's pixels with one palette: a game's palette put right in
// one step. Says which textures took it, which have it already, and why
// any could not.
void CTextureToolDlg::OnImportPaletteAll(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  wxString path;
  if (!AskPaletteSource(path)) return;
  const BatchPaletteStaging result = m_session.StagePaletteForAll(ToPath(path));
  if (result.refusal.kind == PaletteStaging::refused) {
    ShowRefusal(DisplayText(result.refusal.text));
    return;
  }
  for (const int row : result.staged) ShowStaging(row);
  for (const int row : result.unchanged) ShowStaging(row);
  RedrawStagedView();

  const auto names = [this](const std::vector<int>& rows) {
    std::vector<wxString> list;
    for (const int row : rows) list.push_back(DisplayText(m_session.Row(row).name));
    return NameList(list);
  };
  std::vector<wxString> report;
  if (!result.staged.empty()) {
    report.push_back(FormatText(IDS_PALETTE_STAGED_ALL, wxFileName(path).GetFullName(), names(result.staged)));
  }
  for (const BatchPaletteStaging::Refused& refused : result.refused) {
    report.push_back(
        FormatText(IDS_IMPORT_REFUSED, DisplayText(m_session.Row(refused.row).name), DisplayText(refused.text)));
  }
  if (!result.unchanged.empty()) report.push_back(FormatText(IDS_PALETTE_UNCHANGED_ALL, names(result.unchanged)));
  wxString text;
  for (const wxString& paragraph : report) text += (text.empty() ? "" : "\n\n") + paragraph;
  ShowMessage(text, result.refused.empty() ? wxICON_INFORMATION : wxICON_WARNING);
}

}  // namespace skinloft
