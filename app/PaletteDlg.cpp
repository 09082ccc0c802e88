#include "PaletteDlg.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>
#include <utility>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

#include "Text.h"
#include "resource.h"

namespace skinloft {
namespace {

constexpr int kCell = CSwatchGrid::kSwatch + CSwatchGrid::kGap;
constexpr int kGridSide = CSwatchGrid::kColumns * kCell + CSwatchGrid::kGap;

// The main dialog runs modally, and GTK lets only the modal dialog's
// window group have the pointer and keys: a window opened meanwhile gets a
// group of its own so that it can be used beside it. (wxWidgets offers no
// call for it, and the program does not build against GTK's headers: the
// functions are looked up in the GTK the toolkit has loaded.)
void TakeIntoAGroupOfItsOwn([[maybe_unused]] wxWindow& window) {
#ifdef __WXGTK__
  using NewGroup = void* (*)();
  using AddWindow = void (*)(void* group, void* window);
  using Unref = void (*)(void* object);
  const auto newGroup = reinterpret_cast<NewGroup>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
  const auto addWindow = reinterpret_cast<AddWindow>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
  const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
  if (newGroup == nullptr || addWindow == nullptr || unref == nullptr) return;
  void* group = newGroup();
  addWindow(group, window.GetHandle());
  unref(group);  // the window keeps it
#endif
}

}  // namespace

wxString ColourText(const Rgb& colour) {
  const wxString hex = wxString::Format("#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return FormatText(IDS_COLOUR_FMT, hex, colour.red, colour.green, colour.blue);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CSwatchGrid, wxWindow)
  EVT_PAINT(CSwatchGrid::OnPaint)
  EVT_LEFT_DOWN(CSwatchGrid::OnLeftDown)
  EVT_MOTION(CSwatchGrid::OnMotion)
wxEND_EVENT_TABLE()
// clang-format on

CSwatchGrid::CSwatchGrid(wxWindow* parent, Click onClick)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(kGridSide, kGridSide), wxBORDER_NONE),
      m_onClick(std::move(onClick)) {
  SetMinSize(wxSize(kGridSide, kGridSide));
}

void CSwatchGrid::ShowUse(const std::optional<PaletteUse>& use) {
  m_use = use;
  m_selected.reset();
  m_tipFor.reset();
  UnsetToolTip();
  Refresh();
}

void CSwatchGrid::SetSelected(std::optional<std::uint8_t> index) {
  m_selected = index;
  Refresh();
}

wxRect CSwatchGrid::SwatchRect(std::uint8_t index) const {
  return {kGap + index % kColumns * kCell, kGap + index / kColumns * kCell, kSwatch, kSwatch};
}

wxString CSwatchGrid::TipText(std::uint8_t index) const {
  if (!m_use) return {};
  return FormatText(IDS_SWATCH_TIP_FMT, index, ColourText(m_use->colours[index]),
                    wxString(std::to_string(m_use->pixels[index])));
}

std::optional<std::uint8_t> CSwatchGrid::SwatchAt(wxPoint position) const {
  if (position.x < 0 || position.y < 0) return std::nullopt;
  const int column = position.x / kCell;
  const int row = position.y / kCell;
  if (column >= kColumns || row >= kColumns) return std::nullopt;
  const auto index = static_cast<std::uint8_t>(row * kColumns + column);
  if (!SwatchRect(index).Contains(position)) return std::nullopt;  // the gap between swatches
  return index;
}

// A swatch in its colour within a thin dark line; a colour in use carries a
// dot, white in black, that shows on any colour; the selected one a frame
// of the same two.
void CSwatchGrid::DrawSwatch(wxDC& dc, std::uint8_t index) const {
  const wxRect rect = SwatchRect(index);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  if (m_use) {
    const Rgb& colour = m_use->colours[index];
    dc.SetBrush(wxBrush(wxColour(colour.red, colour.green, colour.blue)));
  } else {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
  }
  dc.DrawRectangle(rect);
  if (!m_use) return;
  if (m_use->Uses(index)) {
    constexpr int kDot = 6;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect.x + (rect.width - kDot) / 2, rect.y + (rect.height - kDot) / 2, kDot, kDot);
  }
  if (m_selected == index) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(wxRect(rect).Inflate(2));
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(wxRect(rect).Inflate(1));
  }
}

void CSwatchGrid::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(GetBackgroundColour());
  dc.Clear();
  for (int index = 0; index < 256; ++index) DrawSwatch(dc, static_cast<std::uint8_t>(index));
  // The selected swatch's frame reaches into its neighbours: drawn again last.
  if (m_selected) DrawSwatch(dc, *m_selected);
}

void CSwatchGrid::OnLeftDown(wxMouseEvent& event) {
  const std::optional<std::uint8_t> index = SwatchAt(event.GetPosition());
  if (index && m_use && m_onClick) m_onClick(*index);
}

