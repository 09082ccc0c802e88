// The main dialog: its one event table, how it is built, and the commands
// of its own buttons, texture list and preview with the helpers they share.
// The other concerns are in files of their own, TextureToolDlg*.cpp.
#include "TextureToolDlg.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "AboutDlg.h"
#include "ConversionDlg.h"
#include "DialogBuilder.h"
#include "DialogTemplates.h"
#include "FileDialog.h"
#include "FileDrop.h"
#include "Icons.h"
#include "PreviewArea.h"
#include "Text.h"
#include "resource.h"
#include "session/TextureSession.h"

namespace skinloft {

// clang-format off
wxBEGIN_EVENT_TABLE(CTextureToolDlg, wxDialog)
  EVT_MENU(IDM_ABOUTBOX, CTextureToolDlg::OnSysCommand)
  EVT_CONTEXT_MENU(CTextureToolDlg::OnContextMenu)
  EVT_BUTTON(IDC_OPEN, CTextureToolDlg::OnOpen)
  EVT_LISTBOX(IDC_TEXTURE_LIST, CTextureToolDlg::OnSelchangeTextureList)
  EVT_BUTTON(IDC_IMPORT, CTextureToolDlg::OnImport)
  EVT_BUTTON(IDC_CLEAR, CTextureToolDlg::OnClear)
  EVT_BUTTON(IDC_SAVE, CTextureToolDlg::OnSave)
  EVT_BUTTON(IDC_EXPORT, CTextureToolDlg::OnExport)
  EVT_MENU(IDM_EXPORT_ALL, CTextureToolDlg::OnExportAll)
  EVT_MENU(IDM_IMPORT_ALL, CTextureToolDlg::OnImportAll)
  EVT_MENU(IDM_REVERT_TO_ORIGINAL, CTextureToolDlg::OnRevertToOriginal)
  EVT_MENU(IDM_CLEAR_ALL_STAGING, CTextureToolDlg::OnClearAllStaging)
  EVT_MENU(IDM_SHOW_STAGED, CTextureToolDlg::OnShowStaged)
  EVT_MENU(IDM_COMPARE, CTextureToolDlg::OnCompare)
  EVT_MENU(IDM_EDIT_IN_EDITOR, CTextureToolDlg::OnEditInEditor)
  EVT_MENU(IDM_CHOOSE_EDITOR, CTextureToolDlg::OnChooseEditor)
  EVT_FSWATCHER(wxID_ANY, CTextureToolDlg::OnEditFolderChanged)
  EVT_TIMER(kEditLookTimerId, CTextureToolDlg::OnEditLookTimer)
  EVT_MENU(IDM_EXPORT_PALETTE, CTextureToolDlg::OnExportPalette)
  EVT_MENU(IDM_IMPORT_PALETTE, CTextureToolDlg::OnImportPalette)
  EVT_MENU(IDM_IMPORT_PALETTE_ALL, CTextureToolDlg::OnImportPaletteAll)
  EVT_MENU(IDM_SHOW_PALETTE, CTextureToolDlg::OnShowPalette)
  EVT_COMMAND(wxID_ANY, EVT_FILE_DROPPED, CTextureToolDlg::OnFileDropped)
  EVT_BUTTON(IDC_ABOUT, CTextureToolDlg::OnAbout)
  EVT_BUTTON(wxID_OK, CTextureToolDlg::OnOK)
  EVT_BUTTON(wxID_CANCEL, CTextureToolDlg::OnCancel)
  EVT_CLOSE(CTextureToolDlg::OnClose)
  EVT_CHAR_HOOK(CTextureToolDlg::OnCharHook)
  EVT_SIZE(CTextureToolDlg::OnSize)
wxEND_EVENT_TABLE()
// clang-format on

CTextureToolDlg::CTextureToolDlg()
    : wxDialog(nullptr, IDD_MAIN, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER |
                   wxDIALOG_NO_PARENT),
      m_hIcon(LoadProgramIcons()) {
  AnchorControls(BuildFromTemplate(*this, kMainDialogTemplate));
  OnInitDialog();
  Centre();
}

void CTextureToolDlg::DoDataExchange() {
  m_selectedGroup = BindControl<wxStaticBox>(*this, IDC_SELECTED_GROUP);
  m_modelPathEdit = BindControl<wxTextCtrl>(*this, IDC_MODEL_PATH);
  m_filenameLabel = BindControl<wxStaticText>(*this, IDC_FILENAME_LABEL);
  m_dimensionsLabel = BindControl<wxStaticText>(*this, IDC_DIMENSIONS_LABEL);
  m_textureList = BindControl<wxListBox>(*this, IDC_TEXTURE_LIST);
  m_replacementPathEdit = BindControl<wxTextCtrl>(*this, IDC_REPLACEMENT_PATH);
  m_previewArea = BindControl<CPreviewArea>(*this, IDC_PREVIEW);
}

void CTextureToolDlg::OnInitDialog() {
  DoDataExchange();
  AddAboutToWindowMenu();
  SetIcons(m_hIcon);
  for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) FindWindow(id)->Disable();
  FindWindow(IDC_CLEAR)->SetToolTip(LoadText(IDS_CLEAR_TIP));
  m_previewArea->SetOwnerMenuItems([this](wxMenu& menu) { AddPreviewMenuItems(menu); });
  ConnectPaletteWindow();
  SetDropTarget(new CFileDropTarget(*this, GetId()));
  for (wxWindow* target : {static_cast<wxWindow*>(m_previewArea), static_cast<wxWindow*>(m_replacementPathEdit)}) {
    target->SetDropTarget(new CFileDropTarget(*this, target->GetId()));
  }
  m_textureList->Bind(wxEVT_MOTION, &CTextureToolDlg::ShowEditRefusalTip, this);
  wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'E', IDM_EDIT_IN_EDITOR}};
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
  FindWindow(IDC_OPEN)->SetFocus();
}

