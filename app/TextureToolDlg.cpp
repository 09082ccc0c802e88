#include "TextureToolDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#ifdef __WXMSW__
#include <windows.h>
#endif

#include "AboutDlg.h"
#include "ConversionDlg.h"
#include "DialogBuilder.h"
#include "DialogTemplates.h"
#include "FileDialog.h"
#include "FileDrop.h"
#include "Icons.h"
#include "PreviewArea.h"
#include "Text.h"
#include "file/File.h"
#include "format/BitmapLayout.h"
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
  EVT_MENU(IDM_SHOW_STAGED, CTextureToolDlg::OnShowStaged)
  EVT_COMMAND(wxID_ANY, EVT_FILE_DROPPED, CTextureToolDlg::OnFileDropped)
  EVT_BUTTON(IDC_ABOUT, CTextureToolDlg::OnAbout)
  EVT_BUTTON(wxID_OK, CTextureToolDlg::OnOK)
  EVT_BUTTON(wxID_CANCEL, CTextureToolDlg::OnCancel)
  EVT_CLOSE(CTextureToolDlg::OnClose)
  EVT_CHAR_HOOK(CTextureToolDlg::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on

CTextureToolDlg::CTextureToolDlg()
    : wxDialog(nullptr, IDD_MAIN, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxDIALOG_NO_PARENT),
      m_hIcon(LoadProgramIcons()) {
  BuildFromTemplate(*this, kMainDialogTemplate);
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
  SetIcons(m_hIcon);
  for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) FindWindow(id)->Disable();
  FindWindow(IDC_CLEAR)->SetToolTip(LoadText(IDS_CLEAR_TIP));
  m_previewArea->SetOwnerMenuItems([this](wxMenu& menu) { AddPreviewMenuItems(menu); });
  SetDropTarget(new CFileDropTarget(*this, GetId()));
  for (wxWindow* target : {static_cast<wxWindow*>(m_previewArea), static_cast<wxWindow*>(m_replacementPathEdit)}) {
    target->SetDropTarget(new CFileDropTarget(*this, target->GetId()));
  }
  FindWindow(IDC_OPEN)->SetFocus();
}

