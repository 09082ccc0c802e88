// The rollback journal's own contract: a whole journal puts the file back
// exactly as it was, whatever the rows wrote meanwhile; a journal cut short
// or damaged anywhere is never taken for a whole one; a journal of another
// file is told apart.
#include <gtest/gtest.h>

#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "Files.h"
#include "file/File.h"
#include "session/SaveJournal.h"

namespace skinloft {
namespace {

using test::Bytes;

struct Journaled {
  test::TempDir dir;
  std::filesystem::path zqm = dir / "demo.zqm";
  std::filesystem::path journal = JournalPathFor(zqm);
  Bytes before;

  // A file of 300 patterned bytes and a journal of three regions: one in
  // the middle, one that runs past the end, one wholly past it.
  Journaled() {
    for (int k = 0; k < 300; ++k) before.push_back(static_cast<char>(k * 7 + 3));
    test::WriteFileBytes(zqm, before);
    const std::vector<JournalRegion> regions = {{40, 100}, {250, 200}, {1000, 64}};
    CFile file(zqm, CFile::modeRead);
    CFile out(journal, CFile::modeCreate | CFile::modeWrite);
    WriteJournal(file, regions, out);
  }

  // The journal with the file length it records changed and its
  // checksum made again.
  Bytes Recording(std::uint32_t length) const {
    Bytes edited = test::ReadFileBytes(journal);
    edited.replace(24, 4, test::ByteBuilder().U32(length).bytes());
    return test::WithItsCrc32(std::move(edited));
  }

