/*
 * Turns a dialog template into live wxWidgets controls. BuildFromTemplate sets font, title and
 * client size, then walks the template twice, with TakesFocus choosing the controls of each pass
 * and CreateControl making them. WindowIdFor maps template numbers to window ids, both here and
 * for later lookups through BindControl. The font has to come first, because dialog units are
 * converted to pixels by the dialog's current font.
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

// A kind not listed here counts as taking focus and so is created in the second pass.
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

wxWindow* CreateControl(wxDialog& dialog, const ControlTemplate& control) {
  const int id = WindowIdFor(control.id);
  wxWindow* const window = &dialog;
  const wxPoint position = wxDLG_UNIT(window, wxPoint(control.x, control.y));
  const wxSize size = wxDLG_UNIT(window, wxSize(control.width, control.height));
  // The length is passed along, so the text need not end in a null character.
  const wxString text = wxString::FromUTF8(control.text.data(), control.text.size());
  switch (control.kind) {
    case ControlKind::pushButton:
      return new wxButton(&dialog, id, text, position, size);
    case ControlKind::defaultPushButton: {
      auto* button = new wxButton(&dialog, id, text, position, size);
      button->SetDefault();
      return button;
    }
    case ControlKind::flatPushButton:
      return new wxButton(&dialog, id, text, position, size, wxBORDER_NONE);
    case ControlKind::listBox:
      return new wxListBox(&dialog, id, position, size, 0, nullptr, wxLB_SINGLE | wxLB_ALWAYS_SB);
    case ControlKind::groupBox:
      return new wxStaticBox(&dialog, id, text, position, size);
    case ControlKind::staticText: {
      // SetLabelText shows "&" as it is instead of taking it as a mnemonic.
      auto* label = new wxStaticText(&dialog, id, wxString(), position, size, wxST_NO_AUTORESIZE);
      label->SetLabelText(text);
      return label;
    }
    case ControlKind::ellipsisText: {
      auto* label = new wxStaticText(&dialog, id, wxString(), position, size, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
      label->SetLabelText(text);
      return label;
    }
    case ControlKind::iconImage:
      // The template's width and height are not used here; the control takes its size from the
      // bitmap.
      return new wxStaticBitmap(&dialog, id, LoadProgramIconBitmap(32), position);
    case ControlKind::previewArea:
      return new CPreviewArea(&dialog, id, position, size);
    case ControlKind::readOnlyEdit:
      return new wxTextCtrl(&dialog, id, text, position, size, wxTE_READONLY);
  }
  // A kind that matches no case gives null, which BuildFromTemplate stores as that control's
  // window.
  return nullptr;
}

}  // namespace

int WindowIdFor(int controlId) {
  if (controlId == IDOK) return wxID_OK;
  // wxID_ANY lets wxWidgets pick an id, so such a control is found through the returned list, not
  // by number.
  if (controlId == IDC_STATIC) return wxID_ANY;
  return controlId;
}

std::vector<BuiltControl> BuildFromTemplate(wxDialog& dialog, const DialogTemplate& dialogTemplate) {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPointSize(dialogTemplate.fontPoints);
  dialog.SetFont(font);
  dialog.SetTitle(wxString::FromUTF8(dialogTemplate.caption.data(), dialogTemplate.caption.size()));
  wxWindow* const window = &dialog;
  dialog.SetClientSize(wxDLG_UNIT(window, wxSize(dialogTemplate.width, dialogTemplate.height)));

  std::vector<BuiltControl> built;
  // For a template listing button, group box, list box, the first pass makes the group box and the
  // second the button, then the list box.
  for (const bool takesFocus : {false, true}) {
    for (const ControlTemplate& control : dialogTemplate.controls) {
      // The stored pointer refers to the template's own entry, so the result must not outlive the
      // template's controls.
      if (TakesFocus(control.kind) == takesFocus) built.push_back({&control, CreateControl(dialog, control)});
    }
  }
  return built;
}

// Compares raw template numbers, so IDOK is passed as it is, not as wxID_OK. The first match wins
// where numbers repeat.
wxString TemplateText(const DialogTemplate& dialogTemplate, int controlId) {
  for (const ControlTemplate& control : dialogTemplate.controls) {
    if (control.id == controlId) return wxString::FromUTF8(control.text.data(), control.text.size());
  }
  return {};
}

}  // namespace skinloft
