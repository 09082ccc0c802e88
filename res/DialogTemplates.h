// The dialog templates: every control of the main dialog and the About box
// with its number, kind, text, rectangle in dialog units and the styles that
// matter. Listed in tab order. The dialog program builds its windows from
// these tables.
#pragma once

#include <span>
#include <string_view>

#include "resource.h"

namespace skinloft {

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
