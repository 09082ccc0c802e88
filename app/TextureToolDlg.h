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

  // Opens path when the dialog runs, through the "Open .ZQM" command itself
  // (with path in place of the file dialog's answer), so that its failures
  // are reported as that command's are.
  void OpenOnStart(const wxString& path);

  // What the commands work on, for whoever needs to look (tests, mostly).
  const TextureTable& Textures() const { return m_textures; }
  int Current() const { return m_current; }

 private:
  // Sets the dialog's title back when it goes.
  class TitleKeeper {
   public:
    explicit TitleKeeper(wxDialog& dialog) : m_dialog(dialog), m_title(dialog.GetTitle()) {}
    ~TitleKeeper() { m_dialog.SetTitle(m_title); }
    TitleKeeper(const TitleKeeper&) = delete;
    TitleKeeper& operator=(const TitleKeeper&) = delete;

   private:
    wxDialog& m_dialog;
    wxString m_title;
  };

  void DoDataExchange();
  void OnInitDialog();
  void ShowAboutBox();
  bool AskZqmPath(wxString& fullPath, wxString& fileName);
  void LoadZqm(const wxString& fullPath, const wxString& fileName);
  void DrawTexturePreview(int row);
  void ShowSaveProgress(int row);
  // Export, Import and x act on the current row; after a smaller file was
  // opened it may be a row the file does not hold, and they refuse.
  bool RefuseUnlessCurrentRowIsOpen();
  void ShowRefusal(const wxString& text);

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
  wxString m_pathToOpen;  // given at start, in place of the file dialog

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft
