#include "session/SaveTransaction.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "session/OriginalStore.h"

namespace skinloft {
namespace {

static_assert(kMaxTextures <= kMaxJournalRegions, "a journal holds a region for every row");

// Matches no status, so the next Save asks.
constexpr CFileStatus kUnknownStatus{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}, -1};

// The file's status as it is once closed (Windows settles a file's last
// write time only when the handle that wrote it is closed); none when it
// cannot be read.
std::optional<CFileStatus> StatusNow(const std::filesystem::path& path) noexcept {
  try {
    CFile file(path, CFile::modeRead);
    return file.GetStatus();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

SaveOutcome RefusedSave(SaveOutcome::Kind kind, int row, ImageCheck check) {
  SaveOutcome outcome;
  outcome.kind = kind;
  outcome.row = row;
  outcome.check = std::move(check);
  return outcome;
}

// The staged images of one Save, each held from its check through its
// write. An image staged for several rows, under any spelling, is opened
// once: a second open is refused as a sharing violation, and only then are
// the held ones compared with it, so that many images cost one open each.
class SaveTransaction::HeldImages {
 public:
  HeldImage& Open(const std::filesystem::path& path) {
    try {
      m_images.push_back(std::make_unique<HeldImage>(path));
      return *m_images.back();
    } catch (const CFileException& error) {
      if (error.m_cause != CFileException::sharingViolation) throw;
      for (const auto& held : m_images) {
        if (IsSameFile(held->file.GetFilePath(), path)) return *held;
      }
      throw;
    }
  }

 private:
  std::vector<std::unique_ptr<HeldImage>> m_images;
};

SaveTransaction::SaveTransaction(std::filesystem::path zqm, const TextureTable& opened, const StagedImages& staged,
                                 std::filesystem::path originals)
    : m_path(std::move(zqm)),
      m_opened(opened),
      m_staged(staged),
      m_originals(std::move(originals)),
      m_images(std::make_unique<HeldImages>()) {
  for (const auto& [row, image] : staged) {
    const TextureEntry& entry = opened.entries[static_cast<std::size_t>(row)];
    m_rows.push_back(row);
    m_regions.push_back({entry.dataOffset, ReplacementBytes(entry)});
    m_entries.push_back(entry);
  }
}

SaveTransaction::~SaveTransaction() = default;

SaveResult SaveTransaction::Run(ChangedFile changed, Protection protection, const CFileStatus& seen,
                                const RowDoneCallback& onRowDone) {
  SaveResult result;
  try {
    std::optional<SaveOutcome> refusal = Check(changed, seen);
    // The originals are on the disk before the journal, so that no crash
    // leaves a texture written without its original kept.
    if (!refusal) KeepOriginals();
    if (!refusal) refusal = Begin(protection);
    if (refusal) {
      result.outcome = std::move(*refusal);
      return result;
    }
  } catch (...) {
    result.failure = SaveResult::Failure{std::current_exception(), SaveResult::Failure::nothingWritten,
                                         m_checkingRow};
    return result;
  }
  Write(onRowDone, result);
  // What this Save wrote, all or part, is the state the next one compares
  // with: its own writes are no change by another program.
  result.fileAfter = CloseAndReadState();
  return result;
}

std::optional<SaveOutcome> SaveTransaction::Check(ChangedFile changed, const CFileStatus& seen) {
  const Recovery recovery = RecoverInterruptedSave(m_path);
  if (recovery == Recovery::journalOfAnotherFile) return RefusedSave(SaveOutcome::journalOfAnotherFile);
  if (recovery == Recovery::journalOfCutFile) return RefusedSave(SaveOutcome::journalOfCutFile);
  m_zqm.Open(m_path, CFile::modeReadWrite);
  auto onDisk = std::make_unique<TextureTable>();
  LoadTextureDirectory(m_zqm, *onDisk);
  if (!SameDirectory(*onDisk, m_opened)) return RefusedSave(SaveOutcome::fileChanged);
  const std::uint64_t fileBytes = m_zqm.GetLength();
  for (const int row : m_rows) {
    if (!LiesWithinFile(m_opened.entries[row], fileBytes)) return RefusedSave(SaveOutcome::rowPastEnd, row);
  }

  for (const auto& [row, staged] : m_staged) {
    m_checkingRow = row;
    const TextureEntry& entry = m_opened.entries[row];
    HeldImage& held = m_images->Open(staged.replacement.image);
    const ImageBody body = held.opened == staged.checked ? ImageBody::decodedBefore : ImageBody::decode;
    ImageCheck check = CheckReplacementImage(held.file, entry, staged.replacement.conversion, body);
    if (check.fit != BitmapFit::fits) return RefusedSave(SaveOutcome::bitmapRefused, row, std::move(check));
    // The writer goes by the facts of this check, of the image it holds.
    held.facts = check.facts;
    m_writes.push_back({row, &held, staged.replacement.conversion, PreparedRecord(row, staged, held)});
  }
  m_checkingRow = -1;

  if (changed == ChangedFile::ask && m_zqm.GetStatus() != seen) return RefusedSave(SaveOutcome::fileTouched);
  return std::nullopt;
}

// The picture made of the row's image at its staging, while it still is
// what a conversion of the image would write now: of the same image, over
// the texture the file still holds. In a damaged file whose rows overlap,
// a row converted after another reads what that row wrote: it is converted
// then, as its picture was made over the bytes from before the Save.
CFile* SaveTransaction::PreparedRecord(int row, const StagedImage& staged, HeldImage& held) {
  if (!staged.prepared || OverlapsAnEarlierRow(row)) return nullptr;
  return staged.prepared->MadeFrom(held.file, m_zqm) ? &staged.prepared->Record() : nullptr;
}

bool SaveTransaction::OverlapsAnEarlierRow(int row) const {
  const auto at = static_cast<std::size_t>(std::find(m_rows.begin(), m_rows.end(), row) - m_rows.begin());
  const JournalRegion& mine = m_regions[at];
  return std::any_of(m_regions.begin(), m_regions.begin() + static_cast<std::ptrdiff_t>(at), [&](const JournalRegion& earlier) {
    return earlier.offset < mine.offset + mine.length && mine.offset < earlier.offset + earlier.length;
  });
}

// Read from the file as it was checked: the rows lie wholly inside it, and
// their images, which fit them, give them a size a BMP or a PNG describes.
void SaveTransaction::KeepOriginals() { OriginalStore(m_originals).Keep(m_zqm, m_entries); }

std::optional<SaveOutcome> SaveTransaction::Begin(Protection protection) {
  if (protection == Protection::none) return std::nullopt;
  m_journal = SaveJournal::Begin(m_zqm, m_regions);
  if (!m_journal) return RefusedSave(SaveOutcome::noPlaceForJournal);
  return std::nullopt;
}

void SaveTransaction::Write(const RowDoneCallback& onRowDone, SaveResult& result) {
  std::uint64_t rowsWritten = 0;  // staged rows whole in the file
  auto staged = m_rows.begin();
  const auto rowDone = [&](int row) {
    if (staged != m_rows.end() && *staged == row) {
      ++staged;
      ++rowsWritten;
    }
    if (onRowDone) onRowDone(row);
  };
  try {
    WriteBackReplacements(m_zqm, m_opened, m_writes, rowDone);
    m_zqm.Flush();
    // The save stands once its journal is gone; a journal that cannot be
    // removed would undo it at the next open, so it is undone now.
    if (m_journal) m_journal->Commit();
  } catch (...) {
    result.failure = SaveResult::Failure{std::current_exception(), PutBack(rowsWritten), -1};
    return;
  }
  result.outcome.kind = SaveOutcome::saved;
  result.outcome.savedRows = std::move(m_rows);
}

SaveResult::Failure::Left SaveTransaction::PutBack(std::uint64_t rowsWritten) noexcept {
  if (!m_journal) return SaveResult::Failure::partWritten;
  try {
    m_journal->RollBack(m_zqm, WrittenBeforeFailure(rowsWritten));
    return SaveResult::Failure::putBack;
  } catch (...) {
    return SaveResult::Failure::notPutBack;
  }
}

// How far the rows got when a failure stopped them: the staged rows before
// the one it met are whole, and that one is written up to where the file's
// position stands. Unknown is everything.
WrittenSoFar SaveTransaction::WrittenBeforeFailure(std::uint64_t rowsWritten) noexcept {
  if (rowsWritten >= m_regions.size()) return {};
  try {
    const std::uint64_t at = m_zqm.GetPosition();
    const std::uint64_t start = m_regions[rowsWritten].offset;
    return {rowsWritten + 1, at > start ? at - start : 0};
  } catch (...) {
    return {};
  }
}

// Read again once closed; should that fail (no memory left to open it),
// the status of the open file, which only Windows settles later: a save
// that stood is then still the program's own writing to the next Save.
CFileStatus SaveTransaction::CloseAndReadState() noexcept {
  CFileStatus open = kUnknownStatus;
  try {
    open = m_zqm.GetStatus();
  } catch (...) {
  }
  try {
    m_zqm.Close();  // first: the file is read again through a file object of its own
  } catch (...) {
    // Closed all the same; the failure that matters is reported elsewhere.
  }
  return StatusNow(m_path).value_or(open);
}

}  // namespace skinloft
