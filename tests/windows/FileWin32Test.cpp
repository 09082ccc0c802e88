// The file object on Windows, beyond the contract every platform keeps
// (FileContractTest.cpp): the read-only attribute, names outside the ANSI
// code page, links, and the causes of the system's own refusals, each
// provoked through a real call.
#include <windows.h>

#include <gtest/gtest.h>

#include "FileFailure.h"
#include "Files.h"
#include "ReadOnlyFile.h"
#include "file/File.h"

namespace skinloft {
namespace {

using test::CatchFileException;
using test::TempDir;

TEST(FileWin32, AReadOnlyFileOpenedForWritingIsAccessDenied) {
  TempDir dir;
  test::WriteFileBytes(dir / "ro", "data");
  ASSERT_TRUE(::SetFileAttributesW((dir / "ro").c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine keeps the attribute as Unix write bits, which root ignores.
  const HANDLE probe = ::CreateFileW((dir / "ro").c_str(), GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    GTEST_SKIP() << "this system lets this user write read-only files (Wine run by root)";
  }
  CFile readable(dir / "ro", CFile::modeRead);
  readable.Close();
  for (unsigned mode : {unsigned{CFile::modeWrite}, unsigned{CFile::modeReadWrite},
                        unsigned{CFile::modeCreate | CFile::modeWrite}}) {
    const CFileException error = CatchFileException([&] { CFile file(dir / "ro", mode); });
    EXPECT_EQ(error.m_cause, CFileException::accessDenied) << mode;
    EXPECT_EQ(error.m_lOsError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(error.Text(), "Access to " + (dir / "ro").string() + " was denied.");
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "ro"), "data");
}

TEST(FileWin32, NamesOutsideTheAnsiCodePageAreOpenedAndNamedInUtf8) {
  TempDir dir;
  const std::filesystem::path name = dir.path() / std::filesystem::path(u8"текстура-紋理.zqm");
  {
    CFile file(name, CFile::modeCreate | CFile::modeWrite);
    file.Write("ok", 2);
  }
  EXPECT_EQ(test::ReadFileBytes(name), "ok");
  CFile holder(name, CFile::modeRead);
  const CFileException error = CatchFileException([&] { CFile file(name, CFile::modeRead); });
  const std::u8string utf8 = name.u8string();
  EXPECT_EQ(error.Text(), "A sharing violation occurred while accessing " +
                              std::string(utf8.begin(), utf8.end()) + ".");
}

TEST(FileWin32, NoFollowRefusesALinkAndLeavesItsTargetAlone) {
  TempDir dir;
  test::WriteFileBytes(dir / "precious", "keep");
  if (!::CreateSymbolicLinkW((dir / "link.bmp").c_str(), (dir / "precious").c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "this system makes no symbolic link here (error " << ::GetLastError() << ")";
  }
  // Wine's CreateSymbolicLinkW says it made a link and makes none.
  const DWORD attributes = ::GetFileAttributesW((dir / "link.bmp").c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system made no symbolic link that shows as one";
  }
  for (unsigned mode : {unsigned{CFile::modeRead | CFile::modeNoFollow},
                        unsigned{CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow}}) {
    const CFileException error = CatchFileException([&] { CFile file(dir / "link.bmp", mode); });
    EXPECT_EQ(error.m_cause, CFileException::badPath) << mode;
    EXPECT_EQ(error.m_lOsError, ERROR_CANT_RESOLVE_FILENAME);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "precious"), "keep");
  CFile followed(dir / "link.bmp", CFile::modeRead);
  char bytes[4];
  EXPECT_EQ(followed.Read(bytes, sizeof bytes), 4u);
  EXPECT_EQ(std::string(bytes, sizeof bytes), "keep");
}

// What the system says, through real calls, and the cause each becomes.
TEST(FileWin32, TheSystemsRefusalsBecomeTheirCauses) {
  TempDir dir;
  test::WriteFileBytes(dir / "file", "a");
  struct Case {
    const char* title;
    std::filesystem::path path;
    DWORD osError;
    CFileException::Cause cause;
  };
  const Case cases[] = {
      {"a missing file", dir / "missing", ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      // Windows tells a missing folder from a missing file; to the user
      // both are missing, as on POSIX.
      {"a missing folder", dir / "no" / "such" / "x.bmp", ERROR_PATH_NOT_FOUND, CFileException::fileNotFound},
      // A missing folder in a path Windows opens only as a \\?\ path: the
      // length is the fault, whether the folder is there or not.
      {"a path too long", dir / std::string(150, 'n') / std::string(150, 'n') / "x.bmp",
       ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
      {"a name Windows does not take", dir / "a?b", ERROR_INVALID_NAME, CFileException::badPath},
      {"a folder", dir.path(), ERROR_ACCESS_DENIED, CFileException::accessDenied},
  };
  for (const Case& c : cases) {
    const CFileException error = CatchFileException([&] { CFile file(c.path, CFile::modeRead); });
    EXPECT_EQ(error.m_lOsError, static_cast<long>(c.osError)) << c.title;
    EXPECT_EQ(error.m_cause, c.cause) << c.title;
  }
  CFile held(dir / "file", CFile::modeRead);
  const CFileException refused = CatchFileException([&] { CFile file(dir / "file", CFile::modeRead); });
  EXPECT_EQ(refused.m_lOsError, static_cast<long>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(refused.m_cause, CFileException::sharingViolation);
  const CFileException seek = CatchFileException([&] { held.Seek(-1, CFile::begin); });
  EXPECT_EQ(seek.m_lOsError, static_cast<long>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(seek.m_cause, CFileException::badSeek);
}

}  // namespace
}  // namespace skinloft
