#include "PreviewArea.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <bit>
#include <utility>

#include "Text.h"
#include "resource.h"

namespace skinloft {

// clang-format off
wxBEGIN_EVENT_TABLE(CPreviewArea, wxWindow)
  EVT_PAINT(CPreviewArea::OnPaint)
  EVT_LEFT_DOWN(CPreviewArea::OnLeftDown)
  EVT_MOTION(CPreviewArea::OnMotion)
  EVT_LEFT_UP(CPreviewArea::OnLeftUp)
  EVT_MOUSE_CAPTURE_LOST(CPreviewArea::OnCaptureLost)
  EVT_MOUSEWHEEL(CPreviewArea::OnMouseWheel)
  EVT_CHAR(CPreviewArea::OnChar)
  EVT_CONTEXT_MENU(CPreviewArea::OnContextMenu)
  EVT_MENU_RANGE(IDM_ZOOM_ACTUAL, IDM_ZOOM_FIT, CPreviewArea::OnZoomItem)
  EVT_LEAVE_WINDOW(CPreviewArea::OnLeaveWindow)
  EVT_SIZE(CPreviewArea::OnSize)
  EVT_TIMER(wxID_ANY, CPreviewArea::OnNoteTimer)
wxEND_EVENT_TABLE()
// clang-format on

namespace {

// Texture pixels start at (1, 1) inside the edge: column 0 and row 0
// stay blank.
constexpr int kMargin = 1;

// The largest zoom + and the wheel reach; Fit may go further for a tiny
// texture.
constexpr int kMaxMagnify = 64;

constexpr int kFit = 0;
struct ZoomItem {
  int command;
  unsigned label;
  int magnify;  // or kFit
};
constexpr ZoomItem kZoomItems[] = {
    {IDM_ZOOM_ACTUAL, IDS_ZOOM_ACTUAL, 1}, {IDM_ZOOM_2X, IDS_ZOOM_2X, 2}, {IDM_ZOOM_4X, IDS_ZOOM_4X, 4},
    {IDM_ZOOM_8X, IDS_ZOOM_8X, 8},         {IDM_ZOOM_FIT, IDS_ZOOM_FIT, kFit},
};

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

// A colour far from the given one: pixels of a highlighted index stand out
// from their own colour, whatever it is (magenta and green lie so far apart
// that one of them is always far from it).
Rgb HighlightColour(const Rgb& colour) {
  const auto distance = [&colour](const Rgb& other) {
    const auto square = [](int a, int b) { return (a - b) * (a - b); };
    return square(colour.red, other.red) + square(colour.green, other.green) + square(colour.blue, other.blue);
  };
  constexpr Rgb kMagenta{255, 0, 255};
  constexpr Rgb kGreen{0, 255, 0};
  return distance(kMagenta) >= distance(kGreen) ? kMagenta : kGreen;
}

// The screen pixels of raster magnified magnify times, less its first
// phase.x columns and phase.y rows, size of them at most. Each screen pixel
// takes the colour of the texture pixel it lies on, with no smoothing, so
// that texture pixels stay sharp squares; those of the highlighted index
// take the colour that stands out from theirs.
wxBitmap MagnifiedPicture(const PreviewRaster& raster, int magnify, wxPoint phase, wxSize size,
                          std::optional<std::uint8_t> highlight) {
  const auto width = static_cast<int>(std::min<std::int64_t>(size.x, std::int64_t{raster.columns} * magnify - phase.x));
  const auto height = static_cast<int>(std::min<std::int64_t>(size.y, std::int64_t{raster.rows} * magnify - phase.y));
  if (width <= 0 || height <= 0) return wxBitmap();
  wxImage image(width, height, false);
  unsigned char* rgb = image.GetData();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::int32_t column = (phase.x + x) / magnify;
      const std::int32_t row = (phase.y + y) / magnify;
      const Rgb& shown = raster.At(column, row);
      const Rgb pixel = highlight == raster.IndexAt(column, row) ? HighlightColour(shown) : shown;
      *rgb++ = pixel.red;
      *rgb++ = pixel.green;
      *rgb++ = pixel.blue;
    }
  }
  return wxBitmap(image);
}

// The zoom as a percentage: 200% for 2x, 25% for every 4th pixel.
int ZoomPercent(int magnify, int shrink) { return 100 * magnify / shrink; }

// Thumbs as wide as the edge, at least this long, so that a small part of a
// large texture still shows where it lies.
constexpr int kMinThumb = 8;

