/*
 * Records the file calls made below chosen folders and works out which disk contents a power cut
 * after them could leave. The recorder keeps the starting tree and the calls in order; the model
 * starts with that tree as durable and takes each call through Apply, holding changes as pending
 * until a flush of the file or of its folder. Dimensions tells how many ways each pending change
 * can turn out, and StateOf builds the tree for one choice in each. Both walk folders, files and
 * blocks in the same order, so a choice vector fits only the model state it was made for.
 * PowerCutStates yields such vectors, all of them or a random sample, and WriteTree puts a tree on
 * disk.
 */
#include "PowerCut.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

#include "Files.h"

namespace skinloft::test {
namespace {

// Links followed, where the file object's paths are only made absolute:
// the same where no link lies below the roots, as in the tests that record.
std::filesystem::path Normal(const std::filesystem::path& path) { return std::filesystem::weakly_canonical(path); }

// The block's bytes of the file, zeros past its end.
Bytes BlockOf(const Bytes& bytes, std::uint64_t block) {
  Bytes piece(PowerCutModel::kBlockBytes, '\0');
  const std::uint64_t start = block * PowerCutModel::kBlockBytes;
  if (start < bytes.size()) {
    const auto count = std::min<std::uint64_t>(PowerCutModel::kBlockBytes, bytes.size() - start);
    piece.replace(0, count, bytes, start, count);
  }
  return piece;
}

// Where a block tears: in the middle of the bytes that differ between its
// two states, so that a write of a few bytes tears too.
std::size_t TearIn(const Bytes& before, const Bytes& now) {
  // Both states must have the same length. With "aaaaaa" before and "aaXYZa" now, the differing
  // bytes run from 2 up to 5 and the tear falls at 3, inside the change. Equal blocks give their
  // full length.
  std::size_t first = 0;
  while (first < before.size() && before[first] == now[first]) ++first;
  std::size_t end = before.size();
  while (end > first && before[end - 1] == now[end - 1]) --end;
  return first + (end - first) / 2;
}

// Opening for input and output keeps the old bytes and fails if the file does not exist. The inner
// scope closes the stream, so its buffer is written out before resize_file cuts off what a longer
// old file had past the new end.
void WriteInPlace(const std::filesystem::path& path, const Bytes& bytes) {
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) throw std::runtime_error("cannot write " + path.string());
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
  }
  std::filesystem::resize_file(path, bytes.size());
}

// Note is a plain callback without an object, so it finds the live recorder here.
DiskRecorder* g_recorder = nullptr;

}  // namespace

// Compares whole path components, not characters: "/a/b/c" is below "/a/b", but "/a/bc" is not,
// and neither is "/a/b" itself.
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& root) {
  const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end() && pathAt != path.end();
}

// The roots themselves get no entry, only what lies in them. The keys begin with the root as it
// was passed, so trees can be compared only if their roots were spelled alike.
DiskTree ReadTree(const std::vector<std::filesystem::path>& roots) {
  DiskTree tree;
  for (const std::filesystem::path& root : roots) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_directory()) {
        tree[entry.path()] = {true, {}};
      } else {
        tree[entry.path()] = {false, ReadFileBytes(entry.path())};
      }
    }
  }
  return tree;
}

// onDisk must describe what the disk holds now, since entries equal in both trees are not touched.
void WriteTree(const DiskTree& tree, const DiskTree& onDisk) {
  // Below a folder's own entry in the map come its entries: removed from
  // the deepest up, made from the top down.
  for (auto at = onDisk.rbegin(); at != onDisk.rend(); ++at) {
    const auto wanted = tree.find(at->first);
    if (wanted == tree.end() || wanted->second.folder != at->second.folder) std::filesystem::remove_all(at->first);
  }
  for (const auto& [path, entry] : tree) {
    const auto held = onDisk.find(path);
    // An entry that changed between file and folder counts as absent, because the loop above has
    // already removed it.
    const bool there = held != onDisk.end() && held->second.folder == entry.folder;
    if (entry.folder) {
      if (!there) std::filesystem::create_directory(path);
    } else if (!there) {
      WriteFileBytes(path, entry.bytes);
    } else if (held->second.bytes != entry.bytes) {
      WriteInPlace(path, entry.bytes);
    }
  }
}

