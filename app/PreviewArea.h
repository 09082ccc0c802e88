// The preview area: a sunken frame in which a texture is shown at its true
// size, its top-left pixel at (1, 1) of the area inside the edge. The area
// keeps the picture it shows, so that it survives being covered and
// uncovered; only a new picture or Clear() replaces it.
//
// The area draws its sunken edge itself, two pixels wide on every side:
// themed frames (GTK's have rounded corners) would cover the picture's
// first pixels.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include "PreviewRaster.h"

namespace skinloft {

class CPreviewArea : public wxWindow {
 public:
  CPreviewArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

  bool AcceptsFocus() const override { return false; }

  // Width of the sunken edge; the area inside it starts at (kEdge, kEdge).
  static constexpr int kEdge = 2;

  // The texture pixels that can be seen: the area inside the edge, less
  // the blank first column and row.
  RasterRect VisibleTexels() const;
  void ShowPicture(const PreviewRaster& raster);
  // Wipes the area.
  void Clear();

 private:
  void OnPaint(wxPaintEvent& event);

  wxBitmap m_picture;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft
