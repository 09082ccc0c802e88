// The platform-independent half of the file object: the failure and its
// text, the paths it names, and what both platforms share.
#include "file/File.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "resource.h"

namespace skinloft {
namespace {

std::string ReplaceAll(std::string text, std::string_view marker, const std::string& with) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + with.size())) {
    text.replace(at, marker.size(), with);
  }
  return text;
}

bool IsUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The first bytes of text, at most maxBytes of them, never ending inside a
// UTF-8 character.
std::string_view Utf8Head(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && IsUtf8Continuation(text[end])) --end;
  return text.substr(0, end);
}

// The last bytes of text, at most maxBytes of them, never starting inside a
// UTF-8 character.
std::string_view Utf8Tail(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t start = text.size() - maxBytes;
  while (start < text.size() && IsUtf8Continuation(text[start])) ++start;
  return text.substr(start);
}

// A name of at most maxBytes bytes: a longer one keeps its start and its
// end (the file's own name) around "...", so that the text it goes into
// keeps what it says about the file.
std::string ShortenInMiddle(std::string_view name, std::size_t maxBytes) {
  constexpr std::string_view kLeftOut = "...";
  if (name.size() <= maxBytes) return std::string(name);
  if (maxBytes <= kLeftOut.size()) return std::string(Utf8Head(name, maxBytes));
  const std::size_t kept = maxBytes - kLeftOut.size();
  return std::string(Utf8Head(name, kept / 2)) + std::string(kLeftOut) +
         std::string(Utf8Tail(name, kept - kept / 2));
}

std::size_t CountOf(std::string_view text, std::string_view marker) {
  std::size_t count = 0;
  for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + marker.size())) {
    ++count;
  }
  return count;
}

struct WriteLimit {
  std::uint64_t bytesLeft = 0;
  void (*stop)() = nullptr;
};
WriteLimit g_writeLimitForTest;
FileEventObserver g_fileEventObserverForTest = nullptr;

}  // namespace

void StopWritingAfterForTest(std::uint64_t bytes, void (*stop)()) { g_writeLimitForTest = {bytes, stop}; }

void ObserveFileEventsForTest(FileEventObserver observer) { g_fileEventObserverForTest = observer; }

bool ObservingFileEventsForTest() { return g_fileEventObserverForTest != nullptr; }

void NoteFileEventForTest(FileEvent event, const std::filesystem::path& path, const FileEventDetail& detail) {
  if (g_fileEventObserverForTest != nullptr) g_fileEventObserverForTest(event, path, detail);
}

void CFile::Write(const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  // The position costs a call to the system: asked only when observed.
  if (ObservingFileEventsForTest()) NoteFileEventForTest(FileEvent::write, m_path, {GetPosition(), {bytes, count}, nullptr});
  WriteLimit& limit = g_writeLimitForTest;
  if (limit.stop == nullptr || count <= limit.bytesLeft) {
    if (limit.stop != nullptr) limit.bytesLeft -= count;
    WriteAll(bytes, count);
    return;
  }
  WriteAll(bytes, static_cast<std::size_t>(limit.bytesLeft));
  limit.stop();
  std::abort();  // stop must not return: the write did not happen whole
}

// On Windows a name that is not valid UTF-16 keeps the characters that
// convert.
std::string PathText(const std::filesystem::path& path) {
#ifdef _WIN32
  try {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
  } catch (const std::exception&) {
    std::string text;
    for (const wchar_t c : path.native()) text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return text;
  }
#else
  return path.native();
#endif
}

std::filesystem::path ResolvedPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal();
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // The same spelling first: where a file held for exclusive use cannot be
  // looked at (Windows), the system's own comparison would fail.
  if (ResolvedPath(a) == ResolvedPath(b)) return std::filesystem::exists(a, error);
  return std::filesystem::equivalent(a, b, error) && !error;
}

namespace {

// The standard library reports its own error codes, which are not the
// system's on every platform: the cause comes from their portable meaning.
CFileException::Cause CauseOf(const std::error_code& error) {
  if (error == std::errc::no_such_file_or_directory) return CFileException::fileNotFound;
  if (error == std::errc::not_a_directory || error == std::errc::filename_too_long) {
    return CFileException::badPath;
  }
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
      error == std::errc::read_only_file_system || error == std::errc::file_exists) {
    return CFileException::accessDenied;
  }
  if (error == std::errc::no_space_on_device) return CFileException::diskFull;
  return CFileException::genericException;
}

}  // namespace

std::string IdentityName(const CFileStatus& status) {
  char name[2 * 16 + 2];
  std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(status.m_volume),
                static_cast<unsigned long long>(status.m_index));
  return name;
}

void CreateFolders(const std::filesystem::path& path) {
  NoteFileEventForTest(FileEvent::createFolders, path);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw CFileException(CauseOf(error), error.value(), path);
}

void RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  NoteFileEventForTest(FileEvent::rename, from, {0, {}, &to});
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw CFileException(CauseOf(error), error.value(), to);
}

std::vector<std::filesystem::path> FilesInFolder(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> names;
  std::error_code error;
  std::filesystem::directory_iterator entry(path, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code unknownKind;
    if (entry->is_regular_file(unknownKind)) names.push_back(entry->path().filename());
  }
  if (error) throw CFileException(CauseOf(error), error.value(), path);
  return names;
}

CFileException::CFileException(Cause cause, long osError, std::filesystem::path fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {
  m_text = Text();
}

std::string CFileException::Text() const {
  constexpr std::string_view kNameMarker = "%1";
  const std::string cause = LoadResourceString(IDS_FILE_CAUSE_FIRST + static_cast<unsigned>(m_cause));
  const std::size_t names = CountOf(cause, kNameMarker);
  const std::size_t causeBytes = cause.size() - names * kNameMarker.size();
  std::string name = m_strFileName.empty() ? LoadResourceString(IDS_UNNAMED_FILE) : PathText(m_strFileName);
  if (names > 0 && causeBytes < kMaxTextBytes) name = ShortenInMiddle(name, (kMaxTextBytes - causeBytes) / names);
  std::string text(Utf8Head(ReplaceAll(cause, kNameMarker, name), kMaxTextBytes));
  if (!m_note.empty()) text += "\n\n" + m_note;
  return text;
}

void CFileException::SetNote(std::string note) {
  m_note = std::move(note);
  m_text = Text();
}

CFile::CFile(const std::filesystem::path& path, unsigned openFlags) { Open(path, openFlags); }

void CFile::Throw(CFileException::Cause cause, long osError) const {
  throw CFileException(cause, osError, m_path);
}

void CFile::ThrowOsError(long osError) const {
  Throw(CauseFromOsError(osError), osError);
}

}  // namespace skinloft
