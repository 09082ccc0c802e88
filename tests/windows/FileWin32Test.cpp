// The file object's contract on Windows: short reads, 64-bit seeks, modes,
// exclusive use through share mode 0, and the causes and texts of the
// system's error codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <utility>

#include "File.h"
#include "TestSupport.h"
#include "WinTestSupport.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::CatchFileException;
using test::TempDir;

// Makes folder the current one while it lives, for tests of relative paths:
// the temporary folder may be on another drive than the current one.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path m_previous;
};

constexpr unsigned kEveryOpenMode[] = {
    CFile::modeRead, CFile::modeWrite, CFile::modeReadWrite, CFile::modeCreate | CFile::modeWrite,
    CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow};

TEST(FileWin32, ShortReadAtTheEndKeepsTheRestOfTheBuffer) {
  TempDir dir;
  test::WriteFileBytes(dir / "three", "abc");
  CFile file(dir / "three", CFile::modeRead);

  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abc#####");
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(std::string(buffer, sizeof buffer), "abc#####");
  EXPECT_EQ(file.GetPosition(), 3u);
}

TEST(FileWin32, SeeksPastTheEndReadNothingAndWritesThereExtendTheFile) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "xy");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    EXPECT_EQ(file.Seek(10, CFile::begin), 10u);
    char byte = '#';
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(byte, '#');
    EXPECT_EQ(file.Seek(-4, CFile::current), 6u);
    EXPECT_EQ(file.Seek(2, CFile::current), 8u);
    file.Write("z", 1);
    EXPECT_EQ(file.GetLength(), 9u);
    EXPECT_EQ(file.Seek(-1, CFile::end), 8u);
    EXPECT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'z');
    file.Flush();
    file.Close();
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), Bytes("xy\0\0\0\0\0\0z", 9));
}

// Extending is not tested: Windows leaves the added bytes undefined.
TEST(FileWin32, SetLengthCutsTheFileAndKeepsThePosition) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcdef");
  {
    CFile file(dir / "f", CFile::modeReadWrite);
    EXPECT_EQ(file.Seek(5, CFile::begin), 5u);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Close();
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "ab");
}

TEST(FileWin32, SeeksAre64Bit) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcd");
  CFile file(dir / "f", CFile::modeRead);
  constexpr std::uint64_t kFarAway = (std::uint64_t{5} << 30) + 3;  // past every 32-bit count
  EXPECT_EQ(file.Seek(static_cast<std::int64_t>(kFarAway), CFile::begin), kFarAway);
  EXPECT_EQ(file.GetPosition(), kFarAway);
  char byte = '#';
  EXPECT_EQ(file.Read(&byte, 1), 0u);
  EXPECT_EQ(byte, '#');
  EXPECT_EQ(file.Seek(-static_cast<std::int64_t>(kFarAway) + 1, CFile::current), 1u);
  EXPECT_EQ(file.GetLength(), 4u);
}

TEST(FileWin32, SeekBeforeTheStartFailsWithBadSeekNamingTheFullPath) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcd");
  CurrentFolder inside(dir.path());
  CFile file("f", CFile::modeRead);
  EXPECT_EQ(file.GetFilePath(), dir / "f");
  file.Seek(2, CFile::begin);

  const std::pair<std::int64_t, CFile::SeekPosition> beforeTheStart[] = {
      {-1, CFile::begin},
      {-3, CFile::current},
      {-5, CFile::end},
      {std::numeric_limits<std::int64_t>::min(), CFile::current},
      {std::numeric_limits<std::int64_t>::min(), CFile::end},
  };
  for (const auto& [offset, from] : beforeTheStart) {
    const CFileException error = CatchFileException([&] { file.Seek(offset, from); });
    EXPECT_EQ(error.m_cause, CFileException::badSeek) << offset << ' ' << from;
    EXPECT_EQ(error.m_lOsError, ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(error.m_strFileName, dir / "f");
    EXPECT_EQ(error.Text(), "Seek failed on " + (dir / "f").string());
  }
  // A position no 64-bit count can hold is refused too, not wrapped.
  const CFileException tooFar = CatchFileException(
      [&] { file.Seek(std::numeric_limits<std::int64_t>::max(), CFile::current); });
  EXPECT_EQ(tooFar.m_cause, CFileException::badSeek);
  EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(FileWin32, OpeningWithoutCreateNeedsAnExistingFileAndNamesThePathAsPassed) {
  TempDir dir;
  const auto missing = dir / "missing.zqm";
  for (unsigned mode : {unsigned{CFile::modeRead}, unsigned{CFile::modeWrite},
                        unsigned{CFile::modeReadWrite}}) {
    const CFileException error = CatchFileException([&] { CFile file(missing, mode); });
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound) << mode;
    EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(error.Text(), missing.string() + " was not found.");
    EXPECT_FALSE(std::filesystem::exists(missing));
  }
  // Windows tells a missing folder from a missing file.
  CurrentFolder inside(dir.path());
  const CFileException relative =
      CatchFileException([] { CFile file("no/such/dir/x.bmp", CFile::modeRead); });
  EXPECT_EQ(relative.m_cause, CFileException::badPath);
  EXPECT_EQ(relative.m_lOsError, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(relative.Text(), "no/such/dir/x.bmp contains an invalid path.");
}

TEST(FileWin32, WriteModeKeepsTheContentAndCreateModeEmptiesIt) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "abcdef");
  {
    CFile file(dir / "f", CFile::modeWrite);
    file.Write("XY", 2);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "XYcdef");
  {
    CFile file(dir / "f", CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("Q", 1);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "Q");
  {
    CFile file(dir / "f", CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "f"), "");
  {
    CFile file(dir / "new", CFile::modeCreate | CFile::modeWrite);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "new"), "");
}

