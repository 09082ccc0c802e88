// The main dialog's commands on real files: Open, selecting a texture and
// its preview, Export, Import, x and Save changes, with the file dialogs
// answered by the test.
#include <algorithm>
#include <chrono>
#include <functional>

#include "CommandsFixture.h"
#include "FileDrop.h"
#include "ReadOnlyFile.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::Commands;
using test::ExpectMessageBox;
using test::RunModal;
using test::ZqmBuilder;
using test::ZqmTexture;
using test::Textures;
using test::Zqm;
using test::Colour;

constexpr char kNoTextures[] = "The open ZQM file holds no textures.";
// The wording for a single staged row. With two rows staged the question reads "2 staged
// replacements have not been saved. Discard them?", so a test that stages a second row cannot use
// this constant.
constexpr char kDiscardOne[] = "1 staged replacement has not been saved. Discard it?";

TEST_F(Commands, OpenShowsTheFileInTheTitleTheListAndThePathBox) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "abcdefg.zqm", Zqm(Textures(3)));
    test::WriteFileBytes(m_dir / "abcdefgh.zqm", Zqm(Textures(3)));
    test::WriteFileBytes(m_dir / "none.zqm", Zqm({}));

    Open(m_dir / "abcdefg.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - abcdefg.zqm [3]");
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(m_dir / "abcdefg.zqm"));
    auto& list = Get<wxListBox>(IDC_TEXTURE_LIST);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetString(2), "tex2");
    // The highlighted line is the current row, shown as if the user had
    // picked it.
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(m_dialog.Current(), 0);
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: tex0");
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 4 x 2 pixels");
    EXPECT_EQ(PreviewPixel(1, 1), Colour(0, 'a'));
    for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) EXPECT_TRUE(m_dialog.FindWindow(id)->IsEnabled());

    // The two names sit on either side of the title's limit: the eleven characters of abcdefg.zqm
    // stand whole above, while abcdefgh.zqm, with twelve, loses its extension to dots.
    Open(m_dir / "abcdefgh.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - abcdefgh.... [3]");

    // Importing fills the replacement box and stages row 0, and saving ends that staging. Without
    // the save, opening none.zqm would first raise the question about discarding a staged
    // replacement.
    Export(m_dir / "t.bmp");
    Import(m_dir / "t.bmp");
    Save();
    Open(m_dir / "none.zqm");
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - none.zqm [0]");
    EXPECT_EQ(list.GetCount(), 0u);
    // No row: the details as the dialog started.
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename:");
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions:");
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), "");
    // The picture starts at (1, 1), so (0, 0) lies outside it and shows the bare background. Equal
    // colours at both places mean that nothing is drawn.
    EXPECT_EQ(PreviewPixel(1, 1), PreviewPixel(0, 0));
    for (int id : {IDC_SAVE, IDC_CLEAR, IDC_IMPORT, IDC_EXPORT}) EXPECT_TRUE(m_dialog.FindWindow(id)->IsEnabled());

    // Cancelling the file dialog changes nothing.
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>("", wxID_CANCEL));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - none.zqm [0]");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// A damaged file opens with what it holds and a warning, once; its rows
// past the end are refused before a file dialog asks for a name. A file
// too short for the header is refused, and the file open before stays.
TEST_F(Commands, ADamagedZqmFileIsNamedAsSuchAtOpen) {
  RunModal(m_dialog, [this] {
    const auto cut = m_dir / "cut.zqm";
    // The cut falls 10 bytes past the start of the last texture's data. The first two textures
    // stay whole and the third runs past the end, which gives the "1 of 3" in the warning.
    test::WriteFileBytes(cut, Zqm(Textures(3)).substr(0, ZqmBuilder(Textures(3)).DataOffset(2) + 10));
    const auto empty = m_dir / "empty.zqm";
    test::WriteFileBytes(empty, "");
    // The expected dialogs are met in the order listed: the file dialog, answered with the path,
    // and then the warning. A dialog that is missing or not listed fails the test.
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>(FromPath(cut)),
                  ExpectMessageBox(FromPath(cut) +
                                       " is shorter than its directory says (textures past its end: 1 of 3). The "
                                       "file may be damaged or cut short. The textures past its end are listed as "
                                       "the file gives them, but they cannot be exported or replaced.",
                                   wxTheApp->GetAppName(), wxICON_WARNING, &m_dialog));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - cut.zqm [3]");
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(1), "tex1");
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(2), "tex2  (cut off)");
    Select(2);
    // No file dialog is listed, so the refusal has to come before one is shown.
    wxTEST_DIALOG(Command(IDC_EXPORT),
                  Refusal("The texture tex2 lies past the end of the ZQM file, which is shorter than its directory "
                          "says: its colours and pixels are not in the file. It cannot be exported."));
    // Import, unlike Export above, does show its file dialog for a cut-off row; the refusal
    // follows the choice. The bitmap is written while the expectations are set up, before the
    // command runs, so the chosen file exists by then.
    wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(WriteEditBitmap())),
                  Refusal("The texture tex2 lies past the end of the ZQM file, which is shorter than its directory "
                          "says: it cannot be replaced."));
    EXPECT_FALSE(m_dialog.Session().IsStaged(2));

    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>(FromPath(empty)),
                  Refusal(FromPath(empty) +
                          " cannot be opened: it holds 0 bytes, fewer than the 24 bytes of a ZQM file's header. It "
                          "is empty or not a ZQM file."));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - cut.zqm [3]");
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(cut));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// A message box wraps its text only where a line may break: a long path
// gets such places, which the user does not see, so the box fits the screen.
TEST(MessageText, ALongPathCanBreakAndReadsTheSame) {
  // The zero-width space, a character that permits a line break but takes up no room on screen.
  const wxUniChar breakHere(0x200B);
  const wxString text = "Access to /home/modder/" + wxString('x', 250) + ".zqm-journal was denied.";
  const wxString broken = BreakableText(text);
  // Taking the break characters out again must give back the input exactly, which shows that
  // BreakableText adds break places and neither drops nor changes a character of the path.
  wxString read = broken;
  read.Replace(wxString(breakHere), "");
  EXPECT_EQ(read, text);
  std::size_t longestRun = 0;
  std::size_t run = 0;
  for (const wxUniChar c : broken) {
    // Counts the characters since the last place where a line may break. For "ab cd" the run goes
    // 1, 2, 0, 1, 2, so the longest is 2. Without added breaks, the 250 letters x would make a run
    // far above the limit of 32 checked below.
    run = c == ' ' || c == breakHere ? 0 : run + 1;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_LE(longestRun, 32u);
  // Texts whose runs are short already come back without added breaks. The longest run here is the
  // path /tmp/skinloft/a.bmp, with 19 characters.
  for (const wxString& plain : {wxString("The changes have been saved!"), wxString("/tmp/skinloft/a.bmp was not found.")}) {
    EXPECT_EQ(BreakableText(plain), plain);
  }
}

// A line shown where only a short one fits ends after a whole word.
TEST(MessageText, ALongLineIsCutAfterItsLastWholeWord) {
  // The ellipsis counts towards the limit. "short enough" has exactly 12 characters and stays
  // whole; "one word too" has 12 as well, but the ellipsis would make 13, so the cut moves back to
  // "one word". A single long word is cut inside: 7 letters and the ellipsis make 8. In the last
  // case the full stop before the cut goes too.
  const struct {
    const char* text;
    std::size_t longest;
    const char* shortened;
  } cases[] = {
      {"short enough", 12, "short enough"},
      {"one word too many", 12, "one word\u2026"},
      {"averyveryverylongword", 8, "averyve\u2026"},
      {"One sentence. Another one", 20, "One sentence\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenedLine(wxString::FromUTF8(c.text), c.longest), wxString::FromUTF8(c.shortened)) << c.text;
  }
}

// skinloft FILE: the file given at start goes through the same command.
TEST_F(Commands, AFileGivenAtStartOpensAsThoughChosen) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "given.zqm", Zqm(Textures(2)));
    {
      // The name given below is relative, so it is found only while the test folder is the current
      // one. The path box must still show the full path, which stays right after the current
      // folder changes.
      const test::CurrentFolder inTheFolder(m_dir.path());
      m_dialog.OpenOnStart("given.zqm");
      test::Settle(100);
    }
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - given.zqm [2]");
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(m_dir / "given.zqm"));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetCount(), 2u);

    const auto missing = m_dir / "missing.zqm";
    // The wait belongs inside the watched code: a report that appears only when pending events are
    // handled would otherwise come after the expectations have been checked.
    wxTEST_DIALOG(
        {
          m_dialog.OpenOnStart(FromPath(missing));
          test::Settle(100);
        },
        FileFailure(FromPath(missing) + " was not found."));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - given.zqm [2]");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The window still shows the earlier file, and it is that file Save writes.
