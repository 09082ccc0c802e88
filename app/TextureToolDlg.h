// The main dialog: the open ZQM file, its texture list, the selected
// texture's details and preview, and the commands.
#pragma once

#include <wx/dialog.h>
#include <wx/iconbndl.h>

#include "TextureDirectory.h"

class wxListBox;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

namespace skinloft {

class CPreviewArea;

class CTextureToolDlg : public wxDialog {
 public:
  CTextureToolDlg();

  // What the commands work on, for whoever needs to look (tests, mostly).
  const TextureTable& Textures() const { return m_textures; }
  int Current() const { return m_current; }

 private:
  void DoDataExchange();
  void OnInitDialog();
  void ShowAboutBox();

  void OnSysCommand(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnOpen(wxCommandEvent& event);
  void OnSelchangeTextureList(wxCommandEvent& event);
  void OnImport(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnExport(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
#ifdef __WXMSW__
  WXLRESULT MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) override;
#endif

  wxIconBundle m_hIcon;
  wxStaticBox* m_selectedGroup = nullptr;
  TextureTable m_textures;
  wxTextCtrl* m_modelPathEdit = nullptr;
  int m_current = 0;
  wxStaticText* m_filenameLabel = nullptr;
  wxStaticText* m_dimensionsLabel = nullptr;
  wxListBox* m_textureList = nullptr;
  wxTextCtrl* m_replacementPathEdit = nullptr;
  CPreviewArea* m_previewArea = nullptr;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft
