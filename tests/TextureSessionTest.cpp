// The session both front ends work through, on real files: what is opened is
// what is shown, and Save writes nothing unless the file and every staged
// bitmap are still what the user saw.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "BitmapBuilder.h"
#include "FileFailure.h"
#include "Files.h"
#include "Processes.h"
#include "WrittenBack.h"
#include "ZqmBuilder.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::BitmapBuilder;
using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;
using test::ZqmBuilder;
using test::ZqmTexture;

const std::vector<ZqmTexture> kThree = {{4, 2, "abcdefgh"}, {2, 2, "ijkl"}, {4, 2, "mnopqrst"}};

// A 4 x 2 bitmap stored top-down: its pixels in file order are the texture's.
Bytes Bitmap4x2(const Bytes& pixels = "ABCDEFGH") { return BitmapBuilder(4, 2).Rows(pixels).Build(); }

// The same bitmap as an editor working in RGB saves it again: 24 bits per pixel.
Bytes AsTrueColour(Bytes bitmap) {
  bitmap[28] = 24;
  return bitmap;
}

// The bitmap as one of another width says it is.
Bytes AsWidth(Bytes bitmap, char width) {
  bitmap[18] = width;
  return bitmap;
}

// The file's modification time a second later, as when another program
// writes it.
void Touch(const std::filesystem::path& path) {
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
}

class Session : public testing::Test {
 protected:
  std::filesystem::path Zqm(const std::string& name, const std::vector<ZqmTexture>& textures) {
    ZqmBuilder(textures).WriteTo(m_dir / name);
    return m_dir / name;
  }
  std::filesystem::path File(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(m_dir / name, bytes);
    return m_dir / name;
  }
  // kThree opened, with a.bmp staged for row 0 and c.bmp for row 2; before
  // holds the file as it was.
  std::filesystem::path OpenWithRowsZeroAndTwoStaged(const Bytes& cPixels = "ABCDEFGH") {
    const auto zqm = Zqm("t.zqm", kThree);
    before = ReadFileBytes(zqm);
    m_session.Open(zqm);
    EXPECT_EQ(m_session.Stage(0, File("a.bmp", Bitmap4x2())).fit, BitmapFit::fits);
    EXPECT_EQ(m_session.Stage(2, File("c.bmp", Bitmap4x2(cPixels))).fit, BitmapFit::fits);
    return zqm;
  }
  // What a Save of bitmap into row k of kThree leaves.
  static Bytes WithRow(const Bytes& file, std::size_t k, const Bytes& pixels) {
    return test::WrittenBack(file, ZqmBuilder(kThree).DataOffset(k), pixels);
  }

  test::TempDir m_dir;
  TextureSession m_session;
  Bytes before;
};

TEST_F(Session, ABitmapThatNoLongerFitsAtSaveIsRefusedAndNothingIsWritten) {
  const auto zqm = OpenWithRowsZeroAndTwoStaged();
  // The editor saved c.bmp again, wider, after it was imported.
  File("c.bmp", AsWidth(Bitmap4x2(), 5));

  const SaveOutcome outcome = m_session.Save(ChangedFile::ask);
  EXPECT_EQ(outcome.kind, SaveOutcome::bitmapRefused);
  EXPECT_EQ(outcome.row, 2);
  EXPECT_EQ(outcome.check.fit, BitmapFit::wrongSizeOrDepth);
  EXPECT_EQ(m_session.SaveOutcomeText(outcome),
            "Nothing was saved: " + (m_dir / "c.bmp").string() +
                ", staged for the texture t, has changed since it was imported.\n\n"
                "The imported image must be a 256-color bitmap and must match the dimensions of "
                "the original bitmap!\nThis file: 8-bit BMP, 5 x 2 pixels. Needed: 4 x 2 pixels, as a BMP or a PNG.");
  EXPECT_EQ(ReadFileBytes(zqm), before);
  EXPECT_EQ(m_session.StagedCount(), 2);
  EXPECT_EQ(m_session.UnsavedCount(), 2);

  // Put right, the same staging saves.
  File("c.bmp", Bitmap4x2("12345678"));
  EXPECT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(zqm), WithRow(WithRow(before, 0, "ABCDEFGH"), 2, "12345678"));
}

TEST_F(Session, ABitmapThatCannotBeReadAtSaveWritesNothingAndNamesItsTexture) {
  const auto zqm = OpenWithRowsZeroAndTwoStaged();
  std::filesystem::remove(m_dir / "c.bmp");

  const CFileException error = test::CatchFileException([&] { m_session.Save(ChangedFile::ask); });
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.Text(), (m_dir / "c.bmp").string() +
                              " was not found.\n\nNothing was saved: the bitmap staged for the "
                              "texture t cannot be read.");
  EXPECT_EQ(ReadFileBytes(zqm), before);  // row 0 is not written either
  EXPECT_EQ(m_session.UnsavedCount(), 2);
}

TEST_F(Session, OneBitmapStagedForSeveralTexturesIsSavedIntoEach) {
  const auto zqm = Zqm("t.zqm", kThree);
  const Bytes before = ReadFileBytes(zqm);
  m_session.Open(zqm);
  File("a.bmp", Bitmap4x2());
  m_session.Stage(0, m_dir / "a.bmp");
  m_session.Stage(2, m_dir / "." / "a.bmp");  // another spelling of the same file
  EXPECT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(zqm), WithRow(WithRow(before, 0, "ABCDEFGH"), 2, "ABCDEFGH"));
}

TEST_F(Session, AFailedOpenChangesNothing) {
  const auto zqm = Zqm("t.zqm", kThree);
  const Bytes before = ReadFileBytes(zqm);
  m_session.Open(zqm);
  m_session.Select(2);
  m_session.Stage(2, File("c.bmp", Bitmap4x2()));

  // A name that does not exist, a folder, and a directory whose second
  // record skips back before the start of the file.
  std::filesystem::create_directory(m_dir / "folder.zqm");
  const auto backwards = Zqm("backwards.zqm", {{1, 1, "x"}, {-1, 4096, ""}, {1, 1, "y"}});
  for (const auto& failing : {m_dir / "missing.zqm", m_dir / "folder.zqm", backwards}) {
    SCOPED_TRACE(failing);
    test::CatchFileException([&] { m_session.Open(failing); });
    EXPECT_EQ(m_session.Path(), zqm);
    EXPECT_EQ(m_session.Textures().count, 3);
    EXPECT_EQ(m_session.Current(), 2);
    ASSERT_TRUE(m_session.IsStaged(2));
    EXPECT_EQ(m_session.Staged(2)->image, m_dir / "c.bmp");
    EXPECT_EQ(m_session.UnsavedCount(), 1);
  }
  EXPECT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(zqm), WithRow(before, 2, "ABCDEFGH"));
}

// A missing folder is the user's file missing, wherever it is met: the ZQM
// file at Open and at Save (never its journal, looked for beside it) and
// an export's target.
TEST_F(Session, AFileInAMissingFolderIsNotFoundAndNamed) {
  const auto expectNotFound = [](const std::filesystem::path& path, const std::function<void()>& action) {
    const CFileException error = test::CatchFileException(action);
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound) << path;
    EXPECT_EQ(error.Text().substr(0, error.Text().find('\n')), PathText(path) + " was not found.");
  };
  const auto gone = m_dir / "gone";
  expectNotFound(gone / "t.zqm", [&] { m_session.Open(gone / "t.zqm"); });

  std::filesystem::create_directory(gone);
  const auto zqm = Zqm("gone/t.zqm", kThree);
  m_session.Open(zqm);
  expectNotFound(gone / "no" / "x.bmp", [&] { m_session.Export(0, gone / "no" / "x.bmp"); });
  ASSERT_EQ(m_session.Stage(0, File("a.bmp", Bitmap4x2())).fit, BitmapFit::fits);
  std::filesystem::remove_all(gone);
  expectNotFound(zqm, [&] { m_session.Save(ChangedFile::ask); });
}

// A file the user may read but not write (another owner's, one with the
// read-only attribute, one in a game's installed folder) opens for viewing
// and export; nothing can be staged or saved, and the refusal says why.
// Run as root this would prove nothing: the child gives root up first.
TEST_F(Session, AFileThatMayOnlyBeReadOpensForViewingAndExport) {
  const auto zqm = Zqm("t.zqm", kThree);
  const Bytes before = ReadFileBytes(zqm);
  const auto image = File("a.bmp", Bitmap4x2());
  const auto out = m_dir / "out";
  std::filesystem::create_directory(out);
  using std::filesystem::perms;
  std::filesystem::permissions(m_dir.path(), perms::others_exec, std::filesystem::perm_options::add);
  std::filesystem::permissions(out, perms::all);
  std::filesystem::permissions(zqm, perms::owner_read | perms::group_read | perms::others_read);
  const std::string refusal = PathText(zqm) + " is read-only: it can be viewed and exported, not changed.";

  const int status = test::RunInChild([&] {
    if (!test::DropRootPrivileges()) return 10;
    if (!m_session.Open(zqm).readOnly || !m_session.IsReadOnly() || m_session.Textures().count != 3) return 11;
    if (m_session.ReadPreview(1, {0, 0, 2, 2}).pixels.size() != 4) return 12;
    if (m_session.Export(2, out / "c.bmp") != ExportRefusal::none) return 13;
    if (m_session.ExportAll(out, ExportFormat::png).refusal != ExportRefusal::none) return 14;
    if (m_session.CheckBitmap(0, image).fit != BitmapFit::fits) return 15;  // a check changes nothing

    const ImageCheck staged = m_session.Stage(0, image);
    if (staged.fit != BitmapFit::zqmReadOnly || ImageCheckText(staged, m_session.Textures().entries[0]) != refusal) {
      return 16;
    }
    const BatchStaging batch = m_session.StageImages({{0, image}, {2, image}});
    if (!batch.staged.empty() || batch.refused.size() != 2 || batch.refused[1].text != refusal) return 17;
    if (m_session.StagedCount() != 0) return 18;
    const SaveOutcome saved = m_session.Save(ChangedFile::saveAnyway);
    if (saved.kind != SaveOutcome::readOnly || m_session.SaveOutcomeText(saved) != refusal) return 19;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(zqm), before);
  EXPECT_EQ(ReadFileBytes(out / "c.bmp").substr(1078, 8), "mnopqrst");
  EXPECT_TRUE(std::filesystem::exists(out / "002_t.png"));
  EXPECT_FALSE(std::filesystem::exists(JournalPathFor(zqm)));
}

TEST_F(Session, OpenMakesTheFirstRowCurrent) {
  const std::vector<ZqmTexture> four = {{2, 1, "ab"}, {2, 1, "cd"}, {2, 1, "ef"}, {2, 1, "gh"}};
  m_session.Open(Zqm("one.zqm", four));
  m_session.Select(3);
  m_session.Open(Zqm("other.zqm", {{2, 1, "ST"}, {2, 1, "UV"}, {2, 1, "WX"}, {2, 1, "YZ"}}));
  ASSERT_EQ(m_session.Current(), 0);

  ASSERT_EQ(m_session.Export(m_session.Current(), m_dir / "current.bmp"), ExportRefusal::none);
  const Bytes exported = ReadFileBytes(m_dir / "current.bmp");
  EXPECT_EQ(exported.substr(1078, 2), "ST");  // row 0 of the new file, not row 3

  m_session.Open(Zqm("none.zqm", {}));
  EXPECT_FALSE(m_session.HoldsRow(m_session.Current()));
}

TEST_F(Session, AFileWithAnotherDirectoryOnDiskIsNotWritten) {
  const struct {
    const char* change;
    std::vector<ZqmTexture> onDisk;
  } cases[] = {
      {"fewer textures", {{4, 2, "abcdefgh"}, {2, 2, "ijkl"}}},
      {"another size", {{4, 2, "abcdefgh"}, {2, 3, "ijklmn"}, {4, 2, "mnopqrst"}}},
      {"a texture of another shape", {{4, 2, "abcdefgh"}, {1, 4, "ijkl"}, {4, 2, "mnopqrst"}}},
  };
  for (const auto& swapped : cases) {
    SCOPED_TRACE(swapped.change);
    const auto zqm = Zqm("t.zqm", kThree);
    TextureSession session;
    session.Open(zqm);
    session.Stage(2, File("c.bmp", Bitmap4x2()));
    const Bytes onDisk = ZqmBuilder(swapped.onDisk).Build();
    WriteFileBytes(zqm, onDisk);

    const SaveOutcome outcome = session.Save(ChangedFile::saveAnyway);
    EXPECT_EQ(outcome.kind, SaveOutcome::fileChanged);
    EXPECT_EQ(session.SaveOutcomeText(outcome),
              zqm.string() + " has changed since it was opened: its textures are not the ones it "
                             "held then. Nothing was saved. Open the file again to see what it "
                             "holds now.");
    EXPECT_EQ(ReadFileBytes(zqm), onDisk);
  }
}

// The same directory, but not the file as it was opened: another program
// wrote a pixel, put a copy in its place, or added bytes at its end.
TEST_F(Session, AFileChangedOnDiskWithTheSameTexturesIsSavedOnlyWhenTheUserSaysSo) {
  const struct {
    const char* change;
    void (*make)(const std::filesystem::path& zqm);
  } cases[] = {
      {"a pixel of another texture",
       [](const std::filesystem::path& zqm) {
         std::vector<ZqmTexture> edited = kThree;
         edited[1].pixels = "IJKL";
         ZqmBuilder(edited).WriteTo(zqm);
         Touch(zqm);
       }},
      {"a copy in its place",
       [](const std::filesystem::path& zqm) {
         const std::filesystem::path copy = zqm.string() + ".copy";
         std::filesystem::copy_file(zqm, copy);
         std::filesystem::rename(copy, zqm);
       }},
      {"bytes added at its end",
       [](const std::filesystem::path& zqm) { WriteFileBytes(zqm, ReadFileBytes(zqm) + "tail"); }},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.change);
    const auto zqm = Zqm("t.zqm", kThree);
    TextureSession session;
    session.Open(zqm);
    session.Stage(0, File("a.bmp", Bitmap4x2()));
    change.make(zqm);
    const Bytes onDisk = ReadFileBytes(zqm);

    EXPECT_EQ(session.Save(ChangedFile::ask).kind, SaveOutcome::fileTouched);
    EXPECT_EQ(ReadFileBytes(zqm), onDisk);
    EXPECT_EQ(session.Save(ChangedFile::saveAnyway).kind, SaveOutcome::saved);
    EXPECT_EQ(ReadFileBytes(zqm), WithRow(onDisk, 0, "ABCDEFGH"));
    // Its own Save is the state the session knows now: no question the next time.
    session.Stage(0, m_dir / "a.bmp");
    EXPECT_EQ(session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  }
}

// An editor saves a staged bitmap again, in place, while Save runs. Windows
// lets no other program write a file held for exclusive use; elsewhere the
// lock binds only programs that lock, and the bitmap, no longer the one
// checked, is not copied, and the row written before it is put back.
TEST_F(Session, ABitmapWrittenByAnotherProgramDuringTheSaveIsNotCopied) {
  const auto zqm = OpenWithRowsZeroAndTwoStaged("12345678");
  bool rewritten = false;
  const auto rewriteC = [&](int row) {
    if (row != 0) return;
    try {
      WriteFileBytes(m_dir / "c.bmp", AsTrueColour(Bitmap4x2("zzzzzzzz")));
      rewritten = true;
    } catch (const std::runtime_error&) {
      // refused: the file is held
    }
  };
#ifdef _WIN32
  EXPECT_EQ(m_session.Save(ChangedFile::ask, rewriteC).kind, SaveOutcome::saved);
  EXPECT_FALSE(rewritten);
  EXPECT_EQ(ReadFileBytes(zqm), WithRow(WithRow(before, 0, "ABCDEFGH"), 2, "12345678"));
#else
  const CFileException error = test::CatchFileException([&] { m_session.Save(ChangedFile::ask, rewriteC); });
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  EXPECT_EQ(error.Text(),
            "A sharing violation occurred while accessing " + (m_dir / "c.bmp").string() + ".\n\nNothing was saved.");
  EXPECT_EQ(ReadFileBytes(zqm), before);
  EXPECT_FALSE(std::filesystem::exists(JournalPathFor(zqm)));
  EXPECT_EQ(m_session.UnsavedCount(), 2);

  // Its own writes are no change by another program: put right, the bitmap
  // saves without a question.
  File("c.bmp", Bitmap4x2("12345678"));
  EXPECT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(zqm), WithRow(WithRow(before, 0, "ABCDEFGH"), 2, "12345678"));
#endif
}

