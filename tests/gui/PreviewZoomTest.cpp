// Zooming and panning the preview, read back from the screen: the zoom
// commands (menu, keys, Ctrl + wheel), Fit, shrinking, panning by dragging
// and by the wheel, the keyboard focus, and the context menu with the
// owner's items.
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

#include "CommandsFixture.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::Colour;
using test::RunModal;
using test::Zqm;
using test::ZqmTexture;

// Texture 0 of most tests: 3 x 2 pixels, pixel (x, y) of palette index 3y + x.
const ZqmTexture kSixColours{3, 2, Bytes("\0\1\2\3\4\5", 6), "six colours"};

// Reading the screen a pixel at a time takes a while.
constexpr int kLongEnough = 40000;

class PreviewZoom : public test::Commands {
 protected:
  wxWindow& Area() { return *m_dialog.FindWindow(IDC_PREVIEW); }

  // Where texture pixels can be shown: the area inside the edge, less the
  // blank first column and row.
  wxSize View() { return Area().GetClientSize() - wxSize(2 * CPreviewArea::kEdge + 1, 2 * CPreviewArea::kEdge + 1); }

  // The colour on screen at (x, y) of the view, read as it is now: callers
  // let the screen settle once before reading many.
  wxColour Shown(int x, int y) {
    const int first = CPreviewArea::kEdge + 1;
    return test::ScreenPixel(Area().ClientToScreen(wxPoint(first + x, first + y)));
  }
  // The blank column left of the view.
  wxColour Blank() { return Shown(-1, 0); }

  void Choose(int zoomCommand) {
    wxCommandEvent chosen(wxEVT_MENU, zoomCommand);
    chosen.SetEventObject(&Area());
    Area().ProcessWindowEvent(chosen);
  }
  // Keys as typed, + with Shift.
  void Type(const char* keys) {
    wxUIActionSimulator().Text(keys);
    test::Settle();
  }
  // At a point of the view; at its top-left unless told.
  void Wheel(int rotation, int modifiers = wxMOD_NONE, wxPoint at = {}) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(at + wxPoint(CPreviewArea::kEdge + 1, CPreviewArea::kEdge + 1));
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetControlDown(modifiers & wxMOD_CONTROL);
    wheel.SetShiftDown(modifiers & wxMOD_SHIFT);
    wheel.SetEventObject(&Area());
    Area().ProcessWindowEvent(wheel);
  }
  // Drags with the left button from the middle of the area by (x, y).
  void Drag(int x, int y) {
    test::PointAt(Area());
    const wxPoint start = wxGetMousePosition();
    wxUIActionSimulator mouse;
    mouse.MouseDown();
    test::Settle(50);
    mouse.MouseMove(start + wxPoint(x / 2, y / 2));
    test::Settle(50);
    mouse.MouseMove(start + wxPoint(x, y));
    test::Settle(50);
    mouse.MouseUp();
    test::Settle();
  }
  // Right-clicks the area and, once its menu is open, presses Down downs
  // times and then Enter, or Escape with no downs. The menu runs a loop of
  // its own: the keys come from a timer that fires inside it.
  void PickFromContextMenu(int downs) {
    wxTimer pick;
    pick.Bind(wxEVT_TIMER, [downs](wxTimerEvent&) {
      wxUIActionSimulator keys;
      for (int k = 0; k < downs; ++k) keys.Char(WXK_DOWN);
      keys.Char(downs > 0 ? WXK_RETURN : WXK_ESCAPE);
    });
    test::PointAt(Area());
    pick.StartOnce(300);
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
    test::Settle(1000);
  }

  // Whether the screen shows the six-colour texture with each pixel as a
  // magnify x magnify square from the view's top-left, and blank beside and
  // below it.
  void ExpectSixColoursMagnified(int magnify) {
    test::Settle(100);
    const wxColour blank = Blank();
    for (int y = 0; y <= 2 * magnify; ++y) {
      for (int x = 0; x <= 3 * magnify; ++x) {
        const bool inside = x < 3 * magnify && y < 2 * magnify;
        ASSERT_EQ(Shown(x, y), inside ? Colour(0, 3 * (y / magnify) + x / magnify) : blank)
            << "screen pixel " << x << ", " << y << " at " << magnify << "x";
      }
    }
  }
};

