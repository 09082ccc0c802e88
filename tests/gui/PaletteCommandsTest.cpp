// The dialog's palette commands: Export palette and Import palette in the
// preview's menu, Import palette for all textures in the texture list's.
#include "CommandsFixture.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::Commands;
using test::RunModal;
using test::Textures;
using test::Zqm;

// The steps share one open file and build on each other: the palette exported from texture 1 is
// the one imported for all textures at the end, when texture 0 is already staged.
TEST_F(Commands, APaletteIsExportedAndStagedForOneTextureOrForAll) {
  RunModal(m_dialog, [this] {
    const auto zqm = m_dir / "t.zqm";
    test::WriteFileBytes(zqm, Zqm(Textures(3)));
    Open(zqm);
    Select(1);
    // A name with an extension says the format, whatever the filter.
    wxTEST_DIALOG(MenuCommand(IDM_EXPORT_PALETTE), wxExpectModal<wxFileDialog>(FromPath(m_dir / "one.act")));
    // The expected bytes come straight from the model file: texture 1's data starts with its
    // palette, 256 colours of 3 bytes each, 768 in all.
    const test::Bytes palette1 = test::ReadFileBytes(zqm).substr(test::ZqmBuilder(Textures(3)).DataOffset(1), 768);
    EXPECT_TRUE(test::ReadFileBytes(m_dir / "one.act") == palette1);

    // A single colour after the header is enough for the import to stage the texture.
    test::WriteFileBytes(m_dir / "fix.gpl", "GIMP Palette\n1 2 3\n");
    Select(0);
    wxTEST_DIALOG(MenuCommand(IDM_IMPORT_PALETTE), wxExpectModal<wxFileDialog>(FromPath(m_dir / "fix.gpl")));
    ASSERT_TRUE(m_dialog.Session().IsStaged(0));
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(StagedImage(0)));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(0), FormatText(IDS_STAGED_MARK, wxString("tex0")));

    test::WriteFileBytes(m_dir / "junk.gpl", "GIMP Palette\nred\n");
    const std::string junk = PathText(m_dir / "junk.gpl");
    wxTEST_DIALOG(MenuCommand(IDM_IMPORT_PALETTE), wxExpectModal<wxFileDialog>(FromPath(m_dir / "junk.gpl")),
                  Refusal("Line 2 of " + junk + " is not a colour: a palette's colours are three numbers from 0 "
                          "to 255, for red, green and blue."));

    wxString report;
    // one.act holds tex1's own palette, so tex1 has nothing to change, while tex0 is staged again
    // over the palette from fix.gpl.
    wxTEST_DIALOG(MenuCommand(IDM_IMPORT_PALETTE_ALL), wxExpectModal<wxFileDialog>(FromPath(m_dir / "one.act")),
                  test::CaptureMessageBox(report));
    EXPECT_EQ(report, "Staged with the palette of one.act: tex0, tex2.\n\nNot staged, as that is their palette "
                      "already: tex1.");
    EXPECT_TRUE(m_dialog.Session().IsStaged(0) && m_dialog.Session().IsStaged(2));
    EXPECT_FALSE(m_dialog.Session().IsStaged(1));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(2), FormatText(IDS_STAGED_MARK, wxString("tex2")));
    // Clear works on the selected row, so each staged row is selected first.
    for (const int row : {0, 2}) {
      Select(row);
      Command(IDC_CLEAR);
    }
    m_dialog.EndModal(wxID_CANCEL);
  });
}

}  // namespace
}  // namespace skinloft