TEST_F(Session, TheUnsavedCountIsWhatClosingWouldLose) {
  m_session.Open(Zqm("t.zqm", kThree));
  m_session.Stage(0, File("a.bmp", Bitmap4x2()));
  m_session.Stage(2, m_dir / "a.bmp");
  EXPECT_EQ(m_session.UnsavedCount(), 2);
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(m_session.UnsavedCount(), 0);

  m_session.Stage(0, m_dir / "a.bmp");
  EXPECT_EQ(m_session.UnsavedCount(), 1);
  m_session.ClearStaging(0);  // nothing is lost by dropping a staging
  EXPECT_EQ(m_session.UnsavedCount(), 0);

  // Opening a file starts with nothing staged, the same file too.
  m_session.Stage(2, m_dir / "a.bmp");
  m_session.Open(m_dir / "t.zqm");
  EXPECT_EQ(m_session.UnsavedCount(), 0);
  EXPECT_FALSE(m_session.IsStaged(2));
  m_session.Stage(0, m_dir / "a.bmp");
  EXPECT_EQ(m_session.UnsavedCount(), 1);
  EXPECT_EQ(m_session.Stage(1, m_dir / "a.bmp").fit, BitmapFit::wrongSizeOrDepth);  // refused: no change
  EXPECT_EQ(m_session.UnsavedCount(), 1);
  m_session.Open(m_dir / "t.zqm");
  EXPECT_EQ(m_session.UnsavedCount(), 0);
  EXPECT_EQ(m_session.StagedCount(), 0);
}

