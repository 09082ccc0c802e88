#include "TextureToolDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#ifdef __WXMSW__
#include <windows.h>
#endif

#include "AboutDlg.h"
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

void CTextureToolDlg::OnOpen(wxCommandEvent&) {}

void CTextureToolDlg::OnSelchangeTextureList(wxCommandEvent&) {}

void CTextureToolDlg::OnImport(wxCommandEvent&) {}

void CTextureToolDlg::OnClear(wxCommandEvent&) {}

void CTextureToolDlg::OnSave(wxCommandEvent&) {}

void CTextureToolDlg::OnExport(wxCommandEvent&) {}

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
