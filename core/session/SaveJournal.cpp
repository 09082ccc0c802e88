#include "session/SaveJournal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "file/BlockIo.h"
#include "file/LittleEndian.h"
#include "texture/Checksum.h"

namespace skinloft {
namespace {

constexpr std::array<unsigned char, 8> kMagic = {'S', 'K', 'L', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kJournalHeaderBytes = 36;

constexpr std::size_t kChecksumBytes = 4;

// Writes the journal's bytes and sums them as they go.
class JournalWriter {
 public:
  explicit JournalWriter(CFile& journal) : m_starter(journal), m_out(journal, &m_starter) {}
  void Put(const unsigned char* bytes, std::size_t count) {
    m_sum.Add(bytes, count);
    m_out.Put(bytes, count);
  }
  void PutNumber(std::uint64_t value) {
    unsigned char bytes[8];
    StoreLE64(bytes, value);
    Put(bytes, sizeof bytes);
  }
  void Finish() {
    unsigned char bytes[kChecksumBytes];
    StoreLE32(bytes, m_sum.Value());
    m_out.Put(bytes, sizeof bytes);
    m_out.Flush();
  }

 private:
  DeviceWriteStarter m_starter;
  BufferedWriter m_out;
  Checksum m_sum;
};

// Reads the journal from its start, summing what it reads.
class JournalReader {
 public:
  explicit JournalReader(CFile& journal) : m_in(journal) {}
  bool Take(unsigned char* out, std::size_t count) {
    if (m_in.ReadAt(m_at, out, count) != count) return false;
    m_sum.Add(out, count);
    m_at += static_cast<std::int64_t>(count);
    return true;
  }
  bool TakeNumber(std::uint64_t& value) {
    unsigned char bytes[8];
    if (!Take(bytes, sizeof bytes)) return false;
    value = LoadLE64(bytes);
    return true;
  }
  std::uint64_t Remaining() const { return m_in.Length() - static_cast<std::uint64_t>(m_at); }
  // True when exactly the checksum of everything read is left.
  bool EndsWithItsChecksum() {
    unsigned char bytes[kChecksumBytes];
    const std::uint32_t expected = m_sum.Value();
    if (Remaining() != sizeof bytes || m_in.ReadAt(m_at, bytes, sizeof bytes) != sizeof bytes) return false;
    return LoadLE32(bytes) == expected;
  }

 private:
  FileReader m_in;
  std::int64_t m_at = 0;
  Checksum m_sum;
};

struct JournalHeader {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t length = 0;
};

// Told each piece of the region numbered region: its bytes from offset
// into the region on.
using PieceSink = std::function<void(std::uint64_t region, std::uint64_t regionOffset, std::uint64_t into,
                                     const unsigned char* bytes, std::size_t count)>;

// Walks the journal, handing each region's bytes to sink piece by piece;
// true when its layout and checksum are whole.
bool WalkJournal(CFile& journal, JournalHeader& header, const PieceSink& sink) {
  JournalReader in(journal);
  std::array<unsigned char, kJournalHeaderBytes> head{};
  if (!in.Take(head.data(), head.size()) || !std::equal(kMagic.begin(), kMagic.end(), head.begin())) return false;
  header.volume = LoadLE64(&head[8]);
  header.index = LoadLE64(&head[16]);
  header.length = LoadLE64(&head[24]);
  const std::uint32_t regions = LoadLE32(&head[32]);
  if (regions > kMaxJournalRegions) return false;
  std::vector<unsigned char> piece(kBlockBytes);
  for (std::uint32_t k = 0; k < regions; ++k) {
    std::uint64_t offset = 0;
    std::uint64_t held = 0;
    if (!in.TakeNumber(offset) || !in.TakeNumber(held) || held > in.Remaining()) return false;
    // A region holds only bytes the file held: played back, it never
    // writes past the old end.
    if (held > 0 && (offset > header.length || held > header.length - offset)) return false;
    for (std::uint64_t done = 0; done < held;) {
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(held - done, piece.size()));
      if (!in.Take(piece.data(), take)) return false;
      if (sink) sink(k, offset, done, piece.data(), take);
      done += take;
    }
  }
  return in.EndsWithItsChecksum();
}

// Removes the journal, then flushes its folder as far as it can: should
// the removal be lost to a power cut, the next open plays the journal back
// once more, which after a whole save loses that save whole, never half.
void RemoveJournal(const std::filesystem::path& journal) {
  RemoveFile(journal);
  // The file is whole either way, and the removal stands: a flush that
  // fails, a lack of memory included, must not report it as undone.
  try {
    FlushFolderOf(journal);
  } catch (const CFileException&) {
  } catch (const std::bad_alloc&) {
  }
}

// What a whole journal is to the file: of it by the file number alone (the
// journal lies beside the file, on its volume, and a volume's number may
// change when the system restarts, a removable disk or a network share,
// just when a journal is needed); and of the length it recorded. A save
// never shortens the file, so a file shorter than that was cut since by
// another program: the journal's bytes no longer belong there, and playing
// it back must never grow the file. A longer one is cut back: the
// write-back grows a file to a texture's end, should a row ever reach past
// it.
JournalState StateFor(const JournalHeader& header, const CFileStatus& zqm) {
  if (header.index != zqm.m_index) return JournalState::otherFile;
  return header.length <= zqm.m_size ? JournalState::complete : JournalState::fileCutSince;
}

// FNV-1a over the name's units: the same for the same name on every run.
std::uint64_t NameHash(const std::filesystem::path::string_type& name) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const auto unit : name) {
    for (auto value = static_cast<std::uint32_t>(unit), k = 0u; k < sizeof unit; ++k, value >>= 8) {
      hash = (hash ^ (value & 0xFF)) * 0x100000001b3u;
    }
  }
  return hash;
}

