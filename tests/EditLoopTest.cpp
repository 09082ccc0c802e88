// The image-editor loop on real files: a texture sent out for editing, a
// stand-in editor (a process of its own) saving it as editors do, and the
// session staging each save once it has settled.
#include <gtest/gtest.h>

#include <string>

#include "Files.h"
#include "PngBuilder.h"
#include "Processes.h"
#include "ZqmBuilder.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::PngImage;
using test::ReadFileBytes;
using test::ZqmBuilder;
using test::ZqmTexture;

const std::vector<ZqmTexture> kTwo = {{4, 2, "abcdefgh"}, {2, 2, "ijkl"}};

// A PNG of palette indices, 4 x 2 unless another width is given, the
// palette the first texture's own.
Bytes IndexedPng(const Bytes& pixels, std::uint32_t width = 4) {
  Bytes palette;
  for (int c = 0; c < 256; ++c) {
    const Rgb colour = test::PaletteColour(0, c);
    palette += {static_cast<char>(colour.red), static_cast<char>(colour.green), static_cast<char>(colour.blue)};
  }
  return test::Png(PngImage{width, 2, 3, 8, {pixels.substr(0, width), pixels.substr(width, width)}, palette});
}

// The same pixels in true colour, as an editor working in RGB saves them:
// each the colour of the texture's palette entry it names.
Bytes TrueColourPng(const Bytes& pixels, std::uint32_t width = 4) {
  std::vector<Bytes> rows(2);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgb colour = test::PaletteColour(0, static_cast<unsigned char>(pixels[i]));
    rows[i / width] += {static_cast<char>(colour.red), static_cast<char>(colour.green),
                        static_cast<char>(colour.blue)};
  }
  return test::Png(PngImage{width, 2, 2, 8, rows});
}

class EditLoop : public testing::Test {
 protected:
  EditLoop() : m_session(ProgramFolders{m_dir / "cache", m_dir / "originals"}) {
    ZqmBuilder(kTwo).WriteTo(m_zqm);
    m_before = ReadFileBytes(m_zqm);
    m_session.Open(m_zqm);
  }

  // The stand-in editor saves the file as most do: under another name,
  // then renamed over the one it opened.
  static void EditorSaves(const std::filesystem::path& file, const Bytes& bytes) {
    const int status = test::RunInChild([&] {
      const std::filesystem::path written = file.string() + ".saving";
      test::WriteFileBytes(written, bytes);
      std::filesystem::rename(written, file);
      return 0;
    });
    ASSERT_EQ(status, 0);
  }

  // The editor saves the file, and the session looks until it has handled
  // the save.
  std::vector<EditedFileChange> EditorSavesAndIsLookedAt(const std::filesystem::path& file, const Bytes& bytes) {
    EditorSaves(file, bytes);
    return LookUntilHandled();
  }

  // The file as it was opened, with these pixels in row 0's texture.
  Bytes BeforeWithRowZero(const Bytes& pixels) const {
    Bytes after = m_before;
    after.replace(ZqmBuilder(kTwo).DataOffset(0) + 768, pixels.size(), pixels);
    return after;
  }

  // Looks until a change is handled, as the dialog's timer does, for a few
  // looks at most.
  std::vector<EditedFileChange> LookUntilHandled() {
    for (int look = 0; look < 3; ++look) {
      std::vector<EditedFileChange> changes = m_session.LookAtEditedFiles(m_ask);
      if (!changes.empty()) return changes;
    }
    return {};
  }

  test::TempDir m_dir;
  std::filesystem::path m_zqm = m_dir / "t.zqm";
  Bytes m_before;
  TextureSession m_session;
  int m_asked = 0;
  ConversionQuestion m_ask = [this](const ConversionAsked&) {
    ++m_asked;
    return std::optional<Conversion>(Conversion{PaletteChoice::keep});
  };
};

