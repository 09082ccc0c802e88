// The preview area: a sunken frame in which a texture is shown, at its true
// size until the user zooms, its top-left pixel at (1, 1) of the area inside
// the edge until the user pans.
//
// Zoom: Ctrl + mouse wheel (the texture pixel under the pointer stays
// there), the keys + - 0 once the area was clicked (the pixel at the view's
// top-left stays there), and its context menu (1:1, 2x, 4x, 8x, Fit, the
// zoom in use checked). Zooming in shows each texture pixel as a square of
// screen pixels, zooming out below 1:1 every 2nd, 4th, ... pixel; never
// smoothed, so pixels stay crisp. Each zoom command shows the zoom in use
// over the top of the view for a moment. Pan: dragging with the left
// button, the mouse wheel (Shift + wheel across), within the texture. A
// texture larger than the view has thumbs in the right and bottom edge
// that show which part of it is in view.
//
// The owner is told which texture pixel is under the pointer, and may have
// the pixels of one palette index drawn in a colour that stands out.
//
// The area keeps only the picture of what it shows, so that it survives
// being covered and uncovered. It reads that picture through its owner's
// source whenever the view changes (a new texture, a zoom, a pan), never
// while painting: a failed read leaves the handler that changed the view
// and is reported once.
//
// The area draws its sunken edge itself, two pixels wide on every side:
// themed frames (GTK's have rounded corners) would cover the picture's
// first pixels.
#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "texture/PreviewRaster.h"

class wxMenu;

namespace skinloft {

// A texture pixel the pointer is over: its place in the texture, its
// palette index and colour.
struct PointedTexel {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint8_t index = 0;
  Rgb colour;
  friend bool operator==(const PointedTexel&, const PointedTexel&) = default;
};

class CPreviewArea : public wxWindow {
 public:
  // The texture's pixels of visible, every step-th across and down, as
  // ReadPreviewRaster gives them.
  using RasterSource = std::function<PreviewRaster(RasterRect visible, std::int32_t step)>;
  // Adds the owner's items to the context menu, after the zoom items. Their
  // commands go on to the owner; the zoom commands (IDM_ZOOM_...) are the
  // area's.
  using MenuItems = std::function<void(wxMenu& menu)>;
  // Told whenever the texture pixel under the pointer changes: the pointer
  // moved, or the view did under it. None when the pointer is off the
  // texture or leaves the area.
  using PointerReport = std::function<void(const std::optional<PointedTexel>& texel)>;

  CPreviewArea(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

  // A click gives the area the focus, for the zoom keys; Tab passes it by.
  bool AcceptsFocusFromKeyboard() const override { return false; }

  // Width of the sunken edge; the area inside it starts at (kEdge, kEdge).
  static constexpr int kEdge = 2;
  // Screen pixels the view pans per line of a mouse wheel's turn.
  static constexpr int kWheelLinePixels = 16;

  // Shows a texture of width x height pixels, read through source now and
  // whenever the view changes. The zoom stays as it was (Fit fits this
  // texture); the view goes back to the texture's top-left, unless the area
  // shows a texture of the same size and was not cleared since: another
  // picture of the same texture (its staged view, the file after a Save)
  // keeps the part in view, so that the two can be compared.
  void ShowTexture(std::int32_t width, std::int32_t height, RasterSource source);
  // Wipes the area; the zoom stays for the next texture, which is shown from
  // its top-left.
  void Clear();
  void SetOwnerMenuItems(MenuItems addItems);
  void SetPointerReport(PointerReport report);
  // Draws the pixels of this palette index in a colour that stands out from
  // theirs, in every texture shown, until it is called with none.
  void SetHighlight(std::optional<std::uint8_t> index);

  // Shows text over the top of the view for a moment, as the zoom in use
  // shows after a zoom command.
  void ShowNote(const wxString& text);
  static constexpr int kNoteMs = 1000;

 private:
  // Each texture pixel covers magnify x magnify screen pixels, or each
  // screen pixel shows every shrink-th texture pixel; one of the two is 1.
  struct Zoom {
    int magnify = 1;
    int shrink = 1;
    friend bool operator==(const Zoom&, const Zoom&) = default;
  };
  // A point of the whole zoomed picture, which may be far larger than an int holds.
  struct PicturePoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const PicturePoint&, const PicturePoint&) = default;
  };

  wxSize ViewSize() const;
  PicturePoint PictureSize(Zoom zoom) const;
  PicturePoint Clamped(PicturePoint offset) const;
  Zoom FitZoom() const;
  Zoom ZoomedIn(Zoom zoom) const;
  Zoom ZoomedOut(Zoom zoom) const;
  // anchor: the point of the view whose texture pixel stays there.
  void SetZoom(Zoom zoom, bool fit, wxPoint anchor = {});
  void StepZoom(Zoom zoom, wxPoint anchor = {});
  wxString ZoomText() const;
  void ShowZoomNote();
  void PanTo(PicturePoint offset);
  void PanBy(int x, int y);
  wxSize ShownSize() const;
  RasterRect TexelsShown(wxSize shown) const;
  void ReadPicture();
  void MakePicture();
  std::optional<PointedTexel> TexelAt(wxPoint position) const;
  void ReportPointerAt(wxPoint position);
  void ReportPointer();
  void DrawPositionThumbs(wxDC& dc, wxSize size) const;
  void DrawNote(wxDC& dc) const;

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnZoomItem(wxCommandEvent& event);
  void OnLeaveWindow(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnNoteTimer(wxTimerEvent& event);

  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  RasterSource m_source;  // none while nothing is shown
  Zoom m_zoom;
  bool m_fit = false;  // the zoom follows each texture shown
  PicturePoint m_offset;  // the picture's point at the view's top-left
  PreviewRaster m_raster;  // the samples the view shows
  RasterRect m_rasterTexels;  // the texture pixels they were read from
  wxPoint m_phase;  // of the first sample's square, the part panned off the view
  wxSize m_shown;  // the part of the view the picture covers
  wxBitmap m_picture;  // what the view shows of it
  std::optional<std::uint8_t> m_highlight;
  wxPoint m_dragStart;
  PicturePoint m_dragStartOffset;
  int m_zoomRotation = 0;  // Ctrl + wheel turned less than a notch
  MenuItems m_ownerMenuItems;
  PointerReport m_pointerReport;
  std::optional<PointedTexel> m_pointed;  // as last reported
  wxString m_note;  // shown over the view while the timer runs
  wxTimer m_noteTimer;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace skinloft
