#include "PreviewArea.h"

namespace skinloft {

CPreviewArea::CPreviewArea(wxWindow* parent, wxWindowID id, const wxPoint& position,
                           const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_SUNKEN) {}

}  // namespace skinloft
