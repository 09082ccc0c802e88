// The main dialog: the open ZQM file, its texture list, the selected
// texture's details and preview, and the commands. One class, defined in
// TextureToolDlg*.cpp by concern; the groups below say which file holds
// what.
#pragma once

#include <wx/dialog.h>
#include <wx/fswatcher.h>
#include <wx/iconbndl.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

#include "session/TextureSession.h"

class wxListBox;
class wxMenu;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

namespace skinloft {

class CFileDialog;
class CFolderDialog;
class CPaletteDlg;
class CPreviewArea;
struct BuiltControl;

class CTextureToolDlg : public wxDialog {
 public:
  CTextureToolDlg();

  // Opens path when the dialog runs, through the "Open .ZQM" command itself
  // (with path in place of the file dialog's answer), so that its failures
  // are reported as that command's are.
  void OpenOnStart(const wxString& path);

  // What the commands work on, for whoever needs to look (tests, mostly).
  const TextureSession& Session() const { return m_session; }
  const TextureTable& Textures() const { return m_session.Textures(); }
  int Current() const { return m_session.Current(); }

  // TextureToolDlgLayout.cpp: the dialog's size at the end of a run, in the
  // user's settings, and at the start of the next.
  void RestoreRememberedSize();
  void RememberSize() const;
  // TextureToolDlgPaletteWindow.cpp: the palette window, none until it is first
  // opened.
  CPaletteDlg* PaletteWindow() const { return m_paletteDlg; }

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

