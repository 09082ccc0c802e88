// The file object's contract, the same on every platform: short reads,
// 64-bit seeks, modes, exclusive use against this process and others, the
// status that tells one state of a file from another, and the failures'
// causes and texts. Built into the POSIX and the Windows test programs; what
// only one platform has is in FilePosixTest.cpp and windows/FileWin32Test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <utility>

#include "FileFailure.h"
#include "FileHolder.h"
#include "Files.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::CatchFileException;
using test::TempDir;

// The last two modes carry modeCreate, so the tests that loop over this list also cover opens that
// would empty a file if they got through.
constexpr unsigned kEveryOpenMode[] = {
    CFile::modeRead, CFile::modeWrite, CFile::modeReadWrite, CFile::modeCreate | CFile::modeWrite,
    CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow};

#ifdef _WIN32
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif

TEST(File, ShortReadAtTheEndKeepsTheRestOfTheBuffer) {
  TempDir dir;
  test::WriteFileBytes(dir / "three", "abc");
  CFile file(dir / "three", CFile::modeRead);

  char buffer[8];
  // The filler makes a stray store visible: after the 3 bytes of "abc" the other five must still
  // be '#'.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abc#####");
  // At the end a read returns 0 instead of throwing, and leaves both the buffer and the position,
  // still 3, as they were.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abc#####");
  EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(File, SeeksPastTheEndReadNothingAndWritesThereExtendTheFile) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "xy");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    // A position past the end is valid: 10 in a file of 2 bytes. The read there returns 0 and does
    // not move the position, so the relative seeks that follow give 10 - 4 = 6 and 6 + 2 = 8.
    EXPECT_EQ(file.Seek(10, CFile::begin), 10u);
    char byte = '#';
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(byte, '#');
    EXPECT_EQ(file.Seek(-4, CFile::current), 6u);
    EXPECT_EQ(file.Seek(2, CFile::current), 8u);
    // One byte written at 8 makes the length 9 and opens a gap over bytes 2 to 7. The seek to one
    // byte before the end then lands on 9 - 1 = 8, the byte just written.
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 9u);
    EXPECT_EQ(file.Seek(-1, CFile::end), 8u);
    EXPECT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'z');
    file.Flush();
    file.Close();
  }
  // The explicit count of 9 is needed: built from the literal alone, the string would stop at the
  // first zero, after "xy".
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), Bytes("xy\0\0\0\0\0\0z", 9));
}

TEST(File, SeeksAre64Bit) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcd");
  CFile file(dir / "f", CFile::modeRead);
  // The value is 5368709123. Cut to 32 bits it would become 1073741827, so a narrowed offset or
  // result shows up in the comparisons below.
  constexpr std::uint64_t kFarAway = (std::uint64_t{5} << 30) + 3;  // past every 32-bit count
  EXPECT_EQ(file.Seek(static_cast<std::int64_t>(kFarAway), CFile::begin), kFarAway);
  EXPECT_EQ(file.GetPosition(), kFarAway);
  char byte = '#';
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(byte, '#');
  // The empty read left the position alone, so going back by kFarAway - 1 in a single step arrives
  // at 1. This tries a large negative offset as well as a large positive one.
  EXPECT_EQ(file.Seek(-static_cast<std::int64_t>(kFarAway) + 1, CFile::current), 1u);
  EXPECT_EQ(file.GetLength(), 4u);
}

// Extending is the platforms' own: POSIX fills with zeros, Windows leaves
// the added bytes undefined.
TEST(File, SetLengthCutsTheFileAndKeepsThePosition) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcdef");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    // The position is put past the coming cut on purpose: with the length down to 2 it must still
    // read 5, neither pulled back to the new end nor reset to 0.
    EXPECT_EQ(file.Seek(5, CFile::begin), 5u);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Close();
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "ab");
}

