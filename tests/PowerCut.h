// What a power cut may leave of the files a program was changing.
//
// A recorder takes down, in order, every call that changes a file or a
// folder below some folders (through the file object's test observer). A
// model replays those calls and, at any point, tells every state of the
// disk that a power cut there may leave, by the rules POSIX gives and
// nothing more:
//
// - a file's bytes and length as of its last completed flush are kept;
// - of its writes and cuts since, each 4 KiB block of the file holds its
//   bytes as of any moment since that flush (blocks are written back
//   independently and in any order), or is torn: one half of what changed
//   in it as of that flush, the other as now; its length is any it had
//   between two calls since;
// - a name created, removed or renamed in a folder is there or not (a
//   rename is one step: the old name or the new) unless the folder was
//   flushed since; a folder not there takes what is below it with it.
//
// Each state is a choice from a few dimensions (a folder's set of name
// changes kept, a file's length, a block's moment); the checker enumerates
// them all where they are few and samples them where they are not.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "Bytes.h"
#include "file/File.h"

namespace skinloft::test {

// The folders' contents: each folder and file below them by its path, a
// file with its bytes.
struct DiskEntry {
  bool folder = false;
  Bytes bytes;
  friend bool operator==(const DiskEntry&, const DiskEntry&) = default;
};
using DiskTree = std::map<std::filesystem::path, DiskEntry>;

DiskTree ReadTree(const std::vector<std::filesystem::path>& roots);
// True when path lies below root (not root itself).
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& root);
// Makes the disk hold tree where it held onDisk: writes only what differs,
// and a file both hold in place, so that it keeps its identity (a journal
// names its file by it).
void WriteTree(const DiskTree& tree, const DiskTree& onDisk);

// One call that changed the disk.
struct DiskCall {
  FileEvent event;
  std::filesystem::path path;
  std::filesystem::path to;  // rename
  std::uint64_t offset = 0;  // write: where; setLength: the length
  Bytes bytes;               // write
};

// Takes down the calls below roots while it lives, and the tree as it was
// when it began. One at a time: the observer is the process's.
class DiskRecorder {
 public:
  explicit DiskRecorder(std::vector<std::filesystem::path> roots);
  ~DiskRecorder();
  DiskRecorder(const DiskRecorder&) = delete;
  DiskRecorder& operator=(const DiskRecorder&) = delete;

  const DiskTree& Start() const { return m_start; }
  const std::vector<DiskCall>& Calls() const { return m_calls; }

 private:
  static void Note(FileEvent event, const std::filesystem::path& path, const FileEventDetail& detail);
  bool Below(const std::filesystem::path& path) const;

  std::vector<std::filesystem::path> m_roots;
  DiskTree m_start;
  std::vector<DiskCall> m_calls;
};

// The disk as the calls replayed so far left it in memory, and the states
// a power cut now may leave of it.
class PowerCutModel {
 public:
  PowerCutModel(const DiskTree& start, std::vector<std::filesystem::path> roots);

  void Apply(const DiskCall& call);

  // One dimension of the states a cut now leaves: how many choices it has,
  // and the one that keeps everything written so far.
  struct Dimension {
    std::uint64_t choices = 1;
    std::uint64_t newest = 0;
  };
  std::vector<Dimension> Dimensions() const;
  // The state of one choice, a value below its dimension for each.
  DiskTree StateOf(const std::vector<std::uint64_t>& choice) const;
  // What the disk holds once every call has reached it.
  DiskTree Current() const;

  static constexpr std::uint64_t kBlockBytes = 4096;

 private:
  struct Change {
    bool length = false;  // a new length (offset), or a write of bytes at offset
    std::uint64_t offset = 0;
    Bytes bytes;
  };
  struct File {
    Bytes durable;
    Bytes current;
    std::vector<Change> pending;
  };
  struct Node {
    bool folder = false;
    std::size_t file = 0;
  };
  struct NameChange {
    std::filesystem::path name;
    std::filesystem::path to;  // a rename's new name; empty for the others
    bool bind = false;         // a name made, not removed
    Node node;
  };
  using Names = std::map<std::filesystem::path, Node>;

  File& FileAt(const std::filesystem::path& path);
  void Bind(const std::filesystem::path& path, Node node);
  void FlushFolder(const std::filesystem::path& folder);
  std::vector<std::uint64_t> PendingLengths(const File& file) const;
  std::vector<std::uint64_t> DirtyBlocks(const File& file) const;
  std::vector<const Change*> ChangesInBlock(const File& file, std::uint64_t block) const;
  static void ApplyToBlock(Bytes& piece, std::uint64_t start, const Change& change);
  Bytes ContentOf(const File& file, const std::vector<std::uint64_t>& choice, std::size_t& next) const;
  Names NamesIn(const std::filesystem::path& folder, std::uint64_t kept) const;
  void AddTree(const std::filesystem::path& folder, const std::map<std::filesystem::path, std::uint64_t>& kept,
               const std::vector<Bytes>& contents, DiskTree& tree) const;

  std::vector<std::filesystem::path> m_roots;
  std::vector<File> m_files;
  Names m_current;
  // Per folder: its names as of its last flush, and its changes since.
  std::map<std::filesystem::path, Names> m_durable;
  std::map<std::filesystem::path, std::vector<NameChange>> m_pending;
};

// Walks the states of a model: every one where the product of its
// dimensions is at most exhaustiveUpTo, else samples of them, drawn
// between "nothing since the flushes" and "everything", torn blocks
// included.
class PowerCutStates {
 public:
  PowerCutStates(const PowerCutModel& model, std::uint64_t exhaustiveUpTo, std::uint64_t samples,
                 std::mt19937_64& random);
  bool Exhaustive() const { return m_exhaustive; }
  // The next choice; false once there is none left.
  bool Next(std::vector<std::uint64_t>& choice);

 private:
  std::vector<PowerCutModel::Dimension> m_dimensions;
  bool m_exhaustive = false;
  std::uint64_t m_left = 0;
  std::vector<std::uint64_t> m_counter;
  bool m_started = false;
  std::mt19937_64& m_random;
};

}  // namespace skinloft::test