TEST_F(Commands, AFailedOpenChangesNothing) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "good.zqm", Zqm(Textures(2)));
    const Bytes before = test::ReadFileBytes(m_dir / "good.zqm");
    WriteEditBitmap();
    Open(m_dir / "good.zqm");
    Select(1);
    Import(m_dir / "edit.bmp");
    const wxString title = m_dialog.GetTitle();

    const auto missing = m_dir / "typed-name.zqm";
    // The user agrees to discard the staging before the new file is known to be readable. The
    // staging may therefore be dropped only once the open has succeeded; here it fails, and row 1
    // keeps its replacement.
    wxTEST_DIALOG(Command(IDC_OPEN), test::ExpectQuestion(kDiscardOne, &m_dialog, wxID_YES),
                  wxExpectModal<wxFileDialog>(FromPath(missing)),
                  FileFailure(FromPath(missing) + " was not found."));
    EXPECT_EQ(m_dialog.GetTitle(), title);
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(m_dir / "good.zqm"));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetCount(), 2u);
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetSelection(), 1);
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: tex1");
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "edit.bmp"));

    // The window still shows the earlier file, and Save writes into it.
    Save();
    // The expected file is made from the earlier bytes with the bitmap's eight pixels, 4 x 2, at
    // the second texture's offset. A save that lost the staging, or wrote to another row, would
    // not match.
    EXPECT_EQ(test::ReadFileBytes(m_dir / "good.zqm"),
              test::WrittenBack(before, ZqmBuilder(Textures(2)).DataOffset(1), "ABCDEFGH"));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, SelectingShowsTheDetailsAndTheTextureAtItsTrueSize) {
  RunModal(m_dialog, [this] {
    // The record of negative height skips backwards over the one before it,
    // so it comes last and after a large one.
    std::vector<ZqmTexture> textures = {{3, 2, Bytes("\0\1\2\3\4\5", 6), "six colours"},
                                     {0, 0, "", "caf\xE9"},
                                     {64, 64, Bytes(64 * 64, '\7'), "large"},
                                     {64, -64, "", "upside"}};
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(textures));
    Open(m_dir / "t.zqm");

    Select(0);
    EXPECT_EQ(m_dialog.Current(), 0);
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: six colours");
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 3 x 2 pixels");
    // A point outside the picture gives the background colour, against which the places beyond the
    // texture's edges are compared.
    const wxColour blank = PreviewPixel(0, 0);
    // Pixel (x, y) of the preview shows byte (y - 1) * 3 + (x - 1) of this texture, three pixels
    // wide. For (3, 2) that is 3 + 2 = 5, the last byte.
    EXPECT_EQ(PreviewPixel(1, 1), Colour(0, 0));
    EXPECT_EQ(PreviewPixel(3, 1), Colour(0, 2));
    EXPECT_EQ(PreviewPixel(1, 2), Colour(0, 3));
    EXPECT_EQ(PreviewPixel(3, 2), Colour(0, 5));
    // The first column to the right of the picture and, on the next line, the first row below it
    // are blank: the 3 x 2 texture is not stretched to fill the preview.
    EXPECT_EQ(PreviewPixel(4, 1), blank);
    EXPECT_EQ(PreviewPixel(1, 3), blank);

    // The picture survives being covered by a message box.
    wxTEST_DIALOG(wxMessageBox("cover", "cover", wxOK, &m_dialog), wxExpectModal<wxMessageDialog>(wxOK));
    m_dialog.FindWindow(IDC_PREVIEW)->Refresh();
    EXPECT_EQ(PreviewPixel(1, 1), Colour(0, 0));

    Select(3);
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 64 x -64 pixels");
    // A negative height leaves nothing to draw. The row shown before had a pixel here, so the
    // preview must also have wiped the earlier picture.
    EXPECT_EQ(PreviewPixel(1, 1), blank);

    Select(1);  // not UTF-8: shown as Windows-1252
    // The lone byte E9 is not valid UTF-8. In Windows-1252 it is the letter U+00E9, which is
    // written C3 A9 in UTF-8, the form expected here and in the list.
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), wxString::FromUTF8("Filename: caf\xC3\xA9"));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(1), wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), "Dimensions: 0 x 0 pixels");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ADeletedZqmFileIsReportedWhenATextureIsSelected) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    Open(m_dir / "t.zqm");
    Select(0);
    std::filesystem::remove(m_dir / "t.zqm");
    const wxColour blank = PreviewPixel(0, 0);
    wxTEST_DIALOG(Select(1), FileFailure(FromPath(m_dir / "t.zqm") + " was not found."));
    // The selection moves to the new row even though its pixels cannot be read. With the file
    // gone, the name must come from what the dialog kept from opening it, and the preview goes
    // blank instead of keeping the picture of row 0.
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: tex1");
    EXPECT_EQ(m_dialog.Current(), 1);
    EXPECT_EQ(PreviewPixel(1, 1), blank);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The labels, the preview and Export follow the highlighted line, whatever