DiskRecorder::DiskRecorder(std::vector<std::filesystem::path> roots) {
  for (const std::filesystem::path& root : roots) m_roots.push_back(Normal(root));
  m_start = ReadTree(m_roots);
  // Checked before anything global is set, so a second recorder that throws here leaves the first
  // one working.
  if (g_recorder != nullptr) throw std::logic_error("one recorder at a time");
  g_recorder = this;
  // Registered last, because Note uses g_recorder and m_roots without checking them; the
  // destructor goes the other way round for the same reason.
  ObserveFileEventsForTest(Note);
}

DiskRecorder::~DiskRecorder() {
  ObserveFileEventsForTest(nullptr);
  g_recorder = nullptr;
}

bool DiskRecorder::Below(const std::filesystem::path& path) const {
  return std::any_of(m_roots.begin(), m_roots.end(), [&](const auto& root) { return IsBelow(path, root); });
}

void DiskRecorder::Note(FileEvent event, const std::filesystem::path& path, const FileEventDetail& detail) {
  if (event == FileEvent::read) return;
  // The offset doubles as the new length for a setLength event, which is how Apply reads it. The
  // path is normalized like the roots, or Below could not match them.
  DiskCall call{event, Normal(path), {}, detail.offset, {}};
  if (!g_recorder->Below(call.path)) return;
  if (detail.to != nullptr) call.to = Normal(*detail.to);
  // The bytes are copied, so the recorded call does not depend on the writer's buffer afterwards.
  call.bytes.assign(reinterpret_cast<const char*>(detail.bytes.data()), detail.bytes.size());
  g_recorder->m_calls.push_back(std::move(call));
}

PowerCutModel::PowerCutModel(const DiskTree& start, std::vector<std::filesystem::path> roots) {
  for (const std::filesystem::path& root : roots) {
    m_roots.push_back(Normal(root));
    m_durable[m_roots.back()];
  }
  for (const auto& [path, entry] : start) {
    // A node names its file by index into m_files, so contents outlive a removed or replaced name.
    // For a folder the index means nothing.
    Node node{entry.folder, m_files.size()};
    // The starting bytes are both current and durable, with nothing pending.
    if (!entry.folder) m_files.push_back({entry.bytes, entry.bytes, {}});
    m_current[path] = node;
    m_durable[path.parent_path()][path] = node;
    if (entry.folder) m_durable[path];
  }
}

PowerCutModel::File& PowerCutModel::FileAt(const std::filesystem::path& path) {
  const Node& node = m_current.at(path);
  if (node.folder) throw std::logic_error("a folder written as a file: " + path.string());
  return m_files[node.file];
}

// The name is current at once but durable only after its folder is flushed. Flushing the file
// alone does not save its name.
void PowerCutModel::Bind(const std::filesystem::path& path, Node node) {
  m_current[path] = node;
  m_pending[path.parent_path()].push_back({path, {}, true, node});
}

// Takes over the names directly in this folder, not those in its subfolders, and does nothing for
// the files' bytes.
void PowerCutModel::FlushFolder(const std::filesystem::path& folder) {
  Names& names = m_durable[folder];
  names.clear();
  for (const auto& [path, node] : m_current) {
    if (path.parent_path() == folder) names[path] = node;
  }
  m_pending.erase(folder);
}