void CTextureToolDlg::ShowAboutBox() {
  CAboutDlg about;
  about.ShowModal();
}

// The texture list offers the commands on all its textures; the rest of
// the dialog, the background's menu.
void CTextureToolDlg::OnContextMenu(wxContextMenuEvent& event) {
  if (event.GetEventObject() == m_textureList) {
    ShowTextureListMenu();
    return;
  }
  ShowBackgroundMenu();
}

void CTextureToolDlg::OpenOnStart(const wxString& path) {
  wxFileName file(path);
  file.MakeAbsolute();
  m_pathToOpen = file.GetFullPath();
  m_lastFolder = file.GetPath();
  QueueEvent(new wxCommandEvent(wxEVT_BUTTON, IDC_OPEN));
}

void CTextureToolDlg::OnOpen(wxCommandEvent&) {
  if (!MayDropUnsaved()) return;
  wxString fullPath;
  wxString fileName;
  if (!AskZqmPath(fullPath, fileName)) return;
  const OpenOutcome outcome = m_session.Open(ToPath(fullPath));
  const wxString found = DisplayText(OpenOutcomeText(ToPath(fullPath), outcome));
  if (!outcome.IsOpened()) {
    ShowRefusal(found);
    return;
  }
  StopWatchingEdits();
  ShowOpenFile(fullPath, fileName);
  // Told once, with the file shown: what can be seen of it is there.
  if (!found.empty()) ShowMessage(found, outcome.LooksDamaged() ? wxICON_WARNING : wxICON_INFORMATION);
}

bool CTextureToolDlg::AskZqmPath(wxString& fullPath, wxString& fileName) {
  if (!m_pathToOpen.empty()) {
    fullPath = m_pathToOpen;
    fileName = wxFileName(fullPath).GetFullName();
    m_pathToOpen.clear();
    return true;
  }
  CFileDialog dialog(this, CFileDialog::open, "ZQM file (*.ZQM)|*.zqm", m_lastFolder);
  if (!AskFile(dialog)) return false;
  fullPath = dialog.GetPath();
  fileName = dialog.GetFilename();
  return true;
}

// Everything the window shows of the file just opened; its first line is
// shown as if the user had picked it, so the highlighted line is always the
// row the commands act on.
void CTextureToolDlg::ShowOpenFile(const wxString& fullPath, const wxString& fileName) {
  const TextureTable& textures = m_session.Textures();
  m_modelPathEdit->ChangeValue(fullPath);
  const wxString title = FormatText(IDS_TITLE_FMT, DisplayName(fileName), textures.count);
  SetTitle(m_session.IsReadOnly() ? FormatText(IDS_READ_ONLY_TITLE_FMT, title) : title);
  m_textureList->Clear();
  for (int row = 0; row < textures.count; ++row) m_textureList->Insert(ListLine(row), static_cast<unsigned>(row));
  for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) FindWindow(id)->Enable();
  if (textures.count > 0) {
    m_textureList->SetSelection(m_session.Current());
    ShowCurrentRow();
  } else {
    ShowNoRow();
  }
}

