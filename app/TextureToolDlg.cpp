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

#ifdef __WXMSW__
#include <windows.h>
#endif

#include "AboutDlg.h"
#include "BitmapLayout.h"
#include "File.h"
#include "FileDialog.h"
#include "ReplacementCheck.h"
#include "TextureExport.h"
#include "WriteBack.h"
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

void CTextureToolDlg::OnSysCommand(wxCommandEvent& event) {
  if ((event.GetId() & 0xFFF0) == IDM_ABOUTBOX) {
    ShowAboutBox();
  } else {
    event.Skip();
  }
}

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
  wxString fullPath;
  wxString fileName;
  if (!AskZqmPath(fullPath, fileName)) return;
  LoadZqm(fullPath, fileName);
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

void CTextureToolDlg::LoadZqm(const wxString& fullPath, const wxString& fileName) {
  m_textureList->Clear();
  LoadTextureDirectory(ToPath(fullPath), m_textures);

  m_modelPathEdit->ChangeValue(fullPath);
  SetTitle(FormatText(IDS_TITLE_FMT, DisplayName(fileName), m_textures.count));
  for (int row = 0; row < m_textures.count; ++row) {
    m_textureList->Insert(DisplayText(m_textures.entries[row].name), static_cast<unsigned>(row));
  }
  // Selecting from here sends no selection event: the details keep showing
  // the earlier selection until the user picks a line.
  if (m_textures.count > 0) m_textureList->SetSelection(0);
  for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) FindWindow(id)->Enable();
}

void CTextureToolDlg::OnSelchangeTextureList(wxCommandEvent&) {
  const int selected = m_textureList->GetSelection();
  m_previewArea->Clear();
  if (selected < 0) return;

  m_current = selected;
  const TextureEntry& entry = m_textures.entries[m_current];
  m_filenameLabel->SetLabelText(FormatText(IDS_FILENAME_FMT, DisplayText(entry.name)));
  m_dimensionsLabel->SetLabelText(FormatText(IDS_DIMENSIONS_FMT, entry.width, entry.height));
  m_replacementPathEdit->ChangeValue(FromPath(entry.replacementPath));
  DrawTexturePreview(m_current);
}

void CTextureToolDlg::DrawTexturePreview(int row) {
  const TextureEntry& entry = m_textures.entries[row];
  CFile file(ToPath(m_modelPathEdit->GetValue()), CFile::modeRead);
  const PreviewRaster raster = ReadPreviewRaster(file, entry.width, entry.height, entry.dataOffset,
                                                 m_previewArea->VisibleTexels());
  file.Close();
  m_previewArea->ShowPicture(raster);
}

bool CTextureToolDlg::RefuseUnlessCurrentRowIsOpen() {
  if (m_current < m_textures.count) return false;
  ShowRefusal(LoadText(IDS_SELECT_TEXTURE));
  return true;
}

void CTextureToolDlg::ShowRefusal(const wxString& text) {
  wxMessageBox(text, LoadText(IDS_ERROR_CAPTION), wxOK | wxICON_WARNING, this);
}

void CTextureToolDlg::OnImport(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  CFileDialog dialog(this, CFileDialog::open, "Windows Bitmap (*.BMP)|*.bmp");
  if (dialog.ShowModal() != wxID_OK) return;

  const wxString path = dialog.GetPath();
  CFile bitmap(ToPath(path), CFile::modeRead);
  TextureEntry& entry = m_textures.entries[m_current];
  const BitmapFit fit = CheckReplacementBitmap(bitmap, entry);
  if (fit != BitmapFit::fits) {
    ShowRefusal(DisplayText(BitmapFitText(fit)));
  } else {
    entry.replace = true;
    entry.replacementPath = ToPath(path);
    m_replacementPathEdit->ChangeValue(path);
  }
  bitmap.Close();
}

void CTextureToolDlg::OnClear(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  TextureEntry& entry = m_textures.entries[m_current];
  entry.replacementPath.clear();
  entry.replace = false;
  m_replacementPathEdit->ChangeValue(wxString());
}

void CTextureToolDlg::OnSave(wxCommandEvent&) {
  const std::filesystem::path zqmPath = ToPath(m_modelPathEdit->GetValue());
  // The title carries the progress and is put back when the command ends,
  // whichever way it ends.
  const TitleKeeper keeper(*this);
  WriteBackReplacements(zqmPath, m_textures, [this](int row) { ShowSaveProgress(row); });
  wxMessageBox(LoadText(IDS_SAVED), wxTheApp->GetAppName(), wxOK | wxICON_INFORMATION, this);
}

void CTextureToolDlg::ShowSaveProgress(int row) {
  constexpr int kCells = 10;
  const int filled = kCells * (row + 1) / m_textures.count;
  const wxString bar = wxString('|', filled) + wxString('_', kCells - filled);
  SetTitle(FormatText(IDS_PROGRESS_FMT, bar, 10 * filled));
  // Lets the title and the windows repaint, but takes no input meanwhile.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void CTextureToolDlg::OnExport(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen()) return;
  const TextureEntry& entry = m_textures.entries[m_current];
  const std::filesystem::path zqmPath = ToPath(m_modelPathEdit->GetValue());
  if (!FitsBitmapLayout(entry.width, entry.height)) {
    ShowRefusal(DisplayText(ExportRefusalText(ExportRefusal::sizeNotDescribable, entry)));
    return;
  }
  // No extension is added: a name typed without one is used as typed.
  CFileDialog dialog(this, CFileDialog::save, "Bitmap (*.BMP)|*.bmp");
  if (dialog.ShowModal() != wxID_OK) return;

  const std::filesystem::path targetPath = ToPath(dialog.GetPath());
  const ExportRefusal refusal = CheckExport(entry, zqmPath, targetPath);
  if (refusal != ExportRefusal::none) {
    ShowRefusal(DisplayText(ExportRefusalText(refusal, entry)));
    return;
  }
  // The ZQM file first: a ZQM file that is gone or held by another program
  // then stops the command before an existing bitmap of the chosen name is
  // emptied.
  CFile zqm(zqmPath, CFile::modeRead);
  CFile target(targetPath, CFile::modeCreate | CFile::modeWrite);
  ExportTextureBitmap(zqm, entry, target);
  target.Close();
  zqm.Close();
}

void CTextureToolDlg::OnAbout(wxCommandEvent&) { ShowAboutBox(); }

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
