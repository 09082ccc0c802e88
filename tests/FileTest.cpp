// The file object's contract: short reads, seeks, modes, exclusive use and
// the failures' causes and texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "File.h"
#include "TestSupport.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::CatchFileException;
using test::TempDir;

TEST(File, ShortReadAtTheEndKeepsTheRestOfTheBuffer) {
  TempDir dir;
  test::WriteFileBytes(dir / "three", "abc");
  CFile file(dir / "three", CFile::modeRead);

  char buffer[8];
  // The marker bytes show how far Read wrote: 3 of the 8 bytes exist, so the last 5 stay '#'.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abc#####");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(File, SeeksPastTheEndReadNothingAndWritesThereExtendTheFile) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "xy");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    EXPECT_EQ(file.Seek(10, CFile::begin), 10u);
    char byte = '#';
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(byte, '#');
    // The empty read left the position at 10, so the steps lead to 6 and then 8. The single byte
    // written there makes the length 9 and leaves bytes 2 to 7 as a gap of zeros.
    EXPECT_EQ(file.Seek(-4, CFile::current), 6u);
    EXPECT_EQ(file.Seek(2, CFile::current), 8u);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 9u);
    file.Close();
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), Bytes("xy\0\0\0\0\0\0z", 9));
}

TEST(File, SetLengthCutsOrExtendsWithZerosAndKeepsThePosition) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcdef");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    EXPECT_EQ(file.Seek(5, CFile::begin), 5u);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_EQ(file.GetPosition(), 5u);
    // Growing again must not bring back the c and d that were cut: bytes 2 and 3 have to read as
    // zeros. The position stays at 5 through both calls, past the end each time.
    file.SetLength(4);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Close();
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), Bytes("ab\0\0", 4));
}

TEST(File, SeekBeforeTheStartFailsWithBadSeekNamingTheFullPath) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcd");
  // The file is opened by a path relative to the current folder, yet a failed seek must name the
  // full one, so an open file has to know its resolved path.
  const auto relative = std::filesystem::relative(dir / "f");
  CFile file(relative, CFile::modeRead);
  file.Seek(2, CFile::begin);

  // Both offsets aim at -1: 0 - 1 from the start and 2 - 3 from the position set above. The second
  // row counts on the first refusal having left the position at 2.
  for (const auto& [offset, from] : {std::pair{-1, CFile::begin}, std::pair{-3, CFile::current}}) {
    const CFileException error = CatchFileException([&] { file.Seek(offset, from); });
    EXPECT_EQ(error.m_cause, CFileException::badSeek);
    EXPECT_EQ(error.m_strFileName, dir / "f");
    EXPECT_EQ(error.Text(), "Seek failed on " + (dir / "f").string());
  }
  EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(File, OpeningWithoutCreateNeedsAnExistingFileAndNamesThePathAsPassed) {
  TempDir dir;
  for (unsigned mode : {unsigned{CFile::modeRead}, unsigned{CFile::modeWrite}, unsigned{CFile::modeReadWrite}}) {
    const auto missing = dir / "missing.zqm";
    const CFileException error = CatchFileException([&] { CFile file(missing, mode); });
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound) << mode;
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.Text(), missing.string() + " was not found.");
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
  // An open that fails keeps the relative path as the caller wrote it, without the current folder
  // in front. A missing folder gives the same text as a missing file.
  const CFileException relative =
      CatchFileException([] { CFile file("no/such/dir/x.bmp", CFile::modeRead); });
  EXPECT_EQ(relative.Text(), "no/such/dir/x.bmp was not found.");
}

TEST(File, WriteModeKeepsTheContentAndCreateModeEmptiesIt) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcdef");
  {
    // Without modeCreate the old bytes stay and writing starts at 0, so XY covers only ab.
    CFile file(dir / "f", CFile::modeWrite);
    file.Write("XY", 2);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "XYcdef");
  {
    CFile file(dir / "f", CFile::modeCreate | CFile::modeWrite);
    file.Write("Q", 1);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "Q");
  {
    CFile file(dir / "new", CFile::modeCreate | CFile::modeWrite);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "new"), "");
}

TEST(File, AFileHeldByAnotherFileObjectCannotBeOpenedNorEmptied) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "keep me");
  {
    CFile holder(dir / "held", CFile::modeRead);
    for (unsigned mode : {unsigned{CFile::modeRead}, unsigned{CFile::modeReadWrite},
                          unsigned{CFile::modeCreate | CFile::modeWrite}}) {
      const CFileException error = CatchFileException([&] { CFile second(dir / "held", mode); });
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << mode;
      EXPECT_EQ(error.Text(),
                "A sharing violation occurred while accessing " + (dir / "held").string() + ".");
    }
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "held"), "keep me");
  CFile again(dir / "held", CFile::modeRead);  // free once the holder closed it
}

