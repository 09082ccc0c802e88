// The application object: starts the main dialog, ends with it, and reports
// every failure that leaves a command.
#pragma once

#include <wx/app.h>
#include <wx/recguard.h>

#include <new>

namespace skinloft {

class CFileException;

class CTextureToolApp : public wxApp {
 public:
  // The user's settings lie where the platform keeps them: on POSIX in
  // $XDG_CONFIG_HOME (~/.config), beside the program's other folders.
  bool Initialize(int& argc, wxChar** argv) override;
  // Runs the main dialog to its end, at the size it had at the end of the
  // last run.
  bool OnInit() override;
  int OnRun() override;
  // One optional argument: a ZQM file to open at start, as though it had
  // been chosen with "Open .ZQM".
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;

  // Every event handler runs through here: a file failure or a lack of
  // memory that leaves a handler is reported, and the dialog carries on.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                        wxEvent& event) const override;
  // Turns F1, in any of the program's windows, into the help command.
  int FilterEvent(wxEvent& event) override;

  // The message boxes of the failure reports, owned by the main dialog.
  void ReportFileException(const CFileException& error) const;
  void ReportOutOfMemory(const std::bad_alloc& error) const;

 private:
  void OnHelp(wxCommandEvent& event);

  wxString m_startupFile;
  bool m_helpKeyDown = false;              // from a press that asked for help to its release
  wxRecursionGuardFlag m_showingHelp = 0;  // while the help failure's box is up

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft

wxDECLARE_APP(skinloft::CTextureToolApp);
