// The dialog templates: every control of the main dialog and the About box
// with its number, kind, text, rectangle in dialog units and the styles that
// matter. Listed in tab order. The dialog program builds its windows from
// these tables.
#pragma once

#include <span>
#include <string_view>

namespace skinloft {

// Template and control numbers.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDM_ABOUTBOX = 16;  // the About command of the window menu
inline constexpr int IDOK = 1;
inline constexpr int IDC_SAVE = 1001;
inline constexpr int IDC_CLEAR = 1002;
inline constexpr int IDC_OPEN = 1003;
inline constexpr int IDC_IMPORT = 1004;
inline constexpr int IDC_REPLACEMENT_PATH = 1006;
inline constexpr int IDC_MODEL_PATH = 1007;
inline constexpr int IDC_SELECTED_GROUP = 1008;
inline constexpr int IDC_FILENAME_LABEL = 1009;
inline constexpr int IDC_DIMENSIONS_LABEL = 1010;
inline constexpr int IDC_TEXTURE_LIST = 1011;
inline constexpr int IDC_EXPORT = 1013;
inline constexpr int IDC_ABOUT = 1014;
inline constexpr int IDC_PREVIEW = 1029;
inline constexpr int IDC_STATIC = -1;  // a control without a number
inline constexpr int ID_HELP = 57670;  // the help command, sent by F1

enum class ControlKind {
  pushButton,
  defaultPushButton,
  flatPushButton,
  listBox,     // single selection, notifies, scroll bar always shown
  groupBox,
  staticText,  // "&" is shown as it is
  ellipsisText,  // cut with an ellipsis at its end when too long
  iconImage,   // the program icon at its own size
  previewArea,  // sunken edge, drawn by the program
  readOnlyEdit,  // read-only, scrolls horizontally, border
};

struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string_view text;
  int x, y, width, height;  // dialog units
};

struct DialogTemplate {
  int id;
  std::string_view caption;
  int width, height;  // dialog units
  int fontPoints;
  std::span<const ControlTemplate> controls;
};

extern const DialogTemplate kMainDialogTemplate;
extern const DialogTemplate kAboutDialogTemplate;

}  // namespace skinloft