// Saying "saved" when nothing was would tell a user whose Import did not
// happen the opposite.
TEST_F(Session, ASaveWithNothingStagedOpensNoFileAndSaysSo) {
  const auto zqm = Zqm("t.zqm", kThree);
  m_session.Open(zqm);
  std::filesystem::remove(zqm);
  int rowsDone = 0;
  const SaveOutcome outcome = m_session.Save(ChangedFile::ask, [&](int) { ++rowsDone; });
  EXPECT_EQ(outcome.kind, SaveOutcome::nothingStaged);
  EXPECT_EQ(m_session.SaveOutcomeText(outcome), "No replacement is staged: there is nothing to save.");
  EXPECT_EQ(rowsDone, 0);
  EXPECT_FALSE(std::filesystem::exists(zqm));
}

// A Save ends the staging of what it wrote. Before, the rows stayed
// staged, and a later Save read their images again: one reused meanwhile
// for another texture wrote that texture's picture into the first.
TEST_F(Session, ASaveEndsTheStagingOfTheRowsItWrote) {
  const auto zqm = Zqm("t.zqm", kThree);
  const Bytes before = ReadFileBytes(zqm);
  m_session.Open(zqm);
  const auto scratch = File("scratch.bmp", Bitmap4x2("wall_a.."));
  ASSERT_EQ(m_session.Stage(0, scratch).fit, BitmapFit::fits);
  const SaveOutcome first = m_session.Save(ChangedFile::ask);
  ASSERT_EQ(first.kind, SaveOutcome::saved);
  EXPECT_EQ(first.savedRows, std::vector<int>{0});
  EXPECT_FALSE(m_session.IsStaged(0));
  EXPECT_EQ(m_session.Staged(0), nullptr);
  EXPECT_EQ(m_session.StagedCount(), 0);

  // The same file, edited for another texture of the same size.
  File("scratch.bmp", Bitmap4x2("wall_b.."));
  ASSERT_EQ(m_session.Stage(2, scratch).fit, BitmapFit::fits);
  const SaveOutcome second = m_session.Save(ChangedFile::ask);
  ASSERT_EQ(second.kind, SaveOutcome::saved);
  EXPECT_EQ(second.savedRows, std::vector<int>{2});
  EXPECT_EQ(ReadFileBytes(zqm), WithRow(WithRow(before, 0, "wall_a.."), 2, "wall_b.."));
  // Nothing staged is left to stop an export over the file.
  EXPECT_EQ(m_session.Export(0, scratch), ExportRefusal::none);
}

// A 4 x 2 image of colours, as an editor working in RGB saves it.
Bytes TrueColour4x2(char shade) { return BitmapBuilder(4, 2).BitCount(24).Rows(Bytes(24, shade)).Build(); }

// Import all asks how to bring images of colours into 256 once, for all of
// them, and stages them with the answer; cancelled, they stay refused.
TEST_F(Session, ABatchAsksOnceForAllItsImagesOfColours) {
  m_session.Open(Zqm("t.zqm", kThree));
  const std::vector<FolderImage> images = {
      {0, File("000.bmp", TrueColour4x2('\x10'))}, {1, File("001.bmp", BitmapBuilder(2, 2).Rows("ijkm").Build())},
      {2, File("002.bmp", TrueColour4x2('\x20'))}};
  std::vector<ConversionAsked> asked;
  const auto answer = [&asked](std::optional<Conversion> conversion) {
    return [&asked, conversion](const ConversionAsked& question) {
      asked.push_back(question);
      return conversion;
    };
  };

  const BatchStaging cancelled = m_session.StageImages(images, answer(std::nullopt));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].image, m_dir / "000.bmp");
  EXPECT_EQ(asked[0].facts.bitsPerPixel, 24);
  EXPECT_EQ(asked[0].moreImages, 1);
  EXPECT_EQ(cancelled.staged, std::vector<int>{1});
  ASSERT_EQ(cancelled.refused.size(), 2u);
  for (const BatchStaging::Refused& refused : cancelled.refused) {
    ASSERT_TRUE(refused.check);
    EXPECT_EQ(refused.check->fit, BitmapFit::needsConversion);
  }

  asked.clear();
  const BatchStaging kept = m_session.StageImages(images, answer(Conversion{PaletteChoice::keep, false, -1}));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(kept.staged, (std::vector<int>{1, 0, 2}));
  EXPECT_TRUE(kept.refused.empty());
  EXPECT_EQ(m_session.Staged(2)->conversion.palette, PaletteChoice::keep);

  // Nothing to ask: the question is not put.
  asked.clear();
  m_session.StageImages({images[1]}, answer(std::nullopt));
  EXPECT_TRUE(asked.empty());
}

// The command line names rows by number: only the file's rows, each once;
// the first number refused stops the staging there.
TEST_F(Session, RowsGivenByNumberAreRowsOfTheFileEachGivenOnce) {
  m_session.Open(Zqm("t.zqm", kThree));
  const auto a = File("a.bmp", Bitmap4x2());
  EXPECT_EQ(m_session.RowNumbered("2"), 2);
  for (const char* number : {"3", "-1", "x", "1x", " 1", ""}) EXPECT_EQ(m_session.RowNumbered(number), std::nullopt);
  EXPECT_EQ(m_session.NotARowText("3"),
            "'3' is not a texture of " + (m_dir / "t.zqm").string() + ": " + (m_dir / "t.zqm").string() +
                " holds 3 textures, numbered 0 to 2.");

  const auto stage = [this](const std::vector<NumberedImage>& images) {
    NumberedStaging staging;
    for (const NumberedImage& image : images) m_session.StageNumbered(image, {}, staging);
    return staging;
  };
  const NumberedStaging notARow = stage({{"0", a}, {"7", a}, {"2", a}});
  EXPECT_EQ(notARow.kind, NumberedStaging::notARow);
  EXPECT_EQ(notARow.number, "7");
  EXPECT_TRUE(m_session.IsStaged(0));
  EXPECT_FALSE(m_session.IsStaged(2));

  const NumberedStaging twice = stage({{"2", a}, {"02", a}});
  EXPECT_EQ(twice.kind, NumberedStaging::givenTwice);
  EXPECT_EQ(twice.row, 2);

  const NumberedStaging checked = stage({{"1", a}, {"0", a}});
  EXPECT_EQ(checked.kind, NumberedStaging::checked);
  ASSERT_EQ(checked.refused.size(), 1u);
  EXPECT_EQ(checked.refused[0].row, 1);
  EXPECT_EQ(checked.refused[0].image, a);
  EXPECT_EQ(checked.refused[0].check.fit, BitmapFit::wrongSizeOrDepth);

  ZqmBuilder().WriteTo(m_dir / "empty.zqm");
  m_session.Open(m_dir / "empty.zqm");
  EXPECT_EQ(m_session.NotARowText("0"), "'0' is not a texture of " + (m_dir / "empty.zqm").string() + ": " +
                                            (m_dir / "empty.zqm").string() + " holds no textures.");
}

