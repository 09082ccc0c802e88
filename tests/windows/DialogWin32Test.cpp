// The dialog program where Windows differs: every item of the context
// menus works when picked from the system's own menu; a name typed without
// an extension into the system's own save dialog is used as typed; a close
// asked for while Save shows its progress is dropped by wxMSW's yield, and
// the Save completes; a held F1 shows one box.
#include <windows.h>

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "CommandsFixture.h"

namespace skinloft {
namespace {

using test::Colour;
using test::Commands;
using test::RunModal;
using test::Textures;
using test::Zqm;

enum class By { mouse, keyboard };

// Opens the context menu of window as a person would (a right click on it,
// or Shift+F10 with the focus on it) and picks the item of the command (a
// click on it, or Down until it is highlighted and Enter). The menu runs a
// loop of its own: the picking comes from a timer that fires inside it.
void PickFromContextMenu(wxWindow& window, int command, By by) {
  wxTimer pick;
  int tries = 0;
  pick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const HWND shown = ::FindWindowW(L"#32768", nullptr);  // the system's menu window
    if (shown == nullptr) {
      if (++tries == 40) {
        ADD_FAILURE() << "no menu on screen";
        pick.Stop();
      }
      return;
    }
    pick.Stop();
    const auto menu = reinterpret_cast<HMENU>(::SendMessageW(shown, MN_GETHMENU, 0, 0));
    wxUIActionSimulator input;
    int position = -1;
    int downs = 0;  // the keyboard passes over separators only
    for (int k = 0; k < ::GetMenuItemCount(menu) && position < 0; ++k) {
      if (!(::GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_SEPARATOR)) ++downs;
      if (::GetMenuItemID(menu, k) == static_cast<UINT>(command)) position = k;
    }
    if (position < 0) {
      ADD_FAILURE() << "the menu has no item " << command;
      input.Char(WXK_ESCAPE);
      return;
    }
    if (by == By::mouse) {
      RECT item{};
      ASSERT_TRUE(::GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &item));
      input.MouseMove((item.left + item.right) / 2, (item.top + item.bottom) / 2);
      input.MouseClick();
    } else {
      for (int k = 0; k < downs; ++k) input.Char(WXK_DOWN);
      input.Char(WXK_RETURN);
    }
  });
  pick.Start(250);
  test::PointAt(window);
  if (by == By::mouse) {
    wxUIActionSimulator().MouseClick(wxMOUSE_BTN_RIGHT);
  } else {
    window.SetFocus();
    wxUIActionSimulator().Char(WXK_F10, wxMOD_SHIFT);
  }
  test::Settle(1500);
  pick.Stop();
}

class PopupMenus : public Commands, public testing::WithParamInterface<By> {};

