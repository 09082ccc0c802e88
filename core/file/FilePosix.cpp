// The file object on POSIX systems.
//
// Exclusive use is an advisory lock: flock() on the file's own open file
// description, taken right after open(). It binds every file object of this
// program, in this process or another, and any other program that locks;
// it cannot keep out programs that do not lock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include "file/File.h"

// A 32-bit off_t would cut every position past 2 GiB to its low bits and
// seek there without a word (CMakeLists.txt asks for 64 bits).
static_assert(sizeof(off_t) >= sizeof(std::int64_t), "build with _FILE_OFFSET_BITS=64");

namespace skinloft {
namespace {

int OpenFlagsFor(unsigned openFlags) {
  int flags = O_CLOEXEC | O_NOCTTY;
  if (openFlags & CFile::modeReadWrite) {
    flags |= O_RDWR;
  } else if (openFlags & CFile::modeWrite) {
    flags |= O_WRONLY;
  } else {
    flags |= O_RDONLY;
  }
  // Never O_TRUNC: truncation waits until the lock is held, so a file that
  // another holder has open is never emptied.
  if (openFlags & CFile::modeCreate) flags |= O_CREAT;
  if (openFlags & CFile::modeNoFollow) flags |= O_NOFOLLOW;
  return flags;
}

}  // namespace

CFileException::Cause CauseFromOsError(long osError) {
  switch (osError) {
    case 0:
      return CFileException::none;
    case ENOENT:
      return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return CFileException::badPath;
    case EMFILE:
    case ENFILE:
      return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return CFileException::accessDenied;
    case EBADF:
      return CFileException::invalidFile;
    case EIO:
      return CFileException::hardIO;
    case EWOULDBLOCK:
    case ETXTBSY:
      return CFileException::sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return CFileException::diskFull;
    default:
      return CFileException::genericException;
  }
}

void RemoveFile(const std::filesystem::path& path) {
  NoteFileEventForTest(FileEvent::remove, path);
  if (::unlink(path.c_str()) != 0) throw CFileException(CauseFromOsError(errno), errno, path);
}

std::size_t LongestFileName(const std::filesystem::path& folder) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : 255;
}

void FlushFolderOf(const std::filesystem::path& path) {
  NoteFileEventForTest(FileEvent::flushFolder, path);
  std::filesystem::path folder = ResolvedPath(path).parent_path();
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw CFileException(CauseFromOsError(errno), errno, folder);
  // A file system that cannot flush a folder says so with EINVAL; its
  // folders are as durable as it makes them.
  const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  if (error != 0) throw CFileException(CauseFromOsError(error), error, folder);
}

CFile::~CFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool CFile::IsOpen() const { return m_fd >= 0; }

void CFile::Open(const std::filesystem::path& path, unsigned openFlags) {
  if (IsOpen()) Close();
  if (openFlags & modeCreate) NoteFileEventForTest(FileEvent::create, path);
  // A failed open names the path exactly as it was passed.
  const auto fail = [&path](int error) -> void {
    throw CFileException(CauseFromOsError(error), error, path);
  };

  // Resolved before the open: a lack of memory must not leave behind a
  // file that modeCreate made (a save's journal, an export's target).
  std::filesystem::path resolved = ResolvedPath(path);
  int fd;
  do {
    fd = ::open(path.c_str(), OpenFlagsFor(openFlags), 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(errno);

  const auto closeAndFail = [&](int error) {
    ::close(fd);
    fail(error);
  };
  struct stat status {};
  if (::fstat(fd, &status) != 0) closeAndFail(errno);
  // A folder is not a file the program can use, whatever the mode.
  if (S_ISDIR(status.st_mode)) closeAndFail(EISDIR);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) closeAndFail(errno);
  // Devices and pipes (/dev/null, /dev/stdout) have no length to cut.
  if ((openFlags & modeCreate) && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0) {
    closeAndFail(errno);
  }

  // Nothing from here on can fail and leave the descriptor open.
  m_path = std::move(resolved);
  m_fd = fd;
}

void CFile::OpenScratch() {
  if (IsOpen()) Close();
  std::error_code noFolder;
  std::filesystem::path folder = std::filesystem::temp_directory_path(noFolder);
  if (noFolder) folder = "/tmp";
  std::string name = (folder / "skinloft-XXXXXX").string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw CFileException(CauseFromOsError(errno), errno, folder);
  // Removed at once: the open descriptor keeps the file until it is closed.
  ::unlink(name.c_str());
  m_path = name;
  m_fd = fd;
}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from) {
  const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (position < 0) {
    // lseek refuses with EINVAL a position before the start, or one beyond
    // what the file system can address.
    if (errno == EINVAL) Throw(CFileException::badSeek, errno);
    ThrowOsError(errno);
  }
  return static_cast<std::uint64_t>(position);
}

std::uint64_t CFile::GetPosition() const {
  const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
  if (position < 0) ThrowOsError(errno);
  return static_cast<std::uint64_t>(position);
}

std::uint64_t CFile::GetLength() const {
  struct stat status {};
  if (::fstat(m_fd, &status) != 0) ThrowOsError(errno);
  return static_cast<std::uint64_t>(status.st_size);
}

CFileStatus CFile::GetStatus() const {
  struct stat status {};
  if (::fstat(m_fd, &status) != 0) ThrowOsError(errno);
  CFileStatus result;
  result.m_volume = static_cast<std::uint64_t>(status.st_dev);
  result.m_index = static_cast<std::uint64_t>(status.st_ino);
  result.m_size = static_cast<std::uint64_t>(status.st_size);
  result.m_mtime = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
  return result;
}

void CFile::SetLength(std::uint64_t length) {
  NoteFileEventForTest(FileEvent::setLength, m_path, {length, {}, nullptr});
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) Throw(CFileException::badSeek, EINVAL);
  while (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) ThrowOsError(errno);
  }
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
  NoteFileEventForTest(FileEvent::read, m_path);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(m_fd, bytes + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    if (got == 0) break;  // the end of the file
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void CFile::WriteAll(const unsigned char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(m_fd, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(errno);
    }
    if (put == 0) Throw(CFileException::diskFull, 0);
    done += static_cast<std::size_t>(put);
  }
}

void CFile::StartFlush() {
#ifdef __linux__
  // Only a hint: a failure shows again, and is reported, at Flush.
  ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void CFile::Flush() {
  NoteFileEventForTest(FileEvent::flush, m_path);
  if (::fsync(m_fd) != 0) ThrowOsError(errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  m_fd = -1;
  // The descriptor is gone after close() whatever it returns; retrying could
  // close a descriptor opened meanwhile by someone else.
  if (::close(fd) != 0 && errno != EINTR) ThrowOsError(errno);
}

}  // namespace skinloft