// Export all names each texture NNN_NAME.bmp; a folder of edits is taken
// back by those names whatever their letters' case, the later of a .bmp
// and a .png for one row being the edit, and nothing else in the folder.
TEST_F(Session, AFoldersImagesAreFoundByTheNamesExportAllGivesThem) {
  m_session.Open(Zqm("t.zqm", {{4, 2, "abcdefgh", "wall"}, {4, 2, "ijklmnop", "wall"}, {4, 2, "qrstuvwx", "a/b"}}));
  const auto out = m_dir / "out";
  EXPECT_EQ(m_session.ExportAllReplaces(out, ExportFormat::bmp), 0);
  std::vector<ExportedFile> written;
  EXPECT_EQ(m_session.ExportAll(out, ExportFormat::bmp, [&](const ExportedFile& file) { written.push_back(file); })
                .refusal,
            ExportRefusal::none);
  ASSERT_EQ(written.size(), 3u);
  for (const ExportedFile& file : written) {
    EXPECT_EQ(file.path, m_session.ExportAllTarget(out, file.row, ExportFormat::bmp));
    EXPECT_EQ(file.bytes, std::filesystem::file_size(file.path));
  }
  for (const char* name : {"000_wall.bmp", "001_wall.bmp", "002_a_b.bmp"}) {
    EXPECT_TRUE(std::filesystem::exists(out / name)) << name;
  }
  EXPECT_EQ(m_session.ExportAllReplaces(out, ExportFormat::bmp), 3);
  EXPECT_EQ(m_session.ExportAllReplaces(out, ExportFormat::png), 0);
  const auto later = std::filesystem::last_write_time(out / "001_wall.bmp") + std::chrono::seconds(5);
  WriteFileBytes(out / "001_WALL.PNG", "not an image");
  std::filesystem::last_write_time(out / "001_WALL.PNG", later);
  WriteFileBytes(out / "000_wall.png", "an older edit");
  std::filesystem::last_write_time(out / "000_wall.png", later - std::chrono::seconds(60));
  for (const char* name : {"003_wall.bmp", "02_a_b.bmp", "000_wall.bmp.old", "000_wall.gif", "wall.bmp", "000_walls.bmp"}) {
    WriteFileBytes(out / name, "x");
  }
  std::filesystem::create_directory(out / "002_a_b.png");

  const RowImages row = m_session.FindRowImages(out);
  const std::vector<FolderImage>& found = row.images;
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, out / "000_wall.bmp");
  EXPECT_EQ(found[1].path, out / "001_WALL.PNG");
  EXPECT_EQ(found[2].path, out / "002_a_b.bmp");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(found[static_cast<std::size_t>(k)].row, k);
  // What was passed over is said, with the later one.
  ASSERT_EQ(row.passedOver.size(), 2u);
  for (const RowImages::PassedOver& passed : row.passedOver) {
    if (passed.image == out / "000_wall.png") {
      EXPECT_EQ(passed.laterOne, out / "000_wall.bmp");
    } else {
      EXPECT_EQ(passed.image, out / "001_wall.bmp");
      EXPECT_EQ(passed.laterOne, out / "001_WALL.PNG");
    }
  }

  // Images named after no row are said too; other files are not images.
  EXPECT_EQ(row.ignored, (std::vector<std::filesystem::path>{"000_walls.bmp", "003_wall.bmp", "02_a_b.bmp",
                                                             "wall.bmp"}));

  // The one that is not an image is named and refused; the edited one is
  // staged; the one exported and not changed is said and not staged, as
  // its Save would change nothing, and an earlier staging of its row ends.
  WriteFileBytes(out / "002_a_b.bmp", Bitmap4x2("edited.."));
  ASSERT_EQ(m_session.Stage(0, out / "002_a_b.bmp").fit, BitmapFit::fits);
  const BatchStaging staged = m_session.StageImages(found);
  EXPECT_EQ(staged.staged, (std::vector<int>{2}));
  ASSERT_EQ(staged.unchanged.size(), 1u);
  EXPECT_EQ(staged.unchanged[0].path, out / "000_wall.bmp");
  ASSERT_EQ(staged.refused.size(), 1u);
  EXPECT_EQ(staged.refused[0].image.row, 1);
  EXPECT_FALSE(staged.refused[0].text.empty());
  EXPECT_EQ(m_session.StagedCount(), 1);

  // Exporting again never writes over a staged image: the edit would be lost.
  const Bytes edit = ReadFileBytes(out / "002_a_b.bmp");
  EXPECT_EQ(m_session.ExportAll(out, ExportFormat::bmp).refusal, ExportRefusal::targetIsStaged);
  EXPECT_EQ(m_session.Export(2, out / "002_a_b.bmp"), ExportRefusal::targetIsStaged);
  EXPECT_EQ(ReadFileBytes(out / "002_a_b.bmp"), edit);

  EXPECT_THROW(m_session.FindRowImages(m_dir / "missing"), CFileException);
}