TEST(File, SeekBeforeTheStartFailsWithBadSeekNamingTheFullPath) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcd");
  // The relative name "f" resolves only while this folder is the current one. The file object must
  // report the full path, and the failures below must name that path too, not the "f" it was
  // opened with.
  test::CurrentFolder inside(dir.path());
  CFile file("f", CFile::modeRead);
  EXPECT_EQ(file.GetFilePath(), dir / "f");
  file.Seek(2, CFile::begin);

  // The position is 2 and the length 4, so -3 from the position and -5 from the end both arrive at
  // -1, the nearest target that is not allowed. The smallest 64-bit offset tries the far extreme,
  // where negating the offset would overflow.
  const std::pair<std::int64_t, CFile::SeekPosition> beforeTheStart[] = {
      {-1, CFile::begin},
      {-3, CFile::current},
      {-5, CFile::end},
      {std::numeric_limits<std::int64_t>::min(), CFile::current},
      {std::numeric_limits<std::int64_t>::min(), CFile::end},
  };
  // Nothing seeks back to 2 between the cases, so the ones relative to the position also count on
  // a failed seek not moving it.
  for (const auto& [offset, from] : beforeTheStart) {
    const CFileException error = CatchFileException([&] { file.Seek(offset, from); });
    EXPECT_EQ(error.m_cause, CFileException::badSeek) << offset << ' ' << from;
    EXPECT_EQ(error.m_strFileName, dir / "f");
    EXPECT_EQ(error.Text(), "Seek failed on " + (dir / "f").string());
  }
  // A position no 64-bit count can hold is refused too, not wrapped.
  const CFileException tooFar = CatchFileException(
      [&] { file.Seek(std::numeric_limits<std::int64_t>::max(), CFile::current); });
  EXPECT_EQ(tooFar.m_cause, CFileException::badSeek);
  // 2 plus the largest signed 64-bit offset leaves the signed range. The position is still 2 after
  // this and the five refusals before it.
  EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(File, OpeningWithoutCreateNeedsAnExistingFileAndNamesThePathAsPassed) {
  TempDir dir;
  const auto missing = dir / "missing.zqm";
  for (unsigned mode : {unsigned{CFile::modeRead}, unsigned{CFile::modeWrite}, unsigned{CFile::modeReadWrite}}) {
    const CFileException error = CatchFileException([&] { CFile file(missing, mode); });
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound) << mode;
    EXPECT_EQ(error.Text(), missing.string() + " was not found.");
    // Checked after each mode, since the two that can write must not leave a new empty file behind
    // when they fail.
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
}

TEST(File, WriteModeKeepsTheContentAndCreateModeEmptiesIt) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcdef");
  {
    // Writing starts at position 0 and replaces bytes in place: "XY" goes over "ab", and "cdef"
    // stays.
    CFile file(dir / "f", CFile::modeWrite);
    file.Write("XY", 2);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "XYcdef");
  {
    CFile file(dir / "f", CFile::modeCreate | CFile::modeWrite);
    // The length is already 0 before the first write, so it is the opening that empties the file.
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("Q", 1);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "Q");
  {
    // Opening and closing with no write is enough to empty the file, and modeNoFollow changes
    // nothing about that for a plain file.
    CFile file(dir / "f", CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "");
  {
    CFile file(dir / "new", CFile::modeCreate | CFile::modeWrite);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "new"), "");
}

// A device has no length to cut: creating it must not try to.
TEST(File, CreatingADeviceWritesToItWithoutCuttingIt) {
  CFile file(kNullDevice, CFile::modeCreate | CFile::modeWrite);
  file.Write("abc", 3);
  // The device took three bytes but stores none, so the length stays 0.
  EXPECT_EQ(file.GetLength(), 0u);
  file.Close();
}

// Every way of opening a file that another holds is refused as a sharing
// violation.
void ExpectEveryOpenRefusedAsHeld(const std::filesystem::path& path) {
  for (unsigned mode : kEveryOpenMode) {
    const CFileException error = CatchFileException([&] { CFile file(path, mode); });
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << mode;
    EXPECT_EQ(error.Text(), "A sharing violation occurred while accessing " + path.string() + ".");
  }
}

TEST(File, AFileHeldByAnotherFileObjectCannotBeOpenedNorEmptied) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "keep me");
  {
    // The holder only reads, yet a second reader is refused as well: the hold does not depend on
    // either side's mode.
    CFile holder(dir / "held", CFile::modeRead);
    ExpectEveryOpenRefusedAsHeld(dir / "held");
  }
  // The refused opens included those with modeCreate. The content is still there, so the refusal
  // has to come before the file is emptied.
  EXPECT_EQ(test::ReadFileBytes(dir / "held"), "keep me");
  CFile again(dir / "held", CFile::modeRead);  // free once the holder closed it
}