// How many units of name from its start can be kept, at most count,
// without cutting a character in two (a UTF-8 sequence on POSIX, a UTF-16
// surrogate pair on Windows).
std::size_t WholeCharactersIn(const std::filesystem::path::string_type& name, std::size_t count) {
  const auto continues = [](auto unit) {
    const auto value = static_cast<std::uint32_t>(unit);
    return sizeof unit == 1 ? (value & 0xC0) == 0x80 : value >= 0xDC00 && value <= 0xDFFF;
  };
  while (count > 0 && count < name.size() && continues(name[count])) --count;
  return count;
}

}  // namespace

std::filesystem::path JournalPathFor(const std::filesystem::path& zqm) {
  // Beside the file itself, whatever link or spelling leads to it: a save
  // through a link and an open by the file's own name find one journal.
  std::error_code error;
  std::filesystem::path file = std::filesystem::canonical(zqm, error);
  if (error) file = zqm;
  const std::filesystem::path::string_type suffix = std::filesystem::path("-journal").native();
  const std::filesystem::path::string_type name = file.filename().native();
  const std::size_t longest = LongestFileName(file.parent_path());
  if (name.size() + suffix.size() <= longest) return file.parent_path() / (name + suffix);

  // A name too long for "-journal" to be added: its start, and a hash of the
  // whole that keeps files with the same start apart, always the same for
  // the same name so that Open finds the journal a Save left.
  char hash[18];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(NameHash(name)));
  const std::filesystem::path::string_type mark = std::filesystem::path(hash).native();
  const std::size_t kept = WholeCharactersIn(name, longest - std::min(longest, mark.size() + suffix.size()));
  return file.parent_path() / (name.substr(0, kept) + mark + suffix);
}

void WriteJournal(CFile& zqm, std::span<const JournalRegion> regions, CFile& journal) {
  if (regions.size() > kMaxJournalRegions) throw std::length_error("more regions than a journal holds");
  const CFileStatus status = zqm.GetStatus();
  const std::uint64_t length = zqm.GetLength();
  JournalWriter out(journal);
  out.Put(kMagic.data(), kMagic.size());
  out.PutNumber(status.m_volume);
  out.PutNumber(status.m_index);
  out.PutNumber(length);
  unsigned char count[4];
  StoreLE32(count, static_cast<std::uint32_t>(regions.size()));
  out.Put(count, sizeof count);

  FileReader in(zqm);
  std::vector<unsigned char> piece(kBlockBytes);
  for (const JournalRegion& region : regions) {
    const std::uint64_t held = region.offset >= length ? 0 : std::min(region.length, length - region.offset);
    out.PutNumber(region.offset);
    out.PutNumber(held);
    for (std::uint64_t done = 0; done < held;) {
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(held - done, piece.size()));
      // Cut meanwhile by a program that does not lock: the old bytes are
      // no longer there to keep.
      if (in.ReadAt(static_cast<std::int64_t>(region.offset + done), piece.data(), take) != take) {
        throw CFileException(CFileException::endOfFile, 0, zqm.GetFilePath());
      }
      out.Put(piece.data(), take);
      done += take;
    }
  }
  out.Finish();
  journal.Flush();
}