// was selected in the file opened before.
TEST_F(Commands, AfterOpenTheCommandsActOnTheHighlightedFirstRow) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "four.zqm", Zqm(Textures(4)));
    // This file has four rows like the first, so an index of 3 left over from there would still be
    // valid and would quietly act on "d". The different names and pixels make such a mix-up
    // visible.
    test::WriteFileBytes(m_dir / "other.zqm", Zqm({{2, 1, "AB", "first"}, {2, 1, "CD", "b"},
                                                  {2, 1, "EF", "c"}, {2, 1, "GH", "d"}}));
    Open(m_dir / "four.zqm");
    Select(3);
    Open(m_dir / "other.zqm");
    EXPECT_EQ(m_dialog.Current(), 0);
    EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: first");
    EXPECT_EQ(PreviewPixel(1, 1), Colour(0, 'A'));
    Export(m_dir / "exported.bmp");
    // The texture's single row is two pixels, so two bytes are compared; BMP pads rows to a
    // multiple of four bytes, and what follows them is padding.
    EXPECT_EQ(test::ReadFileBytes(m_dir / "exported.bmp").substr(1078, 2), "AB");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, AFileWithoutTexturesLeavesExportImportAndClearNothingToActOn) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "four.zqm", Zqm(Textures(4)));
    test::WriteFileBytes(m_dir / "none.zqm", Zqm({}));
    Open(m_dir / "four.zqm");
    // Row 3 is selected so that a leftover index would point past the end of the empty list opened
    // next.
    Select(3);
    Open(m_dir / "none.zqm");
    // Refused before any file dialog is shown.
    for (int id : {IDC_EXPORT, IDC_IMPORT, IDC_CLEAR}) {
      wxTEST_DIALOG(Command(id), Refusal(kNoTextures));
    }
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// A file the user may only read opens for viewing and export, and says so
// in the title; what would change it is refused before any file is asked
// for, and nothing is staged or written.
TEST_F(Commands, AFileThatMayOnlyBeReadOpensForViewingAndExport) {
  const auto zqm = m_dir / "t.zqm";
  test::WriteFileBytes(zqm, Zqm(Textures(2)));
  // The file has to be written before this object makes it read-only, and the object has to
  // outlive the dialog's run, since the commands below depend on the protection.
  const test::ReadOnlyFile readOnly(zqm);
  // Some accounts, such as root, may write regardless of the permission bits. The refusals below
  // could not happen then, so the test is skipped instead of failing.
  if (!readOnly.Refused()) GTEST_SKIP() << "this user may write the file all the same";
  RunModal(m_dialog, [&, this] {
    Open(zqm);
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [2] (read-only)");
    Select(1);
    Export(m_dir / "x.bmp");
    // Rows of four pixels need no padding in a BMP, so both rows lie together and can be compared
    // as one run of eight bytes.
    EXPECT_EQ(test::ReadFileBytes(m_dir / "x.bmp").substr(1078, 8), "abcdefgh");

    const auto edit = WriteEditBitmap();
    // One expectation serves four ways to change the file: Import, Import all, a dropped bitmap
    // and Save. None of them lists a file or folder dialog, so each must refuse before asking for
    // anything.
    const ExpectMessageBox refused = Refusal(FromPath(zqm) + " is read-only: it can be viewed and exported, not changed.");
    wxTEST_DIALOG(Command(IDC_IMPORT), refused);
    wxTEST_DIALOG(MenuCommand(IDM_IMPORT_ALL), refused);
    wxCommandEvent dropped(EVT_FILE_DROPPED, IDC_PREVIEW);
    dropped.SetString(FromPath(edit));
    wxTEST_DIALOG(m_dialog.ProcessWindowEvent(dropped), refused);
    wxTEST_DIALOG(Command(IDC_SAVE), refused);
    EXPECT_EQ(m_dialog.Session().StagedCount(), 0);
    EXPECT_EQ(test::ReadFileBytes(zqm), Zqm(Textures(2)));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ExportImportAndSaveOfAnUnchangedTextureLeaveTheFileIdentical) {
  RunModal(m_dialog, [this] {
    // Widths 3 and 5 are not multiples of four, so their bitmap rows are padded to 4 and 8 bytes,
    // while width 4 needs no padding. Import has to leave the padding out again, or the saved file
    // would differ from the one opened.
    std::vector<ZqmTexture> textures = {{3, 3, "123456789", "a"}, {4, 2, "abcdefgh", "b"},
                                     {5, 1, "vwxyz", "c"}};
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(textures));
    const Bytes before = test::ReadFileBytes(m_dir / "t.zqm");
    Open(m_dir / "t.zqm");
    for (int row = 0; row < 3; ++row) {
      Select(row);
      const auto bmp = m_dir / ("t" + std::to_string(row) + ".bmp");
      Export(bmp);
      ASSERT_TRUE(std::filesystem::exists(bmp));
      Import(bmp);
      EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(bmp));
      EXPECT_EQ(StagedImage(row), bmp);
    }
    const wxString title = m_dialog.GetTitle();
    wxTEST_DIALOG(Command(IDC_SAVE),
                  ExpectMessageBox("The changes have been saved!", wxTheApp->GetAppName(),
                                   wxICON_INFORMATION, &m_dialog));
    EXPECT_EQ(m_dialog.GetTitle(), title);
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), before);
    // Saved, the rows are no longer staged: their marks and the path go.
    for (int row = 0; row < 3; ++row) {
      EXPECT_FALSE(m_dialog.Session().IsStaged(row));
      EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(static_cast<unsigned>(row)), textures[row].name);
    }
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), "");
    // A second Save has nothing to write, and says so.
    wxTEST_DIALOG(Command(IDC_SAVE), ExpectMessageBox("No replacement is staged: there is nothing to save.",
                                                      wxTheApp->GetAppName(), wxICON_INFORMATION, &m_dialog));
    EXPECT_EQ(m_dialog.GetTitle(), title);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ARefusedBitmapKeepsTheEarlierStaging) {
  RunModal(m_dialog, [this] {
    // Both textures hold eight pixels, as 4 x 2 and as 8 x 1. A check of the pixel count alone
    // would accept b.bmp for the first row; width and height have to be compared.
    test::WriteFileBytes(m_dir / "t.zqm", Zqm({{4, 2, "abcdefgh", "a"}, {8, 1, "abcdefgh", "b"}}));
    Open(m_dir / "t.zqm");
    Select(0);
    Export(m_dir / "a.bmp");
    Select(1);
    Export(m_dir / "b.bmp");
    Select(0);
    Import(m_dir / "a.bmp");
    wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "b.bmp")),
                  Refusal("The imported image must be a 256-color bitmap and must match the "
                          "dimensions of the original bitmap!\nThis file: 8-bit BMP, 8 x 1 pixels. "
                          "Needed: 4 x 2 pixels, as a BMP or a PNG."));
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "a.bmp"));
    EXPECT_EQ(StagedImage(0), m_dir / "a.bmp");

    const auto missing = m_dir / "typed.bmp";
    wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(missing)),
                  FileFailure(FromPath(missing) + " was not found."));
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "a.bmp"));

    Command(IDC_CLEAR);
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), "");
    EXPECT_FALSE(m_dialog.Session().IsStaged(0));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, ExportRefusesTheOpenZqmFileAsTarget) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(1)));
    const Bytes before = test::ReadFileBytes(m_dir / "t.zqm");
    Open(m_dir / "t.zqm");
    // The extra "." makes the path differ as text from the one that was opened, so comparing the
    // two strings would not recognise the same file.
    wxTEST_DIALOG(Command(IDC_EXPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "." / "t.zqm")),
                  Refusal("The bitmap cannot be saved over the open ZQM file. Choose another file name."));
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), before);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, AnExportRefusedByTheZqmFileLeavesAnExistingBitmapAsItWas) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(1)));
    test::WriteFileBytes(m_dir / "edited.bmp", "the user's edited bitmap");
    Open(m_dir / "t.zqm");
    {
      CFile holder(m_dir / "t.zqm", CFile::modeRead);  // another program has it open
      wxTEST_DIALOG(Command(IDC_EXPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "edited.bmp")),
                    FileFailure("A sharing violation occurred while accessing " +
                                FromPath(m_dir / "t.zqm") + "."));
    }
    // The chosen bitmap keeps its content, so a failure to read the ZQM file must come to light
    // before the target is emptied or overwritten.
    EXPECT_EQ(test::ReadFileBytes(m_dir / "edited.bmp"), "the user's edited bitmap");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, SaveShowsItsProgressInTheTitleAndPutsTheTitleBack) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(3)));
    Open(m_dir / "t.zqm");
    Export(m_dir / "t.bmp");  // row 0, the current row from the start
    Import(m_dir / "t.bmp");

    // The title during the save can be checked only while the completion box is up, since it is
    // put back afterwards. The override looks at it at that moment and then leaves the box's text,
    // icon and answer to the base class.
    class ExpectSaved : public ExpectMessageBox {
     public:
      using ExpectMessageBox::ExpectMessageBox;

     protected:
      int OnInvoked(wxMessageDialog* box) const override {
        // While the completion message shows, the title shows the end of
        // the progress.
        EXPECT_EQ(wxTheApp->GetTopWindow()->GetLabel(), "Skinloft |||||||||| 100%");
        return ExpectMessageBox::OnInvoked(box);
      }
    };
    wxTEST_DIALOG(Command(IDC_SAVE), ExpectSaved("The changes have been saved!", wxTheApp->GetAppName(),
                                                 wxICON_INFORMATION, &m_dialog));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [3]");

    // A failure: the report, no completion message, the title as before.
    Import(m_dir / "t.bmp");
    // Staging does not spare Save from reading the bitmap: with the file removed after Import, the
    // save fails and names the texture it was staged for.
    std::filesystem::remove(m_dir / "t.bmp");
    wxTEST_DIALOG(Command(IDC_SAVE), FileFailure(FromPath(m_dir / "t.bmp") +
                                                 " was not found.\n\nNothing was saved: the bitmap "
                                                 "staged for the texture tex0 cannot be read."));
    EXPECT_EQ(m_dialog.GetTitle(), "Skinloft - t.zqm [3]");
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// A file another program changed with its textures where they were is saved
// into only when the user says so; another ZQM file in its place is not.
TEST_F(Commands, SaveWritesOnlyIntoTheFileThatWasOpened) {
  RunModal(m_dialog, [this] {
    const auto zqm = OpenWithRowZeroStaged();

    // Another program writes a pixel of texture 2: the same directory.
    const Bytes touched = Zqm({Textures(3)[0], Textures(3)[1], {4, 2, "zbcdefgh", "tex2"}});
    test::WriteFileBytes(zqm, touched);
    // The changed pixel leaves the file's length as it was, and a write soon after the first could
    // carry the same time stamp. Moving the time on by one second makes the change noticeable.
    std::filesystem::last_write_time(zqm, std::filesystem::last_write_time(zqm) + std::chrono::seconds(1));
    const wxString question = FromPath(zqm) +
                              " has been changed by another program since it was opened, but its "
                              "textures are still where they were. Save the staged replacements "
                              "into it anyway?";
    // Answering No writes nothing and keeps the staging, which is why the same question comes
    // again at the next Save.
    wxTEST_DIALOG(Command(IDC_SAVE), test::ExpectQuestion(question, &m_dialog, wxID_NO));
    EXPECT_EQ(test::ReadFileBytes(zqm), touched);
    wxTEST_DIALOG(Command(IDC_SAVE), test::ExpectQuestion(question, &m_dialog, wxID_YES),
                  ExpectMessageBox("The changes have been saved!", wxTheApp->GetAppName(),
                                   wxICON_INFORMATION, &m_dialog));
    // The expected bytes start from the other program's version, not from the file as opened, so
    // its changed pixel in texture 2 survives the save into texture 0.
    EXPECT_EQ(test::ReadFileBytes(zqm), test::WrittenBack(touched, ZqmBuilder(Textures(3)).DataOffset(0), "ABCDEFGH"));

    // Another ZQM file in its place: a directory of its own.
    Import(m_dir / "edit.bmp");
    // Two textures in place of three give a different directory. The staged row's old place no
    // longer counts, so Save refuses outright and offers no question.
    const Bytes other = Zqm(Textures(2));
    test::WriteFileBytes(zqm, other);
    wxTEST_DIALOG(Command(IDC_SAVE),
                  Refusal(FromPath(zqm) +
                          " has changed since it was opened: its textures are not the ones it held "
                          "then. Nothing was saved. Open the file again to see what it holds now."));
    EXPECT_EQ(test::ReadFileBytes(zqm), other);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// Escape, Enter outside the buttons, closing the window and Open all ask
// before staged replacements that were not saved are dropped.
TEST_F(Commands, StagedReplacementsAreNotDroppedWithoutAsking) {
  // Besides the question, each way of closing must keep its own result: Enter gives wxID_OK, the
  // other two wxID_CANCEL.
  const struct {
    const char* how;
    int result;
    std::function<void(CTextureToolDlg&)> close;
  } closes[] = {
      {"Escape", wxID_CANCEL, [](CTextureToolDlg&) { test::PressKey(WXK_ESCAPE); }},
      {"Enter in a path box", wxID_OK,
       [](CTextureToolDlg& dialog) {
         // The focus goes to a path box first because Enter on a focused button would press that
         // button.
         dialog.FindWindow(IDC_MODEL_PATH)->SetFocus();
         test::PressKey(WXK_RETURN);
       }},
      {"closing the window", wxID_CANCEL, [](CTextureToolDlg& dialog) { dialog.Close(); }},
  };
  // The loop's cases share these files. That works because no case saves: each one ends by
  // discarding its staging, so t.zqm is unchanged for the next.
  test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
  WriteEditBitmap();
  for (const auto& close : closes) {
    SCOPED_TRACE(close.how);
    // A new dialog for each case, as the case ends by closing it. Commands and expected questions
    // therefore refer to this dialog and not to m_dialog.
    CTextureToolDlg dialog;
    wxTheApp->SetTopWindow(&dialog);
    const int result = RunModal(dialog, [&] {
      test::PointAt(dialog);
      dialog.OpenOnStart(FromPath(m_dir / "t.zqm"));
      test::Settle(50);
      const auto import = [&dialog] {
        wxCommandEvent click(wxEVT_BUTTON, IDC_IMPORT);
        dialog.ProcessWindowEvent(click);
      };
      wxTEST_DIALOG(import(), wxExpectModal<wxFileDialog>(FromPath(m_dir / "edit.bmp")));
      // The first attempt is answered No and must leave the dialog open with its staging, or the
      // second attempt would have nothing to ask about. The Yes then ends the modal run, so no
      // EndModal is needed here.
      wxTEST_DIALOG(close.close(dialog), test::ExpectQuestion(kDiscardOne, &dialog, wxID_NO));
      EXPECT_TRUE(test::IsStillOpen(dialog));
      wxTEST_DIALOG(close.close(dialog), test::ExpectQuestion(kDiscardOne, &dialog, wxID_YES));
    });
    EXPECT_EQ(result, close.result);
  }
  wxTheApp->SetTopWindow(&m_dialog);

  RunModal(m_dialog, [this] {
    Open(m_dir / "t.zqm");
    Import(m_dir / "edit.bmp");
    Select(1);
    Import(m_dir / "edit.bmp");
    // The question stands alone in the list: after No, the command must stop before it shows the
    // file dialog. Both rows were staged from the same bitmap and count as two replacements.
    wxTEST_DIALOG(Command(IDC_OPEN),
                  test::ExpectQuestion("2 staged replacements have not been saved. Discard them?",
                                       &m_dialog, wxID_NO));
    EXPECT_EQ(m_dialog.Session().StagedCount(), 2);
    // Saved, the staging stays and nothing is lost by closing.
    Save();
    // No dialog is expected here, since the save has ended both stagings and closing has nothing
    // left to ask.
    m_dialog.Close();
    EXPECT_FALSE(test::IsStillOpen(m_dialog));
  });
}
}  // namespace
}  // namespace skinloft
