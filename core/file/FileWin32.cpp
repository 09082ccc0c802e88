// The file object on Windows.
//
// Exclusive use is the platform's own: every file is opened with share mode
// 0, so while a file object holds a file, every other open of it fails with
// ERROR_SHARING_VIOLATION, from this process or any other program, locking
// or not.
#include <windows.h>

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "file/File.h"

namespace skinloft {
namespace {

// ReadFile and WriteFile count in 32 bits; larger transfers go in pieces.
constexpr std::size_t kMaxTransferBytes = std::size_t{1} << 30;

DWORD AccessFor(unsigned openFlags) {
  if (openFlags & CFile::modeReadWrite) return GENERIC_READ | GENERIC_WRITE;
  if (openFlags & CFile::modeWrite) return GENERIC_WRITE;
  return GENERIC_READ;
}

// A handle that is closed unless it is released to its new owner.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
  ~OwnedHandle() { Reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_handle; }
  HANDLE Release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
  void Reset(HANDLE next = INVALID_HANDLE_VALUE) {
    if (Valid()) ::CloseHandle(m_handle);
    m_handle = next;
  }

 private:
  HANDLE m_handle;
};

// Share mode 0 makes the open itself exclusive. A created file is opened
// with OPEN_ALWAYS and emptied only after the checks below, so neither a
// file another holder has open nor a link the mode refuses is ever emptied;
// CREATE_ALWAYS would also refuse hidden and system files.
HANDLE OpenHandle(const std::filesystem::path& path, unsigned openFlags, DWORD extraFlags) {
  const DWORD disposition = (openFlags & CFile::modeCreate) ? OPEN_ALWAYS : OPEN_EXISTING;
  return ::CreateFileW(path.c_str(), AccessFor(openFlags), 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | extraFlags, nullptr);
}

// Whether the path, made absolute, reaches MAX_PATH units, which Windows
// opens only as a \\?\ path.
bool IsTooLongForWindows(const std::filesystem::path& path) {
  std::error_code unknown;
  const std::wstring full = std::filesystem::absolute(path, unknown).native();
  return !full.starts_with(LR"(\\?\)") && full.size() >= MAX_PATH;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace

CFileException::Cause CauseFromOsError(long osError) {
  switch (osError) {
    case NO_ERROR:
      return CFileException::none;
    // A missing folder on the way is "not found" too, as on POSIX: the
    // user's file is missing, not misspelt.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return CFileException::fileNotFound;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    // A chain of links that never ends, and a link where the mode refuses one.
    case ERROR_CANT_RESOLVE_FILENAME:
      return CFileException::badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return CFileException::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return CFileException::accessDenied;
    case ERROR_INVALID_HANDLE:
      return CFileException::invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return CFileException::removeCurrentDir;
    case ERROR_CANNOT_MAKE:
      return CFileException::directoryFull;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
      return CFileException::badSeek;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
      return CFileException::hardIO;
    case ERROR_SHARING_VIOLATION:
      return CFileException::sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return CFileException::lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return CFileException::diskFull;
    case ERROR_HANDLE_EOF:
      return CFileException::endOfFile;
    default:
      return CFileException::genericException;
  }
}

void RemoveFile(const std::filesystem::path& path) {
  NoteFileEventForTest(FileEvent::remove, path);
  // A virus scanner, an indexer or a sync client may hold a file just
  // written for a moment: they are given a little time, as SQLite gives
  // them for its journals.
  constexpr int kTries = 10;
  for (int attempt = 1;; ++attempt) {
    if (::DeleteFileW(path.c_str())) return;
    const DWORD error = ::GetLastError();
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
    if (!held || attempt == kTries) {
      throw CFileException(CauseFromOsError(static_cast<long>(error)), static_cast<long>(error), path);
    }
    ::Sleep(static_cast<DWORD>(25 * attempt));
  }
}

// NTFS, FAT32 with long names and exFAT all take names of 255 UTF-16
// units; and a program that does not ask for long paths opens none of
// MAX_PATH units or more, so a name must also fit what the folder's path
// leaves of that.
std::size_t LongestFileName(const std::filesystem::path& folder) {
  constexpr std::size_t kLongestName = 255;
  const std::size_t folderUnits = ResolvedPath(folder).native().size() + 1;  // and a separator
  const std::size_t pathRoom = MAX_PATH - 1 > folderUnits ? MAX_PATH - 1 - folderUnits : 0;
  return std::min(kLongestName, pathRoom);
}

// Windows offers programs no way to flush a folder: the creation and
// removal of files are as durable as NTFS makes its own log of them.
void FlushFolderOf(const std::filesystem::path& path) { NoteFileEventForTest(FileEvent::flushFolder, path); }

CFile::~CFile() {
  if (m_handle != nullptr) ::CloseHandle(m_handle);
}

bool CFile::IsOpen() const { return m_handle != nullptr; }

void CFile::Open(const std::filesystem::path& path, unsigned openFlags) {
  if (IsOpen()) Close();
  if (openFlags & modeCreate) NoteFileEventForTest(FileEvent::create, path);
  // A failed open names the path exactly as it was passed. A path too long
  // for a program that does not ask for long paths comes back as a missing
  // folder: it is a bad path.
  const auto fail = [&path](DWORD error) -> void {
    if (error == ERROR_PATH_NOT_FOUND && IsTooLongForWindows(path)) error = ERROR_FILENAME_EXCED_RANGE;
    throw CFileException(CauseFromOsError(static_cast<long>(error)), static_cast<long>(error),
                         path);
  };

  // Resolved before the open: a lack of memory must not leave behind a
  // file that modeCreate made (a save's journal, an export's target).
  std::filesystem::path resolved = ResolvedPath(path);
  const bool noFollow = (openFlags & modeNoFollow) != 0;
  OwnedHandle file(OpenHandle(path, openFlags, noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0));
  if (!file.Valid()) fail(::GetLastError());

  // Devices and pipes (NUL, CON) have no attributes to check and no length
  // to cut. FILE_TYPE_UNKNOWN is a success too when no error code is set.
  ::SetLastError(NO_ERROR);
  const DWORD type = ::GetFileType(file.Get());
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) fail(::GetLastError());
  if (type == FILE_TYPE_DISK) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
      fail(::GetLastError());
    }
    // A folder is not a file the program can use, whatever the mode.
    if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) fail(ERROR_ACCESS_DENIED);
    if (noFollow && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      // Links and junctions lead elsewhere and are refused. Other reparse
      // points (cloud placeholders such as OneDrive's, deduplicated files)
      // are ordinary files that only their filter can read: the file is
      // opened again through it, and must still be the file just checked.
      if (IsReparseTagNameSurrogate(tag.ReparseTag)) fail(ERROR_CANT_RESOLVE_FILENAME);
      BY_HANDLE_FILE_INFORMATION checked{};
      if (!::GetFileInformationByHandle(file.Get(), &checked)) fail(::GetLastError());
      file.Reset();  // share mode 0 would refuse the second open
      file.Reset(OpenHandle(path, openFlags, 0));
      if (!file.Valid()) fail(::GetLastError());
      BY_HANDLE_FILE_INFORMATION opened{};
      if (!::GetFileInformationByHandle(file.Get(), &opened)) fail(::GetLastError());
      if (!SameFile(checked, opened)) fail(ERROR_CANT_RESOLVE_FILENAME);
    }
    // The handle is new, so its position is 0: this empties the file.
    if ((openFlags & modeCreate) && !::SetEndOfFile(file.Get())) fail(::GetLastError());
  }

  // Nothing from here on can fail and leave the handle open.
  m_path = std::move(resolved);
  m_handle = file.Release();
}

