#include "session/TextureSession.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "resource.h"
#include "texture/ExportNames.h"

namespace skinloft {
namespace {

// The staged bitmaps of one Save, each held from its check through its
// write. A bitmap staged for several rows, under any spelling, is opened
// once: a second open is refused as a sharing violation, and only then are
// the held ones compared with it, so that many bitmaps cost one open each.
class HeldBitmaps {
 public:
  HeldBitmap& For(const TextureEntry& entry) {
    const auto known = m_byRow.find(&entry);
    if (known != m_byRow.end()) return *known->second;
    HeldBitmap& held = Open(entry.replacementPath);
    m_byRow.emplace(&entry, &held);
    return held;
  }

 private:
  HeldBitmap& Open(const std::filesystem::path& path) {
    try {
      m_bitmaps.push_back(std::make_unique<HeldBitmap>(path));
      return *m_bitmaps.back();
    } catch (const CFileException& error) {
      if (error.m_cause != CFileException::sharingViolation) throw;
      for (const auto& held : m_bitmaps) {
        if (IsSameFile(held->file.GetFilePath(), path)) return *held;
      }
      throw;
    }
  }

  std::vector<std::unique_ptr<HeldBitmap>> m_bitmaps;
  std::map<const TextureEntry*, HeldBitmap*> m_byRow;
};

static_assert(kMaxTextures <= kMaxJournalRegions, "a journal holds a region for every row");

// What writing back the table's staged rows overwrites, row by row in the
// order they are written: each staged row's data offset and the bytes of
// its replacement.
std::vector<JournalRegion> StagedRegions(const TextureTable& table) {
  std::vector<JournalRegion> regions;
  const int count = std::clamp(table.count, 0, kMaxTextures);
  for (int row = 0; row < count; ++row) {
    const TextureEntry& entry = table.entries[row];
    if (entry.replace) regions.push_back({entry.dataOffset, ReplacementBytes(entry)});
  }
  return regions;
}

SaveOutcome Refused(SaveOutcome::Kind kind, int row = -1, ImageCheck check = {}) {
  SaveOutcome outcome;
  outcome.kind = kind;
  outcome.row = row;
  outcome.check = std::move(check);
  return outcome;
}

// Runs step; a CFileException it raises carries note on its way out.
template <typename Step>
auto WithNote(const std::string& note, Step step) {
  try {
    return step();
  } catch (CFileException& error) {
    error.SetNote(note);
    throw;
  }
}

// Whether the user may write the file as well as read it. When neither is
// possible, raises the failure to open it for reading, which names it.
bool OpensForWriting(const std::filesystem::path& path) {
  try {
    CFile probe(path, CFile::modeReadWrite);
    return true;
  } catch (const CFileException& error) {
    if (error.m_cause != CFileException::accessDenied) throw;
  }
  CFile probe(path, CFile::modeRead);
  return false;
}

// The file's status as it is once closed (Windows settles a file's last
// write time only when the handle that wrote it is closed). One that cannot
// be read is unknown and matches no status, so the next Save asks.
CFileStatus StatusNow(const std::filesystem::path& path) noexcept {
  try {
    CFile file(path, CFile::modeRead);
    return file.GetStatus();
  } catch (...) {
    return CFileStatus{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}, -1};
  }
}

}  // namespace

OpenOutcome TextureSession::Open(const std::filesystem::path& path) {
  OpenOutcome outcome;
  // The file before its journal: one that cannot be opened is what the
  // failure names.
  outcome.readOnly = !OpensForWriting(path);
  const Recovery recovery = RecoverInterruptedSave(path);
  if (recovery == Recovery::journalOfAnotherFile) return {OpenOutcome::journalOfAnotherFile};
  if (recovery == Recovery::playedBack) outcome.kind = OpenOutcome::openedAfterUndoingSave;

  // Rows past the new count keep what they held, as a load leaves them.
  auto scratch = std::make_unique<TextureTable>(m_textures);
  std::filesystem::path opened = path;
  CFile file(path, outcome.readOnly ? CFile::modeRead : CFile::modeReadWrite);
  LoadTextureDirectory(file, *scratch);
  const CFileStatus seen = file.GetStatus();
  file.Close();

  outcome.fileBytes = seen.m_size;
  outcome.count = scratch->count;
  // An empty file, or a few bytes of something else, is not a ZQM file
  // with no textures.
  if (seen.m_size < kZqmHeaderBytes) {
    outcome.kind = OpenOutcome::tooShort;
    return outcome;
  }
  for (int row = 0; row < scratch->count; ++row) {
    outcome.rowsPastEnd += LiesWithinFile(scratch->entries[row], seen.m_size) ? 0 : 1;
  }

  // Nothing below can fail: the session changes all at once or not at all.
  m_textures = std::move(*scratch);
  m_path = std::move(opened);
  m_readOnly = outcome.readOnly;
  m_seen = seen;
  m_openedBytes = seen.m_size;
  m_current = 0;
  m_checked.fill({});
  return outcome;
}

bool OpenOutcome::LooksDamaged() const {
  return IsOpened() && (rowsPastEnd > 0 || (count == 0 && fileBytes > kZqmHeaderBytes));
}

std::string OpenOutcomeText(const std::filesystem::path& path, const OpenOutcome& outcome) {
  std::vector<std::string> found;
  switch (outcome.kind) {
    case OpenOutcome::opened:
      break;
    case OpenOutcome::openedAfterUndoingSave:
      found.push_back(FormatResourceString(IDS_SAVE_UNDONE, {PathText(path.filename())}));
      break;
    case OpenOutcome::journalOfAnotherFile: {
      const std::string journal = PathText(JournalPathFor(path));
      return FormatResourceString(IDS_JOURNAL_OF_ANOTHER_FILE, {PathText(path), journal, journal});
    }
    case OpenOutcome::tooShort:
      return FormatResourceString(IDS_ZQM_TOO_SHORT, {PathText(path), std::to_string(outcome.fileBytes)});
  }
  if (outcome.rowsPastEnd > 0) {
    found.push_back(FormatResourceString(IDS_ZQM_SHORTER_THAN_DIRECTORY,
                                         {PathText(path), std::to_string(outcome.rowsPastEnd),
                                          std::to_string(outcome.count)}));
  } else if (outcome.LooksDamaged()) {
    found.push_back(
        FormatResourceString(IDS_ZQM_NO_TEXTURES_BUT_DATA, {PathText(path), std::to_string(outcome.fileBytes)}));
  }
  std::string text;
  for (const std::string& paragraph : found) text += (text.empty() ? "" : "\n\n") + paragraph;
  return text;
}

void TextureSession::Select(int row) {
  HeldRow(row);
  m_current = row;
}

std::string TextureSession::ReadOnlyText() const { return ImageCheckText(ReadOnlyRefusal(), TextureEntry{}); }

ImageCheck TextureSession::ReadOnlyRefusal() const {
  ImageCheck check;
  check.fit = BitmapFit::zqmReadOnly;
  check.file = m_path;
  return check;
}

bool TextureSession::RowLiesInFile(int row) const { return LiesWithinFile(HeldRow(row), m_openedBytes); }

const TextureEntry& TextureSession::HeldRow(int row) const {
  if (!HoldsRow(row)) throw std::out_of_range("not a row of the open ZQM file");
  return m_textures.entries[static_cast<std::size_t>(row)];
}

PreviewRaster TextureSession::ReadPreview(int row, RasterRect visible, std::int32_t step) const {
  const TextureEntry& entry = HeldRow(row);
  CFile file(m_path, CFile::modeRead);
  PreviewRaster raster = ReadPreviewRaster(file, entry.width, entry.height, entry.dataOffset, visible, step);
  file.Close();
  return raster;
}

std::unique_ptr<StagedPicture> TextureSession::StagedPictureOf(int row, ImageCheck& check) const {
  const TextureEntry& entry = HeldRow(row);
  check = {};
  if (!entry.replace) return nullptr;
  // Checked as Save checks it: an image changed since it was staged may no
  // longer fit, and the write-back's rules are only for one that does.
  {
    CFile image(entry.replacementPath, CFile::modeRead);
    check = CheckReplacementImage(image, entry, entry.conversion, ImageBody::decodedBefore);
    image.Close();
  }
  if (check.fit != BitmapFit::fits) return nullptr;
  return std::make_unique<StagedPicture>(m_path, entry);
}

bool TextureSession::IsStagedImage(const std::filesystem::path& path) const {
  for (int row = 0; row < m_textures.count; ++row) {
    const TextureEntry& entry = m_textures.entries[row];
    if (entry.replace && IsSameFile(entry.replacementPath, path)) return true;
  }
  return false;
}

