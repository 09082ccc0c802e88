// The dialog program where Windows differs: a name typed without an
// extension into the system's own save dialog is used as typed; a close
// asked for while Save shows its progress is dropped by wxMSW's yield, and
// the Save completes.
#include <windows.h>

#include <wx/timer.h>

#include "CommandsFixture.h"

namespace skinloft {
namespace {

using test::Commands;
using test::RunModal;
using test::Textures;
using test::Zqm;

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
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(3)));
    const test::Bytes before = test::ReadFileBytes(m_dir / "t.zqm");
    WriteEditBitmap();
    Open(m_dir / "t.zqm");
    Import(m_dir / "edit.bmp");
    test::AskWindowManagerToClose(m_dialog.GetTitle());
    Save();
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"),
              test::Replaced(before, test::ZqmBuilder(Textures(3)).DataOffset(0),
                             test::ColourTablePalette() + "ABCDEFGH"));
    // wxMSW 3.2.2 drops the close (docs/windows.md); a wxMSW that keeps it
    // gives it to the dialog, which carries it out now.
    test::Settle(300);
    if (test::IsStillOpen(m_dialog)) m_dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

}  // namespace
}  // namespace skinloft
