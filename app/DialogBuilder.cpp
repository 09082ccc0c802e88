/*
 * Turns the records of a dialog template into child windows. BuildFromTemplate sets the font
 * before converting any measure, since dialog units scale with it, then walks the records twice:
 * TakesFocus decides which pass a record belongs to, and CreateControl makes its window. Ids are
 * mapped by WindowIdFor on creation, so finding a window by its template number needs the same
 * mapping.
 */
#include "DialogBuilder.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Icons.h"
#include "PreviewArea.h"

namespace skinloft {
namespace {

// A kind not listed here counts as taking focus and is created in the second pass.
bool TakesFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::groupBox:
    case ControlKind::staticText:
    case ControlKind::ellipsisText:
    case ControlKind::iconImage:
    case ControlKind::previewArea:
      return false;
    default:
      return true;
  }
}

// The windows are not deleted here: each becomes a child of the dialog, which destroys its
// children with itself.
void CreateControl(wxDialog& dialog, const ControlTemplate& control) {
  const int id = WindowIdFor(control.id);
  wxWindow* const window = &dialog;
  // A dialog unit is a quarter of the font's average character width across and an eighth of its
  // height down: with characters 8 by 16 pixels, (10, 10) becomes (20, 20).
  const wxPoint position = wxDLG_UNIT(window, wxPoint(control.x, control.y));
  const wxSize size = wxDLG_UNIT(window, wxSize(control.width, control.height));
  // The length is passed along, so the text need not end in a null character.
  const wxString text = wxString::FromUTF8(control.text.data(), control.text.size());
  switch (control.kind) {
    case ControlKind::pushButton:
      new wxButton(&dialog, id, text, position, size);
      break;
    case ControlKind::defaultPushButton:
      (new wxButton(&dialog, id, text, position, size))->SetDefault();
      break;
    case ControlKind::flatPushButton:
      new wxButton(&dialog, id, text, position, size, wxBORDER_NONE);
      break;
    case ControlKind::listBox:
      new wxListBox(&dialog, id, position, size, 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
      break;
    case ControlKind::groupBox:
      new wxStaticBox(&dialog, id, text, position, size);
      break;
    case ControlKind::staticText:
      // SetLabelText shows "&" as it is instead of taking it as a mnemonic.
      (new wxStaticText(&dialog, id, wxString(), position, size, wxST_NO_AUTORESIZE))->SetLabelText(text);
      break;
    case ControlKind::ellipsisText:
      (new wxStaticText(&dialog, id, wxString(), position, size,
                        wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END))
          ->SetLabelText(text);
      break;
    case ControlKind::iconImage:
      // No size is passed: the 32-pixel bitmap decides it, not the template's width and height.
      new wxStaticBitmap(&dialog, id, LoadProgramIconBitmap(32), position);
      break;
    case ControlKind::previewArea:
      new CPreviewArea(&dialog, id, position, size);
      break;
    case ControlKind::readOnlyEdit:
      new wxTextCtrl(&dialog, id, text, position, size, wxTE_READONLY);
      break;
  }
}

}  // namespace

int WindowIdFor(int controlId) {
  if (controlId == IDOK) return wxID_OK;
  if (controlId == IDC_STATIC) return wxID_ANY;
  return controlId;
}

void BuildFromTemplate(wxDialog& dialog, const DialogTemplate& dialogTemplate) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPointSize(dialogTemplate.fontPoints);
  dialog.SetFont(font);
  dialog.SetTitle(wxString::FromUTF8(dialogTemplate.caption.data(), dialogTemplate.caption.size()));
  wxWindow* const window = &dialog;
  // The template measures the inside of the dialog; title bar and borders come on top.
  dialog.SetClientSize(wxDLG_UNIT(window, wxSize(dialogTemplate.width, dialogTemplate.height)));

  for (const ControlTemplate& control : dialogTemplate.controls) {
    if (!TakesFocus(control.kind)) CreateControl(dialog, control);
  }
  for (const ControlTemplate& control : dialogTemplate.controls) {
    if (TakesFocus(control.kind)) CreateControl(dialog, control);
  }
}

wxString TemplateText(const DialogTemplate& dialogTemplate, int controlId) {
  for (const ControlTemplate& control : dialogTemplate.controls) {
    // Compares unmapped template numbers, so the OK button is found by IDOK, not wxID_OK. Where
    // controls share a number, the first one's text is returned.
    if (control.id == controlId) return wxString::FromUTF8(control.text.data(), control.text.size());
  }
  return {};
}

}  // namespace skinloft
