// What the dialog offers beyond its buttons: files dropped on it, Export
// all from the texture list, and failure reports on long paths.
#include <wx/dnd.h>

#include "CommandsFixture.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::Colour;
using test::Commands;
using test::RunModal;
using test::Textures;
using test::Zqm;

constexpr char kDiscardOne[] = "1 staged replacement has not been saved. Discard it?";

class Drops : public Commands {
 protected:
  // As a file manager's drop does it: the drop target of the window under
  // the pointer gets the files; what they bring about runs after the drop.
  void Drop(wxWindow& window, const std::filesystem::path& file) {
    wxArrayString files;
    files.Add(FromPath(file));
    ASSERT_NE(window.GetDropTarget(), nullptr);
    static_cast<wxFileDropTarget*>(window.GetDropTarget())->OnDropFiles(1, 1, files);
    test::Settle(100);
  }
  wxWindow& Preview() { return *m_dialog.FindWindow(IDC_PREVIEW); }
  wxWindow& ReplacementBox() { return *m_dialog.FindWindow(IDC_REPLACEMENT_PATH); }
};

// A ZQM file opens wherever it is dropped, with Open's question; an image
// is imported for the current row only where it is dropped on the preview
// or the replacement box, with Import's checks and texts.
TEST_F(Drops, AZqmFileOpensAndAnImageStagesForTheCurrentRow) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    test::WriteFileBytes(m_dir / "u.zqm", Zqm(Textures(3)));
    const auto edit = WriteEditBitmap();
    test::BitmapBuilder(5, 2).Rows("ABCDEFGHIJ").WriteTo(m_dir / "wide.bmp");

    Drop(m_dialog, m_dir / "t.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [2]");

    Drop(m_dialog, edit);  // the dialog's background takes no image
    EXPECT_EQ(m_dialog.Session().StagedCount(), 0);

    Select(1);
    Drop(Preview(), edit);
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(edit));
    EXPECT_EQ(StagedImage(1), edit);
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(1), wxString::FromUTF8("tex1  \u25CF"));

    wxTEST_DIALOG(Drop(ReplacementBox(), m_dir / "wide.bmp"),
                  Refusal("The imported image must be a 256-color bitmap and must match the "
                          "dimensions of the original bitmap!\nThis file: 8-bit BMP, 5 x 2 pixels. "
                          "Needed: 4 x 2 pixels, as a BMP or a PNG."));
    EXPECT_EQ(StagedImage(1), edit);
    // A file that cannot be read is reported as Import reports it.
    std::filesystem::create_directory(m_dir / "folder.bmp");
    wxTEST_DIALOG(Drop(Preview(), m_dir / "folder.bmp"),
                  FileFailure("Access to " + FromPath(m_dir / "folder.bmp") + " was denied."));
    EXPECT_EQ(StagedImage(1), edit);

    // Dropped on the preview too, a ZQM file opens; the unsaved staging is
    // asked about first, as Open does.
    wxTEST_DIALOG(Drop(Preview(), m_dir / "u.zqm"), test::ExpectQuestion(kDiscardOne, &m_dialog, wxID_NO));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [2]");
    wxTEST_DIALOG(Drop(m_dialog, m_dir / "u.zqm"), test::ExpectQuestion(kDiscardOne, &m_dialog, wxID_YES));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - u.zqm [3]");
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(1), "tex1");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// Export all writes each texture as Export does, named NNN_NAME.bmp, and
// asks before it replaces files of those names.
TEST_F(Commands, ExportAllWritesEveryTextureAndAsksBeforeReplacingFiles) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    Open(m_dir / "t.zqm");
    Select(1);
    Export(m_dir / "single.bmp");
    const auto out = m_dir / "out";
    wxString report;
    wxTEST_DIALOG(MenuCommand(IDM_EXPORT_ALL), test::ExpectFolder(FromPath(out)), test::CaptureMessageBox(report));
    EXPECT_EQ(report, "2 textures were exported to " + FromPath(out) + ".");
    EXPECT_EQ(test::ReadFileBytes(out / "001_tex1.bmp"), test::ReadFileBytes(m_dir / "single.bmp"));
    EXPECT_TRUE(std::filesystem::exists(out / "000_tex0.bmp"));

    test::WriteFileBytes(out / "001_tex1.bmp", "an edit");
    const wxString question =
        FromPath(out) + " already holds 2 of the files Export all writes; they would be replaced. Replace them?";
    wxTEST_DIALOG(MenuCommand(IDM_EXPORT_ALL), test::ExpectFolder(FromPath(out)),
                  test::ExpectQuestion(question, &m_dialog, wxID_NO));
    EXPECT_EQ(test::ReadFileBytes(out / "001_tex1.bmp"), "an edit");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// A path longer than a failure's text can hold loses its middle, not the
