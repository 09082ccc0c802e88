// The main dialog's commands where they need what only POSIX systems give
// the tests: an image editor run as a program (Pillow), a file size limit,
// and GTK's way of holding input back while Save shows its progress.
#include <signal.h>
#include <sys/resource.h>

#include <functional>
#include <optional>

#include <wx/config.h>

#include "CommandsFixture.h"
#include "ConversionDlg.h"
#include "Processes.h"
#include "SampleZqm.h"
#include "session/SaveJournal.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::Commands;
using test::RunModal;
using test::Textures;
using test::Zqm;

// Runs a Python script (with sys imported) on files, as an image editor.
void RunPython(const std::filesystem::path& folder, const std::string& script,
               const std::vector<std::filesystem::path>& files) {
  test::WriteFileBytes(folder / "editor.py", "import sys\n" + script);
  std::vector<std::string> arguments = {(folder / "editor.py").string()};
  for (const auto& file : files) arguments.push_back(file.string());
  const auto run = test::RunProgram("/usr/bin/python3", arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

// The test's dialog with a file of two textures open; the file's bytes.
class RgbEdits : public Commands {
 protected:
  Bytes OpenTwoTextures() {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(2)));
    Open(m_dir / "t.zqm");
    return test::ReadFileBytes(m_dir / "t.zqm");
  }
  // An image editor saves the image again in RGB, in its own format.
  void SaveAsRgb(const std::filesystem::path& image) {
    RunPython(m_dir.path(), "from PIL import Image\n"
              "Image.open(sys.argv[1]).convert('RGB').save(sys.argv[1])\n",
              {image});
  }
};

// The question an image of colours brings up, answered with a conversion,
// or with Cancel when there is none.
class AnswerConversion : public wxExpectModalBase<CConversionDlg, AnswerConversion> {
 public:
  explicit AnswerConversion(std::optional<Conversion> answer) : m_answer(answer) {}

 protected:
  int OnInvoked(CConversionDlg* question) const override {
    if (!m_answer) return wxID_CANCEL;
    question->SetAnswer(*m_answer);
    return wxID_OK;
  }

 private:
  std::optional<Conversion> m_answer;
};

// The colours of texture k of a file of 4 x 2 textures, pixel by pixel.
std::vector<Bytes> TextureColours(const Bytes& zqm, std::size_t k) {
  const std::size_t at = test::ZqmBuilder(Textures(2)).DataOffset(k);
  std::vector<Bytes> colours;
  for (std::size_t i = 0; i < 8; ++i) {
    colours.push_back(zqm.substr(at + 3 * static_cast<unsigned char>(zqm[at + 768 + i]), 3));
  }
  return colours;
}

// An export made true-colour by an editor: Cancel stages nothing; keeping
// the palette gives the file back byte for byte; a new palette keeps every
// pixel's colour.
TEST_F(RgbEdits, AnImageOfColoursIsImportedAsTheQuestionIsAnswered) {
  RunModal(m_dialog, [this] {
    const Bytes before = OpenTwoTextures();
    Select(1);
    Export(m_dir / "edit.png");
    SaveAsRgb(m_dir / "edit.png");
    const auto import = [&](std::optional<Conversion> answer) {
      wxTEST_DIALOG(Command(IDC_IMPORT), wxExpectModal<wxFileDialog>(FromPath(m_dir / "edit.png")),
                    AnswerConversion(answer));
    };

    import(std::nullopt);
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), "");
    EXPECT_FALSE(m_dialog.Session().IsStaged(1));

    import(Conversion{PaletteChoice::keep, true, -1});
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "edit.png"));
    Save();
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), before);

    import(Conversion{PaletteChoice::makeNew, false, -1});
    Save();
    const Bytes after = test::ReadFileBytes(m_dir / "t.zqm");
    EXPECT_NE(after, before);  // the palette is new
    EXPECT_EQ(TextureColours(after, 1), TextureColours(before, 1));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// A modder's round trip through a folder: Export all, edits saved by an