// The span of a thumb along an edge of length track: the part of a picture
// of length picture that starts at offset and is view long.
std::pair<int, int> ThumbSpan(std::int64_t offset, int view, std::int64_t picture, int track) {
  const auto scaled = [track, picture](std::int64_t at) {
    return static_cast<int>(static_cast<double>(at) * track / static_cast<double>(picture));
  };
  const int length = std::clamp(scaled(view), std::min(kMinThumb, track), track);
  const int start = std::clamp(scaled(offset), 0, track - length);
  return {start, length};
}

}  // namespace

CPreviewArea::CPreviewArea(wxWindow* parent, wxWindowID id, const wxPoint& position,
                           const wxSize& size)
    : wxWindow(parent, id, position, size, wxBORDER_NONE), m_noteTimer(this) {
  SetBackgroundColour(parent->GetBackgroundColour());
}

void CPreviewArea::ShowTexture(std::int32_t width, std::int32_t height, RasterSource source) {
  const bool samePicture = m_source && width == m_width && height == m_height;
  m_width = width;
  m_height = height;
  m_source = std::move(source);
  if (!samePicture) m_offset = {};
  if (m_fit) m_zoom = FitZoom();
  ReadPicture();
}

void CPreviewArea::Clear() {
  // The area keeps its picture and paints it whenever asked, so a refresh is
  // all it takes; painting here at once (Update) would be lost under GTK 3,
  // which only keeps what is drawn during its own frame.
  m_width = 0;
  m_height = 0;
  m_source = nullptr;
  m_offset = {};
  m_raster = {};
  m_picture = wxBitmap();
  Refresh();
  ReportPointer();
}

void CPreviewArea::SetOwnerMenuItems(MenuItems addItems) { m_ownerMenuItems = std::move(addItems); }

void CPreviewArea::SetPointerReport(PointerReport report) { m_pointerReport = std::move(report); }

void CPreviewArea::SetHighlight(std::optional<std::uint8_t> index) {
  if (index == m_highlight) return;
  m_highlight = index;
  MakePicture();
}

// The part of the area inside the edge, less the blank first column and row.
wxSize CPreviewArea::ViewSize() const {
  const wxSize inside = GetClientSize() - wxSize(2 * kEdge + kMargin, 2 * kEdge + kMargin);
  return {std::max(inside.x, 0), std::max(inside.y, 0)};
}

CPreviewArea::PicturePoint CPreviewArea::PictureSize(Zoom zoom) const {
  const auto scaled = [zoom](std::int32_t side) -> std::int64_t {
    if (side <= 0) return 0;
    return (std::int64_t{side} * zoom.magnify + zoom.shrink - 1) / zoom.shrink;
  };
  return {scaled(m_width), scaled(m_height)};
}

// A picture larger than the view covers it whole: no blank beyond the
// texture's right or bottom edge. A smaller one stays at the top-left.
CPreviewArea::PicturePoint CPreviewArea::Clamped(PicturePoint offset) const {
  const PicturePoint picture = PictureSize(m_zoom);
  const wxSize view = ViewSize();
  const auto clamp = [](std::int64_t at, std::int64_t picture, int view) {
    return std::clamp<std::int64_t>(at, 0, std::max<std::int64_t>(picture - view, 0));
  };
  return {clamp(offset.x, picture.x, view.x), clamp(offset.y, picture.y, view.y)};
}

// The largest whole zoom at which the texture fits the view, or else the
// smallest whole shrink.
CPreviewArea::Zoom CPreviewArea::FitZoom() const {
  const wxSize view = ViewSize();
  if (m_width <= 0 || m_height <= 0 || view.x <= 0 || view.y <= 0) return {};
  if (m_width <= view.x && m_height <= view.y) return {std::min(view.x / m_width, view.y / m_height), 1};
  const std::int64_t across = (std::int64_t{m_width} + view.x - 1) / view.x;
  const std::int64_t down = (std::int64_t{m_height} + view.y - 1) / view.y;
  return {1, static_cast<int>(std::max(across, down))};
}

// Powers of two: 1:1, 2x, 4x, ... up to kMaxMagnify, and back down through
// every 2nd, 4th, ... pixel. A zoom Fit chose goes to the next of them.
CPreviewArea::Zoom CPreviewArea::ZoomedIn(Zoom zoom) const {
  if (zoom.shrink > 1) return {1, static_cast<int>(std::bit_floor(static_cast<unsigned>(zoom.shrink - 1)))};
  const int magnify = 2 * static_cast<int>(std::bit_floor(static_cast<unsigned>(zoom.magnify)));
  return magnify <= kMaxMagnify ? Zoom{magnify, 1} : zoom;
}

