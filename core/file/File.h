// The file object every texture operation works through.
//
// Every file is opened for exclusive use: while one file object holds a
// file, opening it again (from this process or another) fails with a
// sharing violation. Reads at the end of a file are short, not failures;
// every refusal by the system raises CFileException.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace skinloft {

class CFileException : public std::exception {
 public:
  // The fifteen causes; their numbers index the string table's failure texts.
  enum Cause : int {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  CFileException(Cause cause, long osError, std::filesystem::path fileName);

  // The cause's text with each "%1" replaced by the file name (or by
  // "an unnamed file"), at most kMaxTextBytes bytes long, then the note if
  // there is one. A name too long for that is shortened in its middle, so
  // the cause and the name's end stay; nothing is cut inside a UTF-8
  // character.
  std::string Text() const;
  // Says what the failure meant for the command that met it ("Nothing was
  // saved: ..."), on a paragraph of its own after the cause's text.
  void SetNote(std::string note);
  const char* what() const noexcept override { return m_text.c_str(); }

  static constexpr std::size_t kMaxTextBytes = 511;

  Cause m_cause;
  long m_lOsError;
  std::filesystem::path m_strFileName;

 private:
  std::string m_note;
  std::string m_text;
};

// The path as 8-bit text, as failure texts show it: its own bytes on POSIX,
// UTF-8 on Windows.
std::string PathText(const std::filesystem::path& path);

// The full path of a file as the file object names it once it is open:
// absolute and without "." or ".." parts; the path as given when the
// system cannot make it absolute.
std::filesystem::path ResolvedPath(const std::filesystem::path& path);

// True when both paths name one existing file, whatever their spelling
// (relative or absolute, through a link); false when either does not exist.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The cause for a system error code of this platform (errno on POSIX,
// GetLastError on Windows).
CFileException::Cause CauseFromOsError(long osError);

// Removes the file at path (not a folder); raises CFileException when the
// system refuses, fileNotFound when there is none.
void RemoveFile(const std::filesystem::path& path);

// Makes the folder at path and any folder above it that is missing; raises
// CFileException when the system refuses.
void CreateFolders(const std::filesystem::path& path);

// Gives the file at from the name to (in the same folder, as a rule), in
// one step of the file system: a crash leaves one name or the other.
// Raises CFileException, naming to, when the system refuses.
void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The names in the folder at path of the files in it (links to files
// included, folders not); raises CFileException when it cannot be read.
std::vector<std::filesystem::path> FilesInFolder(const std::filesystem::path& path);

// The longest name of a file the folder at path can hold, in the units of
// the system's names: bytes on POSIX (asked of the folder's file system,
// 255 when it cannot tell), UTF-16 units on Windows (255, or less where
// the folder's path leaves less of MAX_PATH).
std::size_t LongestFileName(const std::filesystem::path& folder);

// Makes the files created in and removed from the folder that holds path
// durable, as Flush makes a file's bytes: on POSIX the folder is flushed
// itself. Windows cannot flush a folder; there this does nothing.
void FlushFolderOf(const std::filesystem::path& path);

// For tests of saves cut short by a crash: from the call on, file objects
// write at most bytes more bytes in all, and the write that reaches the
// limit writes what fits and then calls stop, which must not return (the
// test's child process kills itself there). Programs never call it.
void StopWritingAfterForTest(std::uint64_t bytes, void (*stop)());

// For tests of the order in which a save reaches the disk, of what a
// power cut may leave of it, and of calls that fail (an observer that
// throws is a call that fails before it does anything): from the call on
// (until it is given none), observer is told of every call that changes a
// file or a folder, and of every read call, with the path concerned, before
// the call does anything.
enum class FileEvent {
  write,          // of detail.bytes at detail.offset
  flush,
  flushFolder,    // of the folder that holds path
  remove,
  read,
  create,         // an open that creates the file, or empties one there
  createFolders,  // path and any folder above it that is missing
  rename,         // to *detail.to
  setLength,      // to detail.offset
};
struct FileEventDetail {
  std::uint64_t offset = 0;
  std::span<const unsigned char> bytes;
  const std::filesystem::path* to = nullptr;
};
using FileEventObserver = void (*)(FileEvent event, const std::filesystem::path& path, const FileEventDetail& detail);
void ObserveFileEventsForTest(FileEventObserver observer);
bool ObservingFileEventsForTest();
// Tells the observer, if there is one; the file object's backends call it.
void NoteFileEventForTest(FileEvent event, const std::filesystem::path& path, const FileEventDetail& detail = {});

// What tells one state of a file from another: which file it is (its
// volume and its number there), its length and its last write. A file
// replaced, cut, extended or written since gives another status, except a
// write of the same length within the time its file system can tell apart
// (two seconds on FAT).
struct CFileStatus {
  std::uint64_t m_volume = 0;    // device (POSIX) or volume serial number (Windows)
  std::uint64_t m_index = 0;     // inode (POSIX) or file index (Windows)
  std::uint64_t m_size = 0;
  std::int64_t m_mtime = 0;      // last write, in the system's own finest unit
  friend bool operator==(const CFileStatus&, const CFileStatus&) = default;
};

// The file's identity (its volume and its number there, in hex, joined by
// a dash) as a name for the folders the program keeps per file: it stays
// when the file is renamed or moved within its volume.
std::string IdentityName(const CFileStatus& status);

class CFile {
 public:
  // Without modeCreate the file must exist and is never truncated.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,  // with modeWrite: create, or truncate to length 0
    modeNoFollow = 0x2000,  // refuse a path whose last part is a symbolic link
  };
  enum SeekPosition { begin, current, end };

  CFile() = default;
  CFile(const std::filesystem::path& path, unsigned openFlags);
  ~CFile();  // closes the file; never throws
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  void Open(const std::filesystem::path& path, unsigned openFlags);
  // Opens a new, empty file for reading and writing in the system's folder
  // for temporary files, that no other program can open by its name and
  // that is gone once closed (or once the program ends, however it ends).
  void OpenScratch();
  bool IsOpen() const;

  // Returns the new position. A position past the end is allowed; one before
  // the start fails with badSeek.
  std::uint64_t Seek(std::int64_t offset, SeekPosition from);
  std::uint64_t SeekToBegin() { return Seek(0, begin); }
  std::uint64_t GetPosition() const;
  std::uint64_t GetLength() const;
  CFileStatus GetStatus() const;
  // Sets the file's length; the position stays where it was. Cutting is
  // exact; bytes added by extending read as zeros on POSIX but are left
  // undefined by Windows.
  void SetLength(std::uint64_t length);

  // Returns the number of bytes read: fewer than asked, possibly none, at the
  // end of the file. Bytes of the buffer past that number are left as they were.
  std::size_t Read(void* buffer, std::size_t count);
  // Writes all bytes or throws; a write the system takes only in part fails
  // with diskFull.
  void Write(const void* buffer, std::size_t count);
  // Forces written data to the storage device.
  void Flush();
  // Lets the system start writing what was written so far to the device,
  // without waiting for it, so that a later Flush has less left to do;
  // where the system has no such call, nothing.
  void StartFlush();
  void Close();

  // The full path as resolved when the file was opened.
  const std::filesystem::path& GetFilePath() const { return m_path; }

 private:
  void WriteAll(const unsigned char* bytes, std::size_t count);
  [[noreturn]] void ThrowOsError(long osError) const;
  [[noreturn]] void Throw(CFileException::Cause cause, long osError) const;

#ifdef _WIN32
  void* m_handle = nullptr;
#else
  int m_fd = -1;
#endif
  std::filesystem::path m_path;
};

}  // namespace skinloft