  JournalState State() {
    CFile file(zqm, CFile::modeRead);
    CFile in(journal, CFile::modeRead);
    return ReadJournalState(in, file.GetStatus());
  }
};

TEST(SaveJournal, IsNamedAfterItsFileBesideIt) {
  EXPECT_EQ(JournalPathFor("/models/demo.zqm"), std::filesystem::path("/models/demo.zqm-journal"));
#ifndef _WIN32  // names in bytes of UTF-8
  // A name with no room left for "-journal": its start, a hash of the whole,
  // never a character cut in two; two such names get two journals.
  const std::string start(229, 'a');
  const std::string accented = "\xC3\xA9";  // é, two bytes: the 230th and 231st
  const auto journal = JournalPathFor("/models/" + start + accented + std::string(20, 'b') + ".zqm").filename().string();
  EXPECT_EQ(journal.size(), 229u + 1 + 16 + 8);
  EXPECT_TRUE(journal.starts_with(start + "~"));
  EXPECT_TRUE(journal.ends_with("-journal"));
  EXPECT_NE(JournalPathFor("/models/" + start + accented + std::string(20, 'c') + ".zqm").filename().string(),
            journal);
#else
  // Names in UTF-16 units: a character beyond U+FFFF, two units, is not
  // cut in two; and the whole path stays short of MAX_PATH.
  const std::wstring start(229, L'a');
  const std::wstring beyond = L"\U0001F600";  // units 230 and 231 of the name
  const std::wstring journal =
      JournalPathFor(L"C:\\" + start + beyond + std::wstring(20, L'b') + L".zqm").filename().wstring();
  EXPECT_EQ(journal.size(), 229u + 1 + 16 + 8);
  EXPECT_TRUE(journal.starts_with(start + L"~"));
  const std::wstring folder = L"C:\\" + std::wstring(200, L'f');
  const std::filesystem::path deep = JournalPathFor(folder + L"\\" + std::wstring(100, L'n') + L".zqm");
  EXPECT_EQ(deep.wstring().size(), std::size_t{MAX_PATH} - 1);
  EXPECT_TRUE(deep.filename().wstring().ends_with(L"-journal"));
#endif
}

// A save through a link and an open by the file's own name find one journal.
TEST(SaveJournal, LiesBesideTheFileALinkLeadsTo) {
  Journaled j;
  std::error_code error;
  std::filesystem::create_directory(j.dir / "links");
  std::filesystem::create_symlink(j.zqm, j.dir / "links" / "game.zqm", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  EXPECT_EQ(JournalPathFor(j.dir / "links" / "game.zqm"), JournalPathFor(j.zqm));
  EXPECT_EQ(JournalPathFor(j.zqm).parent_path(), std::filesystem::canonical(j.dir.path()));
}

// The rows written, the file grown past its end: the journal undoes it all.
TEST(SaveJournal, PlayedBackPutsTheFileBackExactly) {
  Journaled j;
  {
    CFile file(j.zqm, CFile::modeReadWrite);
    const Bytes row(100, 'N');
    for (const std::uint64_t offset : {40u, 250u, 1000u}) {
      file.Seek(static_cast<std::int64_t>(offset), CFile::begin);
      file.Write(row.data(), row.size());
    }
  }
  ASSERT_EQ(j.State(), JournalState::complete);
  CFile file(j.zqm, CFile::modeReadWrite);
  CFile in(j.journal, CFile::modeRead);
  PlayBackJournal(in, file);
  file.Close();
  EXPECT_TRUE(test::ReadFileBytes(j.zqm) == j.before);
}

// Cut at every length, or with any one byte changed, a journal is never
// whole: it is not played back.
TEST(SaveJournal, CutShortOrDamagedAnywhereIsNeverWhole) {
  Journaled j;
  const Bytes whole = test::ReadFileBytes(j.journal);
  for (std::size_t length = 0; length < whole.size(); ++length) {
    test::WriteFileBytes(j.journal, whole.substr(0, length));
    EXPECT_EQ(j.State(), JournalState::incomplete) << "cut at " << length;
  }
  for (std::size_t at = 0; at < whole.size(); ++at) {
    Bytes damaged = whole;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    test::WriteFileBytes(j.journal, damaged);
    EXPECT_NE(j.State(), JournalState::complete) << "byte " << at;
  }
  test::WriteFileBytes(j.journal, whole + "x");
  EXPECT_EQ(j.State(), JournalState::incomplete) << "a byte more";
}

// A journal whose checksum is right but whose region reaches past the
// length it says the file had was not written by a save: taken as whole,
// it would write past the file's old end.
TEST(SaveJournal, ARegionPastTheRecordedLengthIsNeverWhole) {
  Journaled j;
  ASSERT_EQ(test::LoadLE32At(test::ReadFileBytes(j.journal), 24), 300u);  // the length it records
  const Bytes shorter = j.Recording(200);
  const Bytes same = j.Recording(300);
  test::WriteFileBytes(j.journal, shorter);
  EXPECT_EQ(j.State(), JournalState::incomplete);
  test::WriteFileBytes(j.journal, same);
  EXPECT_EQ(j.State(), JournalState::complete);  // the hand-made checksum is zlib's
}

// A save never shortens the file: a whole journal that records a longer
// file than there is now is of the file before another program cut it. It
// is not played back, so the file is never grown to the recorded length,
// nor written.
TEST(SaveJournal, ALongerRecordedLengthIsNotPlayedBack) {
  Journaled j;
  test::WriteFileBytes(j.journal, j.Recording(4096));
  EXPECT_EQ(j.State(), JournalState::fileCutSince);
  Bytes written = j.before;
  written.replace(40, 100, Bytes(100, 'x'));
  test::WriteFileBytes(j.zqm, written);
  CFile file(j.zqm, CFile::modeReadWrite);
  CFile in(j.journal, CFile::modeRead);
  EXPECT_THROW(PlayBackJournal(in, file), CFileException);
  file.Close();
  EXPECT_TRUE(test::ReadFileBytes(j.zqm) == written);
}

// A copy of the file in the journal's place is another file: its journal
// is not played into it.
TEST(SaveJournal, OfAnotherFileIsToldApart) {
  Journaled j;
  std::filesystem::rename(j.zqm, j.dir / "moved.zqm");
  test::WriteFileBytes(j.zqm, j.before);
  EXPECT_EQ(j.State(), JournalState::otherFile);
}

}  // namespace
}  // namespace skinloft