// Below 1:1 only as far as it takes to see the whole texture: smaller
// shows nothing more.
CPreviewArea::Zoom CPreviewArea::ZoomedOut(Zoom zoom) const {
  if (zoom.magnify > 1) return {static_cast<int>(std::bit_ceil(static_cast<unsigned>(zoom.magnify))) / 2, 1};
  const PicturePoint picture = PictureSize(zoom);
  const wxSize view = ViewSize();
  if (picture.x <= view.x && picture.y <= view.y) return zoom;
  const std::int64_t shrink = 2 * std::int64_t{std::bit_floor(static_cast<unsigned>(zoom.shrink))};
  return {1, static_cast<int>(std::min<std::int64_t>(shrink, std::max(m_width, m_height)))};
}

// The texture pixel at the anchor stays there as far as the texture's edges
// let it, so with the anchor at the view's top-left an unpanned texture
// keeps its top-left pixel at (1, 1) at every zoom.
void CPreviewArea::SetZoom(Zoom zoom, bool fit, wxPoint anchor) {
  m_fit = fit;
  if (zoom != m_zoom) {
    const auto rescaled = [this, zoom](std::int64_t at) {
      return at * m_zoom.shrink * zoom.magnify / (std::int64_t{m_zoom.magnify} * zoom.shrink);
    };
    const PicturePoint offset{rescaled(m_offset.x + anchor.x) - anchor.x, rescaled(m_offset.y + anchor.y) - anchor.y};
    m_zoom = zoom;
    m_offset = Clamped(offset);
    ReadPicture();
  }
  ShowZoomNote();
}

// A step that changes nothing (at the largest zoom, or with the whole
// texture in view) leaves Fit on for the next texture.
void CPreviewArea::StepZoom(Zoom zoom, wxPoint anchor) {
  if (zoom != m_zoom) {
    SetZoom(zoom, false, anchor);
  } else {
    ShowZoomNote();
  }
}

// "200%", or "Fit: 50%" while the zoom follows each texture.
wxString CPreviewArea::ZoomText() const {
  const wxString percent = FormatText(IDS_ZOOM_IN_USE, ZoomPercent(m_zoom.magnify, m_zoom.shrink));
  return m_fit ? FormatText(IDS_ZOOM_FIT_FMT, percent) : percent;
}

// Shown anew at each zoom command, even one that changes nothing: the user
// sees that the command arrived, and where the zoom stands.
void CPreviewArea::ShowZoomNote() { ShowNote(ZoomText()); }

void CPreviewArea::ShowNote(const wxString& text) {
  m_note = text;
  m_noteTimer.StartOnce(kNoteMs);
  Refresh();
}

void CPreviewArea::OnNoteTimer(wxTimerEvent&) {
  m_note.clear();
  Refresh();
}

void CPreviewArea::PanTo(PicturePoint offset) {
  const PicturePoint clamped = Clamped(offset);
  if (clamped == m_offset) return;
  m_offset = clamped;
  ReadPicture();
}

void CPreviewArea::PanBy(int x, int y) { PanTo({m_offset.x + x, m_offset.y + y}); }

// The part of the view the picture covers from the offset on.
wxSize CPreviewArea::ShownSize() const {
  const wxSize view = ViewSize();
  const PicturePoint picture = PictureSize(m_zoom);
  return {static_cast<int>(std::min<std::int64_t>(view.x, picture.x - m_offset.x)),
          static_cast<int>(std::min<std::int64_t>(view.y, picture.y - m_offset.y))};
}

// The texture pixels whose samples cover shown screen pixels from the
// offset on: sample i is texture pixel i * shrink, and at a zoom above 1:1
// it covers magnify screen pixels, the first of them maybe cut by the pan.
RasterRect CPreviewArea::TexelsShown(wxSize shown) const {
  const int magnify = m_zoom.magnify;
  const std::int64_t shrink = m_zoom.shrink;
  const PicturePoint first{m_offset.x / magnify, m_offset.y / magnify};
  const PicturePoint last{(m_offset.x + shown.x - 1) / magnify, (m_offset.y + shown.y - 1) / magnify};
  return {static_cast<std::int32_t>(first.x * shrink), static_cast<std::int32_t>(first.y * shrink),
          static_cast<std::int32_t>((last.x - first.x) * shrink + 1),
          static_cast<std::int32_t>((last.y - first.y) * shrink + 1)};
}