// The preview of a staged row shows what Save then writes, a conversion
// into the texture's palette included, before anything is written; its
// scratch file leaves nothing behind in the temporary folder.
TEST_F(Session, TheStagedPictureIsWhatSaveWrites) {
  const auto zqm = OpenWithRowsZeroAndTwoStaged("HGFEDCBA");
  ImageCheck check;
  EXPECT_EQ(m_session.StagedPictureOf(1, check), nullptr);
  Bytes colours;  // 2 x 2 pixels of 3 bytes, rows of 8 bytes with padding
  for (int k = 0; k < 4; ++k) colours += Bytes{static_cast<char>(k * 60), static_cast<char>(255 - k * 60), 'x'};
  colours.insert(6, 2, '\0');
  colours.insert(14, 2, '\0');
  ASSERT_EQ(m_session.Stage(1, File("rgb.bmp", BitmapBuilder(2, 2).BitCount(24).Rows(colours).Build()),
                            Conversion{PaletteChoice::keep, false, -1})
                .fit,
            BitmapFit::fits);

  const test::TempDir scratch;
#ifndef _WIN32
  ASSERT_EQ(::setenv("TMPDIR", scratch.path().c_str(), 1), 0);
#endif
  const RasterRect all{0, 0, 4, 2};
  std::vector<PreviewRaster> staged;
  std::vector<PaletteUse> stagedUse;
  for (int row = 0; row < 3; ++row) {
    const auto picture = m_session.StagedPictureOf(row, check);
    ASSERT_NE(picture, nullptr) << row;
    staged.push_back(picture->Read(all));
    stagedUse.push_back(picture->ReadPaletteUse());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
  }
#ifndef _WIN32
  ::unsetenv("TMPDIR");
#endif
  EXPECT_EQ(ReadFileBytes(zqm), before);  // nothing written yet

  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  for (int row = 0; row < 3; ++row) {
    const PreviewRaster saved = m_session.ReadPreview(row, all);
    EXPECT_EQ(staged[static_cast<std::size_t>(row)].pixels, saved.pixels) << row;
    EXPECT_EQ(staged[static_cast<std::size_t>(row)].indices, saved.indices) << row;
    const PaletteUse savedUse = m_session.ReadPaletteUse(row);
    EXPECT_EQ(stagedUse[static_cast<std::size_t>(row)].colours, savedUse.colours) << row;
    EXPECT_EQ(stagedUse[static_cast<std::size_t>(row)].pixels, savedUse.pixels) << row;
  }
  EXPECT_EQ(m_session.StagedPictureOf(1, check), nullptr);  // saved: no longer staged

  // An image saved again at another size is refused as Save refuses it.
  m_session.Stage(0, m_dir / "a.bmp");
  File("a.bmp", BitmapBuilder(5, 2).Rows("ABCDEFGHIJ").Build());
  EXPECT_EQ(m_session.StagedPictureOf(0, check), nullptr);
  EXPECT_EQ(check.fit, BitmapFit::wrongSizeOrDepth);
}

// The picture a check makes of an image of colours is what Save writes,
// without decoding it again, only while the image and the texture it was
// made over hold the same bytes: an image saved again since, or a texture
// changed since, is brought into the palette as they are now, even when
// its file keeps its size and times (written again within one tick of the
// clock, or by a copy that keeps them).
TEST_F(Session, APictureMadeAtStagingIsWrittenOnlyWhileItsImageAndTextureStand) {
  const auto colours = [](char blue) {
    Bytes rows;  // 2 x 2 pixels of 3 bytes, rows of 8 bytes with padding
    for (int k = 0; k < 4; ++k) rows += Bytes{static_cast<char>(k * 60), static_cast<char>(255 - k * 60), blue};
    rows.insert(6, 2, '\0');
    rows.insert(14, 2, '\0');
    return BitmapBuilder(2, 2).BitCount(24).Rows(rows).Build();
  };
  std::vector<ZqmTexture> repainted = kThree;
  Bytes palette;
  for (int c = 0; c < 256; ++c) palette += Bytes{static_cast<char>(255 - c), static_cast<char>(c), static_cast<char>(c / 2)};
  repainted[1].palette = palette;
  const Conversion keep{PaletteChoice::keep, false, -1};
  const struct {
    const char* change;
    bool textureRepainted;  // or the image saved again with other colours
    std::vector<ZqmTexture> textures;  // the file as Save finds it
    char blue;                         // the image's colours as Save finds them
  } cases[] = {{"the image saved again", false, kThree, '\xF0'}, {"the texture repainted", true, repainted, 'x'}};
  for (const auto& change : cases) {
    SCOPED_TRACE(change.change);
    // What Save writes when the image is staged in the file as it is then.
    const auto fresh = Zqm("fresh.zqm", change.textures);
    TextureSession freshSession;
    freshSession.Open(fresh);
    ASSERT_EQ(freshSession.Stage(1, File("now.bmp", colours(change.blue)), keep).fit, BitmapFit::fits);
    ASSERT_EQ(freshSession.Save(ChangedFile::ask).kind, SaveOutcome::saved);
    const Bytes expected = ReadFileBytes(fresh);

    const auto zqm = Zqm("t.zqm", kThree);
    TextureSession session;
    session.Open(zqm);
    const auto image = File("rgb.bmp", colours('x'));
    ASSERT_EQ(session.Stage(1, image, keep).fit, BitmapFit::fits);
    const std::filesystem::path& written = change.textureRepainted ? zqm : image;
    const auto times = std::filesystem::last_write_time(written);
    if (change.textureRepainted) {
      ZqmBuilder(change.textures).WriteTo(zqm);
    } else {
      File("rgb.bmp", colours(change.blue));
    }
    std::filesystem::last_write_time(written, times);
    // Where the file's status still tells the change (Windows: a file
    // written again is another file), the user says to save anyway.
    ASSERT_EQ(session.Save(ChangedFile::saveAnyway).kind, SaveOutcome::saved);
    EXPECT_EQ(ReadFileBytes(zqm), expected);
  }
}

