// The main dialog's commands on all its textures at once, offered by the
// texture list's menu: Export all, Import all from a folder, and the lists
// of names their reports give.
#include "TextureToolDlg.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "FileDialog.h"
#include "Text.h"
#include "resource.h"
#include "session/TextureSession.h"

namespace skinloft {

// The texture list offers the commands on all its textures, and the way
// back (TextureToolDlgRevert.cpp).
void CTextureToolDlg::ShowTextureListMenu() {
  wxMenu menu;
  menu.Append(IDM_EXPORT_ALL, LoadText(IDS_EXPORT_ALL));
  menu.Append(IDM_IMPORT_ALL, LoadText(IDS_IMPORT_ALL));
  const bool holdsTextures = m_session.HoldsRow(0);
  menu.Enable(IDM_EXPORT_ALL, holdsTextures);
  menu.Enable(IDM_IMPORT_ALL, holdsTextures);
  // With the other commands on every texture.
  AddPaletteListMenuItems(menu);
  AddRevertMenuItems(menu);
  menu.AppendSeparator();
  AddEditMenuItems(menu);
  PopupMenu(&menu);
}

// Every texture, as NNN_NAME.bmp, into a folder: the names the CLI gives
// them and Import all takes back.
void CTextureToolDlg::OnExportAll(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  CFolderDialog dialog(this, m_lastFolder);
  if (!AskFolder(dialog)) return;
  const std::filesystem::path folder = ToPath(dialog.GetPath());
  const int replaced = m_session.ExportAllReplaces(folder, ExportFormat::bmp);
  if (replaced > 0 && !AskYesNo(FormatText(IDS_EXPORT_ALL_REPLACES, dialog.GetPath(), replaced))) return;

  ExportAllOutcome outcome;
  {
    const TitleKeeper keeper(*this);
    outcome = m_session.ExportAll(folder, ExportFormat::bmp,
                                  [this](const ExportedFile& file) { ShowProgress(file.row); });
  }
  if (outcome.refusal != ExportRefusal::none) {
    ShowRefusal(DisplayText(ExportRefusalText(outcome.refusal, m_session.Row(outcome.row), ExportFormat::bmp)));
    return;
  }
  wxString report = FormatText(IDS_EXPORTED_ALL, m_session.Textures().count - static_cast<int>(outcome.skipped.size()),
                               dialog.GetPath());
  if (!outcome.skipped.empty()) {
    std::vector<wxString> names;
    for (const int row : outcome.skipped) names.push_back(DisplayText(m_session.Row(row).name));
    report += "\n\n" + FormatText(IDS_EXPORT_SKIPPED, NameList(names));
  }
  ShowMessage(report, outcome.skipped.empty() ? wxICON_INFORMATION : wxICON_WARNING);
}

// Stages every image of a folder that is named after a row, and says what
// was staged and what was not, and why.
void CTextureToolDlg::OnImportAll(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  CFolderDialog dialog(this, m_lastFolder);
  if (!AskFolder(dialog)) return;
  const RowImages found = m_session.FindRowImages(ToPath(dialog.GetPath()));
  if (found.images.empty()) {
    wxString refusal = FormatText(IDS_IMPORT_NONE_FOUND, dialog.GetPath());
    if (!found.ignored.empty()) refusal += "\n\n" + FormatText(IDS_IMPORT_IGNORED, FileNameList(found.ignored));
    ShowRefusal(refusal);
    return;
  }
  // Images of colours are brought into 256 one way, asked once for all.
  const BatchStaging result = m_session.StageImages(found.images, [this](const ConversionAsked& asked) {
    return AskConversion(FromPath(asked.image.filename()), asked.facts, asked.moreImages)
               ? std::optional<Conversion>(m_lastConversion)
               : std::nullopt;
  });
  // The rows left as they are lose a staging they had: their marks go too.
  for (const int row : result.staged) ShowStaging(row);
  for (const FolderImage& image : result.unchanged) ShowStaging(image.row);
  RedrawStagedView();

  std::vector<std::filesystem::path> staged;
  for (const int row : result.staged) staged.push_back(std::ranges::find(found.images, row, &FolderImage::row)->path);
  wxString report = staged.empty()     ? FormatText(IDS_IMPORTED_NONE, dialog.GetPath())
                    : staged.size() == 1 ? FormatText(IDS_IMPORTED_ONE, dialog.GetPath(), FileNameList(staged))
                                         : FormatText(IDS_IMPORTED_ALL, static_cast<int>(staged.size()),
                                                      dialog.GetPath(), FileNameList(staged));
  for (const BatchStaging::Refused& refused : result.refused) {
    report += "\n\n" + FormatText(IDS_IMPORT_REFUSED, FromPath(refused.image.path.filename()),
                                   DisplayText(refused.text));
  }
  for (const RowImages::PassedOver& passed : found.passedOver) {
    report += "\n\n" + FormatText(IDS_PASSED_OVER, FromPath(passed.image.filename()), FromPath(passed.laterOne.filename()));
  }
  std::vector<std::filesystem::path> unchanged;
  for (const FolderImage& image : result.unchanged) unchanged.push_back(image.path);
  if (!unchanged.empty()) report += "\n\n" + FormatText(IDS_IMPORT_UNCHANGED, FileNameList(unchanged));
  if (!found.ignored.empty()) report += "\n\n" + FormatText(IDS_IMPORT_IGNORED, FileNameList(found.ignored));
  ShowMessage(report, result.refused.empty() ? wxICON_INFORMATION : wxICON_WARNING);
}

// Names for a report: the first few of a long list and how many more.
wxString CTextureToolDlg::NameList(const std::vector<wxString>& names) {
  constexpr std::size_t kShown = 8;
  wxString list;
  for (std::size_t k = 0; k < std::min(names.size(), kShown); ++k) list += (k == 0 ? "" : ", ") + names[k];
  if (names.size() > kShown) list = FormatText(IDS_AND_MORE, list, static_cast<int>(names.size() - kShown));
  return list;
}

wxString CTextureToolDlg::FileNameList(const std::vector<std::filesystem::path>& files) {
  std::vector<wxString> names;
  for (const std::filesystem::path& file : files) names.push_back(FromPath(file.filename()));
  return NameList(names);
}

}  // namespace skinloft