TEST_F(EditLoop, EachSaveOfTheEditorIsStagedOnceSettledAndColoursAreAskedAboutOnce) {
  const EditOut out = m_session.SendOutForEditing(0);
  ASSERT_EQ(out.kind, EditOut::out);
  EXPECT_EQ(out.file.parent_path().parent_path(), m_dir / "cache");
  EXPECT_EQ(out.file.filename(), "000_t.png");
  EXPECT_TRUE(m_session.IsOutForEditing(0));
  // As written, the file is the texture: nothing to stage.
  EXPECT_TRUE(m_session.LookAtEditedFiles(m_ask).empty());
  EXPECT_FALSE(m_session.EditsSettling());

  EditorSaves(out.file, IndexedPng("ABCDEFGH"));
  // Changed since the last look: not settled yet.
  EXPECT_TRUE(m_session.LookAtEditedFiles(m_ask).empty());
  EXPECT_TRUE(m_session.EditsSettling());
  std::vector<EditedFileChange> changes = m_session.LookAtEditedFiles(m_ask);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, EditedFileChange::staged);
  EXPECT_EQ(changes[0].row, 0);
  // What is staged is a copy of the save, which later saves leave as it is.
  ASSERT_TRUE(m_session.IsStaged(0));
  const std::filesystem::path firstCopy = m_session.Staged(0)->image;
  EXPECT_EQ(firstCopy.parent_path(), out.file.parent_path());
  EXPECT_EQ(ReadFileBytes(firstCopy), IndexedPng("ABCDEFGH"));
  EXPECT_TRUE(m_session.LookAtEditedFiles(m_ask).empty());

  // Saved in RGB twice: asked the first time only, the answer kept.
  changes = EditorSavesAndIsLookedAt(out.file, TrueColourPng("HGFEDCBA"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, EditedFileChange::staged);
  changes = EditorSavesAndIsLookedAt(out.file, TrueColourPng("12345678"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, EditedFileChange::staged);
  EXPECT_EQ(m_asked, 1);
  EXPECT_EQ(m_session.Staged(0)->conversion.palette, PaletteChoice::keep);

  // A save of the wrong size is refused once, and the staging stays.
  changes = EditorSavesAndIsLookedAt(out.file, TrueColourPng("123456", 3));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, EditedFileChange::refused);
  ASSERT_TRUE(changes[0].check);
  EXPECT_EQ(changes[0].check->fit, BitmapFit::wrongSize);
  EXPECT_EQ(m_session.EditRefusal(0), changes[0].text);
  EXPECT_TRUE(m_session.LookAtEditedFiles(m_ask).empty());
  ASSERT_TRUE(m_session.IsStaged(0));
  ImageCheck check;
  EXPECT_TRUE(m_session.StagedPictureOf(0, check)) << ImageCheckText(check, m_session.Row(0));

  // Put right, it is staged again and Save writes it; nothing was written before.
  ASSERT_EQ(EditorSavesAndIsLookedAt(out.file, TrueColourPng("12345678")).size(), 1u);
  EXPECT_EQ(m_session.EditRefusal(0), "");
  EXPECT_EQ(ReadFileBytes(m_zqm), m_before);
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(m_zqm), BeforeWithRowZero("12345678"));
}

TEST_F(EditLoop, ASaveThatGivesTheTextureBackEndsItsStaging) {
  const EditOut out = m_session.SendOutForEditing(0);
  ASSERT_EQ(EditorSavesAndIsLookedAt(out.file, IndexedPng("ABCDEFGH")).size(), 1u);
  const std::vector<EditedFileChange> changes = EditorSavesAndIsLookedAt(out.file, IndexedPng("abcdefgh"));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, EditedFileChange::unchanged);
  EXPECT_FALSE(m_session.IsStaged(0));
}

TEST_F(EditLoop, AnEditedFileIsNotOverwrittenAndOnlyTheUsersWorkOutlivesItsZqmFile) {
  const EditOut first = m_session.SendOutForEditing(0);
  const EditOut second = m_session.SendOutForEditing(1);
  ASSERT_EQ(second.kind, EditOut::out);
  ASSERT_EQ(EditorSavesAndIsLookedAt(first.file, IndexedPng("ABCDEFGH")).size(), 1u);
  // Sent out again, the row keeps the user's edit.
  EXPECT_EQ(m_session.SendOutForEditing(0).file, first.file);
  EXPECT_EQ(ReadFileBytes(first.file), IndexedPng("ABCDEFGH"));

  // Opening another file ends these: the staged copy of the edit not saved
  // stays, and so does a later save of the editor not yet looked at; the
  // untouched copy goes.
  const std::filesystem::path staged = m_session.Staged(0)->image;
  EditorSaves(first.file, IndexedPng("HGFEDCBA"));
  const std::filesystem::path other = m_dir / "other.zqm";
  ZqmBuilder(kTwo).WriteTo(other);
  m_session.Open(other);
  EXPECT_TRUE(std::filesystem::exists(staged));
  EXPECT_EQ(ReadFileBytes(first.file), IndexedPng("HGFEDCBA"));
  EXPECT_FALSE(std::filesystem::exists(second.file));
  EXPECT_FALSE(m_session.IsOutForEditing(0));
}