// The default pixels of texture k of a file: (i + 7k) mod 256 for pixel i.
wxColour PatternColour(int k, std::int32_t width, std::int32_t x, std::int32_t y) {
  return Colour(k, static_cast<int>((std::int64_t{y} * width + x + 7 * k) % 256));
}

TEST_F(PreviewZoom, EachZoomShowsATexturePixelAsASquareOfScreenPixels) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({kSixColours, {2, 2, Bytes("\x10\x11\x12\x13", 4), "four"}}));
    Open(m_dir / "t.zqm");
    ExpectSixColoursMagnified(1);  // at first, 1:1

    const struct {
      const char* how;
      std::function<void()> zoom;
      int magnify;
    } cases[] = {
        {"2x from the menu", [this] { Choose(IDM_ZOOM_2X); }, 2},
        {"8x from the menu", [this] { Choose(IDM_ZOOM_8X); }, 8},
        {"+ after a click", [this] { test::ClickOn(Area()); Type("+"); }, 2},
        {"+ twice", [this] { test::ClickOn(Area()); Type("++"); }, 4},
        {"Ctrl + wheel forward", [this] { Wheel(120, wxMOD_CONTROL); }, 2},
        {"Ctrl + wheel back from 4x", [this] { Choose(IDM_ZOOM_4X); Wheel(-120, wxMOD_CONTROL); }, 2},
        {"Ctrl + wheel, two half notches", [this] { Wheel(60, wxMOD_CONTROL); Wheel(60, wxMOD_CONTROL); }, 2},
        {"- from 8x", [this] { Choose(IDM_ZOOM_8X); test::ClickOn(Area()); Type("-"); }, 4},
        {"- at 1:1 of a texture that fits", [this] { test::ClickOn(Area()); Type("-"); }, 1},
        {"0 from 8x", [this] { Choose(IDM_ZOOM_8X); test::ClickOn(Area()); Type("0"); }, 1},
        {"1:1 from the menu after 4x", [this] { Choose(IDM_ZOOM_4X); Choose(IDM_ZOOM_ACTUAL); }, 1},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.how);
      Choose(IDM_ZOOM_ACTUAL);
      c.zoom();
      ExpectSixColoursMagnified(c.magnify);
    }

    // The zoom stays for the next texture.
    Choose(IDM_ZOOM_4X);
    Select(1);
    test::Settle(100);
    EXPECT_EQ(Shown(0, 0), Colour(1, 0x10));
    EXPECT_EQ(Shown(3, 3), Colour(1, 0x10));
    EXPECT_EQ(Shown(4, 3), Colour(1, 0x11));
    EXPECT_EQ(Shown(7, 7), Colour(1, 0x13));
    EXPECT_EQ(Shown(8, 0), Blank());
    m_dialog.EndModal(wxID_CANCEL);
  }, kLongEnough);
}