// cause or the file's name, and no character is cut in two (a cut one
// would empty the whole text on screen).
TEST_F(Commands, AFailureOnALongNonAsciiPathKeepsItsCause) {
  RunModal(m_dialog, [this] {
    std::string name;  // 180 bytes: a folder's name may have 255
    for (int k = 0; k < 30; ++k) name += "d\xC3\xA9j\xC3\xA0";
    const auto folder = std::filesystem::u8path(name);
    const auto missing = m_dir.path() / folder / folder / folder / folder / "d\xC3\xA9mo.zqm";
    wxString report;
    wxTEST_DIALOG(
        {
          m_dialog.OpenOnStart(FromPath(missing));
          test::Settle(100);
        },
        test::CaptureMessageBox(report));
    EXPECT_TRUE(report.StartsWith(FromPath(m_dir.path()))) << report;
    EXPECT_TRUE(report.EndsWith(wxString::FromUTF8("/d\xC3\xA9mo.zqm was not found."))) << report;
    EXPECT_NE(report.Find("..."), wxNOT_FOUND) << report;
    EXPECT_LE(report.utf8_string().size(), CFileException::kMaxTextBytes);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The preview's menu switches to what Save will write for the row, before
// it is written, and back; a row with nothing staged shows its texture.
TEST_F(Commands, TheStagedViewShowsWhatSaveWillWrite) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    Open(m_dir / "t.zqm");
    Import(WriteEditBitmap());
    const wxColour inFile = PreviewPixel(1, 1);

    MenuCommand(IDM_SHOW_STAGED);
    const wxColour staged = PreviewPixel(1, 1);
    EXPECT_NE(staged, inFile);
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), Zqm(Textures(2)));
    Select(1);
    EXPECT_EQ(PreviewPixel(1, 1), Colour(1, 'a'));
    Select(0);
    EXPECT_EQ(PreviewPixel(1, 1), staged);

    MenuCommand(IDM_SHOW_STAGED);
    EXPECT_EQ(PreviewPixel(1, 1), inFile);
    Save();
    EXPECT_EQ(PreviewPixel(1, 1), staged);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// Import all of a folder that gives a staged row its own texture again
// ends that staging, and the row's mark goes with it.
TEST_F(Commands, ImportAllOfARowsOwnTextureTakesItsMarkAway) {
  RunModal(m_dialog, [this] {
    OpenWithRowZeroStaged();
    ASSERT_TRUE(m_dialog.Session().IsStaged(0));
    const auto folder = m_dir / "textures";
    wxString report;
    wxTEST_DIALOG(MenuCommand(IDM_EXPORT_ALL), test::ExpectFolder(FromPath(folder)), test::CaptureMessageBox(report));
    wxTEST_DIALOG(MenuCommand(IDM_IMPORT_ALL), test::ExpectFolder(FromPath(folder)), test::CaptureMessageBox(report));
    EXPECT_FALSE(m_dialog.Session().IsStaged(0));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(0), "tex0");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// Compare turns the staged view over, to what the file holds and back; a
// row with nothing staged has nothing to compare.
TEST_F(Commands, CompareSwitchesBetweenTheFileAndWhatSaveWillWrite) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    Open(m_dir / "t.zqm");
    const wxColour inFile = PreviewPixel(1, 1);
    Import(WriteEditBitmap());

    MenuCommand(IDM_COMPARE);
    const wxColour staged = PreviewPixel(1, 1);
    EXPECT_NE(staged, inFile);
    MenuCommand(IDM_COMPARE);
    EXPECT_EQ(PreviewPixel(1, 1), inFile);
    MenuCommand(IDM_COMPARE);
    EXPECT_EQ(PreviewPixel(1, 1), staged);

    Select(1);
    const wxColour other = PreviewPixel(1, 1);
    MenuCommand(IDM_COMPARE);
    EXPECT_EQ(PreviewPixel(1, 1), other);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// Clear all staging asks first, with how many textures it clears, and
// then the list's marks, the replacement box and the staged view go back
// to the file's textures.
TEST_F(Commands, ClearAllStagingAsksWithTheCountThenEndsEveryStaging) {
  RunModal(m_dialog, [this] {
    OpenWithRowZeroStaged();
    const wxColour inFile = PreviewPixel(1, 1);
    MenuCommand(IDM_SHOW_STAGED);
    const wxColour staged = PreviewPixel(1, 1);
    ASSERT_NE(staged, inFile);
    Select(2);
    Import(m_dir / "edit.bmp");
    Select(0);
    const auto ask = [this](const char* question, int answer) {
      wxTEST_DIALOG(MenuCommand(IDM_CLEAR_ALL_STAGING), test::ExpectQuestion(question, &m_dialog, answer));
    };

    ask("Clear the staged replacements of 2 textures?", wxID_NO);
    EXPECT_EQ(m_dialog.Session().StagedCount(), 2);
    EXPECT_EQ(PreviewPixel(1, 1), staged);
    ask("Clear the staged replacements of 2 textures?", wxID_YES);
    EXPECT_EQ(m_dialog.Session().StagedCount(), 0);
    auto& list = Get<wxListBox>(IDC_TEXTURE_LIST);
    EXPECT_EQ(list.GetString(0), "tex0");
    EXPECT_EQ(list.GetString(2), "tex2");
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), "");
    EXPECT_EQ(PreviewPixel(1, 1), inFile);

    Import(m_dir / "edit.bmp");
    ask("Clear the staged replacement of 1 texture?", wxID_YES);
    EXPECT_EQ(m_dialog.Session().StagedCount(), 0);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

}  // namespace
}  // namespace skinloft
