#include "TextureToolApp.h"

#include <wx/cmdline.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <new>

#include "DialogTemplates.h"
#include "Text.h"
#include "TextureToolDlg.h"
#include "file/File.h"
#include "resource.h"
#include "session/SessionOutcomes.h"

namespace skinloft {
namespace {

// Whether the key is held now. Wayland tells no program, and there a key
// counts as let go.
bool IsKeyDown(wxKeyCode key) {
#ifdef __WXGTK__
  if (wxGetDisplayInfo().type != wxDisplayX11) return false;
#endif
  return wxGetKeyState(key);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CTextureToolApp, wxApp)
  EVT_MENU(ID_HELP, CTextureToolApp::OnHelp)
wxEND_EVENT_TABLE()
// clang-format on

bool CTextureToolApp::Initialize(int& argc, wxChar** argv) {
  if (!wxApp::Initialize(argc, argv)) return false;
  // The settings (wxConfig) under the program's name, skinloft: in the
  // registry on Windows, in the XDG config folder elsewhere.
  wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
  return true;
}

bool CTextureToolApp::OnInit() {
  if (!wxApp::OnInit()) return false;
  CTextureToolDlg dialog;
  SetTopWindow(&dialog);
  dialog.RestoreRememberedSize();
  if (!m_startupFile.empty()) dialog.OpenOnStart(m_startupFile);
  dialog.ShowModal();
  dialog.RememberSize();
  SetTopWindow(nullptr);
  return true;
}

// No main loop: the program has ended with its dialog, and a normal close
// is a success for whoever started it.
int CTextureToolApp::OnRun() { return 0; }

void CTextureToolApp::OnInitCmdLine(wxCmdLineParser& parser) {
  wxApp::OnInitCmdLine(parser);
  parser.AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool CTextureToolApp::OnCmdLineParsed(wxCmdLineParser& parser) {
  if (parser.GetParamCount() > 0) m_startupFile = parser.GetParam(0);
  return wxApp::OnCmdLineParsed(parser);
}

void CTextureToolApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                       wxEvent& event) const {
  try {
    wxApp::CallEventHandler(handler, functor, event);
  } catch (const CFileException& error) {
    ReportFileException(error);
  } catch (const std::bad_alloc& error) {
    ReportOutOfMemory(error);
  }
}

void CTextureToolApp::ReportFileException(const CFileException& error) const {
  // The application's name is the executable's name without folder and
  // extension, as wx takes it from the command line.
  ShowMessageBox(DisplayText(error.Text()), GetAppName(), wxOK | wxICON_ERROR, GetTopWindow());
}

// System-modal: above every window, as Windows' MB_SYSTEMMODAL box is.
void CTextureToolApp::ReportOutOfMemory(const std::bad_alloc& error) const {
  ShowMessageBox(DisplayText(OutOfMemoryText(error)), GetAppName(), wxOK | wxICON_EXCLAMATION | wxSTAY_ON_TOP,
                 GetTopWindow());
}

int CTextureToolApp::FilterEvent(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_UP) return Event_Skip;
  const auto& key = static_cast<wxKeyEvent&>(event);
  if (key.GetKeyCode() != WXK_F1) return Event_Skip;
  if (type == wxEVT_KEY_UP) {
    m_helpKeyDown = false;
    return Event_Skip;
  }
  if (key.GetModifiers() != wxMOD_NONE) return Event_Skip;
  // One box per press: while the key that asked for help is held, its
  // repeats ask for none. (wxGTK 3.2 leaves the events' repeat flag unset,
  // so the program keeps track of the key itself.)
  if (m_helpKeyDown) return Event_Processed;

  auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
  wxWindow* dialog = window ? wxGetTopLevelParent(window) : GetTopWindow();
  if (dialog == nullptr) return Event_Skip;
  m_helpKeyDown = true;
  // The command goes to the dialog with the focus; neither dialog handles
  // it, so it reaches OnHelp.
  wxCommandEvent help(wxEVT_MENU, ID_HELP);
  help.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(help);
  // A key let go while the box was up gave its release to the box.
  m_helpKeyDown = IsKeyDown(WXK_F1);
  return Event_Processed;
}

void CTextureToolApp::OnHelp(wxCommandEvent& event) {
  // The program has no help file, and no platform it runs on has a viewer
  // for the kind of help file it would ask for.
  // One box at a time: a new press that the box's own loop hands on to
  // the dialog while it is up shows no second one above it.
  const wxRecursionGuard showing(m_showingHelp);
  if (showing.IsInside()) return;
  auto* owner = wxDynamicCast(event.GetEventObject(), wxWindow);
  ShowMessageBox(LoadText(IDS_HELP_FAILED), GetAppName(), wxOK | wxICON_EXCLAMATION,
               owner ? owner : GetTopWindow());
}

}  // namespace skinloft
