// The image-editor loop: a texture sent out to the user's image editor, the
// folder it lies in watched, and each save of the editor staged for its row
// once the file has settled. A save that cannot be staged is told on the
// row (its mark and tooltip) and in the preview's menu, never by a message
// box over the editor.
#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "Settings.h"
#include "Text.h"
#include "TextureToolDlg.h"
#include "resource.h"

namespace skinloft {
namespace {

// Where the editor chosen is remembered; empty for the system's program.
constexpr const char* kEditorCommandKey = "Editor/Command";
// How long a file the editor wrote is left before it is looked at again:
// long enough for an editor's save to end, short enough to feel at once.
constexpr int kEditLookMilliseconds = 400;

wxString EditorCommand() { return wxConfigBase::Get()->Read(kEditorCommandKey, wxString()); }

// Whether program names a program that can be run: a path to one, or a
// name found in the folders of PATH (with .exe on Windows).
bool IsProgram(const wxString& program) {
  if (wxFileName(program).GetDirCount() > 0 || wxFileName(program).IsAbsolute()) {
    return wxFileName::IsFileExecutable(program);
  }
  wxPathList folders;
  folders.AddEnvList("PATH");
  for (const wxString& name : {program, program + ".exe"}) {
    const wxString found = folders.FindAbsoluteValidPath(name);
    if (!found.empty() && wxFileName::IsFileExecutable(found)) return true;
  }
  return false;
}

}  // namespace

void CTextureToolDlg::AddEditMenuItems(wxMenu& menu) {
  const int row = m_session.Current();
  menu.Append(IDM_EDIT_IN_EDITOR, LoadText(IDS_EDIT_IN_EDITOR) + "\tCtrl+E");
  menu.Enable(IDM_EDIT_IN_EDITOR, m_session.HoldsRow(row) && !m_session.IsReadOnly());
  menu.Append(IDM_CHOOSE_EDITOR, LoadText(IDS_CHOOSE_EDITOR));
  if (!m_session.HoldsRow(row)) return;
  const std::string refusal = m_session.EditRefusal(row);
  if (refusal.empty()) return;
  // The start of the reason's first line, as a menu item beside the
  // preview holds on the screen; the row's tip has the reason whole.
  constexpr std::size_t kLongestReason = 64;
  const wxString reason = ShortenedLine(DisplayText(refusal).BeforeFirst('\n'), kLongestReason);
  menu.Append(IDM_EDIT_REFUSED, FormatText(IDS_EDIT_REFUSED_MENU, reason));
  menu.Enable(IDM_EDIT_REFUSED, false);
}

void CTextureToolDlg::OnEditInEditor(wxCommandEvent&) {
  if (RefuseUnlessCurrentRowIsOpen() || RefuseIfReadOnly()) return;
  const int row = m_session.Current();
  const EditOut out = m_session.SendOutForEditing(row);
  if (out.kind == EditOut::refused) {
    ShowRefusal(DisplayText(ExportRefusalText(out.refusal, m_session.Row(row), ExportFormat::png)));
    return;
  }
  WatchEditFolder();
  const wxString file = FromPath(out.file);
  if (LaunchEditor(file)) return;
  const wxString command = EditorCommand();
  ShowRefusal(command.empty() ? FormatText(IDS_EDITOR_NOT_STARTED, file)
                              : FormatText(IDS_EDITOR_COMMAND_NOT_STARTED, command, file));
}

void CTextureToolDlg::OnChooseEditor(wxCommandEvent&) {
  wxTextEntryDialog question(this, LoadText(IDS_CHOOSE_EDITOR_PROMPT), LoadText(IDS_CHOOSE_EDITOR_CAPTION),
                             EditorCommand());
  if (question.ShowModal() != wxID_OK) return;
  const wxString command = question.GetValue().Trim().Trim(false);
  WriteSettings([&command](wxConfigBase& settings) { settings.Write(kEditorCommandKey, command); });
}

bool CTextureToolDlg::LaunchEditor(const wxString& file) {
  const wxString command = EditorCommand();
  if (command.empty()) return wxLaunchDefaultApplication(file);
  // The command's own words, then the file as one more: no shell, so a
  // path with spaces or quotes stays one argument.
  wxArrayString words = wxCmdLineParser::ConvertStringToArgs(command);
  // A program that is not there fails in the child, after wxExecute has
  // said it started: looked for first, so that the user is told.
  if (words.empty() || !IsProgram(words[0])) return false;
  words.Add(file);
  std::vector<const wchar_t*> argv;
  for (const wxString& word : words) argv.push_back(word.wc_str());
  argv.push_back(nullptr);
  return wxExecute(argv.data(), wxEXEC_ASYNC) != 0;
}

void CTextureToolDlg::WatchEditFolder() {
  const wxString folder = FromPath(m_session.EditFolder());
  if (folder == m_watchedFolder) return;
  if (!m_editWatcher) {
    m_editWatcher = std::make_unique<wxFileSystemWatcher>();
    m_editWatcher->SetOwner(this);
  }
  m_editWatcher->RemoveAll();
  m_watchedFolder = folder;
  // Without a watch (the system's limit reached, say) the folder is looked
  // at on the timer alone.
  m_editPolling = !m_editWatcher->Add(wxFileName::DirName(folder), wxFSW_EVENT_CREATE | wxFSW_EVENT_MODIFY |
                                                                        wxFSW_EVENT_RENAME | wxFSW_EVENT_DELETE);
  if (m_editPolling) m_editLookTimer.Start(kEditLookMilliseconds);
}

void CTextureToolDlg::StopWatchingEdits() {
  m_editLookTimer.Stop();
  if (m_editWatcher) m_editWatcher->RemoveAll();
  m_watchedFolder.clear();
  m_editPolling = false;
}

void CTextureToolDlg::OnEditFolderChanged(wxFileSystemWatcherEvent&) {
  if (!m_editLookTimer.IsRunning()) m_editLookTimer.Start(kEditLookMilliseconds);
}

void CTextureToolDlg::OnEditLookTimer(wxTimerEvent&) {
  // Not while a Save runs, nor while a question or a file dialog is open:
  // the staging must not change under them. The timer ticks on and looks
  // again.
  if (m_saving || m_lookingAtEdits || m_modalsOpen.AnyOpen()) return;
  m_editLookTimer.Stop();
  // Ended however the look ends, a failure included (the app reports it):
  // the loop goes on.
  struct LookScope {
    CTextureToolDlg& dialog;
    explicit LookScope(CTextureToolDlg& owner) : dialog(owner) { dialog.m_lookingAtEdits = true; }
    ~LookScope() {
      dialog.m_lookingAtEdits = false;
      if (dialog.m_editPolling || dialog.m_session.EditsSettling()) {
        dialog.m_editLookTimer.Start(kEditLookMilliseconds);
      }
    }
  } scope(*this);
  const std::vector<EditedFileChange> changes = m_session.LookAtEditedFiles([this](const ConversionAsked& asked) {
    const wxString name = wxFileName(FromPath(asked.image)).GetFullName();
    return AskConversion(name, asked.facts) ? std::optional<Conversion>(m_lastConversion) : std::nullopt;
  });
  for (const EditedFileChange& change : changes) {
    ShowStaging(change.row);
    if (change.row == m_session.Current()) RedrawStagedView();
  }
}

void CTextureToolDlg::ShowEditRefusalTip(wxMouseEvent& event) {
  event.Skip();
  const int line = m_textureList->HitTest(event.GetPosition());
  const std::string refusal = m_session.HoldsRow(line) ? m_session.EditRefusal(line) : std::string();
  const wxString tip = DisplayText(refusal);
  if (tip == m_textureList->GetToolTipText()) return;
  if (tip.empty()) {
    m_textureList->UnsetToolTip();
  } else {
    m_textureList->SetToolTip(tip);
  }
}

}  // namespace skinloft
