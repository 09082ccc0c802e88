#include "PreviewArea.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

namespace skinloft {

// clang-format off
wxBEGIN_EVENT_TABLE(CPreviewArea, wxWindow)
  EVT_PAINT(CPreviewArea::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Texture pixels start at (1, 1) inside the edge: column 0 and row 0
// stay blank.
constexpr int kMargin = 1;

// Two lines on each side, dark above and to the left, light below and to
// the right, as a window sunk into the dialog.
void DrawSunkenEdge(wxDC& dc, const wxSize& size) {
  const auto line = [&dc](wxSystemColour colour, int x1, int y1, int x2, int y2) {
    dc.SetPen(wxPen(wxSystemSettings::GetColour(colour)));
    dc.DrawLine(x1, y1, x2, y2);
  };
  const int right = size.x - 1;
  const int bottom = size.y - 1;
  line(wxSYS_COLOUR_BTNSHADOW, 0, 0, right, 0);
  line(wxSYS_COLOUR_BTNSHADOW, 0, 0, 0, bottom);
  line(wxSYS_COLOUR_3DDKSHADOW, 1, 1, right - 1, 1);
  line(wxSYS_COLOUR_3DDKSHADOW, 1, 1, 1, bottom - 1);
  line(wxSYS_COLOUR_BTNHIGHLIGHT, 0, bottom, right + 1, bottom);
  line(wxSYS_COLOUR_BTNHIGHLIGHT, right, 0, right, bottom);
  line(wxSYS_COLOUR_3DLIGHT, 1, bottom - 1, right, bottom - 1);
  line(wxSYS_COLOUR_3DLIGHT, right - 1, 1, right - 1, bottom - 1);
}

}  // namespace

CPreviewArea::CPreviewArea(wxWindow* parent, wxWindowID id, const wxPoint& position,
                           const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_NONE) {
  SetBackgroundColour(parent->GetBackgroundColour());
}

RasterRect CPreviewArea::VisibleTexels() const {
  const wxSize inside = GetClientSize() - wxSize(2 * kEdge, 2 * kEdge);
  return {0, 0, std::max(inside.x - kMargin, 0), std::max(inside.y - kMargin, 0)};
}

void CPreviewArea::ShowPicture(const PreviewRaster& raster) {
  m_picture = wxBitmap();
  if (raster.columns > 0 && raster.rows > 0) {
    wxImage image(raster.columns, raster.rows, false);
    unsigned char* rgb = image.GetData();
    for (const Rgb& pixel : raster.pixels) {
      *rgb++ = pixel.red;
      *rgb++ = pixel.green;
      *rgb++ = pixel.blue;
    }
    m_picture = wxBitmap(image);
  }
  Refresh();
}

void CPreviewArea::Clear() {
  // The area keeps its picture and paints it whenever asked, so a refresh is
  // all it takes; painting here at once (Update) would be lost under GTK 3,
  // which only keeps what is drawn during its own frame.
  m_picture = wxBitmap();
  Refresh();
}

void CPreviewArea::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(GetBackgroundColour());
  dc.Clear();
  const wxSize size = GetClientSize();
  if (m_picture.IsOk()) {
    // Cut at the edge: only the inside shows the picture.
    dc.SetClippingRegion(kEdge, kEdge, size.x - 2 * kEdge, size.y - 2 * kEdge);
    dc.DrawBitmap(m_picture, kEdge + kMargin, kEdge + kMargin);
    dc.DestroyClippingRegion();
  }
  DrawSunkenEdge(dc, size);
}

}  // namespace skinloft