  // TextureToolDlg.cpp: the dialog built, and the commands of its own
  // buttons, texture list and preview, with the helpers they share.
  void DoDataExchange();
  void OnInitDialog();
  void ShowAboutBox();
  bool AskZqmPath(wxString& fullPath, wxString& fileName);
  void ShowOpenFile(const wxString& fullPath, const wxString& fileName);
  void ShowCurrentRow();
  void ShowNoRow();
  void DrawTexturePreview(int row);
  // The dialog's items in the preview's menu: the staged view, the palette
  // window and the palette's commands.
  void AddPreviewMenuItems(wxMenu& menu);
  // The title as a bar of how far a command that goes row by row has got.
  void ShowProgress(int row);
  // The row's line in the list: its name, marked when a replacement is
  // staged or when the texture lies past the end of the file.
  wxString ListLine(int row) const;
  // The row's line in the list and, for the current row, the replacement
  // path box.
  void ShowStaging(int row);
  // The current row's staged view again, after its staging changed.
  void RedrawStagedView();
  void ShowReplacementPath(const wxString& path);
  // The path of the image staged for the row, empty when none is.
  wxString StagedImageText(int row) const;
  // Shows a file or folder dialog; its answer's folder is where the next
  // one starts.
  bool AskFile(CFileDialog& dialog);
  bool AskFolder(CFolderDialog& dialog);
  // Checks and stages the image at path for the current row, asking how to
  // bring its colours into 256 when it has more; refusals are shown.
  void ImportImage(const wxString& path);
  // Asks how to bring the colours of the image named fileName (and of
  // moreImages others) into 256; false when the user cancels.
  bool AskConversion(const wxString& fileName, const ImageFacts& facts, int moreImages = 0);
  // Export, Import and x act on the current row; when the open file holds no
  // textures there is none, and they refuse.
  bool RefuseUnlessCurrentRowIsOpen();
  // Import, Import all and drops refuse a file opened read-only at once.
  bool RefuseIfReadOnly();
  void ShowRefusal(const wxString& text);
  // A message with the application's name as caption and an OK button.
  void ShowMessage(const wxString& text, long icon);
  bool AskYesNo(const wxString& question);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnOpen(wxCommandEvent& event);
  void OnSelchangeTextureList(wxCommandEvent& event);
  void OnImport(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnExport(wxCommandEvent& event);
  void OnShowStaged(wxCommandEvent& event);
  void OnCompare(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

  // TextureToolDlgBatch.cpp: Export all and Import all from a folder,
  // offered by the texture list's menu, and their reports.
  void ShowTextureListMenu();
  static wxString NameList(const std::vector<wxString>& names);
  // The files' names (without their folders) as NameList gives them.
  static wxString FileNameList(const std::vector<std::filesystem::path>& files);
  void OnExportAll(wxCommandEvent& event);
  void OnImportAll(wxCommandEvent& event);

  // TextureToolDlgRevert.cpp: the way back, in the texture list's menu:
  // the current texture's original staged again, every staging cleared.
  void AddRevertMenuItems(wxMenu& menu);
  void OnRevertToOriginal(wxCommandEvent& event);
  void OnClearAllStaging(wxCommandEvent& event);

  // TextureToolDlgPalette.cpp: Export palette and Import palette for the
  // current row, in the preview's menu, and Import palette for every row,
  // in the texture list's menu.
  void AddPalettePreviewMenuItems(wxMenu& menu);
  void AddPaletteListMenuItems(wxMenu& menu);
  // Asks for a palette file or an indexed image to take a palette from.
  bool AskPaletteSource(wxString& path);
  void OnExportPalette(wxCommandEvent& event);
  void OnImportPalette(wxCommandEvent& event);
  void OnImportPaletteAll(wxCommandEvent& event);

  // TextureToolDlgDrops.cpp: files dropped on the dialog, opened or staged.
  void OnFileDropped(wxCommandEvent& event);

  // TextureToolDlgEdits.cpp: the image-editor loop. A texture sent out to
  // the user's editor; its folder watched, and each save of the editor
  // staged once it has settled; a refused save told on the row and in the
  // preview's menu.
  void AddEditMenuItems(wxMenu& menu);
  void OnEditInEditor(wxCommandEvent& event);
  void OnChooseEditor(wxCommandEvent& event);
  bool LaunchEditor(const wxString& file);
  void WatchEditFolder();
  void StopWatchingEdits();
  void OnEditFolderChanged(wxFileSystemWatcherEvent& event);
  void OnEditLookTimer(wxTimerEvent& event);
  // The reason the last save of the row under the pointer was refused, as
  // the texture list's tooltip.
  void ShowEditRefusalTip(wxMouseEvent& event);

  // TextureToolDlgClosing.cpp: OK, Cancel and the window's close, Enter and
  // Escape routed to them, the question before unsaved staging is dropped,
  // the close held while a Save runs.

  // Marks a Save as running. The windowing system may deliver a request to
  // close while the progress is shown; it is held, and carried out once the
  // Save has ended and said it saved or why it did not.
  class SavingScope {
   public:
    explicit SavingScope(CTextureToolDlg& dialog);
    ~SavingScope();
    SavingScope(const SavingScope&) = delete;
    SavingScope& operator=(const SavingScope&) = delete;

   private:
    CTextureToolDlg& m_dialog;
    int m_exceptions;  // in flight when the Save began
  };

  // Asks before staged replacements that were not saved are dropped; true
  // when there are none or the user lets them go.
  bool MayDropUnsaved();
  // Whether the dialog may end now, with OK or Cancel: not while a Save
  // runs (the request is held until it has ended), nor when the user keeps
  // staged replacements that were not saved.
  bool MayEnd(int endId);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnCharHook(wxKeyEvent& event);

  // TextureToolDlgLayout.cpp: the dialog made larger than its first size,
  // the controls kept to the edges they lie by.
  struct AnchoredControl {
    wxWindow* window;
    wxRect first;  // at the first size
    unsigned anchoring;
  };
  void AnchorControls(const std::vector<BuiltControl>& built);
  void LayOutControls();
  void OnSize(wxSizeEvent& event);
  std::vector<AnchoredControl> m_anchored;
  wxSize m_firstClientSize;
  wxSize m_normalClientSize;  // neither maximised nor minimised

  // TextureToolDlgPaletteWindow.cpp: the palette window, which follows the row
  // and the picture the preview shows.
  void ConnectPaletteWindow();
  void ShowPaletteWindow();
  // The preview shows the row's texture, or the staged picture when there
  // is one; no row is kNoRow.
  void SetPaletteSource(int row, std::shared_ptr<StagedPicture> staged);
  void ShowPaletteOfPreview();
  void AddPaletteMenuItem(wxMenu& menu);
  void OnShowPalette(wxCommandEvent& event);
  static bool IsShowPaletteKey(const wxKeyEvent& event);
  static constexpr int kNoRow = -1;
  CPaletteDlg* m_paletteDlg = nullptr;  // a child of the dialog, hidden when closed
  int m_previewRow = kNoRow;
  std::shared_ptr<StagedPicture> m_previewStaged;

  // TextureToolDlgSystemMenu.cpp: the About item in the window menu on
  // Windows, in the background's menu on GTK.
  void AddAboutToWindowMenu();
  void ShowBackgroundMenu();
  void OnSysCommand(wxCommandEvent& event);
#ifdef __WXMSW__
  WXLRESULT MSWWindowProc(WXUINT message, WXWPARAM wParam, WXLPARAM lParam) override;
#endif

  // Counts the modal dialogs open over this one (questions, file and
  // folder dialogs, message boxes), during which the edit loop stages
  // nothing: what a question counted or offered stays so until it is
  // answered.
  class ModalCount : public wxModalDialogHook {
   public:
    explicit ModalCount(const wxDialog& owner) : m_owner(owner) { Register(); }
    bool AnyOpen() const { return m_open > 0; }

   protected:
    int Enter(wxDialog* dialog) override {
      if (dialog != &m_owner) ++m_open;
      return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
      if (dialog != &m_owner && m_open > 0) --m_open;
    }

   private:
    const wxDialog& m_owner;
    int m_open = 0;
  };

  wxIconBundle m_hIcon;
  wxStaticBox* m_selectedGroup = nullptr;
  TextureSession m_session;  // the open file, its table, the current row, the staging
  wxTextCtrl* m_modelPathEdit = nullptr;
  wxStaticText* m_filenameLabel = nullptr;
  wxStaticText* m_dimensionsLabel = nullptr;
  wxListBox* m_textureList = nullptr;
  wxTextCtrl* m_replacementPathEdit = nullptr;
  CPreviewArea* m_previewArea = nullptr;
  wxString m_pathToOpen;  // given at start, in place of the file dialog
  bool m_saving = false;
  int m_heldEnd = wxID_NONE;  // OK or Cancel asked for while saving
  Conversion m_lastConversion;  // offered first by the next conversion question
  wxString m_lastFolder;        // where the next file or folder dialog starts
  bool m_showStaged = false;    // the preview shows what Save will write, where a row has it
  static constexpr int kEditLookTimerId = 1;
  std::unique_ptr<wxFileSystemWatcher> m_editWatcher;  // made at the first edit, with an event loop running
  wxString m_watchedFolder;
  wxTimer m_editLookTimer{this, kEditLookTimerId};  // looks at the edited files until they settle
  bool m_editPolling = false;     // no watch: the timer looks on and on
  bool m_lookingAtEdits = false;  // a look runs (it may ask about colours)
  ModalCount m_modalsOpen{*this};

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft
