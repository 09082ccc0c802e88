// The About box: the program's icon, name and version, and "Close".
#pragma once

#include <wx/dialog.h>

namespace skinloft {

class CAboutDlg : public wxDialog {
 public:
  // A new box for each showing, with no parent window; it is modal over
  // the main dialog.
  CAboutDlg();
};

}  // namespace skinloft