void CTextureToolDlg::OnSelchangeTextureList(wxCommandEvent&) {
  const int selected = m_textureList->GetSelection();
  m_previewArea->Clear();
  if (selected < 0) {
    SetPaletteSource(kNoRow, nullptr);
    return;
  }
  m_session.Select(selected);
  ShowCurrentRow();
}

void CTextureToolDlg::ShowCurrentRow() {
  const TextureEntry& entry = m_session.Row(m_session.Current());
  m_filenameLabel->SetLabelText(FormatText(IDS_FILENAME_FMT, DisplayText(entry.name)));
  m_dimensionsLabel->SetLabelText(FormatText(IDS_DIMENSIONS_FMT, entry.width, entry.height));
  ShowReplacementPath(StagedImageText(m_session.Current()));
  m_previewArea->Clear();
  DrawTexturePreview(m_session.Current());
}

// The detail area as the dialog starts: the template's labels, no path, no
// picture.
void CTextureToolDlg::ShowNoRow() {
  m_filenameLabel->SetLabelText(TemplateText(kMainDialogTemplate, IDC_FILENAME_LABEL));
  m_dimensionsLabel->SetLabelText(TemplateText(kMainDialogTemplate, IDC_DIMENSIONS_LABEL));
  ShowReplacementPath(wxString());
  m_previewArea->Clear();
  SetPaletteSource(kNoRow, nullptr);
}

// The stored name never changes: the marks are only on screen.
wxString CTextureToolDlg::ListLine(int row) const {
  const wxString name = DisplayText(m_session.Row(row).name);
  wxString line = name;
  if (m_session.IsStaged(row)) {
    line = FormatText(IDS_STAGED_MARK, name);
  } else if (!m_session.RowLiesInFile(row)) {
    line = FormatText(IDS_PAST_END_MARK, name);
  }
  if (!m_session.EditRefusal(row).empty()) line = FormatText(IDS_EDIT_REFUSED_MARK, line);
  return line;
}

void CTextureToolDlg::ShowStaging(int row) {
  m_textureList->SetString(static_cast<unsigned>(row), ListLine(row));
  if (row == m_session.Current()) ShowReplacementPath(StagedImageText(row));
}

wxString CTextureToolDlg::StagedImageText(int row) const {
  const Replacement* staged = m_session.Staged(row);
  return staged == nullptr ? wxString() : FromPath(staged->image);
}

void CTextureToolDlg::RedrawStagedView() {
  if (m_showStaged && m_session.HoldsRow(m_session.Current())) DrawTexturePreview(m_session.Current());
}

// A path longer than the box shows its end, the file's name; the whole
// path is in the box's tip.
void CTextureToolDlg::ShowReplacementPath(const wxString& path) {
  m_replacementPathEdit->ChangeValue(path);
  m_replacementPathEdit->SetInsertionPointEnd();
  m_replacementPathEdit->ShowPosition(m_replacementPathEdit->GetLastPosition());
  if (path.empty()) {
    m_replacementPathEdit->UnsetToolTip();
  } else {
    m_replacementPathEdit->SetToolTip(path);
  }
}

bool CTextureToolDlg::AskFile(CFileDialog& dialog) {
  if (dialog.ShowModal() != wxID_OK) return false;
  m_lastFolder = wxFileName(dialog.GetPath()).GetPath();
  return true;
}

bool CTextureToolDlg::AskFolder(CFolderDialog& dialog) {
  if (dialog.ShowModal() != wxID_OK) return false;
  m_lastFolder = dialog.GetPath();
  return true;
}