void PowerCutModel::Apply(const DiskCall& call) {
  switch (call.event) {
    case FileEvent::write: {
      File& file = FileAt(call.path);
      const std::uint64_t end = call.offset + call.bytes.size();
      // A write past the end leaves zeros in the gap: 4 bytes at offset 12 of a 10-byte file make
      // it 16 long, with bytes 10 and 11 zero.
      if (file.current.size() < end) file.current.resize(end, '\0');
      file.current.replace(call.offset, call.bytes.size(), call.bytes);
      file.pending.push_back({false, call.offset, call.bytes});
      break;
    }
    case FileEvent::setLength: {
      File& file = FileAt(call.path);
      file.current.resize(call.offset, '\0');
      file.pending.push_back({true, call.offset, {}});
      break;
    }
    case FileEvent::create:
      if (m_current.count(call.path) != 0) {
        // Creating over an existing file is a cut to length 0 of the same file, so its old bytes
        // can come back until the next flush.
        Apply({FileEvent::setLength, call.path, {}, 0, {}});
      } else {
        m_files.push_back({});
        Bind(call.path, {false, m_files.size() - 1});
      }
      break;
    case FileEvent::createFolders: {
      std::vector<std::filesystem::path> missing;
      for (std::filesystem::path folder = call.path; m_current.count(folder) == 0; folder = folder.parent_path()) {
        // The roots have no entry in m_current, so without this stop the walk up would go past
        // them.
        if (std::none_of(m_roots.begin(), m_roots.end(), [&](const auto& root) { return IsBelow(folder, root); }))
          break;
        // Each parent goes in front of its child, so folders are bound from the top down.
        missing.insert(missing.begin(), folder);
      }
      for (const std::filesystem::path& folder : missing) Bind(folder, {true, 0});
      break;
    }
    case FileEvent::flush: {
      File& file = FileAt(call.path);
      file.durable = file.current;
      file.pending.clear();
      break;
    }
    case FileEvent::flushFolder:
      // The event carries the path of an entry, and the folder flushed is the one that holds it.
      FlushFolder(call.path.parent_path());
      break;
    case FileEvent::remove: {
      const Node node = m_current.at(call.path);
      m_current.erase(call.path);
      m_pending[call.path.parent_path()].push_back({call.path, {}, false, node});
      break;
    }
    case FileEvent::rename: {
      if (call.path.parent_path() != call.to.parent_path()) throw std::logic_error("a rename across folders");
      const Node node = m_current.at(call.path);
      m_current.erase(call.path);
      m_current[call.to] = node;
      // One pending change covers both names, so the rename is kept or lost as a whole. It lies in
      // a single folder's list, hence the refusal of renames across folders.
      m_pending[call.path.parent_path()].push_back({call.path, call.to, false, node});
      break;
    }
    case FileEvent::read:
      break;
  }
}

std::vector<std::uint64_t> PowerCutModel::PendingLengths(const File& file) const {
  // The durable length comes first, so choice 0 means "as flushed". From 100 bytes, a write up to
  // 150, a cut to 120 and a write inside that give 100, 150, 120; a length reached again is not
  // repeated.
  std::vector<std::uint64_t> lengths = {file.durable.size()};
  std::uint64_t length = file.durable.size();
  for (const Change& change : file.pending) {
    length = change.length ? change.offset : std::max<std::uint64_t>(length, change.offset + change.bytes.size());
    if (std::find(lengths.begin(), lengths.end(), length) == lengths.end()) lengths.push_back(length);
  }
  return lengths;
}

// The blocks a write since the flush reached, and those of the flushed
// bytes a cut since reached: their bytes depend on the moment.
std::vector<std::uint64_t> PowerCutModel::DirtyBlocks(const File& file) const {
  std::vector<std::uint64_t> blocks;
  const auto add = [&blocks](std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t block = from / kBlockBytes; block * kBlockBytes < to; ++block) blocks.push_back(block);
  };
  for (const Change& change : file.pending) {
    if (!change.length) {
      add(change.offset, change.offset + change.bytes.size());
    } else if (change.offset < file.durable.size()) {
      add(change.offset, file.durable.size());
    }
  }
  std::sort(blocks.begin(), blocks.end());
  // Each block must appear once, since it takes exactly one choice, or two with its file's length
  // if it is the only one.
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  return blocks;
}

// The changes since the flush that reach into the block, in order: writes
// that overlap it, and cuts before its end (which leave zeros past them).
std::vector<const PowerCutModel::Change*> PowerCutModel::ChangesInBlock(const File& file, std::uint64_t block) const {
  std::vector<const Change*> changes;
  const std::uint64_t start = block * kBlockBytes;
  for (const Change& change : file.pending) {
    // A cut before the block's start counts too, as it zeroes the whole block.
    const bool reaches = change.length
                             ? change.offset < start + kBlockBytes
                             : change.offset < start + kBlockBytes && start < change.offset + change.bytes.size();
    if (reaches) changes.push_back(&change);
  }
  return changes;
}

// Puts a change into piece, the block that starts at start, as far as it
// reaches inside: a write's bytes, or a cut's zeros past its length.
void PowerCutModel::ApplyToBlock(Bytes& piece, std::uint64_t start, const Change& change) {
  const std::uint64_t end = start + kBlockBytes;
  if (change.length) {
    if (change.offset < end) {
      // Were blocks 512 bytes long, a cut to 600 would zero the block starting at 512 from its
      // byte 88 on.
      const std::uint64_t from = std::max(start, change.offset);
      piece.replace(from - start, end - from, end - from, '\0');
    }
    return;
  }
  const std::uint64_t from = std::max(start, change.offset);
  const std::uint64_t to = std::min(end, change.offset + change.bytes.size());
  // The test also keeps the unsigned subtractions from wrapping when the write misses the block.
  if (from < to) piece.replace(from - start, to - from, change.bytes, from - change.offset, to - from);
}