TEST(File, AFileHeldByAnotherProcessCannotBeOpenedNorEmptied) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "data");
  {
    test::FileHolder holder(dir / "held");
    ExpectEveryOpenRefusedAsHeld(dir / "held");
    // The release must come before the read-write open at the end of the test, which would
    // otherwise be refused like the ones above.
    EXPECT_EQ(holder.Release(), 0u);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "held"), "data");
  CFile file(dir / "held", CFile::modeReadWrite);
}

TEST(File, AFileHeldHereCannotBeOpenedByAnotherProcess) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "data");
  CFile holder(dir / "held", CFile::modeRead);
  // The same rule seen from the other side: a file object here that only reads must be enough to
  // make the holder's process fail, which arrives as the constructor's exception.
  EXPECT_THROW(test::FileHolder second(dir / "held"), std::runtime_error);
}

TEST(File, AFolderIsNoFile) {
  TempDir dir;
  // A folder is refused even for reading. The modes with modeCreate must not replace it, which the
  // last check confirms.
  for (unsigned mode : kEveryOpenMode) {
    const CFileException error = CatchFileException([&] { CFile file(dir.path(), mode); });
    EXPECT_EQ(error.m_cause, CFileException::accessDenied) << mode;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST(File, ClosingTwiceIsHarmlessAndAClosedFileCannotBeUsed) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "a");
  CFile file(dir / "f", CFile::modeRead);
  file.Close();
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  char byte;
  // The byte can stay uninitialised, because a closed file must throw before anything is stored in
  // it.
  EXPECT_EQ(CatchFileException([&] { file.Read(&byte, 1); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.Write("a", 1); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.GetLength(); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.GetPosition(); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.Flush(); }).m_cause, CFileException::invalidFile);
}

TEST(File, ReopeningClosesTheFileHeldBefore) {
  TempDir dir;
  test::WriteFileBytes(dir / "a", "a");
  test::WriteFileBytes(dir / "b", "b");
  CFile file(dir / "a", CFile::modeRead);
  file.Open(dir / "b", CFile::modeRead);
  // This open succeeds only if Open let go of "a" first; a file still held would be refused as a
  // sharing violation.
  CFile other(dir / "a", CFile::modeReadWrite);  // no longer held
  char byte = 0;
  EXPECT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'b');
}

// The status changes with a write, a change of length or another file in
// the same place, and with nothing else.
TEST(File, TheStatusTellsAFileChangedOrReplacedFromOneLeftAlone) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcd");
  // The temporary file object is destroyed when the return expression ends, so its exclusive hold
  // is gone before the next open of the same path.
  const auto statusOf = [](const std::filesystem::path& path) { return CFile(path, CFile::modeRead).GetStatus(); };
  const CFileStatus first = statusOf(dir / "f");
  EXPECT_EQ(first.m_size, 4u);
  EXPECT_EQ(statusOf(dir / "f"), first);  // reading changes nothing
  { CFile(dir / "f", CFile::modeReadWrite).GetStatus(); }
  EXPECT_EQ(statusOf(dir / "f"), first);

  // Computed from the time before the write, so it lies two seconds after the one in the first
  // status, however coarse the clock.
  const auto later = std::filesystem::last_write_time(dir / "f") + std::chrono::seconds(2);
  {
    CFile file(dir / "f", CFile::modeWrite);
    // One byte over another keeps the length at 4, so the size cannot give this change away.
    file.Write("x", 1);
  }
  std::filesystem::last_write_time(dir / "f", later);  // a clock too coarse to tell them apart
  const CFileStatus written = statusOf(dir / "f");
  EXPECT_NE(written, first);
  EXPECT_EQ(written.m_size, 4u);

  // This file gets the same size, bytes and time as the written "f" and then takes its name. Only
  // the file's identity is left to tell the two statuses apart.
  test::WriteFileBytes(dir / "g", "xbcd");
  std::filesystem::last_write_time(dir / "g", later);
  std::filesystem::rename(dir / "g", dir / "f");
  const CFileStatus replaced = statusOf(dir / "f");
  EXPECT_EQ(replaced.m_size, written.m_size);
  EXPECT_EQ(replaced.m_mtime, written.m_mtime);
  EXPECT_NE(replaced, written);  // the same bytes and time, another file
}

