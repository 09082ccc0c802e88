// The file object on POSIX systems, beyond the contract every platform
// keeps (FileContractTest.cpp): zeros when a file is extended, permissions
// that bind only once root is given up, a device that refuses writes, and
// the causes of the system's own refusals, each provoked through a real call.
#include <gtest/gtest.h>

#include <cerrno>

#include "FileFailure.h"
#include "Files.h"
#include "Processes.h"
#include "ReadOnlyFile.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::CatchFileException;
using test::TempDir;

TEST(FilePosix, SetLengthExtendsWithZeros) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "ab");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    file.SetLength(4);
    // Changing the length does not move the position, which is still at the start as opened.
    EXPECT_EQ(file.GetPosition(), 0u);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), Bytes("ab\0\0", 4));
}

// Positions and lengths past 4 GiB, whose low 32 bits point into the
// file's first bytes, in a sparse file that costs no disk (Windows would write the gap).
TEST(FilePosix, ReadsWritesAndLengthsPastFourGiB) {
  // The low 32 bits of this position are 1. A seek cut to 32 bits would put "far" at byte 1 and
  // turn "near" into "nfar", which the last read of the test would catch.
  constexpr std::uint64_t kFar = (std::uint64_t{4} << 30) + 1;
  TempDir dir;
  test::WriteFileBytes(dir / "f", "near");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    // The length set here ends one byte short of what is written next: 3 bytes at kFar take it to
    // kFar + 3. The second SetLength cuts the 'r' off again, leaving "fa" as the last two bytes.
    file.SetLength(kFar + 2);
    EXPECT_EQ(file.GetLength(), kFar + 2);
    EXPECT_EQ(file.Seek(static_cast<std::int64_t>(kFar), CFile::begin), kFar);
    file.Write("far", 3);
    EXPECT_EQ(file.GetPosition(), kFar + 3);
    EXPECT_EQ(file.GetStatus().m_size, kFar + 3);
    file.SetLength(kFar + 2);
    file.Close();
  }
  CFile file(dir / "f", CFile::modeRead);
  EXPECT_EQ(file.GetLength(), kFar + 2);
  char bytes[4] = {};
  EXPECT_EQ(file.Seek(-2, CFile::end), kFar);
  // Four bytes are asked for and two are left before the end, so this is also a short read past 4
  // GiB.
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 2u);
  EXPECT_EQ(std::string(bytes, 2), "fa");
  file.SeekToBegin();
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 4u);
  EXPECT_EQ(std::string(bytes, 4), "near");
}

TEST(FilePosix, AReadOnlyFileOpenedForWritingIsAccessDeniedOnceRootIsGivenUp) {
  TempDir dir;
  // Execute permission for group and others lets the child pass through the folder once it is no
  // longer root. Without it, opening the file would fail because of the folder, not because of the
  // file's own mode.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_exec |
                                               std::filesystem::perms::group_exec);
  test::WriteFileBytes(dir / "ro", "data");
  std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  // Root is given up in a child so that the test process keeps its rights. The status tells where
  // the child stopped: 10 root not given up, 11 an open that succeeded, 12 a wrong cause or system
  // error, 13 a wrong text, 0 all as expected.
  const int status = test::RunInChild([&] {
    if (!test::DropRootPrivileges()) return 10;
    CFile readable(dir / "ro", CFile::modeRead);  // the folder is reachable
    // Closing it here keeps its exclusive hold out of the refusals checked below.
    readable.Close();
    for (unsigned mode : {unsigned{CFile::modeWrite}, unsigned{CFile::modeReadWrite},
                          unsigned{CFile::modeCreate | CFile::modeWrite}}) {
      try {
        CFile file(dir / "ro", mode);
        return 11;
      } catch (const CFileException& error) {
        if (error.m_cause != CFileException::accessDenied || error.m_lOsError != EACCES) return 12;
        if (error.Text() != "Access to " + (dir / "ro").string() + " was denied.") return 13;
      }
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  // One of the refused modes was modeCreate, so the content also shows that the refusal came
  // before the file was emptied.
  EXPECT_EQ(test::ReadFileBytes(dir / "ro"), "data");
}

TEST(FilePosix, AWriteTheDiskRefusesIsDiskFull) {
  // The device opens normally and fails on writing, so the file is opened outside the lambda and
  // the failure caught can only be the one from Write.
  CFile file("/dev/full", CFile::modeWrite);
  const CFileException error = CatchFileException([&] { file.Write("abc", 3); });
  EXPECT_EQ(error.m_cause, CFileException::diskFull);
  EXPECT_EQ(error.m_lOsError, ENOSPC);
  EXPECT_EQ(error.Text(), "Disk full while accessing /dev/full.");
}

// What the system says, through real calls, and the cause each becomes.
TEST(FilePosix, TheSystemsRefusalsBecomeTheirCauses) {
  TempDir dir;
  test::WriteFileBytes(dir / "file", "a");
  std::filesystem::create_symlink(dir / "file", dir / "link");
  struct Case {
    const char* title;
    std::filesystem::path path;
    unsigned mode;
    int osError;
    CFileException::Cause cause;
  };
  // Two rows need care. The path through "file" gives ENOTDIR, not ENOENT, because a part of it
  // exists but is no folder. And POSIX lets a folder be opened for reading, so the EISDIR expected
  // for modeRead takes more than the open call alone.
  const Case cases[] = {
      {"a missing file", dir / "missing", CFile::modeRead, ENOENT, CFileException::fileNotFound},
      {"a missing folder", dir / "no" / "such" / "x.bmp", CFile::modeRead, ENOENT,
       CFileException::fileNotFound},
      {"a file as a folder", dir / "file" / "x.bmp", CFile::modeRead, ENOTDIR, CFileException::badPath},
      {"a link where none is followed", dir / "link", CFile::modeRead | CFile::modeNoFollow, ELOOP,
       CFileException::badPath},
      {"a name too long", dir / std::string(300, 'n'), CFile::modeRead, ENAMETOOLONG, CFileException::badPath},
      {"a folder", dir.path(), CFile::modeRead, EISDIR, CFileException::accessDenied},
  };
  for (const Case& c : cases) {
    const CFileException error = CatchFileException([&] { CFile file(c.path, c.mode); });
    EXPECT_EQ(error.m_lOsError, c.osError) << c.title;
    EXPECT_EQ(error.m_cause, c.cause) << c.title;
    EXPECT_EQ(error.m_strFileName, c.path) << c.title;
  }
  // Both opens happen in one process, so the lock must belong to the open file and not to the
  // process. Classic fcntl record locks would let the second open through.
  CFile held(dir / "file", CFile::modeRead);
  const CFileException refused = CatchFileException([&] { CFile file(dir / "file", CFile::modeRead); });
  EXPECT_EQ(refused.m_lOsError, EWOULDBLOCK);
  EXPECT_EQ(refused.m_cause, CFileException::sharingViolation);
}

}  // namespace
}  // namespace skinloft