// Dimensions, in the order StateOf takes its choices: the folders with name
// changes since their flush (a set of them kept), then each file written
// since its flush (its length, then each block it wrote: its moment, or
// torn one way or the other).
std::vector<PowerCutModel::Dimension> PowerCutModel::Dimensions() const {
  std::vector<Dimension> dimensions;
  for (const auto& [folder, changes] : m_pending) {
    if (changes.size() > 20) throw std::length_error("too many name changes in one folder to choose from");
    // Each choice is a bit mask of the changes kept: 3 changes give 8 choices, and the newest is
    // 7, all bits set. The limit above holds this to 2^20 per folder.
    const std::uint64_t all = (std::uint64_t{1} << changes.size()) - 1;
    dimensions.push_back({all + 1, all});
  }
  for (const File& file : m_files) {
    if (file.pending.empty()) continue;
    const std::vector<std::uint64_t> lengths = PendingLengths(file);
    // Always found, because replaying the pending changes over the durable length ends at the
    // current one.
    const auto now = std::find(lengths.begin(), lengths.end(), file.current.size()) - lengths.begin();
    dimensions.push_back({lengths.size(), static_cast<std::uint64_t>(now)});
    for (const std::uint64_t block : DirtyBlocks(file)) {
      const std::uint64_t changes = ChangesInBlock(file, block).size();
      // With 2 changes, choices 0 to 2 are the block after that many of them, and 3 and 4 are the
      // two torn forms. The newest is therefore 2, not the last choice.
      dimensions.push_back({changes + 1 + 2, changes});
    }
  }
  return dimensions;
}

Bytes PowerCutModel::ContentOf(const File& file, const std::vector<std::uint64_t>& choice, std::size_t& next) const {
  // Length and bytes are chosen apart: after 2 bytes are appended to 3, the new length with the
  // block as flushed gives the 3 old bytes and two zeros.
  const std::uint64_t length = PendingLengths(file)[choice.at(next++)];
  Bytes content = file.durable;
  for (const std::uint64_t block : DirtyBlocks(file)) {
    const std::vector<const Change*> changes = ChangesInBlock(file, block);
    const std::uint64_t start = block * kBlockBytes;
    const auto momentOf = [&](std::size_t count) {
      Bytes piece = BlockOf(file.durable, block);
      for (std::size_t k = 0; k < count; ++k) ApplyToBlock(piece, start, *changes[k]);
      return piece;
    };
    const std::uint64_t picked = choice.at(next++);
    Bytes piece;
    if (picked <= changes.size()) {
      piece = momentOf(picked);
    } else {
      // Torn: of what the writes changed in the block, half as of the
      // flush and half as now.
      const Bytes before = momentOf(0);
      const Bytes now = momentOf(changes.size());
      const std::size_t middle = TearIn(before, now);
      const bool newFirst = picked == changes.size() + 1;
      piece = (newFirst ? now : before).substr(0, middle) + (newFirst ? before : now).substr(middle);
    }
    if (content.size() < start + kBlockBytes) content.resize(start + kBlockBytes, '\0');
    content.replace(start, kBlockBytes, piece);
  }
  // Drops what the blocks put past the chosen length, or fills up to it with zeros.
  content.resize(length, '\0');
  return content;
}

PowerCutModel::Names PowerCutModel::NamesIn(const std::filesystem::path& folder, std::uint64_t kept) const {
  const auto durable = m_durable.find(folder);
  Names names = durable != m_durable.end() ? durable->second : Names{};
  const auto pending = m_pending.find(folder);
  if (pending == m_pending.end()) return names;
  for (std::size_t k = 0; k < pending->second.size(); ++k) {
    // Changes are kept in any combination, but applied in order. After creating a.tmp and renaming
    // it to a, mask 1 leaves a.tmp, while masks 2 and 3 both leave a, because the rename carries
    // the node itself.
    if ((kept & (std::uint64_t{1} << k)) == 0) continue;
    const NameChange& change = pending->second[k];
    if (change.bind) {
      names[change.name] = change.node;
    } else {
      names.erase(change.name);
      if (!change.to.empty()) names[change.to] = change.node;
    }
  }
  return names;
}