TEST(File, AFileHeldByAnotherProcessCannotBeOpened) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "data");
  // Two pipes order the two processes: the child reports on ready once it holds the file, and this
  // side answers on release when the child may let go. They are made before the child starts so
  // that both sides have them.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // The write comes after the open, so a byte in ready proves the hold exists. The read then
  // blocks and keeps the holder alive until the other side is done.
  const auto holderBody = [&] {
    CFile holder(dir / "held", CFile::modeRead);
    char byte = 0;
    (void)!::write(ready[1], "r", 1);
    (void)!::read(release[0], &byte, 1);
    return 0;
  };
  // RunInChild returns with the child's exit code, so it waits on a thread of its own while this
  // thread tries the open.
  std::thread holder([&] { EXPECT_EQ(test::RunInChild(holderBody), 0); });
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);

  const CFileException error =
      CatchFileException([&] { CFile file(dir / "held", CFile::modeReadWrite); });
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);

  ASSERT_EQ(::write(release[1], "g", 1), 1);
  // The join returns after the child has ended, and with it the hold; without the join the open
  // below could still meet the lock.
  holder.join();
  CFile file(dir / "held", CFile::modeReadWrite);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(File, AReadOnlyFileOpenedForWritingIsAccessDeniedEvenWhenRootStartedUs) {
  TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_exec |
                                               std::filesystem::perms::group_exec);
  test::WriteFileBytes(dir / "ro", "data");
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  // Privileges are dropped in a child so that the other tests keep theirs. Assertions there would
  // not reach this process, so the exit code tells the failed step: 10 for the privileges, 11 for
  // an open that succeeded, 12 for the cause, 13 for the text.
  const int status = test::RunInChild([&] {
    if (!test::DropRootPrivileges()) return 10;
    CFile readable(dir / "ro", CFile::modeRead);  // the folder is reachable
    readable.Close();
    for (unsigned mode : {unsigned{CFile::modeWrite}, unsigned{CFile::modeReadWrite}}) {
      try {
        CFile file(dir / "ro", mode);
        return 11;
      } catch (const CFileException& error) {
        if (error.m_cause != CFileException::accessDenied) return 12;
        if (error.Text() != "Access to " + (dir / "ro").string() + " was denied.") return 13;
      }
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(test::ReadFileBytes(dir / "ro"), "data");
}

TEST(File, AFolderIsNoFile) {
  TempDir dir;
  const CFileException error = CatchFileException([&] { CFile file(dir.path(), CFile::modeRead); });
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(File, CreatingADeviceWritesToItWithoutCuttingIt) {
  // On Linux, ftruncate on this device fails with EINVAL, so an open that cut it like a regular
  // file would throw here.
  CFile file("/dev/null", CFile::modeCreate | CFile::modeWrite);
  file.Write("abc", 3);
  file.Close();
}

TEST(File, AWriteTheDiskRefusesIsDiskFull) {
  CFile file("/dev/full", CFile::modeWrite);
  const CFileException error = CatchFileException([&] { file.Write("abc", 3); });
  EXPECT_EQ(error.m_cause, CFileException::diskFull);
  EXPECT_EQ(error.Text(), "Disk full while accessing /dev/full.");
}

TEST(File, ClosingTwiceIsHarmlessAndAClosedFileCannotBeRead) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "a");
  CFile file(dir / "f", CFile::modeRead);
  file.Close();
  file.Close();
  char byte;
  EXPECT_EQ(CatchFileException([&] { file.Read(&byte, 1); }).m_cause, CFileException::invalidFile);
}

TEST(FileException, TextFillsEveryNameMarkerAndIsCutTo511Bytes) {
  EXPECT_EQ(CFileException(CFileException::genericException, 0, "a.zqm").Text(),
            "An unknown error occurred while accessing a.zqm.");
  EXPECT_EQ(CFileException(CFileException::fileNotFound, 0, {}).Text(),
            "an unnamed file was not found.");
  EXPECT_EQ(CFileException(CFileException::none, 0, "x").Text(), "No error occurred.");
  EXPECT_EQ(CFileException(CFileException::endOfFile, 0, "%1").Text(),
            "An attempt was made to access %1 past its end.");

  const std::string longName(600, 'n');
  const CFileException error(CFileException::accessDenied, EACCES, longName);
  EXPECT_EQ(error.Text().size(), CFileException::kMaxTextBytes);
  // The expected text is the 10 bytes of "Access to " and the first 501 of the name's 600, which
  // leaves no room for the words after the name.
  EXPECT_EQ(error.Text(), ("Access to " + longName).substr(0, 511));
  EXPECT_STREQ(error.what(), error.Text().c_str());
}

TEST(FileException, SystemErrorsMapToTheirCauses) {
  // The mapping is called directly, since errors such as EIO or EMFILE are hard to provoke with a
  // real file. EXDEV stands for an error without a cause of its own and falls to genericException;
  // a full disk, a used-up quota and a file too large all become diskFull.
  const std::pair<int, CFileException::Cause> table[] = {
      {ENOENT, CFileException::fileNotFound},      {ENOTDIR, CFileException::badPath},
      {ENAMETOOLONG, CFileException::badPath},     {EMFILE, CFileException::tooManyOpenFiles},
      {ENFILE, CFileException::tooManyOpenFiles},  {EACCES, CFileException::accessDenied},
      {EPERM, CFileException::accessDenied},       {EROFS, CFileException::accessDenied},
      {EISDIR, CFileException::accessDenied},      {EBADF, CFileException::invalidFile},
      {EIO, CFileException::hardIO},               {EWOULDBLOCK, CFileException::sharingViolation},
      {ENOSPC, CFileException::diskFull},          {EDQUOT, CFileException::diskFull},
      {EFBIG, CFileException::diskFull},           {EXDEV, CFileException::genericException},
  };
  for (const auto& [error, cause] : table) EXPECT_EQ(CauseFromOsError(error), cause) << error;
}

}  // namespace
}  // namespace skinloft