// One window, one tip: it takes the text of the swatch under the pointer.
void CSwatchGrid::OnMotion(wxMouseEvent& event) {
  const std::optional<std::uint8_t> index = m_use ? SwatchAt(event.GetPosition()) : std::nullopt;
  if (index == m_tipFor) return;
  m_tipFor = index;
  if (index) {
    SetToolTip(TipText(*index));
  } else {
    UnsetToolTip();
  }
}

// clang-format off
wxBEGIN_EVENT_TABLE(CPaletteDlg, wxDialog)
  EVT_CHAR_HOOK(CPaletteDlg::OnCharHook)
  EVT_CLOSE(CPaletteDlg::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

CPaletteDlg::CPaletteDlg(wxWindow* owner, Highlight onHighlight)
    : wxDialog(owner, wxID_ANY, LoadText(IDS_PALETTE_TITLE), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      m_onHighlight(std::move(onHighlight)) {
  TakeIntoAGroupOfItsOwn(*this);
  m_grid = new CSwatchGrid(this, [this](std::uint8_t index) { OnSwatchClick(index); });
  m_usedLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(kGridSide, -1),
                                 wxST_NO_AUTORESIZE);
  // Two lines, the place and index above the colour, so that the widest
  // readout fits under the grid.
  m_pointedLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(kGridSide, -1),
                                    wxST_NO_AUTORESIZE);
  // Room for the lines of text before there are any.
  m_usedLabel->SetMinSize(wxSize(kGridSide, GetCharHeight()));
  m_pointedLabel->SetMinSize(wxSize(kGridSide, 2 * GetCharHeight()));
  auto* column = new wxBoxSizer(wxVERTICAL);
  constexpr int kBorder = 6;
  column->Add(m_grid, 0, wxALL, kBorder);
  column->Add(m_usedLabel, 0, wxLEFT | wxRIGHT, kBorder);
  column->Add(m_pointedLabel, 0, wxALL, kBorder);
  SetSizerAndFit(column);
}

void CPaletteDlg::ShowUse(const PaletteUse& use, const wxString& title) {
  SetHighlight(std::nullopt);
  SetTitle(title);
  m_grid->ShowUse(use);
  int used = 0;
  for (int index = 0; index < 256; ++index) used += use.Uses(static_cast<std::uint8_t>(index)) ? 1 : 0;
  m_usedLabel->SetLabelText(FormatText(IDS_PALETTE_USED_FMT, used));
}

void CPaletteDlg::ShowNothing() {
  SetHighlight(std::nullopt);
  SetTitle(LoadText(IDS_PALETTE_TITLE));
  m_grid->ShowUse(std::nullopt);
  m_usedLabel->SetLabelText(wxString());
  m_pointedLabel->SetLabelText(wxString());
}

void CPaletteDlg::ShowPointedTexel(const std::optional<PointedTexel>& texel) {
  m_pointedLabel->SetLabelText(
      texel ? FormatText(IDS_POINTED_PIXEL_FMT, texel->x, texel->y, texel->index, ColourText(texel->colour))
            : wxString());
}

wxString CPaletteDlg::PointedText() const { return m_pointedLabel->GetLabelText(); }

void CPaletteDlg::PlaceBeside(const wxWindow& owner) {
  constexpr int kSpace = 8;
  const wxRect beside = owner.GetRect();
  const wxRect display = wxDisplay(&owner).GetClientArea();
  const wxSize size = GetSize();
  int x = beside.GetRight() + 1 + kSpace;
  if (x + size.x > display.GetRight() + 1) x = beside.x - kSpace - size.x;
  Move(std::clamp(x, display.x, std::max(display.x, display.GetRight() + 1 - size.x)),
       std::clamp(beside.y, display.y, std::max(display.y, display.GetBottom() + 1 - size.y)));
}

void CPaletteDlg::SetHighlight(std::optional<std::uint8_t> index) {
  if (index == m_highlighted) return;
  m_highlighted = index;
  m_grid->SetSelected(index);
  if (m_onHighlight) m_onHighlight(index);
}

void CPaletteDlg::OnSwatchClick(std::uint8_t index) {
  SetHighlight(m_highlighted == index ? std::nullopt : std::optional<std::uint8_t>(index));
}

// Escape ends a highlight first, and closes the window once there is none;
// Ctrl+P, which opened it, closes it.
void CPaletteDlg::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == 'P' && event.GetModifiers() == wxMOD_CONTROL) {
    Close();
    return;
  }
  if (event.GetKeyCode() != WXK_ESCAPE || event.GetModifiers() != wxMOD_NONE) {
    event.Skip();
    return;
  }
  if (m_highlighted) {
    SetHighlight(std::nullopt);
  } else {
    Close();
  }
}

// Hidden, not destroyed: it opens again as it was placed. Its highlight
// goes with it, as there would be no way left to end it.
// The keys go back to the dialog it stood beside.
void CPaletteDlg::OnClose(wxCloseEvent&) {
  SetHighlight(std::nullopt);
  Hide();
  if (wxWindow* owner = GetParent()) owner->SetFocus();
}

}  // namespace skinloft
