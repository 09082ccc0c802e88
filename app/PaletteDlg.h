// The palette window: a small window beside the main dialog with the 256
// colours of the texture the preview shows, as a grid of 16 x 16 swatches
// in index order. The colours its pixels use are marked; a swatch's tip
// tells its index, its colour and how many pixels use it. A line under the
// grid reads out the pixel under the preview's pointer. A click on a swatch
// has the pixels of its index highlighted in the preview; a second click,
// or Escape, ends that.
#pragma once

#include <wx/dialog.h>
#include <wx/window.h>

#include <functional>
#include <optional>

#include "PreviewArea.h"
#include "texture/PaletteUse.h"

class wxStaticText;

namespace skinloft {

// The grid of swatches.
class CSwatchGrid : public wxWindow {
 public:
  using Click = std::function<void(std::uint8_t index)>;

  CSwatchGrid(wxWindow* parent, Click onClick);

  static constexpr int kColumns = 16;
  static constexpr int kSwatch = 16;  // pixels square
  static constexpr int kGap = 2;

  // Nothing shown: blank swatches without tips.
  void ShowUse(const std::optional<PaletteUse>& use);
  void SetSelected(std::optional<std::uint8_t> index);
  wxRect SwatchRect(std::uint8_t index) const;
  // The swatch's tip; empty while nothing is shown.
  wxString TipText(std::uint8_t index) const;

 private:
  std::optional<std::uint8_t> SwatchAt(wxPoint position) const;
  void DrawSwatch(wxDC& dc, std::uint8_t index) const;

  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);

  Click m_onClick;
  std::optional<PaletteUse> m_use;
  std::optional<std::uint8_t> m_selected;
  std::optional<std::uint8_t> m_tipFor;  // the swatch whose tip is set

  wxDECLARE_EVENT_TABLE();
};

class CPaletteDlg : public wxDialog {
 public:
  // Told of the index to highlight, or of none.
  using Highlight = std::function<void(std::optional<std::uint8_t> index)>;

  CPaletteDlg(wxWindow* owner, Highlight onHighlight);

  // The colours and their counts, under a title that names the texture;
  // a highlight ends.
  void ShowUse(const PaletteUse& use, const wxString& title);
  // Nothing to show: no row in the preview.
  void ShowNothing();
  void ShowPointedTexel(const std::optional<PointedTexel>& texel);
  // At the owner's right, or at its left where the display ends first.
  void PlaceBeside(const wxWindow& owner);

  // What the window shows, for whoever needs to look (tests, mostly).
  CSwatchGrid& Grid() { return *m_grid; }
  wxString PointedText() const;
  std::optional<std::uint8_t> Highlighted() const { return m_highlighted; }

 private:
  void SetHighlight(std::optional<std::uint8_t> index);
  void OnSwatchClick(std::uint8_t index);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);

  Highlight m_onHighlight;
  CSwatchGrid* m_grid = nullptr;
  wxStaticText* m_usedLabel = nullptr;
  wxStaticText* m_pointedLabel = nullptr;
  std::optional<std::uint8_t> m_highlighted;

  wxDECLARE_EVENT_TABLE();
};

// A colour as the palette window writes it: "#1A2B3C (26, 43, 60)".
wxString ColourText(const Rgb& colour);

}  // namespace skinloft