void PowerCutModel::AddTree(const std::filesystem::path& folder,
                            const std::map<std::filesystem::path, std::uint64_t>& kept,
                            const std::vector<Bytes>& contents, DiskTree& tree) const {
  const auto changes = kept.find(folder);
  for (const auto& [path, node] : NamesIn(folder, changes != kept.end() ? changes->second : 0)) {
    if (node.folder) {
      tree[path] = {true, {}};
      // Entries are reached only through their folder's name, so if that name is lost, everything
      // inside is missing from the tree, flushed or not.
      AddTree(path, kept, contents, tree);
    } else {
      tree[path] = {false, contents[node.file]};
    }
  }
}

DiskTree PowerCutModel::StateOf(const std::vector<std::uint64_t>& choice) const {
  std::size_t next = 0;
  std::map<std::filesystem::path, std::uint64_t> kept;
  for (const auto& entry : m_pending) kept[entry.first] = choice.at(next++);
  std::vector<Bytes> contents;
  // Files without a name get contents too, to keep the indices in step with m_files. A file with
  // nothing pending takes no choice, just as Dimensions skips it.
  for (const File& file : m_files)
    contents.push_back(file.pending.empty() ? file.durable : ContentOf(file, choice, next));
  DiskTree tree;
  for (const std::filesystem::path& root : m_roots) AddTree(root, kept, contents, tree);
  return tree;
}

DiskTree PowerCutModel::Current() const {
  DiskTree tree;
  for (const auto& [path, node] : m_current)
    tree[path] = {node.folder, node.folder ? Bytes{} : m_files[node.file].current};
  return tree;
}

PowerCutStates::PowerCutStates(const PowerCutModel& model, std::uint64_t exhaustiveUpTo, std::uint64_t samples,
                               std::mt19937_64& random)
    : m_dimensions(model.Dimensions()), m_counter(m_dimensions.size(), 0), m_random(random) {
  std::uint64_t product = 1;
  for (const auto& dimension : m_dimensions) {
    // Stops at exhaustiveUpTo + 1 instead of overflowing. With a limit of 100 and 8, 5 and 4
    // choices, it goes 8, 40, then 101, since 40 exceeds 100 / 4.
    product = product > exhaustiveUpTo / dimension.choices ? exhaustiveUpTo + 1 : product * dimension.choices;
  }
  m_exhaustive = product <= exhaustiveUpTo;
  // With nothing pending the product is 1, the single state with an empty choice.
  m_left = m_exhaustive ? product : samples;
}

bool PowerCutStates::Next(std::vector<std::uint64_t>& choice) {
  if (m_left == 0) return false;
  --m_left;
  if (m_exhaustive) {
    // Counting through every choice, the first dimension fastest.
    if (m_started) {
      // Stops at the first counter that does not wrap. For 2 and 3 choices the order is 00, 10,
      // 01, 11, 02, 12.
      for (std::size_t k = 0; k < m_counter.size() && ++m_counter[k] == m_dimensions[k].choices; ++k) m_counter[k] = 0;
    }
    m_started = true;
    choice = m_counter;
    return true;
  }
  // A share of the dimensions as now, a share as of the flushes, the rest
  // any choice: from "almost nothing reached the disk" to "almost all".
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double newest = unit(m_random);
  // Taken from what newest leaves, so the two shares never exceed 1: 0.6 and a draw of 0.5 give
  // 0.2, leaving 0.2 for free choices.
  const double oldest = unit(m_random) * (1.0 - newest);
  choice.resize(m_dimensions.size());
  for (std::size_t k = 0; k < m_dimensions.size(); ++k) {
    const double pick = unit(m_random);
    if (pick < newest) {
      choice[k] = m_dimensions[k].newest;
    } else if (pick < newest + oldest) {
      // In every dimension 0 is the flushed state: no name change kept, the durable length, no
      // change applied to the block.
      choice[k] = 0;
    } else {
      // This distribution includes its upper bound, hence the minus 1.
      choice[k] = std::uniform_int_distribution<std::uint64_t>(0, m_dimensions[k].choices - 1)(m_random);
    }
  }
  return true;
}

}  // namespace skinloft::test