// Reads the samples the view shows and keeps them and their picture.
void CPreviewArea::ReadPicture() {
  m_raster = {};
  m_picture = wxBitmap();
  Refresh();
  const wxSize shown = ShownSize();
  if (!m_source || shown.x <= 0 || shown.y <= 0) {
    ReportPointer();
    return;
  }
  const int magnify = m_zoom.magnify;
  // Without a source until the read has succeeded: a failure is reported
  // once, not again at every later turn of the wheel.
  RasterSource source = std::exchange(m_source, nullptr);
  const RasterRect texels = TexelsShown(shown);
  m_raster = source(texels, m_zoom.shrink);
  m_source = std::move(source);
  m_rasterTexels = texels;
  m_phase = wxPoint(static_cast<int>(m_offset.x % magnify), static_cast<int>(m_offset.y % magnify));
  m_shown = shown;
  MakePicture();
  ReportPointer();
}

void CPreviewArea::MakePicture() {
  m_picture = m_raster.pixels.empty() ? wxBitmap()
                                      : MagnifiedPicture(m_raster, m_zoom.magnify, m_phase, m_shown, m_highlight);
  Refresh();
}

// The texture pixel shown at a point of the area, as MagnifiedPicture
// placed it; none outside the picture.
std::optional<PointedTexel> CPreviewArea::TexelAt(wxPoint position) const {
  if (m_raster.pixels.empty()) return std::nullopt;
  const wxPoint view = position - wxPoint(kEdge + kMargin, kEdge + kMargin);
  if (view.x < 0 || view.y < 0 || view.x >= m_shown.x || view.y >= m_shown.y) return std::nullopt;
  const std::int32_t column = (m_phase.x + view.x) / m_zoom.magnify;
  const std::int32_t row = (m_phase.y + view.y) / m_zoom.magnify;
  if (column >= m_raster.columns || row >= m_raster.rows) return std::nullopt;
  return PointedTexel{m_rasterTexels.left + column * m_zoom.shrink, m_rasterTexels.top + row * m_zoom.shrink,
                      m_raster.IndexAt(column, row), m_raster.At(column, row)};
}

void CPreviewArea::ReportPointerAt(wxPoint position) {
  const std::optional<PointedTexel> texel = TexelAt(position);
  if (texel == m_pointed) return;
  m_pointed = texel;
  if (m_pointerReport) m_pointerReport(texel);
}

// After the view changed under a pointer that stayed where it was.
void CPreviewArea::ReportPointer() {
  const wxPoint position = ScreenToClient(wxGetMousePosition());
  ReportPointerAt(GetClientRect().Contains(position) ? position : wxPoint(-1, -1));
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
  DrawPositionThumbs(dc, size);
  DrawNote(dc);
}

// In the edge itself, so that no pixel of the texture is covered: along the
// bottom for a picture wider than the view, along the right for one higher.
void CPreviewArea::DrawPositionThumbs(wxDC& dc, wxSize size) const {
  if (!m_source) return;
  const PicturePoint picture = PictureSize(m_zoom);
  const wxSize view = ViewSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
  if (picture.x > view.x) {
    const auto [start, length] = ThumbSpan(m_offset.x, view.x, picture.x, size.x - 2 * kEdge);
    dc.DrawRectangle(kEdge + start, size.y - kEdge, length, kEdge);
  }
  if (picture.y > view.y) {
    const auto [start, length] = ThumbSpan(m_offset.y, view.y, picture.y, size.y - 2 * kEdge);
    dc.DrawRectangle(size.x - kEdge, kEdge + start, kEdge, length);
  }
}

// Over the middle of the view's top, as a tip is drawn.
void CPreviewArea::DrawNote(wxDC& dc) const {
  if (m_note.empty()) return;
  constexpr int kPadding = 4;
  constexpr int kFromTop = 6;
  dc.SetFont(GetFont());
  const wxSize text = dc.GetTextExtent(m_note);
  const wxRect box((GetClientSize().x - text.x) / 2 - kPadding, kEdge + kFromTop, text.x + 2 * kPadding,
                   text.y + 2 * kPadding);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)));
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
  dc.DrawRectangle(box);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
  dc.DrawText(m_note, box.x + kPadding, box.y + kPadding);
}