// Below 1:1 every 2nd, 4th, ... pixel, as far as it takes to see the whole
// texture; Fit shows the whole texture at the largest whole zoom, or the
// smallest whole shrink, and fits each texture selected after it.
TEST_F(PreviewZoom, ShrinkingShowsEveryNthPixelAndFitShowsTheWholeTexture) {
  RunModal(m_dialog, [this] {
    // Between 2 and 3 views wide and at most 2 high, so Fit takes every 3rd
    // pixel; its last column and row are multiples of 12, so that every 3rd
    // and every 4th pixel reach its bottom-right pixel.
    const wxSize view = View();
    const std::int32_t width = 12 * ((3 * view.x - 4) / 12) + 1;
    const std::int32_t height = 12 * ((2 * view.y - 1) / 12) + 1;
    ASSERT_GT(width, 2 * view.x);
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({kSixColours, {width, height, {}, "large"}}));
    Open(m_dir / "t.zqm");

    Choose(IDM_ZOOM_FIT);
    const int magnify = std::min(view.x / 3, view.y / 2);
    ASSERT_GT(magnify, 8);
    test::Settle(100);
    EXPECT_EQ(Shown(0, 0), Colour(0, 0));
    EXPECT_EQ(Shown(magnify - 1, magnify - 1), Colour(0, 0));
    EXPECT_EQ(Shown(magnify, magnify), Colour(0, 4));
    EXPECT_EQ(Shown(3 * magnify - 1, 2 * magnify - 1), Colour(0, 5));

    const auto expectEvery = [&](std::int32_t shrink) {
      SCOPED_TRACE("every " + std::to_string(shrink) + " pixels");
      const int shownWidth = (width - 1) / shrink + 1;
      const int shownHeight = (height - 1) / shrink + 1;
      test::Settle(100);
      for (const wxPoint at : {wxPoint(0, 0), wxPoint(1, 0), wxPoint(0, 1), wxPoint(37, 21)}) {
        EXPECT_EQ(Shown(at.x, at.y), PatternColour(1, width, at.x * shrink, at.y * shrink)) << at.x << ", " << at.y;
      }
      EXPECT_EQ(Shown(shownWidth - 1, shownHeight - 1), PatternColour(1, width, width - 1, height - 1));
      EXPECT_EQ(Shown(shownWidth, shownHeight - 1), Blank());
      EXPECT_EQ(Shown(shownWidth - 1, shownHeight), Blank());
    };
    Select(1);  // Fit fits it
    expectEvery(3);

    Choose(IDM_ZOOM_ACTUAL);
    test::ClickOn(Area());
    Type("-");
    test::Settle(100);
    EXPECT_EQ(Shown(1, 1), PatternColour(1, width, 2, 2));
    EXPECT_EQ(Shown(view.x - 1, 0), PatternColour(1, width, 2 * (view.x - 1), 0));
    EXPECT_EQ(Shown(0, (height - 1) / 2), PatternColour(1, width, 0, height - 1));
    Type("-");
    expectEvery(4);
    Type("-");  // the whole texture is in view: no further
    expectEvery(4);
    m_dialog.EndModal(wxID_CANCEL);
  }, kLongEnough);
}

TEST_F(PreviewZoom, DraggingAndTheWheelPanALargeTextureWithinItsEdges) {
  RunModal(m_dialog, [this] {
    const wxSize view = View();
    const std::int32_t width = view.x + 203;
    const std::int32_t height = view.y + 151;
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({{width, height, {}, "a"}, {width, height, {}, "b"}}));
    Open(m_dir / "t.zqm");
    const auto expectAt = [&](int k, std::int32_t x, std::int32_t y) {
      SCOPED_TRACE("the view at " + std::to_string(x) + ", " + std::to_string(y));
      test::Settle(100);
      EXPECT_EQ(Shown(0, 0), PatternColour(k, width, x, y));
      EXPECT_EQ(Shown(17, 5), PatternColour(k, width, x + 17, y + 5));
      EXPECT_EQ(Shown(view.x - 1, view.y - 1), PatternColour(k, width, x + view.x - 1, y + view.y - 1));
    };
    expectAt(0, 0, 0);

    Drag(-60, -40);  // the texture follows the pointer
    expectAt(0, 60, 40);
    Wheel(-120);  // a notch down, three lines
    expectAt(0, 60, 40 + 3 * CPreviewArea::kWheelLinePixels);
    Wheel(-120, wxMOD_SHIFT);  // across
    expectAt(0, 60 + 3 * CPreviewArea::kWheelLinePixels, 40 + 3 * CPreviewArea::kWheelLinePixels);
    Drag(250, 200);  // no further than the top-left
    expectAt(0, 0, 0);
    Drag(-600, -500);  // nor beyond the bottom-right: its last pixel at the view's
    expectAt(0, width - view.x, height - view.y);
    Wheel(-120);
    expectAt(0, width - view.x, height - view.y);

    // Another texture is shown from its top-left, at the zoom chosen.
    Choose(IDM_ZOOM_2X);
    Select(1);
    test::Settle(100);
    EXPECT_EQ(Shown(0, 0), PatternColour(1, width, 0, 0));
    EXPECT_EQ(Shown(1, 1), PatternColour(1, width, 0, 0));
    EXPECT_EQ(Shown(2, 0), PatternColour(1, width, 1, 0));
    // Zoomed, a drag of an odd number of pixels leaves half a texture pixel.
    Drag(-31, -20);
    test::Settle(100);
    EXPECT_EQ(Shown(0, 0), PatternColour(1, width, 15, 10));
    EXPECT_EQ(Shown(1, 0), PatternColour(1, width, 16, 10));
    EXPECT_EQ(Shown(2, 1), PatternColour(1, width, 16, 10));
    EXPECT_EQ(Shown(3, 2), PatternColour(1, width, 17, 11));
    m_dialog.EndModal(wxID_CANCEL);
  }, kLongEnough);
}