void CFile::OpenScratch() {
  if (IsOpen()) Close();
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) throw CFileException(CFileException::badPath, static_cast<long>(::GetLastError()), {});
  wchar_t name[MAX_PATH] = {};
  // Makes the file, with a name no other file has.
  if (::GetTempFileNameW(folder, L"skl", 0, name) == 0) {
    throw CFileException(CauseFromOsError(static_cast<long>(::GetLastError())), static_cast<long>(::GetLastError()),
                         std::filesystem::path(folder));
  }
  // Opened without sharing, and removed by the system when the handle goes.
  HANDLE file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    ::DeleteFileW(name);
    throw CFileException(CauseFromOsError(static_cast<long>(error)), static_cast<long>(error),
                         std::filesystem::path(name));
  }
  m_path = name;
  m_handle = file;
}

std::uint64_t CFile::Seek(std::int64_t offset, SeekPosition from) {
  std::int64_t base = 0;
  if (from == current) base = static_cast<std::int64_t>(GetPosition());
  if (from == end) base = static_cast<std::int64_t>(GetLength());
  // The target is worked out here: a position before the start is a bad
  // seek whatever the system would say, and the sum must not overflow.
  if (offset < 0 && offset < -base) Throw(CFileException::badSeek, ERROR_NEGATIVE_SEEK);
  if (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base) {
    Throw(CFileException::badSeek, ERROR_INVALID_PARAMETER);
  }
  LARGE_INTEGER target{};
  target.QuadPart = base + offset;
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(m_handle, target, &position, FILE_BEGIN)) {
    ThrowOsError(static_cast<long>(::GetLastError()));
  }
  return static_cast<std::uint64_t>(position.QuadPart);
}