// The texture as the file holds it or, while the user asks for it, what
// Save will write for the row, made once and read at each zoom and pan.
void CTextureToolDlg::DrawTexturePreview(int row) {
  const TextureEntry& entry = m_session.Row(row);
  if (m_showStaged && m_session.IsStaged(row)) {
    ImageCheck check;
    std::shared_ptr<StagedPicture> staged = m_session.StagedPictureOf(row, check);
    if (staged) {
      m_previewArea->ShowTexture(entry.width, entry.height, [staged](RasterRect visible, std::int32_t step) {
        return staged->Read(visible, step);
      });
      SetPaletteSource(row, staged);
      return;
    }
    // Shown once: the view goes back to the file's texture.
    m_showStaged = false;
    ShowRefusal(DisplayText(ImageCheckText(check, entry)));
  }
  m_previewArea->ShowTexture(entry.width, entry.height, [this, row](RasterRect visible, std::int32_t step) {
    return m_session.ReadPreview(row, visible, step);
  });
  SetPaletteSource(row, nullptr);
}

void CTextureToolDlg::AddPreviewMenuItems(wxMenu& menu) {
  const int row = m_session.Current();
  menu.AppendSeparator();
  menu.AppendCheckItem(IDM_SHOW_STAGED, LoadText(IDS_SHOW_STAGED));
  menu.Check(IDM_SHOW_STAGED, m_showStaged);
  const bool staged = m_session.HoldsRow(row) && m_session.IsStaged(row);
  menu.Enable(IDM_SHOW_STAGED, staged);
  menu.Append(IDM_COMPARE, LoadText(IDS_COMPARE));
  menu.Enable(IDM_COMPARE, staged);
  AddPaletteMenuItem(menu);
  AddPalettePreviewMenuItems(menu);
  menu.AppendSeparator();
  AddEditMenuItems(menu);
}

void CTextureToolDlg::OnShowStaged(wxCommandEvent&) {
  m_showStaged = !m_showStaged;
  if (m_session.HoldsRow(m_session.Current())) DrawTexturePreview(m_session.Current());
}

// The staged view turned over, with a note over the preview of which
// picture it shows: before and after at one click.
void CTextureToolDlg::OnCompare(wxCommandEvent&) {
  const int row = m_session.Current();
  if (!m_session.HoldsRow(row) || !m_session.IsStaged(row)) return;
  m_showStaged = !m_showStaged;
  DrawTexturePreview(row);
  m_previewArea->ShowNote(LoadText(m_showStaged ? IDS_SHOWING_STAGED : IDS_SHOWING_FILE));
}

bool CTextureToolDlg::RefuseUnlessCurrentRowIsOpen() {
  if (m_session.HoldsRow(m_session.Current())) return false;
  ShowRefusal(LoadText(IDS_NO_TEXTURES));
  return true;
}

// Said before any file is asked for: the answer could not be used.
bool CTextureToolDlg::RefuseIfReadOnly() {
  if (!m_session.IsReadOnly()) return false;
  ShowRefusal(DisplayText(m_session.ReadOnlyText()));
  return true;
}

void CTextureToolDlg::ShowRefusal(const wxString& text) {
  ShowMessageBox(text, LoadText(IDS_ERROR_CAPTION), wxOK | wxICON_WARNING, this);
}

void CTextureToolDlg::ShowMessage(const wxString& text, long icon) {
  ShowMessageBox(text, wxTheApp->GetAppName(), wxOK | icon, this);
}

bool CTextureToolDlg::AskYesNo(const wxString& question) {
  return ShowMessageBox(question, wxTheApp->GetAppName(), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) ==
         wxYES;
}

void CTextureToolDlg::OnImport(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  CFileDialog dialog(this, CFileDialog::open, LoadText(IDS_IMPORT_FILTER), m_lastFolder);
  if (!AskFile(dialog)) return;
  ImportImage(dialog.GetPath());
}

void CTextureToolDlg::ImportImage(const wxString& path) {
  const int row = m_session.Current();
  ImageCheck check = m_session.Stage(row, ToPath(path));
  if (check.fit == BitmapFit::needsConversion) {
    // Asked each time: the same picture may be meant either way.
    if (!AskConversion(wxFileName(path).GetFullName(), check.facts)) return;
    check = m_session.Stage(row, ToPath(path), m_lastConversion);
  }
  if (check.fit != BitmapFit::fits) {
    ShowRefusal(DisplayText(ImageCheckText(check, m_session.Row(row))));
    return;
  }
  ShowStaging(row);
  RedrawStagedView();
}