TEST(FileWin32, AFileHeldByAnotherFileObjectCannotBeOpenedNorEmptied) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "keep me");
  {
    CFile holder(dir / "held", CFile::modeRead);
    for (unsigned mode : kEveryOpenMode) {
      const CFileException error = CatchFileException([&] { CFile second(dir / "held", mode); });
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << mode;
      EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
      EXPECT_EQ(error.Text(),
                "A sharing violation occurred while accessing " + (dir / "held").string() + ".");
    }
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "held"), "keep me");
  CFile again(dir / "held", CFile::modeRead);  // free once the holder closed it
}

TEST(FileWin32, AFileHeldByAnotherProcessCannotBeOpenedNorEmptied) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "data");
  {
    test::FileHolderProcess holder(dir / "held");
    for (unsigned mode : kEveryOpenMode) {
      const CFileException error = CatchFileException([&] { CFile file(dir / "held", mode); });
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << mode;
      EXPECT_EQ(error.Text(),
                "A sharing violation occurred while accessing " + (dir / "held").string() + ".");
    }
    EXPECT_EQ(holder.Release(), 0u);
  }
  EXPECT_EQ(test::ReadFileBytes(dir / "held"), "data");
  CFile file(dir / "held", CFile::modeReadWrite);
}

TEST(FileWin32, AFileHeldHereCannotBeOpenedByAnotherProcess) {
  TempDir dir;
  test::WriteFileBytes(dir / "held", "data");
  CFile holder(dir / "held", CFile::modeRead);
  EXPECT_THROW(test::FileHolderProcess second(dir / "held"), std::runtime_error);
}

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

TEST(FileWin32, AFolderIsNoFile) {
  TempDir dir;
  for (unsigned mode : kEveryOpenMode) {
    const CFileException error = CatchFileException([&] { CFile file(dir.path(), mode); });
    EXPECT_EQ(error.m_cause, CFileException::accessDenied) << mode;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST(FileWin32, CreatingADeviceWritesToItWithoutCuttingIt) {
  CFile file("NUL", CFile::modeCreate | CFile::modeWrite);
  file.Write("abc", 3);
  EXPECT_EQ(file.GetLength(), 0u);
  file.Close();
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

TEST(FileWin32, ClosingTwiceIsHarmlessAndAClosedFileCannotBeUsed) {
  TempDir dir;
  test::WriteFileBytes(dir / "f", "a");
  CFile file(dir / "f", CFile::modeRead);
  file.Close();
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  char byte;
  const CFileException error = CatchFileException([&] { file.Read(&byte, 1); });
  EXPECT_EQ(error.m_cause, CFileException::invalidFile);
  EXPECT_EQ(error.m_lOsError, ERROR_INVALID_HANDLE);
  EXPECT_EQ(CatchFileException([&] { file.Write("a", 1); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.GetLength(); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.GetPosition(); }).m_cause, CFileException::invalidFile);
  EXPECT_EQ(CatchFileException([&] { file.Flush(); }).m_cause, CFileException::invalidFile);
}

TEST(FileWin32, ReopeningClosesTheFileHeldBefore) {
  TempDir dir;
  test::WriteFileBytes(dir / "a", "a");
  test::WriteFileBytes(dir / "b", "b");
  CFile file(dir / "a", CFile::modeRead);
  file.Open(dir / "b", CFile::modeRead);
  CFile other(dir / "a", CFile::modeReadWrite);  // no longer held
  char byte = 0;
  EXPECT_EQ(file.Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'b');
}

TEST(FileWin32, SystemErrorsMapToTheirCauses) {
  const std::pair<DWORD, CFileException::Cause> table[] = {
      {NO_ERROR, CFileException::none},
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_INVALID_NAME, CFileException::badPath},
      {ERROR_BAD_PATHNAME, CFileException::badPath},
      {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
      {ERROR_INVALID_DRIVE, CFileException::badPath},
      {ERROR_CANT_RESOLVE_FILENAME, CFileException::badPath},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_WRITE_PROTECT, CFileException::accessDenied},
      {ERROR_INVALID_HANDLE, CFileException::invalidFile},
      {ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir},
      {ERROR_CANNOT_MAKE, CFileException::directoryFull},
      {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
      {ERROR_SEEK_ON_DEVICE, CFileException::badSeek},
      {ERROR_CRC, CFileException::hardIO},
      {ERROR_SEEK, CFileException::hardIO},
      {ERROR_SECTOR_NOT_FOUND, CFileException::hardIO},
      {ERROR_WRITE_FAULT, CFileException::hardIO},
      {ERROR_READ_FAULT, CFileException::hardIO},
      {ERROR_GEN_FAILURE, CFileException::hardIO},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_NOT_READY, CFileException::genericException},
      {ERROR_INVALID_PARAMETER, CFileException::genericException},
  };
  for (const auto& [error, cause] : table) {
    EXPECT_EQ(CauseFromOsError(static_cast<long>(error)), cause) << error;
  }
}

TEST(FileWin32, EveryCauseHasItsOwnText) {
  EXPECT_EQ(CFileException(CFileException::lockViolation, ERROR_LOCK_VIOLATION, "C:\\a.zqm").Text(),
            "A locking violation occurred while accessing C:\\a.zqm.");
  EXPECT_EQ(CFileException(CFileException::diskFull, ERROR_DISK_FULL, "C:\\a.zqm").Text(),
            "Disk full while accessing C:\\a.zqm.");
}

}  // namespace
}  // namespace skinloft