// Two instances on one ZQM file share its work folder: each writes and
// removes only files of its own, so the other's staged edit survives.
TEST_F(EditLoop, AnotherInstanceOnTheSameFileLeavesThisOnesEditsAlone) {
  const EditOut mine = m_session.SendOutForEditing(0);
  ASSERT_EQ(EditorSavesAndIsLookedAt(mine.file, IndexedPng("ABCDEFGH")).size(), 1u);
  {
    TextureSession other(m_session.Folders());
    other.Open(m_zqm);
    const EditOut theirs = other.SendOutForEditing(0);
    ASSERT_EQ(theirs.kind, EditOut::out);
    EXPECT_NE(theirs.file, mine.file);
    EXPECT_EQ(theirs.file.parent_path(), mine.file.parent_path());
  }
  EXPECT_EQ(ReadFileBytes(mine.file), IndexedPng("ABCDEFGH"));
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(m_zqm), BeforeWithRowZero("ABCDEFGH"));
}

// An edit whose staging ended by other means than a Save (Import all of
// an image that equals the texture, Clear all staging) is the user's work
// still: it outlives the ZQM file's close. One that Save wrote does not.
TEST_F(EditLoop, AnEditUnstagedUnsavedOutlivesItsZqmFileAndASavedOneGoes) {
  const EditOut unsaved = m_session.SendOutForEditing(0);
  ASSERT_EQ(EditorSavesAndIsLookedAt(unsaved.file, IndexedPng("ABCDEFGH")).size(), 1u);
  const EditOut saved = m_session.SendOutForEditing(1);
  ASSERT_EQ(EditorSavesAndIsLookedAt(saved.file, IndexedPng("IJKL", 2)).size(), 1u);
  // A refusal told before goes once the row's staging changes otherwise.
  ASSERT_EQ(EditorSavesAndIsLookedAt(unsaved.file, TrueColourPng("123456", 3)).size(), 1u);
  EXPECT_NE(m_session.EditRefusal(0), "");
  m_session.ClearStaging(0);
  EXPECT_EQ(m_session.EditRefusal(0), "");

  m_session.ClearStaging(0);
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  const std::filesystem::path other = m_dir / "other.zqm";
  ZqmBuilder(kTwo).WriteTo(other);
  m_session.Open(other);
  EXPECT_TRUE(std::filesystem::exists(unsaved.file));
  EXPECT_FALSE(std::filesystem::exists(saved.file));
}

TEST_F(EditLoop, ASaveRefusedAfterTheStagedOneOutlivesItsZqmFileWhenThatIsSaved) {
  const EditOut out = m_session.SendOutForEditing(0);
  ASSERT_EQ(EditorSavesAndIsLookedAt(out.file, IndexedPng("ABCDEFGH")).size(), 1u);
  const Bytes refused = IndexedPng("ABCDEF", 3);
  ASSERT_EQ(EditorSavesAndIsLookedAt(out.file, refused).front().kind, EditedFileChange::refused);

  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_EQ(ReadFileBytes(m_zqm), BeforeWithRowZero("ABCDEFGH"));
  const std::filesystem::path other = m_dir / "other.zqm";
  ZqmBuilder(kTwo).WriteTo(other);
  m_session.Open(other);
  // What Save wrote came from the earlier save; the later one is nowhere
  // but in the editor's file.
  EXPECT_EQ(ReadFileBytes(out.file), refused);
}

// The question about an editor's save in colours cancelled: refused with
// what to do, and asked again at the next save.
TEST_F(EditLoop, AQuestionCancelledIsAskedAgainAtTheNextSave) {
  const EditOut out = m_session.SendOutForEditing(0);
  int asked = 0;
  const ConversionQuestion cancel = [&asked](const ConversionAsked&) {
    ++asked;
    return std::optional<Conversion>();
  };
  test::WriteFileBytes(out.file, TrueColourPng("HGFEDCBA"));
  std::vector<EditedFileChange> changes;
  for (int look = 0; look < 3 && changes.empty(); ++look) changes = m_session.LookAtEditedFiles(cancel);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, EditedFileChange::refused);
  EXPECT_EQ(changes[0].text,
            "The question how to bring its colours into 256 was cancelled. Save it again in the image editor to be "
            "asked again.");
  EXPECT_EQ(m_session.EditRefusal(0), changes[0].text);
  EXPECT_FALSE(m_session.IsStaged(0));

  ASSERT_EQ(EditorSavesAndIsLookedAt(out.file, TrueColourPng("12345678")).front().kind, EditedFileChange::staged);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(m_asked, 1);
}

TEST_F(EditLoop, NothingGoesOutForATextureExportRefuses) {
  const std::filesystem::path cut = m_dir / "cut.zqm";
  ZqmBuilder(kTwo).CutAt(100).WriteTo(cut);
  m_session.Open(cut);
  const EditOut out = m_session.SendOutForEditing(0);
  EXPECT_EQ(out.kind, EditOut::refused);
  EXPECT_EQ(out.refusal, ExportRefusal::dataPastEnd);
  EXPECT_FALSE(m_session.IsOutForEditing(0));
}

}  // namespace
}  // namespace skinloft
