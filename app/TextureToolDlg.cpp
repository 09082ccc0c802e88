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

#include <exception>
#include <utility>

#ifdef __WXMSW__
#include <windows.h>
#endif

#include "AboutDlg.h"
#include "BitmapLayout.h"
#include "ConversionDlg.h"
#include "File.h"
#include "FileDialog.h"
#include "TextureSession.h"
#include "DialogBuilder.h"
#include "DialogTemplates.h"
#include "Icons.h"
#include "PreviewArea.h"
#include "Text.h"
#include "resource.h"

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

// GTK gives programs no way into the window menu, so the About item (with
// its separator) is offered on the dialog's background instead.
void CTextureToolDlg::OnContextMenu(wxContextMenuEvent&) {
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
  QueueEvent(new wxCommandEvent(wxEVT_BUTTON, IDC_OPEN));
}

void CTextureToolDlg::OnOpen(wxCommandEvent&) {
  if (!MayDropUnsaved()) return;
  wxString fullPath;
  wxString fileName;
  if (!AskZqmPath(fullPath, fileName)) return;
  const OpenOutcome outcome = m_session.Open(ToPath(fullPath));
  const wxString found = DisplayText(OpenOutcomeText(ToPath(fullPath), outcome));
  if (outcome.kind == OpenOutcome::journalOfAnotherFile) {
    ShowRefusal(found);
    return;
  }
  ShowOpenFile(fullPath, fileName);
  if (outcome.kind == OpenOutcome::openedAfterUndoingSave) {
    wxMessageBox(found, wxTheApp->GetAppName(), wxOK | wxICON_INFORMATION, this);
  }
}

bool CTextureToolDlg::AskZqmPath(wxString& fullPath, wxString& fileName) {
  if (!m_pathToOpen.empty()) {
    fullPath = m_pathToOpen;
    fileName = wxFileName(fullPath).GetFullName();
    m_pathToOpen.clear();
    return true;
  }
  CFileDialog dialog(this, CFileDialog::open, "ZQM file (*.ZQM)|*.zqm");
  if (dialog.ShowModal() != wxID_OK) return false;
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
  SetTitle(FormatText(IDS_TITLE_FMT, DisplayName(fileName), textures.count));
  m_textureList->Clear();
  for (int row = 0; row < textures.count; ++row) {
    m_textureList->Insert(DisplayText(textures.entries[row].name), static_cast<unsigned>(row));
  }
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
  m_replacementPathEdit->ChangeValue(FromPath(entry.replacementPath));
  m_previewArea->Clear();
  DrawTexturePreview(m_session.Current());
}

// The detail area as the dialog starts: the template's labels, no path, no
// picture.
void CTextureToolDlg::ShowNoRow() {
  m_filenameLabel->SetLabelText(TemplateText(kMainDialogTemplate, IDC_FILENAME_LABEL));
  m_dimensionsLabel->SetLabelText(TemplateText(kMainDialogTemplate, IDC_DIMENSIONS_LABEL));
  m_replacementPathEdit->ChangeValue(wxString());
  m_previewArea->Clear();
}

void CTextureToolDlg::DrawTexturePreview(int row) {
  const TextureEntry& entry = m_session.Textures().entries[row];
  m_previewArea->ShowTexture(entry.width, entry.height, [this, row](RasterRect visible, std::int32_t step) {
    return m_session.ReadPreview(row, visible, step);
  });
}

bool CTextureToolDlg::RefuseUnlessCurrentRowIsOpen() {
  if (m_session.HoldsRow(m_session.Current())) return false;
  ShowRefusal(LoadText(IDS_NO_TEXTURES));
  return true;
}

void CTextureToolDlg::ShowRefusal(const wxString& text) {
  wxMessageBox(text, LoadText(IDS_ERROR_CAPTION), wxOK | wxICON_WARNING, this);
}

bool CTextureToolDlg::AskYesNo(const wxString& question) {
  return wxMessageBox(question, wxTheApp->GetAppName(), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                      this) == wxYES;
}

bool CTextureToolDlg::MayDropUnsaved() {
  const int unsaved = m_session.UnsavedCount();
  if (unsaved == 0) return true;
  return AskYesNo(unsaved == 1 ? LoadText(IDS_DISCARD_ONE) : FormatText(IDS_DISCARD_MANY, unsaved));
}

void CTextureToolDlg::OnImport(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  CFileDialog dialog(this, CFileDialog::open, LoadText(IDS_IMPORT_FILTER));
  if (dialog.ShowModal() != wxID_OK) return;

  const int row = m_session.Current();
  const wxString path = dialog.GetPath();
  ImageCheck check = m_session.Stage(row, ToPath(path));
  if (check.fit == BitmapFit::needsConversion) {
    // Asked each time: the same picture may be meant either way.
    CConversionDlg question(this, dialog.GetFilename(), check.facts, m_lastConversion);
    if (question.ShowModal() != wxID_OK) return;
    m_lastConversion = question.Chosen();
    check = m_session.Stage(row, ToPath(path), m_lastConversion);
  }
  if (check.fit != BitmapFit::fits) {
    ShowRefusal(DisplayText(ImageCheckText(check, m_session.Textures().entries[row])));
    return;
  }
  m_replacementPathEdit->ChangeValue(path);
}

void CTextureToolDlg::OnClear(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  m_session.ClearStaging(m_session.Current());
  m_replacementPathEdit->ChangeValue(wxString());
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
  const auto progress = [this](int row) { ShowSaveProgress(row); };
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
  if (outcome.kind != SaveOutcome::saved) {
    ShowRefusal(DisplayText(m_session.SaveOutcomeText(outcome)));
    return;
  }
  wxMessageBox(LoadText(IDS_SAVED), wxTheApp->GetAppName(), wxOK | wxICON_INFORMATION, this);
  // The current texture as it now is in the file.
  if (m_session.HoldsRow(m_session.Current())) DrawTexturePreview(m_session.Current());
}

void CTextureToolDlg::ShowSaveProgress(int row) {
  constexpr int kCells = 10;
  const int filled = kCells * (row + 1) / m_session.Textures().count;
  const wxString bar = wxString('|', filled) + wxString('_', kCells - filled);
  SetTitle(FormatText(IDS_PROGRESS_FMT, bar, 10 * filled));
  // Lets the title and the windows repaint. Clicks and keys are not handled
  // meanwhile: GTK holds them until the Save has ended, wxMSW drops them.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void CTextureToolDlg::OnExport(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  const int row = m_session.Current();
  const TextureEntry& entry = m_session.Textures().entries[row];
  if (!FitsBitmapLayout(entry.width, entry.height)) {
    ShowRefusal(DisplayText(ExportRefusalText(ExportRefusal::sizeNotDescribable, entry)));
    return;
  }
  // No extension is added: a name typed without one is used as typed, in
  // the format of the chosen filter.
  CFileDialog dialog(this, CFileDialog::save, LoadText(IDS_EXPORT_FILTER));
  if (dialog.ShowModal() != wxID_OK) return;

  // A name ending in .png or .bmp says the format; any other, the filter.
  const std::filesystem::path target = ToPath(dialog.GetPath());
  const ExportFormat chosen = dialog.GetFilterIndex() == 1 ? ExportFormat::png : ExportFormat::bmp;
  const ExportRefusal refusal = m_session.Export(row, target, ExportFormatNamedBy(target).value_or(chosen));
  if (refusal != ExportRefusal::none) ShowRefusal(DisplayText(ExportRefusalText(refusal, entry)));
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