ExportRefusal TextureSession::Export(int row, const std::filesystem::path& target,
                                     unsigned targetFlags) const {
  return Export(row, target, ExportFormatFor(target), targetFlags);
}

ExportRefusal TextureSession::Export(int row, const std::filesystem::path& target, ExportFormat format,
                                     unsigned targetFlags) const {
  const TextureEntry& entry = HeldRow(row);
  const ExportRefusal refusal = CheckExport(entry, m_path, target, format);
  if (refusal != ExportRefusal::none) return refusal;
  if (IsStagedImage(target)) return ExportRefusal::targetIsStaged;
  CFile zqm(m_path, CFile::modeRead);
  // Bytes the file does not hold would be made up by the end-of-file rule.
  if (!LiesWithinFile(entry, zqm.GetLength())) return ExportRefusal::dataPastEnd;
  CFile bitmap(target, CFile::modeCreate | CFile::modeWrite | targetFlags);
  if (format == ExportFormat::png) {
    ExportTexturePng(zqm, entry, bitmap);
  } else {
    ExportTextureBitmap(zqm, entry, bitmap);
  }
  bitmap.Close();
  zqm.Close();
  return ExportRefusal::none;
}

ExportAllOutcome TextureSession::ExportAll(const std::filesystem::path& folder, ExportFormat format,
                                           const RowDoneCallback& onRowDone) const {
  // Refused before the first file is written, not halfway.
  for (int row = 0; row < m_textures.count; ++row) {
    const TextureEntry& entry = m_textures.entries[row];
    if (!RowLiesInFile(row)) continue;
    if (!FitsExportFormat(entry, format)) {
      return {ExportRefusal::sizeNotDescribable, row, {}};
    }
    if (IsStagedImage(ExportAllTarget(folder, row, format))) return {ExportRefusal::targetIsStaged, row, {}};
  }
  CreateFolders(folder);
  // The textures a damaged file still holds are worth having: the others
  // are left out, not the whole export.
  ExportAllOutcome outcome;
  for (int row = 0; row < m_textures.count; ++row) {
    const ExportRefusal refusal = RowLiesInFile(row)
                                      ? Export(row, ExportAllTarget(folder, row, format), format, CFile::modeNoFollow)
                                      : ExportRefusal::dataPastEnd;
    if (refusal == ExportRefusal::dataPastEnd) {
      outcome.skipped.push_back(row);
      continue;
    }
    if (refusal != ExportRefusal::none) return {refusal, row, std::move(outcome.skipped)};
    if (onRowDone) onRowDone(row);
  }
  return outcome;
}

std::filesystem::path TextureSession::ExportAllTarget(const std::filesystem::path& folder, int row,
                                                      ExportFormat format) const {
  return folder / ExportFileName(row, HeldRow(row).name, format);
}

RowImages TextureSession::FindRowImages(const std::filesystem::path& folder) const {
  RowImages found;
  std::vector<std::filesystem::file_time_type> changed;
  for (const std::filesystem::path& name : FilesInFolder(folder)) {
    // Export all's names are ASCII; any other name (one that is not even
    // text in the system's encoding included) is not one of them.
    const auto& native = name.native();
    const bool ascii = std::ranges::none_of(native, [](auto c) { return static_cast<unsigned>(c) > 0x7F; });
    const std::optional<int> row =
        ascii ? RowNamedBy(std::string(native.begin(), native.end()), m_textures) : std::nullopt;
    if (!row) {
      if (ExportFormatNamedBy(name)) found.ignored.push_back(name);
      continue;
    }
    std::error_code unknownTime;
    const auto time = std::filesystem::last_write_time(folder / name, unknownTime);
    const auto same = std::ranges::find(found.images, *row, &FolderImage::row);
    if (same == found.images.end()) {
      found.images.push_back({*row, folder / name});
      changed.push_back(time);
      continue;
    }
    auto& sameTime = changed[static_cast<std::size_t>(same - found.images.begin())];
    // Of two changed at once (a file system that keeps whole seconds), the
    // name that sorts last: a .png before a .bmp, as editors save.
    if (time > sameTime || (time == sameTime && name > same->path.filename())) {
      found.passedOver.push_back({same->path, folder / name});
      *same = {*row, folder / name};
      sameTime = time;
    } else {
      found.passedOver.push_back({folder / name, same->path});
    }
  }
  std::ranges::sort(found.images, {}, &FolderImage::row);
  std::ranges::sort(found.passedOver, {}, &RowImages::PassedOver::image);
  std::ranges::sort(found.ignored);
  return found;
}