// An image that ends before its pixels do is refused by the check that
// Import, Import all, drops, the staged view, check and replace share, and
// by Save's check again. Before, its missing bytes were written as the
// byte before them repeated: a texture of garbage, or black. An editor may
// leave out the padding after the last row, and that is taken.
TEST_F(Session, AnImageThatEndsBeforeItsPixelsIsRefusedAndNamed) {
  // 5 x 3 pixels: rows of 5 pixels padded to 8 bytes, top-down; the last
  // pixel is byte 1078 + 2 * 8 + 4.
  const Bytes pixels = "ABCDEFGHIJKLMNO";
  const Bytes topDown = BitmapBuilder(5, 3).Rows(test::PaddedRows(pixels, 5, 3)).Build();
  const Bytes bottomUp = BitmapBuilder(5, 3).BottomUp().Rows(test::PaddedRows("KLMNOFGHIJABCDE", 5, 3)).Build();
  const struct {
    const char* where;
    Bytes bitmap;
    BitmapFit fit;
  } cuts[] = {
      {"inside the file header", topDown.substr(0, 12), BitmapFit::endsEarly},
      {"inside the information header", topDown.substr(0, 40), BitmapFit::endsEarly},
      {"after the headers", topDown.substr(0, 54), BitmapFit::endsEarly},
      {"inside the colour table", topDown.substr(0, 600), BitmapFit::endsEarly},
      {"inside the pixels", topDown.substr(0, 1078 + 10), BitmapFit::endsEarly},
      {"before the last pixel", topDown.substr(0, 1078 + 20), BitmapFit::endsEarly},
      {"bottom-up, before the last stored pixel", bottomUp.substr(0, 1078 + 20), BitmapFit::endsEarly},
      {"only the last row's padding missing", topDown.substr(0, 1078 + 21), BitmapFit::fits},
      {"bottom-up, only the last row's padding missing", bottomUp.substr(0, 1078 + 21), BitmapFit::fits},
      {"whole", topDown, BitmapFit::fits},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.where);
    const auto zqm = Zqm("t.zqm", {{5, 3, "abcdefghijklmno"}});
    const Bytes before = ReadFileBytes(zqm);
    TextureSession session;
    session.Open(zqm);
    const auto image = File("cut.bmp", cut.bitmap);
    EXPECT_EQ(session.CheckBitmap(0, image).fit, cut.fit);
    const ImageCheck check = session.Stage(0, image);
    EXPECT_EQ(check.fit, cut.fit);
    const SaveOutcome outcome = session.Save(ChangedFile::ask);
    if (cut.fit == BitmapFit::fits) {
      EXPECT_EQ(outcome.kind, SaveOutcome::saved);
      EXPECT_EQ(ReadFileBytes(zqm), test::WrittenBack(before, ZqmBuilder({{5, 3}}).DataOffset(0), pixels));
    } else {
      EXPECT_EQ(ImageCheckText(check, session.Textures().entries[0]),
                "cut.bmp ends before its pixels do: it is damaged or was not saved whole. Save it again from the "
                "image editor and import it again.");
      EXPECT_EQ(outcome.kind, SaveOutcome::nothingStaged);
      EXPECT_EQ(ReadFileBytes(zqm), before);
    }
  }

  // Images that are decoded (a PNG, a true-colour BMP) end early the same
  // way, a PNG cut inside its header chunk too.
  m_session.Open(Zqm("t.zqm", kThree));
  ASSERT_EQ(m_session.Export(0, m_dir / "whole.png"), ExportRefusal::none);
  const Bytes png = ReadFileBytes(m_dir / "whole.png");
  for (const std::size_t length : {std::size_t{20}, png.size() - 20}) {
    EXPECT_EQ(m_session.CheckBitmap(0, File("cut.png", png.substr(0, length))).fit, BitmapFit::endsEarly) << length;
  }
  const Bytes rgb = BitmapBuilder(4, 2).BitCount(24).Rows(Bytes(24, 'x')).Build();
  const Conversion keep{PaletteChoice::keep, false, -1};
  EXPECT_EQ(m_session.CheckBitmap(0, File("rgb.bmp", rgb), keep).fit, BitmapFit::fits);
  EXPECT_EQ(m_session.CheckBitmap(0, File("rgb.bmp", rgb.substr(0, rgb.size() - 15)), keep).fit, BitmapFit::endsEarly);
}

// A ZQM file cut short opens with what it holds and says so once; its rows
// past the end are neither exported (from bytes that are not there) nor
// written (which made the file longer), whether it was cut before Open or
// after.
TEST_F(Session, AZqmFileCutShortIsNamedAsDamagedAndNeverGrows) {
  const Bytes whole = ZqmBuilder(kThree).Build();
  const std::uint64_t row2 = ZqmBuilder(kThree).DataOffset(2);
  const auto zqm = File("cut.zqm", whole.substr(0, row2 + 100));
  const OpenOutcome outcome = m_session.Open(zqm);
  EXPECT_EQ(outcome.kind, OpenOutcome::opened);
  EXPECT_EQ(outcome.rowsPastEnd, 1);
  EXPECT_TRUE(outcome.LooksDamaged());
  EXPECT_EQ(OpenOutcomeText(zqm, outcome),
            zqm.string() + " is shorter than its directory says (textures past its end: 1 of 3). The file may be "
                           "damaged or cut short. The textures past its end are listed as the file gives them, but "
                           "they cannot be exported or replaced.");
  EXPECT_EQ(m_session.Textures().count, 3);
  EXPECT_TRUE(m_session.RowLiesInFile(1));
  EXPECT_FALSE(m_session.RowLiesInFile(2));

  File("kept.bmp", "the user's own file");
  EXPECT_EQ(m_session.Export(2, m_dir / "kept.bmp"), ExportRefusal::dataPastEnd);
  EXPECT_EQ(ReadFileBytes(m_dir / "kept.bmp"), "the user's own file");
  EXPECT_EQ(ExportRefusalText(ExportRefusal::dataPastEnd, m_session.Textures().entries[2], ExportFormat::bmp),
            "The texture t lies past the end of the ZQM file, which is shorter than its directory says: its "
            "colours and pixels are not in the file. It cannot be exported.");
  EXPECT_EQ(m_session.Export(1, m_dir / "one.bmp"), ExportRefusal::none);
  // Export all takes what the file still holds and names what it left out.
  const ExportAllOutcome all = m_session.ExportAll(m_dir / "all", ExportFormat::bmp);
  EXPECT_EQ(all.refusal, ExportRefusal::none);
  EXPECT_EQ(all.skipped, std::vector<int>{2});
  EXPECT_TRUE(std::filesystem::exists(m_dir / "all" / "001_t.bmp"));
  EXPECT_FALSE(std::filesystem::exists(m_dir / "all" / "002_t.bmp"));

  // No image can replace it: staged, it could not be saved.
  const ImageCheck check = m_session.Stage(2, File("c.bmp", Bitmap4x2()));
  EXPECT_EQ(check.fit, BitmapFit::texturePastEnd);
  EXPECT_EQ(ImageCheckText(check, m_session.Textures().entries[2]),
            "The texture t lies past the end of the ZQM file, which is shorter than its directory says: it cannot "
            "be replaced.");
  EXPECT_EQ(m_session.CheckBitmap(2, m_dir / "missing.bmp").fit, BitmapFit::texturePastEnd);
  EXPECT_EQ(m_session.Stage(1, m_dir / "c.bmp").fit, BitmapFit::wrongSizeOrDepth);  // a row in the file is checked

  // Whole at Open, cut inside the last texture's pixels since: the directory
  // is the same, the row is not in the file.
  const auto later = File("later.zqm", whole);
  TextureSession session;
  EXPECT_FALSE(session.Open(later).LooksDamaged());
  ASSERT_EQ(session.Stage(2, m_dir / "c.bmp").fit, BitmapFit::fits);
  std::filesystem::resize_file(later, row2 + 768 + 3);
  const SaveOutcome refused = session.Save(ChangedFile::saveAnyway);
  EXPECT_EQ(refused.kind, SaveOutcome::rowPastEnd);
  EXPECT_EQ(refused.row, 2);
  EXPECT_EQ(session.SaveOutcomeText(refused),
            "Nothing was saved: the texture t lies past the end of " + later.string() +
                ", which is shorter than its directory says, and writing it would make the file longer.");
  EXPECT_EQ(std::filesystem::file_size(later), row2 + 768 + 3);
  EXPECT_EQ(session.StagedCount(), 1);  // kept, as after every refusal
}

