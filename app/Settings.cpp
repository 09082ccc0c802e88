/*
 * Runs the caller's changes on the shared wxConfig object, then flushes them.
 */
#include "Settings.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace skinloft {

void WriteSettings(const std::function<void(wxConfigBase& settings)>& write) {
  // Silences wx's log until the return, so also while write runs.
  const wxLogNull quiet;
  wxFileName::Mkdir(wxStandardPaths::Get().GetUserConfigDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  wxConfigBase* settings = wxConfigBase::Get();
  write(*settings);
  settings->Flush();
}

}  // namespace skinloft