std::uint64_t CFile::GetPosition() const {
  LARGE_INTEGER position{};
  if (!::SetFilePointerEx(m_handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
    ThrowOsError(static_cast<long>(::GetLastError()));
  }
  return static_cast<std::uint64_t>(position.QuadPart);
}

std::uint64_t CFile::GetLength() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(m_handle, &size)) {
    const DWORD error = ::GetLastError();
    // Devices and pipes have no size; POSIX reports 0 for them too.
    const DWORD type = ::GetFileType(m_handle);
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return 0;
    ThrowOsError(static_cast<long>(error));
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

CFileStatus CFile::GetStatus() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(m_handle, &info)) ThrowOsError(static_cast<long>(::GetLastError()));
  const auto join = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
  CFileStatus result;
  result.m_volume = info.dwVolumeSerialNumber;
  result.m_index = join(info.nFileIndexHigh, info.nFileIndexLow);
  result.m_size = join(info.nFileSizeHigh, info.nFileSizeLow);
  result.m_mtime = static_cast<std::int64_t>(
      join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  return result;
}

void CFile::SetLength(std::uint64_t length) {
  NoteFileEventForTest(FileEvent::setLength, m_path, {length, {}, nullptr});
  if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    Throw(CFileException::badSeek, ERROR_INVALID_PARAMETER);
  }
  // The end of a file is set at the file pointer, so the pointer goes there
  // and comes back.
  const std::uint64_t position = GetPosition();
  Seek(static_cast<std::int64_t>(length), begin);
  const BOOL set = ::SetEndOfFile(m_handle);
  const DWORD error = ::GetLastError();
  Seek(static_cast<std::int64_t>(position), begin);
  if (!set) ThrowOsError(static_cast<long>(error));
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
  NoteFileEventForTest(FileEvent::read, m_path);
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const auto ask = static_cast<DWORD>(std::min(count - done, kMaxTransferBytes));
    DWORD got = 0;
    if (!::ReadFile(m_handle, bytes + done, ask, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      // A pipe whose writer has gone is at its end, as a file is.
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
      ThrowOsError(static_cast<long>(error));
    }
    if (got == 0) break;  // the end of the file
    done += got;
  }
  return done;
}

void CFile::WriteAll(const unsigned char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const auto ask = static_cast<DWORD>(std::min(count - done, kMaxTransferBytes));
    DWORD put = 0;
    if (!::WriteFile(m_handle, bytes + done, ask, &put, nullptr)) {
      ThrowOsError(static_cast<long>(::GetLastError()));
    }
    // A write to a file stores everything or fails; storing less without
    // a failure means the device had no room for the rest.
    if (put < ask) Throw(CFileException::diskFull, 0);
    done += put;
  }
}

// Windows writes a file's cache out on its own schedule; FlushFileBuffers
// waits for it.
void CFile::StartFlush() {}

void CFile::Flush() {
  NoteFileEventForTest(FileEvent::flush, m_path);
  if (!::FlushFileBuffers(m_handle)) ThrowOsError(static_cast<long>(::GetLastError()));
}

void CFile::Close() {
  if (m_handle == nullptr) return;
  HANDLE handle = std::exchange(m_handle, nullptr);
  // The handle is gone after CloseHandle whatever it returns.
  if (!::CloseHandle(handle)) ThrowOsError(static_cast<long>(::GetLastError()));
}

}  // namespace skinloft
