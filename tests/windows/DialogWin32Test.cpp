// The dialog program on Windows with the system's own file dialog: a name
// typed without an extension is used as typed, as the save dialog is asked
// for no default extension.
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
// name field and presses Save.
void TypeIntoTheFileDialog(const std::filesystem::path& name) {
  const HWND dialog = ::FindWindowW(L"#32770", nullptr);
  ASSERT_NE(dialog, nullptr) << "no common dialog on screen";
  constexpr int kNameCombo = 0x47C;  // cmb13, the name field of the Explorer-style dialog
  constexpr int kNameEdit = 0x480;   // edt1, of the older one
  if (!::SetDlgItemTextW(dialog, kNameCombo, name.c_str())) {
    ASSERT_TRUE(::SetDlgItemTextW(dialog, kNameEdit, name.c_str()));
  }
  ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(Commands, ANameTypedWithoutAnExtensionIsUsedAsTyped) {
  RunModal(
      m_dialog,
      [this] {
        test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(1)));
        Open(m_dir / "t.zqm");
        const test::LetFileDialogsShow showing;
        wxTimer type;
        type.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TypeIntoTheFileDialog(m_dir / "typed"); });
        type.StartOnce(2000);
        Command(IDC_EXPORT);
        test::Settle(300);
        EXPECT_TRUE(std::filesystem::exists(m_dir / "typed"));
        EXPECT_FALSE(std::filesystem::exists(m_dir / "typed.bmp"));
        m_dialog.EndModal(wxID_CANCEL);
      },
      30000);
}

}  // namespace
}  // namespace skinloft