BatchStaging TextureSession::StageImages(const std::vector<FolderImage>& images, const Conversion& conversion) {
  BatchStaging result;
  for (const FolderImage& image : images) {
    const TextureEntry& entry = HeldRow(image.row);
    try {
      CFileStatus checked;
      ImageCheck check = CheckForStaging(image.row, image.path, conversion, checked);
      if (check.fit == BitmapFit::fits && WouldChangeNothing(image.row, image.path, conversion)) {
        // The folder's word for the row is "as it is": an earlier staging
        // of the row would contradict the report.
        ClearStaging(image.row);
        result.unchanged.push_back(image);
      } else if (check.fit == BitmapFit::fits) {
        CommitStaging(image.row, image.path, conversion, checked);
        result.staged.push_back(image.row);
      } else {
        std::string text = ImageCheckText(check, entry);
        result.refused.push_back({image, std::move(check), std::move(text)});
      }
    } catch (const CFileException& failure) {
      // One image that cannot be read does not keep the others from their rows.
      result.refused.push_back({image, std::nullopt, failure.Text()});
    }
  }
  return result;
}

// Checks the image at path for the row; unchangedStatus is the file's
// status when no other program wrote it during the check, none otherwise.
ImageCheck TextureSession::CheckImageFile(int row, const std::filesystem::path& image,
                                          const Conversion& conversion, CFileStatus& unchangedStatus) const {
  const TextureEntry& entry = HeldRow(row);
  unchangedStatus = {};
  // Staged, it could not be saved: Save writes no row past the file's end.
  if (!RowLiesInFile(row)) {
    ImageCheck check;
    check.fit = BitmapFit::texturePastEnd;
    return check;
  }
  CFile file(image, CFile::modeRead);
  const CFileStatus before = file.GetStatus();
  ImageCheck check = CheckReplacementImage(file, entry, conversion);
  unchangedStatus = file.GetStatus() == before ? before : CFileStatus{};
  file.Close();
  return check;
}

ImageCheck TextureSession::CheckForStaging(int row, const std::filesystem::path& image,
                                           const Conversion& conversion, CFileStatus& unchangedStatus) const {
  HeldRow(row);
  if (!m_readOnly) return CheckImageFile(row, image, conversion, unchangedStatus);
  unchangedStatus = {};
  return ReadOnlyRefusal();
}

ImageCheck TextureSession::CheckBitmap(int row, const std::filesystem::path& image,
                                       const Conversion& conversion) const {
  CFileStatus unused;
  return CheckImageFile(row, image, conversion, unused);
}

ImageCheck TextureSession::Stage(int row, const std::filesystem::path& image, const Conversion& conversion) {
  CFileStatus checked;
  ImageCheck check = CheckForStaging(row, image, conversion, checked);
  if (check.fit == BitmapFit::fits) CommitStaging(row, image, conversion, checked);
  return check;
}

// checked is the image's status when its check decoded it whole; written
// during the check, the file is not known to decode, and Save decodes it.
void TextureSession::CommitStaging(int row, const std::filesystem::path& image, const Conversion& conversion,
                                   const CFileStatus& checked) {
  const auto at = static_cast<std::size_t>(row);
  TextureEntry& entry = m_textures.entries[at];
  entry.replace = true;
  entry.replacementPath = image;
  entry.conversion = conversion;
  m_checked[at] = checked;
}

// Made as the staged view is: by the write-back's own rules, so that what is
// compared is what Save would write. A comparison that cannot be made (the
// ZQM file held by another program) stages the image, as before there was one.
bool TextureSession::WouldChangeNothing(int row, const std::filesystem::path& image,
                                        const Conversion& conversion) const {
  TextureEntry candidate = HeldRow(row);
  candidate.replace = true;
  candidate.replacementPath = image;
  candidate.conversion = conversion;
  try {
    StagedPicture picture(m_path, candidate);
    return picture.EqualsTextureIn(m_path);
  } catch (const CFileException&) {
    return false;
  }
}

void TextureSession::ClearStaging(int row) {
  HeldRow(row);
  TextureEntry& entry = m_textures.entries[static_cast<std::size_t>(row)];
  entry.replace = false;
  entry.replacementPath.clear();
  entry.conversion = {};
  m_checked[static_cast<std::size_t>(row)] = {};
}