// editor in its own way (two as RGB PNGs beside the exported bitmaps, one
// of them painted on, one at a wrong size), Import all. The way to bring
// colours into 256 is asked once for both; the refused file is named with
// the reason; the one that changes nothing is said and not staged; the
// staged row is marked; keeping the palette saves only the painted pixel.
TEST_F(RgbEdits, ImportAllStagesAFoldersEditsAndSaysWhichWereRefused) {
  RunModal(m_dialog, [this] {
    test::WriteFileBytes(m_dir / "t.zqm", Zqm(Textures(3)));
    Open(m_dir / "t.zqm");
    const Bytes before = test::ReadFileBytes(m_dir / "t.zqm");
    const auto edits = m_dir / "edits";
    wxString report;
    wxTEST_DIALOG(MenuCommand(IDM_EXPORT_ALL), test::ExpectFolder(FromPath(edits)), test::CaptureMessageBox(report));
    EXPECT_EQ(report, "3 textures were exported to " + FromPath(edits) + ".");

    RunPython(m_dir.path(), "from PIL import Image\n"
              "painted = Image.open(sys.argv[1]).convert('RGB')\n"
              "painted.putpixel((0, 0), painted.getpixel((1, 0)))\n"
              "painted.save(sys.argv[1][:-4] + '.png')\n"
              "Image.open(sys.argv[2]).convert('RGB').save(sys.argv[2][:-4] + '.png')\n"
              "Image.open(sys.argv[3]).resize((5, 2)).save(sys.argv[3])\n",
              {edits / "000_tex0.bmp", edits / "001_tex1.bmp", edits / "002_tex2.bmp"});
    test::WriteFileBytes(edits / "notes.txt", "not an image");

    wxTEST_DIALOG(MenuCommand(IDM_IMPORT_ALL), test::ExpectFolder(FromPath(edits)),
                  AnswerConversion(Conversion{PaletteChoice::keep, false, -1}), test::CaptureMessageBox(report));
    EXPECT_EQ(report.utf8_string(), ("1 texture was staged from " + FromPath(edits) +
                          ": 000_tex0.png.\n\n002_tex2.bmp was not staged: The imported image must be a 256-color bitmap and "
                          "must match the dimensions of the original bitmap!\nThis file: 8-bit BMP, 5 x 2 pixels. "
                          "Needed: 4 x 2 pixels, as a BMP or a PNG.\n\n"
                          "000_tex0.bmp was passed over: 000_tex0.png, for the same texture, was changed later.\n\n"
                          "001_tex1.bmp was passed over: 001_tex1.png, for the same texture, was changed later.\n\n"
                          "Not staged, as they equal their textures already: 001_tex1.png.").utf8_string());
    const auto& list = Get<wxListBox>(IDC_TEXTURE_LIST);
    EXPECT_EQ(list.GetString(0), wxString::FromUTF8("tex0  \u25CF"));
    EXPECT_EQ(list.GetString(1), "tex1");
    EXPECT_EQ(list.GetString(2), "tex2");
    EXPECT_EQ(m_dialog.Textures().entries[0].name, "tex0");  // the mark is only on screen
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(edits / "000_tex0.png"));

    Save();
    const test::ZqmTexture painted{4, 2, "bbcdefgh", "tex0"};
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), Zqm({painted, Textures(3)[1], Textures(3)[2]}));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(RgbEdits, ABitmapSavedAgainInRgbAfterImportIsRefusedBySave) {
  RunModal(m_dialog, [this] {
    const Bytes before = OpenTwoTextures();
    Select(1);
    Export(m_dir / "edit.bmp");
    Import(m_dir / "edit.bmp");
    SaveAsRgb(m_dir / "edit.bmp");

    wxTEST_DIALOG(Command(IDC_SAVE),
                  Refusal("Nothing was saved: " + FromPath(m_dir / "edit.bmp") +
                          ", staged for the texture tex1, has changed since it was imported.\n\n"
                          "The imported image's pixels are colours, not palette indices: its colours "
                          "must be matched to the texture's palette or given a new palette, which is "
                          "chosen when it is imported."));
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), before);
    EXPECT_EQ(Value(IDC_REPLACEMENT_PATH), FromPath(m_dir / "edit.bmp"));  // still staged
    EXPECT_EQ(m_dialog.Session().UnsavedCount(), 1);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// GTK holds a close asked for while the progress is shown until the Save
// has ended. (wxMSW's yield drops it: the Windows tests check that the Save
// still completes.)
TEST_F(Commands, ACloseAskedForWhileSavingWaitsUntilTheSaveHasEnded) {
  const int result = RunModal(m_dialog, [this] {
    const Bytes before = Zqm(Textures(3));
    OpenWithRowZeroStaged();
    // The window manager's close arrives while the progress is shown.
    test::AskWindowManagerToClose(m_dialog.GetTitle());
    Save();
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"),
              test::WrittenBack(before, test::ZqmBuilder(Textures(3)).DataOffset(0), "ABCDEFGH"));
    test::Settle(100);  // then it is carried out
    EXPECT_FALSE(test::IsStillOpen(m_dialog));
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

// A Save that fails is reported, and a close asked for meanwhile is not
// carried out behind the report: the user decides again once they have
// read it.
TEST_F(Commands, ACloseAskedForWhileASaveFailsIsDropped) {
  RunModal(m_dialog, [this] {
    OpenWithRowZeroStaged();
    Select(2);
    Import(m_dir / "edit.bmp");
    // The disk fills up where texture 2's palette begins.
    const std::uint64_t row2 = test::ZqmBuilder(Textures(3)).DataOffset(2);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full = {row2, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    test::AskWindowManagerToClose(m_dialog.GetTitle());
    wxTEST_DIALOG(Command(IDC_SAVE), FileFailure("Disk full while accessing " + FromPath(m_dir / "t.zqm") +
                                                 ".\n\nNothing was saved."));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    test::Settle(100);
    EXPECT_TRUE(test::IsStillOpen(m_dialog));
    EXPECT_EQ(test::ReadFileBytes(m_dir / "t.zqm"), Zqm(Textures(3)));
    EXPECT_EQ(m_dialog.Session().UnsavedCount(), 2);
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// What a save of row 0 cut short leaves: its journal beside the file, and
// the row part written. Made in this process: a child forked from a GUI
// program with threads of its own is not a safe place to save in.
void LeaveInterruptedSave(const std::filesystem::path& zqm) {
  CFile file(zqm, CFile::modeReadWrite);
  CFile journal(JournalPathFor(zqm), CFile::modeCreate | CFile::modeWrite);
  const std::uint64_t row0 = test::ZqmBuilder(Textures(3)).DataOffset(0);
  const JournalRegion regions[] = {{row0, 768 + 8}};
  WriteJournal(file, regions, journal);
  file.Seek(static_cast<std::int64_t>(row0), CFile::begin);
  file.Write("half", 4);
}

// Opening a file whose save was cut short puts it back first and says so;
// one beside a journal of another file is not opened, and the dialog keeps
// the file it had.
TEST_F(Commands, AFileWhoseSaveWasCutShortIsPutBackWhenOpened) {
  RunModal(m_dialog, [this] {
    const auto zqm = m_dir / "t.zqm";
    const Bytes before = Zqm(Textures(3));
    test::WriteFileBytes(zqm, before);
    LeaveInterruptedSave(zqm);
    ASSERT_FALSE(test::ReadFileBytes(zqm) == before);
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>(FromPath(zqm)),
                  test::ExpectMessageBox("A save of t.zqm was interrupted. The file was put back as it was "
                                         "before that save.",
                                         wxTheApp->GetAppName(), wxICON_INFORMATION, &m_dialog));
    EXPECT_TRUE(test::ReadFileBytes(zqm) == before);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(zqm)));
    EXPECT_EQ(Get<wxListBox>(IDC_TEXTURE_LIST).GetCount(), 3u);

    const auto other = m_dir / "other.zqm";
    test::WriteFileBytes(other, before);
    LeaveInterruptedSave(other);
    test::WriteFileBytes(m_dir / "copy.zqm", before);
    std::filesystem::rename(m_dir / "copy.zqm", other);  // replaced since
    const wxString journal = FromPath(JournalPathFor(other));
    wxTEST_DIALOG(Command(IDC_OPEN), wxExpectModal<wxFileDialog>(FromPath(other)),
                  Refusal(FromPath(other) + " was not opened: beside it lies " + journal +
                          ", the journal of an interrupted save, but of another file. It cannot put this file "
                          "back, and this file is not written while it lies there. If the journal came with a "
                          "copy of its own file, move the two together and open that file: it is put back. If "
                          "it is not needed, delete " +
                          journal + " and open this file again."));
    EXPECT_EQ(Value(IDC_MODEL_PATH), FromPath(zqm));
    EXPECT_TRUE(std::filesystem::exists(JournalPathFor(other)));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

TEST_F(Commands, AnEditMadeInAnImageEditorAppearsAfterSaving) {
  RunModal(m_dialog, [this] {
    WriteSampleZqm(m_dir / "demo.zqm");
    Open(m_dir / "demo.zqm");
    const int count = m_dialog.Textures().count;
    ASSERT_GE(count, 3);
    // Each texture in turn, with its name and size.
    for (int row = 0; row < count; ++row) {
      Select(row);
      const TextureEntry& entry = m_dialog.Textures().entries[row];
      EXPECT_EQ(Label(IDC_FILENAME_LABEL), "Filename: " + DisplayText(entry.name));
      EXPECT_EQ(Label(IDC_DIMENSIONS_LABEL), wxString::Format("Dimensions: %d x %d pixels", entry.width, entry.height));
    }

    Select(1);  // an odd width: the bitmap's rows are padded
    const wxColour before = PreviewPixel(1, 1);
    Export(m_dir / "edit.bmp");
    // The "editor": Pillow paints a 5 x 4 block in a new colour, palette
    // entry 200, and saves the bitmap the way it saves any 8-bit BMP.
    RunPython(m_dir.path(), "from PIL import Image\n"
              "image = Image.open(sys.argv[1])\n"
              "palette = image.getpalette()\n"
              "palette[600:603] = [255, 0, 255]\n"
              "image.putpalette(palette)\n"
              "for y in range(4):\n"
              "    for x in range(5):\n"
              "        image.putpixel((x, y), 200)\n"
              "image.save(sys.argv[2])\n",
              {m_dir / "edit.bmp", m_dir / "edited.bmp"});

    Import(m_dir / "edited.bmp");
    Save();  // the preview shows the texture as saved
    EXPECT_NE(before, wxColour(255, 0, 255));
    EXPECT_EQ(PreviewPixel(1, 1), wxColour(255, 0, 255));
    EXPECT_EQ(PreviewPixel(5, 4), wxColour(255, 0, 255));
    EXPECT_NE(PreviewPixel(6, 1), wxColour(255, 0, 255));
    m_dialog.EndModal(wxID_CANCEL);
  });
}

// The image editor chosen for the test, GIMP in batch mode, painting the
// texture's top-left square red or in another colour and saving it in RGB.
class GimpEdits : public RgbEdits {
 protected:
  void SetUp() override {
    RgbEdits::SetUp();
    if (test::RunProgram("/bin/sh", {"-c", "command -v gimp"}).exitCode != 0) GTEST_SKIP() << "no GIMP";
    m_hadEditor = wxConfigBase::Get()->Read(kEditorKey, &m_editor);
    wxConfigBase::Get()->Write(kEditorKey, wxString(kGimpPaint));
  }
  // The setting as it was, should the test run outside the build tree's
  // settings.
  void TearDown() override {
    if (m_hadEditor) {
      wxConfigBase::Get()->Write(kEditorKey, m_editor);
    } else {
      wxConfigBase::Get()->DeleteEntry(kEditorKey);
    }
    RgbEdits::TearDown();
  }
  // Lets the dialog run until what is awaited is so, for a minute at most:
  // GIMP takes a few seconds to start.
  static bool RunUntil(const std::function<bool()>& awaited) {
    for (int waited = 0; waited < 60000; waited += 100) {
      if (awaited()) return true;
      test::Settle(100);
    }
    return awaited();
  }
  static constexpr const char* kGimpPaint = SKINLOFT_TEST_SOURCE_DIR "/gui/gimp-paint.sh";
  static constexpr const char* kEditorKey = "Editor/Command";
  bool m_hadEditor = false;
  wxString m_editor;
};

// A modder's loop with GIMP as the editor: the texture sent out, painted
// and saved in RGB, staged with the one question answered; saved again in
// GIMP, staged again without a question; Save writes the second edit.
TEST_F(GimpEdits, EachSaveInTheEditorIsStagedAndSaveWritesTheLast) {
  RunModal(m_dialog, [this] {
    WriteSampleZqm(m_dir / "demo.zqm");
    Open(m_dir / "demo.zqm");
    const int plasma = 3;
    Select(plasma);
    wxTEST_DIALOG(MenuCommand(IDM_EDIT_IN_EDITOR);
                  EXPECT_TRUE(RunUntil([&] { return m_dialog.Session().IsStaged(plasma); })),
                  AnswerConversion(Conversion{PaletteChoice::keep, false, -1}));
    const std::filesystem::path firstCopy = StagedImage(plasma);
    EXPECT_EQ(m_dialog.Textures().count, 4);
    EXPECT_TRUE(Get<wxListBox>(IDC_TEXTURE_LIST).GetString(plasma).StartsWith("plasma  \u25CF"));
    MenuCommand(IDM_SHOW_STAGED);
    const wxColour red = PreviewPixel(8, 8);
    // The nearest of the texture's colours to the paint.
    EXPECT_GT(red.Red(), 200);
    EXPECT_LT(red.Green(), 100) << red.GetAsString().utf8_string();

    // Saved again in the editor, in green: no question this time.
    const auto gimp = test::RunProgram(kGimpPaint, {m_dialog.Session().FileOutForEditing(plasma).string(), "0 255 0"});
    ASSERT_EQ(gimp.exitCode, 0) << gimp.err;
    EXPECT_TRUE(RunUntil([&] { return StagedImage(plasma) != firstCopy; }));
    const wxColour green = PreviewPixel(8, 8);
    EXPECT_GT(green.Green(), 200);
    EXPECT_LT(green.Red(), 100) << green.GetAsString().utf8_string();

    Save();
    const Bytes after = test::ReadFileBytes(m_dir / "demo.zqm");
    EXPECT_FALSE(m_dialog.Session().IsStaged(plasma));
    const std::uint64_t at = m_dialog.Textures().entries[plasma].dataOffset;
    const unsigned index = static_cast<unsigned char>(after[at + 768]);
    EXPECT_GT(static_cast<unsigned char>(after[at + 3 * index + 1]), 200) << "the top-left pixel is green";
    m_dialog.EndModal(wxID_CANCEL);
  });
}


// A message box, whose text is kept for the test to look at once the
// command that showed it has named what it names; answered with OK.
class ExpectTextOf : public wxExpectModalBase<wxMessageDialog, ExpectTextOf> {
 public:
  explicit ExpectTextOf(wxString* text) : m_text(text) {}

 protected:
  int OnInvoked(wxMessageDialog* box) const override {
    *m_text = test::MessageText(*box);
    return wxID_OK;
  }

 private:
  wxString* m_text;
};

// An editor command that names no program is named in the refusal.
TEST_F(RgbEdits, AnEditorThatCannotBeStartedIsNamed) {
  wxString hadEditor;
  const bool hadOne = wxConfigBase::Get()->Read("Editor/Command", &hadEditor);
  wxConfigBase::Get()->Write("Editor/Command", "no-such-editor --new-window");
  RunModal(m_dialog, [this] {
    OpenTwoTextures();
    wxString shown;
    wxTEST_DIALOG(MenuCommand(IDM_EDIT_IN_EDITOR), ExpectTextOf(&shown));
    const std::filesystem::path file = m_dialog.Session().FileOutForEditing(0);
    EXPECT_EQ(shown.utf8_string(), "The image editor \"no-such-editor --new-window\" could not be started for " +
                                       file.string() +
                                       ".\n\nChoose another with \"Choose image editor\u2026\" in the preview's menu.");
    m_dialog.EndModal(wxID_CANCEL);
  });
  if (hadOne) {
    wxConfigBase::Get()->Write("Editor/Command", hadEditor);
  } else {
    wxConfigBase::Get()->DeleteEntry("Editor/Command");
  }
}

// While a question or a file dialog is open over the dialog, an editor's
// save is not staged: what the question counted stays so. It is staged
// once the question is answered.
TEST_F(RgbEdits, AnEditorsSaveWaitsWhileAQuestionIsOpen) {
  wxString hadEditor;
  const bool hadOne = wxConfigBase::Get()->Read("Editor/Command", &hadEditor);
  wxConfigBase::Get()->Write("Editor/Command", "true");  // an editor that does nothing
  RunModal(m_dialog, [this] {
    OpenTwoTextures();
    MenuCommand(IDM_EDIT_IN_EDITOR);
    const std::filesystem::path file = m_dialog.Session().FileOutForEditing(0);
    ASSERT_FALSE(file.empty());
    RunPython(m_dir.path(), "from PIL import Image\n"
              "image = Image.open(sys.argv[1])\n"
              "image.putpixel((0, 0), 7)\n"
              "image.save(sys.argv[1])\n", {file});
    wxDialog question(&m_dialog, wxID_ANY, "question");
    question.CallAfter([&] {
      test::Settle(1500);
      EXPECT_FALSE(m_dialog.Session().IsStaged(0));
      question.EndModal(wxID_OK);
    });
    question.ShowModal();
    for (int waited = 0; waited < 5000 && !m_dialog.Session().IsStaged(0); waited += 100) test::Settle(100);
    EXPECT_TRUE(m_dialog.Session().IsStaged(0));
    m_dialog.EndModal(wxID_CANCEL);
  });
  if (hadOne) {
    wxConfigBase::Get()->Write("Editor/Command", hadEditor);
  } else {
    wxConfigBase::Get()->DeleteEntry("Editor/Command");
  }
}

}  // namespace
}  // namespace skinloft