// The zoom keys go to the preview once it was clicked; Tab passes it by.
TEST_F(PreviewZoom, ThePreviewTakesTheZoomKeysOnlyOnceClicked) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({kSixColours}));
    Open(m_dir / "t.zqm");
    wxWindow& list = *m_dialog.FindWindow(IDC_TEXTURE_LIST);
    list.SetFocus();
    test::PointAt(Area());
    Type("+");
    EXPECT_EQ(wxWindow::FindFocus(), &list);
    ExpectSixColoursMagnified(1);
    for (int k = 0; k < 12; ++k) {
      test::PressKey(WXK_TAB);
      EXPECT_NE(wxWindow::FindFocus(), &Area()) << "after " << k + 1 << " Tabs";
    }

    test::ClickOn(Area());
    EXPECT_EQ(wxWindow::FindFocus(), &Area());
    Type("+");
    ExpectSixColoursMagnified(2);
    m_dialog.EndModal(wxID_CANCEL);
  }, kLongEnough);
}

// Ctrl + wheel zooms about the pointer: the texture pixel under it stays
// there. The menu's zoom items are radio items, the zoom in use checked: an
// item of its own when it is none of the others.
TEST_F(PreviewZoom, CtrlWheelKeepsThePixelUnderThePointerAndTheMenuChecksTheZoomInUse) {
  RunModal(m_dialog, [this] {
    const wxSize view = View();
    const std::int32_t width = view.x + 203;
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({{width, view.y + 151, {}, "large"}}));
    Open(m_dir / "t.zqm");
    std::vector<wxString> labels;
    std::vector<bool> checks;
    static_cast<CPreviewArea&>(Area()).SetOwnerMenuItems([&](wxMenu& menu) {
      labels.clear();
      checks.clear();
      for (const wxMenuItem* item : menu.GetMenuItems()) {
        EXPECT_EQ(item->GetKind(), wxITEM_RADIO) << item->GetItemLabelText();
        labels.push_back(item->GetItemLabelText());
        checks.push_back(item->IsChecked());
      }
    });
    const std::vector<wxString> zoomLabels = {"1:1", wxString::FromUTF8("2\xC3\x97"), wxString::FromUTF8("4\xC3\x97"),
                                              wxString::FromUTF8("8\xC3\x97"), "Fit"};

    const wxPoint pointer(view.x / 2 + 3, view.y / 3 + 1);
    test::Settle(100);
    const wxColour pointed = Shown(pointer.x, pointer.y);
    ASSERT_EQ(pointed, PatternColour(0, width, pointer.x, pointer.y));
    for (int notches = 1; notches <= 4; ++notches) {
      SCOPED_TRACE(std::to_string(notches) + " notches");
      Wheel(120, wxMOD_CONTROL, pointer);
      test::Settle(100);
      EXPECT_EQ(Shown(pointer.x, pointer.y), pointed);
      // Its square reaches at least a pixel further at each zoom.
      EXPECT_EQ(Shown(pointer.x + 1, pointer.y), pointed);
    }

    PickFromContextMenu(0);  // at 16x
    std::vector<wxString> inUse = zoomLabels;
    inUse.push_back("1600%");
    EXPECT_EQ(labels, inUse);
    EXPECT_EQ(checks, (std::vector<bool>{false, false, false, false, false, true}));
    Wheel(-120, wxMOD_CONTROL, pointer);
    PickFromContextMenu(0);
    EXPECT_EQ(labels, zoomLabels);
    EXPECT_EQ(checks, (std::vector<bool>{false, false, false, true, false}));
    Choose(IDM_ZOOM_FIT);
    PickFromContextMenu(0);
    EXPECT_EQ(checks, (std::vector<bool>{false, false, false, false, true}));
    m_dialog.EndModal(wxID_CANCEL);
  }, kLongEnough);
}