int TextureSession::StagedCount() const {
  int staged = 0;
  for (int row = 0; row < m_textures.count; ++row) staged += m_textures.entries[row].replace ? 1 : 0;
  return staged;
}

// A Save ends the staging of what it wrote: every row still staged is work
// closing would lose.
int TextureSession::UnsavedCount() const { return StagedCount(); }

int TextureSession::StagedRowPastEnd(std::uint64_t fileBytes) const {
  for (int row = 0; row < m_textures.count; ++row) {
    const TextureEntry& entry = m_textures.entries[row];
    if (entry.replace && !LiesWithinFile(entry, fileBytes)) return row;
  }
  return -1;
}

SaveOutcome TextureSession::Save(ChangedFile changed, Protection protection, const RowDoneCallback& onRowDone) {
  if (m_readOnly) return Refused(SaveOutcome::readOnly);
  if (StagedCount() == 0) return Refused(SaveOutcome::nothingStaged);

  const std::string nothingSaved = LoadResourceString(IDS_NOTHING_SAVED);
  // A save by another instance, cut short since this one opened the file,
  // is put back before anything else: its journal is the only record of
  // what the file held.
  const Recovery recovery = WithNote(nothingSaved, [&] { return RecoverInterruptedSave(m_path); });
  if (recovery == Recovery::journalOfAnotherFile) return Refused(SaveOutcome::journalOfAnotherFile);
  CFile zqm;
  auto onDisk = std::make_unique<TextureTable>();
  WithNote(nothingSaved, [&] {
    zqm.Open(m_path, CFile::modeReadWrite);
    LoadTextureDirectory(zqm, *onDisk);
  });
  if (!SameDirectory(*onDisk, m_textures)) return Refused(SaveOutcome::fileChanged);
  const int pastEnd = WithNote(nothingSaved, [&] { return StagedRowPastEnd(zqm.GetLength()); });
  if (pastEnd >= 0) return Refused(SaveOutcome::rowPastEnd, pastEnd);

  HeldBitmaps bitmaps;
  for (int row = 0; row < m_textures.count; ++row) {
    const TextureEntry& entry = m_textures.entries[row];
    if (!entry.replace) continue;
    ImageCheck check = WithNote(FormatResourceString(IDS_SAVE_BITMAP_UNREADABLE, {NameAsUtf8(entry.name)}), [&] {
      HeldBitmap& held = bitmaps.For(entry);
      const ImageBody body = held.opened == m_checked[static_cast<std::size_t>(row)] ? ImageBody::decodedBefore
                                                                                     : ImageBody::decode;
      return CheckReplacementImage(held.file, entry, entry.conversion, body);
    });
    if (check.fit != BitmapFit::fits) return Refused(SaveOutcome::bitmapRefused, row, std::move(check));
  }
  const bool touched = WithNote(nothingSaved, [&] { return zqm.GetStatus() != m_seen; });
  if (changed == ChangedFile::ask && touched) return Refused(SaveOutcome::fileTouched);

  // Made before the first write: nothing may fail once the save stands.
  SaveOutcome saved;
  saved.savedRows.reserve(static_cast<std::size_t>(StagedCount()));
  std::optional<SaveJournal> journal;
  if (protection == Protection::journal) {
    journal = WithNote(nothingSaved, [&] { return SaveJournal::Begin(zqm, StagedRegions(m_textures)); });
    if (!journal) return Refused(SaveOutcome::noPlaceForJournal);
  }
  try {
    WriteRows(zqm, journal, [&bitmaps](const TextureEntry& entry) -> HeldBitmap& { return bitmaps.For(entry); },
              onRowDone);
  } catch (...) {
    TakeWrittenStateAsSeen(zqm);
    throw;
  }
  TakeWrittenStateAsSeen(zqm);
  EndStaging(saved);
  return saved;
}

// The rows are in the file: staged again they would be written again, from
// images the user may since have reused for other textures.
void TextureSession::EndStaging(SaveOutcome& outcome) {
  for (int row = 0; row < m_textures.count; ++row) {
    if (!m_textures.entries[row].replace) continue;
    ClearStaging(row);
    outcome.savedRows.push_back(row);
  }
}