// A file too short for the header (an empty one) is not a ZQM file of no
// textures: it is not opened, and the file open before stays open. A
// header of no textures followed by more bytes (a PNG renamed) opens with
// a word that it may not be a ZQM file.
TEST_F(Session, AFileShorterThanTheHeaderIsNotOpened) {
  const auto zqm = Zqm("t.zqm", kThree);
  m_session.Open(zqm);
  const Bytes header = ZqmBuilder().Build();
  ASSERT_EQ(header.size(), 24u);
  for (const std::size_t length : {0, 16, 23}) {
    SCOPED_TRACE(length);
    const auto cut = File("short.zqm", header.substr(0, length));
    const OpenOutcome outcome = m_session.Open(cut);
    EXPECT_EQ(outcome.kind, OpenOutcome::tooShort);
    EXPECT_FALSE(outcome.IsOpened());
    EXPECT_EQ(OpenOutcomeText(cut, outcome),
              cut.string() + " cannot be opened: it holds " + std::to_string(length) +
                  " bytes, fewer than the 24 bytes of a ZQM file's header. It is empty or not a ZQM file.");
    EXPECT_EQ(m_session.Path(), zqm);
    EXPECT_EQ(m_session.Textures().count, 3);
  }
  const OpenOutcome empty = m_session.Open(File("none.zqm", header));
  EXPECT_TRUE(empty.IsOpened());
  EXPECT_FALSE(empty.LooksDamaged());
  EXPECT_EQ(OpenOutcomeText(m_dir / "none.zqm", empty), "");

  // A PNG's signature and header chunk (its checksum left zero): 33 bytes.
  const Bytes pngHeader("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x02\0\0\0", 29);
  const auto png = File("image.zqm", pngHeader + Bytes(4, '\0'));
  const OpenOutcome notZqm = m_session.Open(png);
  EXPECT_EQ(notZqm.count, 0);
  EXPECT_TRUE(notZqm.LooksDamaged());
  EXPECT_EQ(OpenOutcomeText(png, notZqm),
            png.string() + " holds no textures by its header, yet it is 33 bytes long: it may not be a ZQM file.");
}

// A journal of another file that appears beside the file after it was
// opened (a copy brought in with its journal) stops Save with nothing
// written, and the text says so rather than that the file was not opened.
TEST_F(Session, AJournalOfAnotherFileAtSaveWritesNothing) {
  const auto zqm = OpenWithRowsZeroAndTwoStaged();
  const auto other = Zqm("other.zqm", kThree);
  {
    CFile file(other, CFile::modeReadWrite);
    const std::vector<JournalRegion> regions = {{ZqmBuilder(kThree).DataOffset(0), 768 + 8}};
    auto journal = SaveJournal::Begin(file, regions);
    ASSERT_TRUE(journal);
  }
  std::filesystem::rename(JournalPathFor(other), JournalPathFor(zqm));

  const SaveOutcome outcome = m_session.Save(ChangedFile::ask);
  EXPECT_EQ(outcome.kind, SaveOutcome::journalOfAnotherFile);
  EXPECT_TRUE(m_session.SaveOutcomeText(outcome).starts_with("Nothing was saved in " + zqm.string() + ": beside it lies"))
      << m_session.SaveOutcomeText(outcome);
  EXPECT_EQ(ReadFileBytes(zqm), before);
  EXPECT_TRUE(std::filesystem::exists(JournalPathFor(zqm)));
}

// A save of the file cut short, then the file cut by another program: its
// journal no longer fits it, so neither Open nor Save plays it back or
// writes anything, and the texts say why.
TEST_F(Session, AJournalOfTheFileCutSinceIsLeftAloneAndNamed) {
  const auto zqm = OpenWithRowsZeroAndTwoStaged();
  {
    CFile file(zqm, CFile::modeReadWrite);
    const std::vector<JournalRegion> regions = {{ZqmBuilder(kThree).DataOffset(2), 768 + 8}};
    ASSERT_TRUE(SaveJournal::Begin(file, regions));
    file.SetLength(before.size() - 3);
  }
  const Bytes cut = ReadFileBytes(zqm);
  const Bytes journal = ReadFileBytes(JournalPathFor(zqm));

  const SaveOutcome saved = m_session.Save(ChangedFile::ask);
  EXPECT_EQ(saved.kind, SaveOutcome::journalOfCutFile);
  EXPECT_TRUE(m_session.SaveOutcomeText(saved).starts_with(
      "Nothing was saved in " + zqm.string() + ": beside it lies " + JournalPathFor(zqm).string() +
      ", the journal of an interrupted save of this file, but another program has cut the file short since."))
      << m_session.SaveOutcomeText(saved);

  TextureSession next;
  const OpenOutcome opened = next.Open(zqm);
  EXPECT_EQ(opened.kind, OpenOutcome::journalOfCutFile);
  EXPECT_TRUE(OpenOutcomeText(zqm, opened).starts_with(zqm.string() + " was not opened: beside it lies"))
      << OpenOutcomeText(zqm, opened);
  EXPECT_EQ(ReadFileBytes(zqm), cut);
  EXPECT_EQ(ReadFileBytes(JournalPathFor(zqm)), journal);
}

}  // namespace
}  // namespace skinloft