TEST(File, SameFileIsByIdentityNotSpelling) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "a");
  test::CurrentFolder inside(dir.path());
  EXPECT_TRUE(IsSameFile(dir / "f", "f"));
  EXPECT_TRUE(IsSameFile(dir / "f", dir.path() / "." / "f"));
  EXPECT_FALSE(IsSameFile(dir / "f", dir / "missing"));
  // Equal spelling is not enough: where no file exists there is no identity to compare, and the
  // answer is false, not an exception.
  EXPECT_FALSE(IsSameFile(dir / "missing", dir / "missing"));
  // A further open of this file would be refused, so the comparison has to work without being
  // stopped by the hold.
  CFile held(dir / "f", CFile::modeRead);  // held for exclusive use, still the same file
  EXPECT_TRUE(IsSameFile(held.GetFilePath(), "f"));
}

TEST(FileException, TextFillsEveryNameMarkerAndStaysWithin511Bytes) {
  EXPECT_EQ(CFileException(CFileException::genericException, 0, "a.zqm").Text(),
            "An unknown error occurred while accessing a.zqm.");
  // An empty path is replaced by a phrase, put in as it is, even at the start of the sentence.
  EXPECT_EQ(CFileException(CFileException::fileNotFound, 0, {}).Text(),
            "an unnamed file was not found.");
  EXPECT_EQ(CFileException(CFileException::none, 0, "x").Text(), "No error occurred.");
  // The name is itself the marker. It must appear literally, so text already filled in is not
  // searched for markers again.
  EXPECT_EQ(CFileException(CFileException::endOfFile, 0, "%1").Text(),
            "An attempt was made to access %1 past its end.");
  EXPECT_EQ(CFileException(CFileException::lockViolation, 0, "a.zqm").Text(),
            "A locking violation occurred while accessing a.zqm.");

  // A name too long for the text loses its middle: the cause and the
  // file's own name stay, and no character is cut, whatever its width.
  const std::string folder = "/home/modder/" + std::string(600, 'n');
  // The characters take 1, 2, 3 and 4 bytes in UTF-8. Repeated 600 times, even the narrowest gives
  // a name longer than the whole text may be.
  for (const std::string& character : {std::string("n"), std::string("\xC3\xA9"), std::string("\xE2\x82\xAC"),
                                       std::string("\xF0\x9F\x8E\xA8")}) {
    std::string longName = "/home/modder/";
    for (int k = 0; k < 600; ++k) longName += character;
    longName += "/Textures/demo.zqm";
    const std::string text = CFileException(CFileException::accessDenied, 0, std::filesystem::u8path(longName)).Text();
    EXPECT_LE(text.size(), CFileException::kMaxTextBytes);
    // The lower bound allows for whole characters: where one of 4 bytes does not fit, up to 3
    // bytes stay unused. A text cut much shorter than necessary fails here.
    EXPECT_GE(text.size(), CFileException::kMaxTextBytes - 3);
    EXPECT_TRUE(text.starts_with("Access to /home/modder/")) << text;
    EXPECT_TRUE(text.ends_with("/Textures/demo.zqm was denied.")) << text;
    // A whole character must stand directly on each side of the dots; a leftover part of one would
    // break the match.
    EXPECT_NE(text.find(character + "..." + character), std::string::npos) << text;
  }

  // A note follows the cause's text, whatever its length.
  CFileException noted(CFileException::diskFull, 0, folder + "/demo.zqm");
  noted.SetNote("Nothing was saved.");
  EXPECT_TRUE(noted.Text().ends_with("/demo.zqm.\n\nNothing was saved.")) << noted.Text();
  // The note is set after construction, so what() has to pick it up as well.
  EXPECT_STREQ(noted.what(), noted.Text().c_str());
}

}  // namespace
}  // namespace skinloft