namespace {

// How far the rows got when a failure stopped them: the staged rows before
// the one it met are whole, and that one is written up to where the file's
// position stands. Unknown is everything.
WrittenSoFar WrittenBeforeFailure(CFile& zqm, const std::vector<JournalRegion>& regions,
                                  std::uint64_t rowsWritten) noexcept {
  if (rowsWritten >= regions.size()) return {};
  try {
    const std::uint64_t at = zqm.GetPosition();
    const std::uint64_t start = regions[rowsWritten].offset;
    return {rowsWritten + 1, at > start ? at - start : 0};
  } catch (...) {
    return {};
  }
}

// Puts back what a failed save wrote; returns the note that tells the user
// what the file now holds.
std::string PutBack(CFile& zqm, SaveJournal& journal, WrittenSoFar written, const std::filesystem::path& path) {
  try {
    journal.RollBack(zqm, written);
    return LoadResourceString(IDS_NOTHING_SAVED);
  } catch (...) {
    return FormatResourceString(IDS_SAVE_NOT_PUT_BACK, {PathText(path)});
  }
}

}  // namespace

// Writes every staged row and flushes the file once. A failure puts back
// what was written, when there is a journal, and is raised with a note.
void TextureSession::WriteRows(CFile& zqm, std::optional<SaveJournal>& journal, const BitmapForRow& bitmapFor,
                               const RowDoneCallback& onRowDone) {
  std::uint64_t rowsWritten = 0;  // staged rows whole in the file
  const auto rowDone = [&](int row) {
    if (m_textures.entries[row].replace) ++rowsWritten;
    if (onRowDone) onRowDone(row);
  };
  const auto undo = [&] {
    if (!journal) return FormatResourceString(IDS_SAVE_UNPROTECTED_STOPPED, {PathText(m_path)});
    return PutBack(zqm, *journal, WrittenBeforeFailure(zqm, StagedRegions(m_textures), rowsWritten), m_path);
  };
  try {
    WriteBackReplacements(zqm, m_textures, bitmapFor, rowDone);
    zqm.Flush();
    // The save stands once its journal is gone; a journal that cannot be
    // removed would undo it at the next open, so it is undone now.
    if (journal) journal->Commit();
  } catch (CFileException& error) {
    error.SetNote(undo());
    throw;
  } catch (...) {
    undo();
    throw;
  }
}

// What this Save wrote, all or part, is the state the next one compares
// with: its own writes are no change by another program.
void TextureSession::TakeWrittenStateAsSeen(CFile& zqm) noexcept {
  try {
    zqm.Close();  // first: the file is read again through a file object of its own
  } catch (...) {
    // Closed all the same; the failure that matters is reported elsewhere.
  }
  m_seen = StatusNow(m_path);
}

std::string TextureSession::SaveOutcomeText(const SaveOutcome& outcome) const {
  switch (outcome.kind) {
    case SaveOutcome::saved:
      return LoadResourceString(IDS_SAVED);
    case SaveOutcome::fileChanged:
      return FormatResourceString(IDS_ZQM_CHANGED, {PathText(m_path)});
    case SaveOutcome::fileTouched:
      return FormatResourceString(IDS_ZQM_TOUCHED, {PathText(m_path)});
    case SaveOutcome::noPlaceForJournal:
      return FormatResourceString(IDS_NO_PLACE_FOR_JOURNAL, {PathText(m_path), PathText(m_path.parent_path())});
    case SaveOutcome::journalOfAnotherFile: {
      const std::string journal = PathText(JournalPathFor(m_path));
      return FormatResourceString(IDS_JOURNAL_OF_ANOTHER_FILE_AT_SAVE, {PathText(m_path), journal, journal});
    }
    case SaveOutcome::nothingStaged:
      return LoadResourceString(IDS_NOTHING_STAGED);
    case SaveOutcome::readOnly:
      return ReadOnlyText();
    case SaveOutcome::rowPastEnd:
      return FormatResourceString(IDS_SAVE_PAST_END, {NameAsUtf8(HeldRow(outcome.row).name), PathText(m_path)});
    case SaveOutcome::bitmapRefused: {
      const TextureEntry& entry = HeldRow(outcome.row);
      return FormatResourceString(IDS_SAVE_BITMAP_CHANGED, {PathText(entry.replacementPath), NameAsUtf8(entry.name),
                                                            ImageCheckText(outcome.check, entry)});
    }
  }
  return {};
}

}  // namespace skinloft