// Command numbers of 32768 and more reach no handler on Windows: each item
// is picked from the real menu and does what it says.
TEST_P(PopupMenus, EachItemDoesWhatItSays) {
  RunModal(
      m_dialog,
      [this] {
        const By by = GetParam();
        test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
        Open(m_dir / "t.zqm");
        wxWindow& list = *m_dialog.FindWindow(IDC_TEXTURE_LIST);
        wxWindow& preview = *m_dialog.FindWindow(IDC_PREVIEW);

        const auto out = m_dir / "out";
        wxString report;
        wxTEST_DIALOG(PickFromContextMenu(list, IDM_EXPORT_ALL, by), test::ExpectFolder(FromPath(out)),
                      test::CaptureMessageBox(report));
        EXPECT_EQ(report, "2 textures were exported to " + FromPath(out) + ".");
        EXPECT_TRUE(std::filesystem::exists(out / "001_tex1.bmp"));

        test::BitmapBuilder(4, 2).Rows("ABCDEFGH").WriteTo(out / "000_tex0.bmp");
        wxTEST_DIALOG(PickFromContextMenu(list, IDM_IMPORT_ALL, by), test::ExpectFolder(FromPath(out)),
                      test::CaptureMessageBox(report));
        EXPECT_EQ(m_dialog.Session().StagedCount(), 1) << report;

        // Texture 0's pixels a, b, ... shown one screen pixel each, then
        // each as a square of 2, 4 and 8; Fit makes them larger still.
        for (const auto& [zoom, magnify] : {std::pair{IDM_ZOOM_2X, 2}, {IDM_ZOOM_4X, 4}, {IDM_ZOOM_8X, 8},
                                            {IDM_ZOOM_FIT, 9}, {IDM_ZOOM_ACTUAL, 1}}) {
          PickFromContextMenu(preview, zoom, by);
          EXPECT_EQ(PreviewPixel(magnify, 1), Colour(0, 'a')) << zoom;
          if (zoom != IDM_ZOOM_FIT) {
            EXPECT_EQ(PreviewPixel(magnify + 1, 1), Colour(0, 'b')) << zoom;
          }
        }

        const wxColour inFile = PreviewPixel(1, 1);
        PickFromContextMenu(preview, IDM_SHOW_STAGED, by);
        EXPECT_NE(PreviewPixel(1, 1), inFile);
        PickFromContextMenu(preview, IDM_SHOW_STAGED, by);
        EXPECT_EQ(PreviewPixel(1, 1), inFile);
        m_dialog.EndModal(wxID_CANCEL);
      },
      60000);
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndByKeyboard, PopupMenus, testing::Values(By::mouse, By::keyboard),
                         [](const testing::TestParamInfo<By>& info) {
                           return info.param == By::mouse ? "ByMouse" : "ByKeyboard";
                         });

// What a person does in the common file dialog: types the name into its
// name field and presses Save. False while no such dialog is on screen.
bool TypeIntoTheFileDialog(const std::filesystem::path& name) {
  const HWND dialog = ::FindWindowW(L"#32770", nullptr);
  if (dialog == nullptr) return false;
  constexpr int kNameCombo = 0x47C;  // cmb13, the name field of the Explorer-style dialog
  constexpr int kNameEdit = 0x480;   // edt1, of the older one
  if (!::SetDlgItemTextW(dialog, kNameCombo, name.c_str()) &&
      !::SetDlgItemTextW(dialog, kNameEdit, name.c_str())) {
    ADD_FAILURE() << "the file dialog has no name field";
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  return true;
}

TEST_F(Commands, ANameTypedWithoutAnExtensionIsUsedAsTyped) {
  RunModal(
      m_dialog,
      [this] {
        test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(1)));
        Open(m_dir / "t.zqm");
        const test::LetFileDialogsShow showing;
        // The dialog is looked for until it shows, for up to 20 seconds.
        wxTimer type;
        int tries = 0;
        type.Bind(wxEVT_TIMER, [this, &type, &tries](wxTimerEvent&) {
          if (TypeIntoTheFileDialog(m_dir / "typed")) {
            type.Stop();
          } else if (++tries == 40) {
            ADD_FAILURE() << "no file dialog on screen";
            type.Stop();
          }
        });
        type.Start(500);
        Command(IDC_EXPORT);
        test::Settle(300);
        EXPECT_TRUE(std::filesystem::exists(m_dir / "typed"));
        EXPECT_FALSE(std::filesystem::exists(m_dir / "typed.bmp"));
        m_dialog.EndModal(wxID_CANCEL);
      },
      30000);
}

TEST_F(Commands, ACloseAskedForWhileSavingLetsTheSaveComplete) {
  const int result = RunModal(m_dialog, [this] {
    const test::Bytes before = Zqm(Textures(3));
    OpenWithRowZeroStaged();
    test::AskWindowManagerToClose(m_dialog.GetTitle());
    Save();
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"),
              test::WrittenBack(before, test::ZqmBuilder(Textures(3)).DataOffset(0), "ABCDEFGH"));
    // wxMSW 3.2.2 drops the close (docs/windows.md); a wxMSW that keeps it
    // gives it to the dialog, which carries it out now.
    test::Settle(300);
    if (test::IsStillOpen(m_dialog)) m_dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

}  // namespace
}  // namespace skinloft
