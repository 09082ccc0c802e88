// The palette window beside the main dialog: opened with Ctrl+P, it reads
// out the pixel under the preview's pointer, tells each colour's use in
// its tips, highlights a colour's pixels in the preview and follows the
// row and the staged view.
#include <wx/uiaction.h>

#include "CommandsFixture.h"
#include "PaletteDlg.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::RunModal;
using test::Zqm;

// 3 x 2 pixels, pixel (x, y) of palette index 3y + x.
const test::ZqmTexture kSixColours{3, 2, Bytes("\0\1\2\3\4\5", 6), "six colours"};
constexpr int kMagnify = 8;

class PaletteWindow : public test::Commands {
 protected:
  CPreviewArea& Area() { return Get<CPreviewArea>(IDC_PREVIEW); }
  CPaletteDlg& Palette() { return *m_dialog.PaletteWindow(); }

  // The middle of the square that shows texture pixel (x, y) at 8x, on screen.
  wxPoint OnScreen(int x, int y) {
    const int first = CPreviewArea::kEdge + 1;
    return Area().ClientToScreen(wxPoint(first + kMagnify * x + kMagnify / 2, first + kMagnify * y + kMagnify / 2));
  }
  void MoveTo(wxPoint screen) {
    wxUIActionSimulator().MouseMove(screen);
    test::Settle();
  }
  void ClickSwatch(std::uint8_t index) {
    const wxRect swatch = Palette().Grid().SwatchRect(index);
    MoveTo(Palette().Grid().ClientToScreen(swatch.GetPosition() + swatch.GetSize() / 2));
    wxUIActionSimulator().MouseClick();
    test::Settle();
  }
  // Ctrl+P, typed while the main dialog has the keys.
  void OpenPalette() {
    test::ClickOn(Get<wxWindow>(IDC_TEXTURE_LIST));
    wxUIActionSimulator().Char('p', wxMOD_CONTROL);
    test::Settle(300);
    ASSERT_NE(m_dialog.PaletteWindow(), nullptr);
    ASSERT_TRUE(Palette().IsShown());
  }
  void ZoomTo8x() {
    wxCommandEvent chosen(wxEVT_MENU, IDM_ZOOM_8X);
    Area().ProcessWindowEvent(chosen);
  }
};

TEST_F(PaletteWindow, ReadsOutThePixelUnderThePointerAndHighlightsTheColourClicked) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({kSixColours}));
    Open(m_dir / "t.zqm");
    ZoomTo8x();
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    // Beside the dialog, not over it.
    EXPECT_FALSE(Palette().GetScreenRect().Intersects(m_dialog.GetScreenRect()));
    EXPECT_EQ(Palette().GetTitle(), "Palette: six colours");

    // Entry 5 of the usual palette: (5, 255 - 5, 5 ^ 0x5A).
    MoveTo(OnScreen(2, 1));
    EXPECT_EQ(Palette().PointedText(), "x 2, y 1: index 5\n#05FA5F (5, 250, 95)");
    MoveTo(OnScreen(0, 1));
    EXPECT_EQ(Palette().PointedText(), "x 0, y 1: index 3\n#03FC59 (3, 252, 89)");
    MoveTo(OnScreen(3, 1));  // beside the texture, inside the preview
    EXPECT_EQ(Palette().PointedText(), "");
    MoveTo(OnScreen(1, 0));
    MoveTo(m_dialog.FindWindow(IDC_OPEN)->GetScreenRect().GetPosition());  // off the preview
    EXPECT_EQ(Palette().PointedText(), "");

    EXPECT_EQ(Palette().Grid().TipText(5), "Index 5: #05FA5F (5, 250, 95)\nPixels: 1");
    EXPECT_EQ(Palette().Grid().TipText(6), "Index 6: #06F95C (6, 249, 92)\nPixels: 0");

    // Its pixel, and only that one, stands out in magenta, far from its green.
    ClickSwatch(5);
    EXPECT_EQ(Palette().Highlighted(), 5);
    EXPECT_EQ(PreviewPixel(1 + 2 * kMagnify, 1 + kMagnify), wxColour(255, 0, 255));
    EXPECT_EQ(PreviewPixel(1 + kMagnify, 1 + kMagnify), test::Colour(0, 4));
    ClickSwatch(5);  // again: as it was
    EXPECT_EQ(Palette().Highlighted(), std::nullopt);
    EXPECT_EQ(PreviewPixel(1 + 2 * kMagnify, 1 + kMagnify), test::Colour(0, 5));

    ClickSwatch(3);
    EXPECT_EQ(PreviewPixel(1, 1 + kMagnify), wxColour(255, 0, 255));
    test::PressKey(WXK_ESCAPE);  // in the palette window: the highlight ends, the window stays
    EXPECT_EQ(Palette().Highlighted(), std::nullopt);
    EXPECT_EQ(PreviewPixel(1, 1 + kMagnify), test::Colour(0, 3));
    EXPECT_TRUE(Palette().IsShown());
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The palette of the row selected, of the staged picture while the staged
// view shows it, and nothing once the open file shows no row.
TEST_F(PaletteWindow, FollowsTheRowAndTheStagedView) {
  RunModal(m_dialog, [this] {
    OpenWithRowZeroStaged();
    ASSERT_NO_FATAL_FAILURE(OpenPalette());
    // tex k holds "abcdefgh" in its own palette.
    EXPECT_EQ(Palette().GetTitle(), "Palette: tex0");
    EXPECT_EQ(Palette().Grid().TipText('a'), "Index 97: " + ColourText(test::PaletteColour(0, 'a')) + "\nPixels: 1");
    Select(1);
    EXPECT_EQ(Palette().GetTitle(), "Palette: tex1");
    EXPECT_EQ(Palette().Grid().TipText('a'), "Index 97: " + ColourText(test::PaletteColour(1, 'a')) + "\nPixels: 1");

    Select(0);
    MenuCommand(IDM_SHOW_STAGED);  // edit.bmp: "ABCDEFGH" with the builder's colour table
    EXPECT_EQ(Palette().GetTitle(), "Palette: tex0 (staged replacement)");
    EXPECT_EQ(Palette().Grid().TipText('A').AfterLast(' '), "1");
    EXPECT_EQ(Palette().Grid().TipText('a').AfterLast(' '), "0");

    test::WriteFileBytes(m_dir / "none.zqm", Zqm({}));
    wxTEST_DIALOG(Command(IDC_OPEN), test::ExpectQuestion(LoadText(IDS_DISCARD_ONE), &m_dialog, wxID_YES),
                  wxExpectModal<wxFileDialog>(FromPath(m_dir / "none.zqm")));
    EXPECT_EQ(Palette().GetTitle(), "Palette");
    EXPECT_EQ(Palette().Grid().TipText(0), "");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

}  // namespace
}  // namespace skinloft