JournalState ReadJournalState(CFile& journal, const CFileStatus& zqm) {
  JournalHeader header;
  if (!WalkJournal(journal, header, {})) return JournalState::incomplete;
  return StateFor(header, zqm);
}

void PlayBackJournal(CFile& journal, CFile& zqm, WrittenSoFar written) {
  JournalHeader header;
  const auto putBack = [&](std::uint64_t region, std::uint64_t offset, std::uint64_t into, const unsigned char* bytes,
                           std::size_t count) {
    if (region >= written.regionsBegun) return;
    const std::uint64_t end = region + 1 == written.regionsBegun ? written.bytesOfLast : into + count;
    if (into >= end) return;
    zqm.Seek(static_cast<std::int64_t>(offset + into), CFile::begin);
    zqm.Write(bytes, static_cast<std::size_t>(std::min<std::uint64_t>(count, end - into)));
  };
  // Whole and of this file first: a journal damaged or replaced since it
  // was checked writes nothing.
  if (!WalkJournal(journal, header, {}) || StateFor(header, zqm.GetStatus()) != JournalState::complete) {
    throw CFileException(CFileException::invalidFile, 0, journal.GetFilePath());
  }
  WalkJournal(journal, header, putBack);
  if (zqm.GetLength() > header.length) zqm.SetLength(header.length);
  zqm.Flush();
}

std::optional<SaveJournal> SaveJournal::Begin(CFile& zqm, std::span<const JournalRegion> regions) {
  SaveJournal journal(JournalPathFor(zqm.GetFilePath()));
  CFile out;
  try {
    out.Open(journal.m_path, CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow);
  } catch (const CFileException& error) {
    if (error.m_cause == CFileException::accessDenied) return std::nullopt;
    throw;
  }
  try {
    WriteJournal(zqm, regions, out);
    out.Close();
    FlushFolderOf(journal.m_path);
  } catch (...) {
    // Cut short, it would only be removed at the next open.
    try {
      out.Close();
      RemoveFile(journal.m_path);
    } catch (...) {
    }
    throw;
  }
  return journal;
}

void SaveJournal::Commit() { RemoveJournal(m_path); }

void SaveJournal::RollBack(CFile& zqm, WrittenSoFar written) {
  CFile in(m_path, CFile::modeRead | CFile::modeNoFollow);
  PlayBackJournal(in, zqm, written);
  in.Close();
  try {
    RemoveJournal(m_path);
  } catch (const CFileException&) {
    // The file is as it was; the journal left behind puts back the same
    // bytes again at the next open.
  }
}

Recovery RecoverInterruptedSave(const std::filesystem::path& zqmPath) {
  const std::filesystem::path journalPath = JournalPathFor(zqmPath);
  CFile journal;
  try {
    journal.Open(journalPath, CFile::modeRead | CFile::modeNoFollow);
  } catch (const CFileException& error) {
    if (error.m_cause == CFileException::fileNotFound) return Recovery::none;
    throw;
  }
  CFile zqm(zqmPath, CFile::modeReadWrite);
  const JournalState state = ReadJournalState(journal, zqm.GetStatus());
  if (state == JournalState::otherFile) return Recovery::journalOfAnotherFile;
  if (state == JournalState::fileCutSince) return Recovery::journalOfCutFile;
  if (state == JournalState::complete) PlayBackJournal(journal, zqm);
  journal.Close();
  zqm.Close();
  // Removed only once the file is put back: a crash before this plays it
  // back again, to the same bytes.
  RemoveJournal(journalPath);
  return state == JournalState::complete ? Recovery::playedBack : Recovery::discarded;
}

}  // namespace skinloft