void CTextureToolDlg::ShowAboutBox() {
  CAboutDlg about;
  about.ShowModal();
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

// The texture list offers the commands on all its textures. GTK gives
// programs no way into the window menu, so the About item (with its
// separator) is offered on the dialog's background instead.
void CTextureToolDlg::OnContextMenu(wxContextMenuEvent& event) {
  if (event.GetEventObject() == m_textureList) {
    wxMenu menu;
    menu.Append(IDM_EXPORT_ALL, LoadText(IDS_EXPORT_ALL));
    menu.Append(IDM_IMPORT_ALL, LoadText(IDS_IMPORT_ALL));
    const bool holdsTextures = m_session.HoldsRow(0);
    menu.Enable(IDM_EXPORT_ALL, holdsTextures);
    menu.Enable(IDM_IMPORT_ALL, holdsTextures);
    PopupMenu(&menu);
    return;
  }
#ifndef __WXMSW__
  const wxString label = LoadText(IDS_ABOUTBOX);
  if (label.empty()) return;
  wxMenu menu;
  menu.AppendSeparator();
  menu.Append(IDM_ABOUTBOX, label);
  PopupMenu(&menu);
#endif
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
  if (selected < 0) return;
  m_session.Select(selected);
  ShowCurrentRow();
}

void CTextureToolDlg::ShowCurrentRow() {
  const TextureEntry& entry = m_session.Textures().entries[m_session.Current()];
  m_filenameLabel->SetLabelText(FormatText(IDS_FILENAME_FMT, DisplayText(entry.name)));
  m_dimensionsLabel->SetLabelText(FormatText(IDS_DIMENSIONS_FMT, entry.width, entry.height));
  ShowReplacementPath(FromPath(entry.replacementPath));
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
}

// The stored name never changes: the marks are only on screen.
wxString CTextureToolDlg::ListLine(int row) const {
  const TextureEntry& entry = m_session.Textures().entries[row];
  const wxString name = DisplayText(entry.name);
  if (entry.replace) return FormatText(IDS_STAGED_MARK, name);
  if (!m_session.RowLiesInFile(row)) return FormatText(IDS_PAST_END_MARK, name);
  return name;
}

void CTextureToolDlg::ShowStaging(int row) {
  m_textureList->SetString(static_cast<unsigned>(row), ListLine(row));
  if (row == m_session.Current()) ShowReplacementPath(FromPath(m_session.Textures().entries[row].replacementPath));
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
  const TextureEntry& entry = m_session.Textures().entries[row];
  if (m_showStaged && entry.replace) {
    ImageCheck check;
    std::shared_ptr<StagedPicture> staged = m_session.StagedPictureOf(row, check);
    if (staged) {
      m_previewArea->ShowTexture(entry.width, entry.height, [staged](RasterRect visible, std::int32_t step) {
        return staged->Read(visible, step);
      });
      return;
    }
    // Shown once: the view goes back to the file's texture.
    m_showStaged = false;
    ShowRefusal(DisplayText(ImageCheckText(check, entry)));
  }
  m_previewArea->ShowTexture(entry.width, entry.height, [this, row](RasterRect visible, std::int32_t step) {
    return m_session.ReadPreview(row, visible, step);
  });
}

void CTextureToolDlg::AddPreviewMenuItems(wxMenu& menu) {
  const int row = m_session.Current();
  menu.AppendSeparator();
  menu.AppendCheckItem(IDM_SHOW_STAGED, LoadText(IDS_SHOW_STAGED));
  menu.Check(IDM_SHOW_STAGED, m_showStaged);
  menu.Enable(IDM_SHOW_STAGED, m_session.HoldsRow(row) && m_session.Textures().entries[row].replace);
}

void CTextureToolDlg::OnShowStaged(wxCommandEvent&) {
  m_showStaged = !m_showStaged;
  if (m_session.HoldsRow(m_session.Current())) DrawTexturePreview(m_session.Current());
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

bool CTextureToolDlg::MayDropUnsaved() {
  const int unsaved = m_session.UnsavedCount();
  if (unsaved == 0) return true;
  return AskYesNo(unsaved == 1 ? LoadText(IDS_DISCARD_ONE) : FormatText(IDS_DISCARD_MANY, unsaved));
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
    ShowRefusal(DisplayText(ImageCheckText(check, m_session.Textures().entries[row])));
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
  // The saved rows are no longer staged: their marks and path go.
  for (const int row : outcome.savedRows) ShowStaging(row);
  ShowMessage(LoadText(IDS_SAVED), wxICON_INFORMATION);
  // The current texture as it now is in the file.
  if (m_session.HoldsRow(m_session.Current())) DrawTexturePreview(m_session.Current());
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
  const TextureEntry& entry = m_session.Textures().entries[row];
  // Refused before the user picks a name for a file that cannot be written.
  const ExportRefusal early = !FitsBitmapLayout(entry.width, entry.height) ? ExportRefusal::sizeNotDescribable
                              : !m_session.RowLiesInFile(row)              ? ExportRefusal::dataPastEnd
                                                                           : ExportRefusal::none;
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

// Every texture, as NNN_NAME.bmp, into a folder: the names the CLI gives
// them and Import all takes back.
void CTextureToolDlg::OnExportAll(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  CFolderDialog dialog(this, m_lastFolder);
  if (!AskFolder(dialog)) return;
  const std::filesystem::path folder = ToPath(dialog.GetPath());
  const TextureTable& textures = m_session.Textures();
  int replaced = 0;
  for (int row = 0; row < textures.count; ++row) {
    std::error_code unknown;
    replaced += std::filesystem::exists(m_session.ExportAllTarget(folder, row, ExportFormat::bmp), unknown);
  }
  if (replaced > 0 && !AskYesNo(FormatText(IDS_EXPORT_ALL_REPLACES, dialog.GetPath(), replaced))) return;

  ExportAllOutcome outcome;
  {
    const TitleKeeper keeper(*this);
    outcome = m_session.ExportAll(folder, ExportFormat::bmp, [this](int row) { ShowProgress(row); });
  }
  if (outcome.refusal != ExportRefusal::none) {
    ShowRefusal(DisplayText(ExportRefusalText(outcome.refusal, textures.entries[outcome.row], ExportFormat::bmp)));
    return;
  }
  wxString report = FormatText(IDS_EXPORTED_ALL, textures.count - static_cast<int>(outcome.skipped.size()),
                               dialog.GetPath());
  if (!outcome.skipped.empty()) {
    std::vector<wxString> names;
    for (const int row : outcome.skipped) names.push_back(DisplayText(textures.entries[row].name));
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
  const BatchStaging result = StageImagesAskingOnce(found.images);
  for (const int row : result.staged) ShowStaging(row);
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

// Images of colours are brought into 256 one way, asked once for all.
BatchStaging CTextureToolDlg::StageImagesAskingOnce(const std::vector<FolderImage>& images) {
  BatchStaging result = m_session.StageImages(images);
  const auto ofColours = [](const BatchStaging::Refused& refused) {
    return refused.check && refused.check->fit == BitmapFit::needsConversion;
  };
  std::vector<FolderImage> toConvert;
  ImageFacts asked;  // the first image's; with opacity when any has it, so its question is asked
  for (const BatchStaging::Refused& refused : result.refused) {
    if (!ofColours(refused)) continue;
    if (toConvert.empty()) asked = refused.check->facts;
    asked.hasAlpha = asked.hasAlpha || refused.check->facts.hasAlpha;
    toConvert.push_back(refused.image);
  }
  if (!toConvert.empty() && AskConversion(FromPath(toConvert.front().path.filename()), asked,
                                          static_cast<int>(toConvert.size()) - 1)) {
    std::erase_if(result.refused, ofColours);
    BatchStaging converted = m_session.StageImages(toConvert, m_lastConversion);
    result.staged.insert(result.staged.end(), converted.staged.begin(), converted.staged.end());
    result.unchanged.insert(result.unchanged.end(), converted.unchanged.begin(), converted.unchanged.end());
    for (BatchStaging::Refused& refused : converted.refused) result.refused.push_back(std::move(refused));
  }
  return result;
}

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

void CTextureToolDlg::OnAbout(wxCommandEvent&) { ShowAboutBox(); }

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

// Enter outside the push buttons ends the dialog as OK, Escape as Cancel,
// through the dialog's own OK and Cancel commands. Enter on a push button
// is left to the button, which clicks.
void CTextureToolDlg::OnCharHook(wxKeyEvent& event) {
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

}  // namespace skinloft
