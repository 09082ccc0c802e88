// The rollback journal of a Save: before the first byte of a ZQM file is
// written, the bytes the staged rows are about to overwrite, the file's
// length and its identity are made durable in a journal beside it, so that
// a Save cut short by a crash, a kill or a power cut can be undone when the
// file is next opened.
//
// Layout (integers little-endian):
//
//   offset  size  field
//   0       8     "SKLJRNL1"
//   8       8     the ZQM file's volume (CFileStatus::m_volume), for the
//                 record only: a volume's number may change on restart
//   16      8     its index (CFileStatus::m_index): the file's identity
//   24      8     its length before the Save
//   32      4     N, the number of regions, at most 256
//   36            N regions, each: offset (8), held length L (8), L bytes
//                 as the file held them (a region reaching past the end of
//                 the file holds only what lay before it)
//   end - 4 4     CRC-32 (zlib's) of every byte before it
//
// A journal is complete when it has exactly this layout and its checksum
// is right; anything else is a journal whose writing was cut short, and
// then the ZQM file had not been touched yet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>

#include "file/File.h"

namespace skinloft {

struct JournalRegion {
  std::uint64_t offset;
  std::uint64_t length;  // the bytes a write from offset will overwrite
};

inline constexpr std::uint32_t kMaxJournalRegions = 256;

// Where the journal of the ZQM file at zqm lies: beside the file itself
// (links followed), its name with "-journal" added; for a name too long
// for that, its first units, "~", 16 hex digits of a hash of the whole name
// and "-journal", as long as the folder takes.
std::filesystem::path JournalPathFor(const std::filesystem::path& zqm);

// Writes the journal of zqm (open for reading) into journal (open for
// writing and empty), through a fixed buffer, and flushes it to disk.
void WriteJournal(CFile& zqm, std::span<const JournalRegion> regions, CFile& journal);

enum class JournalState {
  complete,    // can be played back into this file
  incomplete,  // cut short or damaged: the ZQM file was not written yet
  otherFile,     // complete, but of another file (another identity)
  fileCutSince,  // complete and of this file, which is shorter now than the
                 // save found it: another program cut it since
};

// Reads the journal (open for reading) through a fixed buffer and tells
// what it is for the ZQM file whose status is given.
JournalState ReadJournalState(CFile& journal, const CFileStatus& zqm);

// How far a save got: it wrote the regions before regionsBegun - 1 whole,
// and the last region it began up to bytesOfLast bytes. After a crash
// nothing tells how far: every region may have been written.
struct WrittenSoFar {
  std::uint64_t regionsBegun = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t bytesOfLast = std::numeric_limits<std::uint64_t>::max();
};

// Plays a complete journal back into zqm (open for reading and writing):
// writes the bytes of the regions the save wrote back in place, as far as
// it wrote them, cuts what lies past the file's old end and flushes the
// file; it never grows the file. Writing back only what was written
// matters where the system refuses a place the save could not write either
// (a file size limit). A journal that is not complete, or no longer of
// this file, raises CFileException (invalidFile), and nothing is written.
void PlayBackJournal(CFile& journal, CFile& zqm, WrittenSoFar written = {});

// The journal of one save, from its writing to its removal.
class SaveJournal {
 public:
  // Writes the journal of the regions of zqm (open for reading and
  // writing) beside it and makes it durable, its folder too, before the
  // save writes its first byte. None when the folder takes no new file (it
  // is read-only); other failures raise CFileException, and the journal
  // begun is removed.
  static std::optional<SaveJournal> Begin(CFile& zqm, std::span<const JournalRegion> regions);

  // The save is whole on the disk: the journal is removed, and the folder
  // flushed as far as it can be.
  void Commit();
  // The save failed partway: what it wrote is put back and the journal
  // removed. Raises CFileException when the putting back fails; the journal
  // then stays for the next open to play back.
  void RollBack(CFile& zqm, WrittenSoFar written);

 private:
  explicit SaveJournal(std::filesystem::path path) : m_path(std::move(path)) {}
  std::filesystem::path m_path;
};

// What opening a ZQM file found beside it.
enum class Recovery {
  none,                 // no journal
  playedBack,           // a save was interrupted: the file was put back
  discarded,            // a journal cut short, of a save that wrote nothing: removed
  journalOfAnotherFile, // left alone; the file must not be written
  journalOfCutFile,     // the same
};

// Looks for the journal of the ZQM file at path and deals with it: a
// complete one is played back and removed, an incomplete one removed, one
// of another file or of a file cut since left where it is.
Recovery RecoverInterruptedSave(const std::filesystem::path& zqm);

}  // namespace skinloft