// The zoom items with the current zoom checked, then the owner's items,
// whose commands reach the owner.
// Compare and the staged view show the same part of the texture, however
// far it was panned and zoomed.
TEST_F(PreviewZoom, AnotherPictureOfTheTextureKeepsThePartInView) {
  RunModal(m_dialog, [this] {
    const wxSize view = View();
    const std::int32_t width = view.x + 203;
    const std::int32_t height = view.y + 151;
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({{width, height, {}, "a"}}));
    test::BitmapBuilder(width, height).WriteTo(m_dir / "edit.bmp");
    Open(m_dir / "t.zqm");
    Import(m_dir / "edit.bmp");
    Choose(IDM_ZOOM_2X);
    Drag(-120, -80);
    test::Settle(100);
    const wxColour inFile = Shown(0, 0);
    ASSERT_EQ(inFile, PatternColour(0, width, 60, 40));

    MenuCommand(IDM_COMPARE);
    test::Settle(100);
    EXPECT_NE(Shown(0, 0), inFile);
    MenuCommand(IDM_COMPARE);
    test::Settle(100);
    EXPECT_EQ(Shown(0, 0), inFile);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(PreviewZoom, TheContextMenuOffersTheZoomsThenTheOwnersItems) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({kSixColours}));
    Open(m_dir / "t.zqm");
    constexpr int kOwnersItem = wxID_HIGHEST + 1;
    std::vector<wxString> labels;
    std::vector<bool> checks;
    static_cast<CPreviewArea&>(Area()).SetOwnerMenuItems([&](wxMenu& menu) {
      labels.clear();
      checks.clear();
      for (const wxMenuItem* item : menu.GetMenuItems()) {
        labels.push_back(item->GetItemLabelText());
        checks.push_back(item->IsCheckable() && item->IsChecked());
      }
      menu.AppendSeparator();
      menu.Append(kOwnersItem, "The owner's item");
    });
    int ownersCommands = 0;
    m_dialog.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++ownersCommands; }, kOwnersItem);

    PickFromContextMenu(0);
    const std::vector<wxString> zoomLabels = {"1:1", wxString::FromUTF8("2\xC3\x97"), wxString::FromUTF8("4\xC3\x97"),
                                              wxString::FromUTF8("8\xC3\x97"), "Fit"};
    EXPECT_EQ(labels, zoomLabels);
    EXPECT_EQ(checks, (std::vector<bool>{true, false, false, false, false}));

    PickFromContextMenu(5);  // Fit
    EXPECT_EQ(checks, (std::vector<bool>{true, false, false, false, false}));  // as it was opened
    const int magnify = std::min(View().x / 3, View().y / 2);
    test::Settle(100);
    EXPECT_EQ(Shown(magnify, magnify), Colour(0, 4));
    EXPECT_EQ(Shown(3 * magnify - 1, 2 * magnify - 1), Colour(0, 5));

    PickFromContextMenu(2);  // 2x
    EXPECT_EQ(checks, (std::vector<bool>{false, false, false, false, true}));
    ExpectSixColoursMagnified(2);

    PickFromContextMenu(6);  // past the separator
    EXPECT_EQ(checks, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(ownersCommands, 1);
    ExpectSixColoursMagnified(2);
    m_dialog.EndModal(wxID_CANCEL);
  }, kLongEnough);
}

}  // namespace
}  // namespace skinloft