void CPreviewArea::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  m_dragStart = event.GetPosition();
  m_dragStartOffset = m_offset;
  if (!HasCapture()) CaptureMouse();
}

// The picture follows the pointer while the button is down.
void CPreviewArea::OnMotion(wxMouseEvent& event) {
  if (HasCapture()) {
    const wxPoint moved = event.GetPosition() - m_dragStart;
    PanTo({m_dragStartOffset.x - moved.x, m_dragStartOffset.y - moved.y});
  }
  ReportPointerAt(event.GetPosition());
}

void CPreviewArea::OnLeaveWindow(wxMouseEvent& event) {
  ReportPointerAt(wxPoint(-1, -1));
  event.Skip();
}

// A larger view shows more of the texture; Fit fits it again.
void CPreviewArea::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_source) {
    Refresh();
    return;
  }
  if (m_fit) m_zoom = FitZoom();
  m_offset = Clamped(m_offset);
  ReadPicture();
}

void CPreviewArea::OnLeftUp(wxMouseEvent&) {
  if (HasCapture()) ReleaseMouse();
}

// Another window took the pointer: the drag is over, and the capture with it.
void CPreviewArea::OnCaptureLost(wxMouseCaptureLostEvent&) {}

// Ctrl + wheel zooms a step a notch, the wheel alone pans down and up,
// Shift + wheel (or a wheel that turns sideways) across. A touchpad's finer
// turns pan in proportion and add up to a notch to zoom.
void CPreviewArea::OnMouseWheel(wxMouseEvent& event) {
  const int notch = std::max(event.GetWheelDelta(), 1);
  if (event.ControlDown() && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
    m_zoomRotation += event.GetWheelRotation();
    Zoom zoom = m_zoom;
    for (; m_zoomRotation >= notch; m_zoomRotation -= notch) zoom = ZoomedIn(zoom);
    for (; m_zoomRotation <= -notch; m_zoomRotation += notch) zoom = ZoomedOut(zoom);
    // Only once a notch is reached: a touchpad's small turns are not
    // commands of their own.
    if (zoom == m_zoom && m_zoomRotation != 0) return;
    const wxSize view = ViewSize();
    const wxPoint pointer = event.GetPosition() - wxPoint(kEdge + kMargin, kEdge + kMargin);
    StepZoom(zoom, wxPoint(std::clamp(pointer.x, 0, std::max(view.x - 1, 0)),
                           std::clamp(pointer.y, 0, std::max(view.y - 1, 0))));
    return;
  }
  const int pixels =
      event.GetWheelRotation() * std::max(event.GetLinesPerAction(), 1) * kWheelLinePixels / notch;
  if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
    PanBy(pixels, 0);
  } else if (event.ShiftDown()) {
    PanBy(-pixels, 0);
  } else {
    PanBy(0, -pixels);
  }
}

void CPreviewArea::OnChar(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case '+':
    case WXK_NUMPAD_ADD:
      StepZoom(ZoomedIn(m_zoom));
      break;
    case '-':
    case WXK_NUMPAD_SUBTRACT:
      StepZoom(ZoomedOut(m_zoom));
      break;
    case '0':
    case WXK_NUMPAD0:
      SetZoom({}, false);
      break;
    default:
      event.Skip();
  }
}

// The zoom items, the one in use checked (an item of its own when it is
// none of them), then the owner's.
void CPreviewArea::OnContextMenu(wxContextMenuEvent&) {
  wxMenu menu;
  int inUse = IDM_ZOOM_IN_USE;
  for (const ZoomItem& item : kZoomItems) {
    menu.AppendRadioItem(item.command, LoadText(item.label));
    if (item.magnify == kFit ? m_fit : !m_fit && m_zoom == Zoom{item.magnify, 1}) inUse = item.command;
  }
  if (inUse == IDM_ZOOM_IN_USE) menu.AppendRadioItem(IDM_ZOOM_IN_USE, ZoomText());
  menu.Check(inUse, true);
  if (m_ownerMenuItems) m_ownerMenuItems(menu);
  PopupMenu(&menu);
}

void CPreviewArea::OnZoomItem(wxCommandEvent& event) {
  const auto item = std::find_if(std::begin(kZoomItems), std::end(kZoomItems),
                                 [&event](const ZoomItem& zoom) { return zoom.command == event.GetId(); });
  if (item->magnify == kFit) {
    SetZoom(FitZoom(), true);
  } else {
    SetZoom({item->magnify, 1}, false);
  }
}

}  // namespace skinloft