bool CTextureToolDlg::AskConversion(const wxString& fileName, const ImageFacts& facts, int moreImages) {
  CConversionDlg question(this, fileName, facts, m_lastConversion, moreImages);
  if (question.ShowModal() != wxID_OK) return false;
  m_lastConversion = question.Chosen();
  return true;
}

void CTextureToolDlg::OnClear(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  m_session.ClearStaging(m_session.Current());
  ShowStaging(m_session.Current());
  RedrawStagedView();
}

void CTextureToolDlg::OnSave(wxCommandEvent&) {
  const SavingScope saving(*this);
  // The title carries the progress and is put back when the command ends,
  // whichever way it ends.
  const TitleKeeper keeper(*this);
  const auto progress = [this](int row) { ShowProgress(row); };
  ChangedFile changed = ChangedFile::ask;
  Protection protection = Protection::journal;
  SaveOutcome outcome = m_session.Save(changed, protection, progress);
  // Each question is asked once; a Yes lets the next Save past it.
  while (outcome.kind == SaveOutcome::fileTouched || outcome.kind == SaveOutcome::noPlaceForJournal) {
    if (outcome.kind == SaveOutcome::fileTouched) {
      if (!AskYesNo(DisplayText(m_session.SaveOutcomeText(outcome)))) return;
      changed = ChangedFile::saveAnyway;
    } else {
      if (!AskYesNo(DisplayText(m_session.SaveOutcomeText(outcome)) + "\n\n" + LoadText(IDS_SAVE_UNPROTECTED))) return;
      protection = Protection::none;
    }
    outcome = m_session.Save(changed, protection, progress);
  }
  if (outcome.kind == SaveOutcome::nothingStaged) {
    ShowMessage(DisplayText(m_session.SaveOutcomeText(outcome)), wxICON_INFORMATION);
    return;
  }
  if (outcome.kind != SaveOutcome::saved) {
    ShowRefusal(DisplayText(m_session.SaveOutcomeText(outcome)));
    return;
  }
  // The saved rows are no longer staged: their marks and path go, and the
  // current texture is shown as it now is in the file, behind the report.
  for (const int row : outcome.savedRows) ShowStaging(row);
  if (m_session.HoldsRow(m_session.Current())) DrawTexturePreview(m_session.Current());
  ShowMessage(LoadText(IDS_SAVED), wxICON_INFORMATION);
}

void CTextureToolDlg::ShowProgress(int row) {
  constexpr int kCells = 10;
  const int filled = kCells * (row + 1) / m_session.Textures().count;
  const wxString bar = wxString('|', filled) + wxString('_', kCells - filled);
  SetTitle(FormatText(IDS_PROGRESS_FMT, bar, 10 * filled));
  // Lets the title and the windows repaint. Clicks and keys are not handled
  // meanwhile: GTK holds them until the command has ended, wxMSW drops them.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void CTextureToolDlg::OnExport(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  const int row = m_session.Current();
  const TextureEntry& entry = m_session.Row(row);
  // Refused before the user picks a name for a file that cannot be written.
  const ExportRefusal early = m_session.CheckExportable(row, ExportFormat::bmp);
  if (early != ExportRefusal::none) {
    ShowRefusal(DisplayText(ExportRefusalText(early, entry, ExportFormat::bmp)));
    return;
  }
  // No extension is added: a name typed without one is used as typed, in
  // the format of the chosen filter.
  CFileDialog dialog(this, CFileDialog::save, LoadText(IDS_EXPORT_FILTER), m_lastFolder);
  if (!AskFile(dialog)) return;

  // A name ending in .png or .bmp says the format; any other, the filter.
  const std::filesystem::path target = ToPath(dialog.GetPath());
  const ExportFormat chosen = dialog.GetFilterIndex() == 1 ? ExportFormat::png : ExportFormat::bmp;
  const ExportFormat format = ExportFormatNamedBy(target).value_or(chosen);
  const ExportRefusal refusal = m_session.Export(row, target, format);
  if (refusal != ExportRefusal::none) ShowRefusal(DisplayText(ExportRefusalText(refusal, entry, format)));
}

void CTextureToolDlg::OnAbout(wxCommandEvent&) { ShowAboutBox(); }

}  // namespace skinloft
