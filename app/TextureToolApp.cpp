#include "TextureToolApp.h"

#include <wx/cmdline.h>
#include <wx/msgdlg.h>

#include <new>

#include "DialogTemplates.h"
#include "File.h"
#include "Text.h"
#include "TextureToolDlg.h"
#include "resource.h"

namespace skinloft {

// clang-format off
wxBEGIN_EVENT_TABLE(CTextureToolApp, wxApp)
  EVT_MENU(ID_HELP, CTextureToolApp::OnHelp)
wxEND_EVENT_TABLE()
// clang-format on

bool CTextureToolApp::OnInit() {
  if (!wxApp::OnInit()) return false;
  CTextureToolDlg dialog;
  SetTopWindow(&dialog);
  if (!m_startupFile.empty()) dialog.OpenOnStart(m_startupFile);
  dialog.ShowModal();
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
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  }
}

void CTextureToolApp::ReportFileException(const CFileException& error) const {
  // The application's name is the executable's name without folder and
  // extension, as wx takes it from the command line.
  ShowMessageBox(DisplayText(error.Text()), GetAppName(), wxOK | wxICON_ERROR, GetTopWindow());
}

// System-modal: above every window, as Windows' MB_SYSTEMMODAL box is.
void CTextureToolApp::ReportOutOfMemory() const {
  ShowMessageBox(LoadText(IDS_OUT_OF_MEMORY), GetAppName(), wxOK | wxICON_EXCLAMATION | wxSTAY_ON_TOP,
               GetTopWindow());
}

int CTextureToolApp::FilterEvent(wxEvent& event) {
  if (event.GetEventType() != wxEVT_CHAR_HOOK) return Event_Skip;
  const auto& key = static_cast<wxKeyEvent&>(event);
  if (key.GetKeyCode() != WXK_F1 || key.GetModifiers() != wxMOD_NONE) return Event_Skip;

  auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
  wxWindow* dialog = window ? wxGetTopLevelParent(window) : GetTopWindow();
  if (dialog == nullptr) return Event_Skip;
  // The command goes to the dialog with the focus; neither dialog handles
  // it, so it reaches OnHelp.
  wxCommandEvent help(wxEVT_MENU, ID_HELP);
  help.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(help);
  return Event_Processed;
}

void CTextureToolApp::OnHelp(wxCommandEvent& event) {
  // The program has no help file, and no platform it runs on has a viewer
  // for the kind of help file it would ask for.
  auto* owner = wxDynamicCast(event.GetEventObject(), wxWindow);
  ShowMessageBox(LoadText(IDS_HELP_FAILED), GetAppName(), wxOK | wxICON_EXCLAMATION,
               owner ? owner : GetTopWindow());
}

}  // namespace skinloft
