// The preview area: a sunken frame in which a texture is shown at its true
// size, its top-left pixel at (1, 1) of the area inside the edge.
#pragma once

#include <wx/window.h>

namespace skinloft {

class CPreviewArea : public wxWindow {
 public:
  CPreviewArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

  bool AcceptsFocus() const override { return false; }
};

}  // namespace skinloft
