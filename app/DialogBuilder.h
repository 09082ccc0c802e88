// Builds a dialog's controls from its template (res/DialogTemplates.h).
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "DialogTemplates.h"

namespace skinloft {

// The window id of a template's control number: IDOK becomes wxID_OK so the
// dialog's own OK handling applies; unnumbered controls get wxID_ANY.
int WindowIdFor(int controlId);

// A control of the template and the window made for it.
struct BuiltControl {
  const ControlTemplate* control;
  wxWindow* window;
};

// Sets the template's font and client size on dialog and creates every
// control at its rectangle, converted from dialog units for that font.
// Controls that take no focus are created first, so that they lie beneath
// the others; the rest follow in the template's tab order. Returns the
// controls made, in the order they were made; a control without a number
// can be found there.
std::vector<BuiltControl> BuildFromTemplate(wxDialog& dialog, const DialogTemplate& dialogTemplate);

// The text a template gives the control with this number, as the dialog
// first shows it; empty when there is no such control.
wxString TemplateText(const DialogTemplate& dialogTemplate, int controlId);

// The control with this template number, as the type the template gives it.
template <typename Control>
Control* BindControl(wxDialog& dialog, int controlId) {
  return wxStaticCast(dialog.FindWindow(WindowIdFor(controlId)), Control);
}

}  // namespace skinloft
