#include "session/TextureSession.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "resource.h"
#include "texture/ExportNames.h"

namespace skinloft {
namespace {

// The text of a refusal for the journal left beside the file at zqm: the
// file, then the journal twice.
std::string JournalBesideText(unsigned id, const std::filesystem::path& zqm) {
  const std::string journal = PathText(JournalPathFor(zqm));
  return FormatResourceString(id, {PathText(zqm), journal, journal});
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

}  // namespace

TextureSession::TextureSession(ProgramFolders folders)
    : m_folders(std::move(folders)), m_work(m_folders.work) {}

TextureSession::~TextureSession() { EndWorkFiles(); }

void TextureSession::EndWorkFiles() noexcept {
  m_work.End([this](const std::filesystem::path& path) { return IsStagedImage(path) || IsUnsavedEdit(path); });
  m_edits.clear();
}

OpenOutcome TextureSession::Open(const std::filesystem::path& path) {
  OpenOutcome outcome;
  // The file before its journal: one that cannot be opened is what the
  // failure names.
  outcome.readOnly = !OpensForWriting(path);
  const Recovery recovery = RecoverInterruptedSave(path);
  if (recovery == Recovery::journalOfAnotherFile) return {OpenOutcome::journalOfAnotherFile};
  if (recovery == Recovery::journalOfCutFile) return {OpenOutcome::journalOfCutFile};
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
  EndWorkFiles();
  m_work.Begin(path, seen);
  m_textures = std::move(*scratch);
  m_path = std::move(opened);
  m_readOnly = outcome.readOnly;
  m_seen = seen;
  m_openedBytes = seen.m_size;
  m_current = 0;
  m_staging.clear();
  return outcome;
}

bool OpenOutcome::LooksDamaged() const {
  return IsOpened() && (rowsPastEnd > 0 || (count == 0 && fileBytes > kZqmHeaderBytes));
}

std::string OutOfMemoryText(const std::bad_alloc& error) {
  std::string text = LoadResourceString(IDS_OUT_OF_MEMORY);
  if (const auto* save = dynamic_cast<const SaveOutOfMemory*>(&error); save != nullptr && !save->Note().empty()) {
    text += "\n\n" + save->Note();
  }
  return text;
}

std::string OpenOutcomeText(const std::filesystem::path& path, const OpenOutcome& outcome) {
  std::vector<std::string> found;
  switch (outcome.kind) {
    case OpenOutcome::opened:
      break;
    case OpenOutcome::openedAfterUndoingSave:
      found.push_back(FormatResourceString(IDS_SAVE_UNDONE, {PathText(path.filename())}));
      break;
    case OpenOutcome::journalOfAnotherFile:
      return JournalBesideText(IDS_JOURNAL_OF_ANOTHER_FILE, path);
    case OpenOutcome::journalOfCutFile:
      return JournalBesideText(IDS_JOURNAL_OF_CUT_FILE, path);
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

std::optional<int> TextureSession::RowNumbered(std::string_view number) const {
  int row = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), row);
  if (error != std::errc() || end != number.data() + number.size() || !HoldsRow(row)) return std::nullopt;
  return row;
}

std::string TextureSession::NotARowText(std::string_view number) const {
  const std::string file = PathText(m_path);
  if (m_textures.count == 0) return FormatResourceString(IDS_NOT_A_ROW_OF_EMPTY, {number, file, file});
  return FormatResourceString(IDS_NOT_A_ROW, {number, file, file, std::to_string(m_textures.count),
                                              std::to_string(m_textures.count - 1)});
}

void TextureSession::Select(int row) {
  Row(row);
  m_current = row;
}

std::string TextureSession::ReadOnlyText() const { return ImageCheckText(ReadOnlyRefusal(), TextureEntry{}); }

ImageCheck TextureSession::ReadOnlyRefusal() const {
  ImageCheck check;
  check.fit = BitmapFit::zqmReadOnly;
  check.file = m_path;
  return check;
}

bool TextureSession::RowLiesInFile(int row) const { return LiesWithinFile(Row(row), m_openedBytes); }

const TextureEntry& TextureSession::Row(int row) const {
  if (!HoldsRow(row)) throw std::out_of_range("not a row of the open ZQM file");
  return m_textures.entries[static_cast<std::size_t>(row)];
}

PreviewRaster TextureSession::ReadPreview(int row, RasterRect visible, std::int32_t step) const {
  const TextureEntry& entry = Row(row);
  CFile file(m_path, CFile::modeRead);
  PreviewRaster raster = ReadPreviewRaster(file, entry.width, entry.height, entry.dataOffset, visible, step);
  file.Close();
  return raster;
}

PaletteUse TextureSession::ReadPaletteUse(int row) const {
  const TextureEntry& entry = Row(row);
  CFile file(m_path, CFile::modeRead);
  PaletteUse use = skinloft::ReadPaletteUse(file, entry.width, entry.height, entry.dataOffset);
  file.Close();
  return use;
}

std::unique_ptr<StagedPicture> TextureSession::StagedPictureOf(int row, ImageCheck& check) const {
  const TextureEntry& entry = Row(row);
  check = {};
  const Replacement* staged = Staged(row);
  if (staged == nullptr) return nullptr;
  // Checked as Save checks it: an image changed since it was staged may no
  // longer fit, and the write-back's rules are only for one that does.
  {
    CFile image(staged->image, CFile::modeRead);
    check = CheckReplacementImage(image, entry, staged->conversion, ImageBody::decodedBefore);
    image.Close();
  }
  if (check.fit != BitmapFit::fits) return nullptr;
  return std::make_unique<StagedPicture>(m_path, entry, *staged);
}

const Replacement* TextureSession::Staged(int row) const {
  Row(row);
  const auto staged = m_staging.find(row);
  return staged == m_staging.end() ? nullptr : &staged->second.replacement;
}

bool TextureSession::IsStagedImage(const std::filesystem::path& path) const {
  return std::ranges::any_of(m_staging, [&path](const auto& staged) {
    return IsSameFile(staged.second.replacement.image, path);
  });
}

ExportRefusal TextureSession::CheckExportable(int row, ExportFormat format) const {
  if (!FitsExportFormat(Row(row), format)) return ExportRefusal::sizeNotDescribable;
  if (!RowLiesInFile(row)) return ExportRefusal::dataPastEnd;
  return ExportRefusal::none;
}

ExportRefusal TextureSession::Export(int row, const std::filesystem::path& target,
                                     unsigned targetFlags) const {
  return Export(row, target, ExportFormatFor(target), targetFlags);
}

ExportRefusal TextureSession::Export(int row, const std::filesystem::path& target, ExportFormat format,
                                     unsigned targetFlags) const {
  std::uint64_t written = 0;
  return Export(row, target, format, targetFlags, written);
}

ExportRefusal TextureSession::Export(int row, const std::filesystem::path& target, ExportFormat format,
                                     unsigned targetFlags, std::uint64_t& written) const {
  const ExportRefusal refusal = CheckExport(Row(row), m_path, target, format);
  if (refusal != ExportRefusal::none) return refusal;
  if (IsStagedImage(target)) return ExportRefusal::targetIsStaged;
  CFile zqm(m_path, CFile::modeRead);
  return ExportFrom(zqm, row, target, format, targetFlags, written);
}

ExportRefusal TextureSession::ExportFrom(CFile& zqm, int row, const std::filesystem::path& target,
                                         ExportFormat format, unsigned targetFlags, std::uint64_t& written) const {
  const TextureEntry& entry = Row(row);
  // Bytes the file does not hold would be made up by the end-of-file rule.
  if (!LiesWithinFile(entry, zqm.GetLength())) return ExportRefusal::dataPastEnd;
  CFile bitmap(target, CFile::modeCreate | CFile::modeWrite | targetFlags);
  if (format == ExportFormat::png) {
    ExportTexturePng(zqm, entry, bitmap);
  } else {
    ExportTextureBitmap(zqm, entry, bitmap);
  }
  written = bitmap.GetLength();
  bitmap.Close();
  return ExportRefusal::none;
}

// Checks the image at path for the row; unchangedStatus is the file's
// status when no other program wrote it during the check, none otherwise.
ImageCheck TextureSession::CheckImageFile(int row, const std::filesystem::path& image,
                                          const Conversion& conversion, CFileStatus& unchangedStatus) const {
  const TextureEntry& entry = Row(row);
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
                                           const Conversion& conversion, CFileStatus& unchangedStatus,
                                           std::unique_ptr<StagedPicture>& prepared) const {
  Row(row);
  prepared.reset();
  unchangedStatus = {};
  if (m_readOnly) return ReadOnlyRefusal();
  if (RowLiesInFile(row) && PreparedBytes(row) + ReplacementBytes(Row(row)) <= kPreparedBytes) {
    try {
      return CheckAndPrepare(row, image, conversion, unchangedStatus, prepared);
    } catch (const CFileException&) {
      // The ZQM file held by another program, say: the image is checked on
      // its own, and converted at Save; one that cannot be read fails again
      // below.
      prepared.reset();
    }
  }
  return CheckImageFile(row, image, conversion, unchangedStatus);
}

// The check of an image that is decoded is the decoding that makes its
// picture: one decoding where a check and a Save would each make one.
ImageCheck TextureSession::CheckAndPrepare(int row, const std::filesystem::path& image, const Conversion& conversion,
                                           CFileStatus& unchangedStatus,
                                           std::unique_ptr<StagedPicture>& prepared) const {
  const TextureEntry& entry = Row(row);
  CFile file(image, CFile::modeRead);
  const CFileStatus before = file.GetStatus();
  ImageCheck check = CheckReplacementImage(file, entry, conversion, ImageBody::decodedBefore);
  const bool checkedWhole = check.fit != BitmapFit::fits || check.facts.plainBitmap;
  if (checkedWhole) unchangedStatus = file.GetStatus() == before ? before : CFileStatus{};
  file.Close();  // the picture opens it again, and files are held for exclusive use
  if (checkedWhole) return check;
  try {
    prepared = std::make_unique<StagedPicture>(m_path, entry, Replacement{image, conversion},
                                               StagedPicture::Decoding::first);
  } catch (const ImageCutShort&) {
    check.fit = BitmapFit::endsEarly;
    return check;
  } catch (const ImageDamaged& damage) {
    check.fit = BitmapFit::damaged;
    check.damage = damage.what();
    return check;
  }
  // The picture holds the image from its facts to its last pixel; written
  // between the check and the picture, the image is not known to decode,
  // and Save decodes it again.
  if (prepared->ImageRead() == before) {
    unchangedStatus = before;
  } else {
    prepared.reset();
  }
  return check;
}

std::uint64_t TextureSession::PreparedBytes(int besides) const {
  std::uint64_t bytes = 0;
  for (const auto& [row, staged] : m_staging) {
    if (staged.prepared && row != besides) bytes += ReplacementBytes(Row(row));
  }
  return bytes;
}

ImageCheck TextureSession::CheckBitmap(int row, const std::filesystem::path& image,
                                       const Conversion& conversion) const {
  CFileStatus unused;
  return CheckImageFile(row, image, conversion, unused);
}

ImageCheck TextureSession::Stage(int row, const std::filesystem::path& image, const Conversion& conversion) {
  CFileStatus checked;
  std::unique_ptr<StagedPicture> prepared;
  ImageCheck check = CheckForStaging(row, image, conversion, checked, prepared);
  if (check.fit == BitmapFit::fits) CommitStaging(row, image, conversion, checked, std::move(prepared));
  return check;
}

// checked is the image's status when its check decoded it whole; written
// during the check, the file is not known to decode, and Save decodes it.
void TextureSession::CommitStaging(int row, const std::filesystem::path& image, const Conversion& conversion,
                                   const CFileStatus& checked, std::unique_ptr<StagedPicture> prepared) {
  m_staging[row] = {{image, conversion}, checked, std::move(prepared)};
  ForgetEditRefusal(row);
}

// Made as the staged view is: by the write-back's own rules, so that what is
// compared is what Save would write. A comparison that cannot be made (the
// ZQM file held by another program) stages the image, as before there was one.
bool TextureSession::WouldChangeNothing(int row, const std::filesystem::path& image, const Conversion& conversion,
                                        StagedPicture* prepared) const {
  try {
    if (prepared != nullptr) return prepared->EqualsTextureIn(m_path);
    StagedPicture picture(m_path, Row(row), {image, conversion});
    return picture.EqualsTextureIn(m_path);
  } catch (const CFileException&) {
    return false;
  }
}

ImageCheck TextureSession::StageUnlessUnchanged(int row, const std::filesystem::path& image,
                                                const Conversion& conversion, bool& unchanged) {
  CFileStatus checked;
  std::unique_ptr<StagedPicture> prepared;
  ImageCheck check = CheckForStaging(row, image, conversion, checked, prepared);
  unchanged = check.fit == BitmapFit::fits && WouldChangeNothing(row, image, conversion, prepared.get());
  if (unchanged) {
    ClearStaging(row);
  } else if (check.fit == BitmapFit::fits) {
    CommitStaging(row, image, conversion, checked, std::move(prepared));
  }
  return check;
}

void TextureSession::ClearStaging(int row) {
  Row(row);
  m_staging.erase(row);
  ForgetEditRefusal(row);
}

SaveOutcome TextureSession::Save(ChangedFile changed, Protection protection, const RowDoneCallback& onRowDone) {
  if (m_readOnly) return RefusedSave(SaveOutcome::readOnly);
  if (m_staging.empty()) return RefusedSave(SaveOutcome::nothingStaged);
  SaveResult result;
  try {
    result = SaveTransaction(m_path, m_textures, m_staging, m_folders.originals).Run(changed, protection, m_seen,
                                                                                    onRowDone);
  } catch (const std::bad_alloc&) {
    // The transaction reports its own failures; only setting it up can
    // run out of memory past that report, before anything is written.
    throw SaveOutOfMemory(LoadResourceString(IDS_NOTHING_SAVED));
  }
  if (result.fileAfter) m_seen = *result.fileAfter;
  if (result.failure) RaiseSaveFailure(*result.failure);
  // The rows are in the file: staged again they would be written again,
  // from images the user may since have reused for other textures.
  if (result.outcome.kind == SaveOutcome::saved) {
    for (const int row : result.outcome.savedRows) {
      NoteEditSaved(row, m_staging.at(row).replacement.image);
      ClearStaging(row);
    }
  }
  return std::move(result.outcome);
}

std::string TextureSession::SaveFailureNote(const SaveResult::Failure& failure) const {
  switch (failure.left) {
    case SaveResult::Failure::nothingWritten:
      if (failure.unreadableRow >= 0) {
        return FormatResourceString(IDS_SAVE_BITMAP_UNREADABLE, {NameAsUtf8(Row(failure.unreadableRow).name)});
      }
      return LoadResourceString(IDS_NOTHING_SAVED);
    case SaveResult::Failure::putBack:
      return LoadResourceString(IDS_NOTHING_SAVED);
    case SaveResult::Failure::notPutBack:
      return FormatResourceString(IDS_SAVE_NOT_PUT_BACK, {PathText(m_path)});
    case SaveResult::Failure::partWritten:
      return FormatResourceString(IDS_SAVE_UNPROTECTED_STOPPED, {PathText(m_path)});
  }
  return {};
}

// A failure of the file object or a lack of memory travels on as such, to
// be reported where every failure is, with the note that says what the
// file now holds.
void TextureSession::RaiseSaveFailure(const SaveResult::Failure& failure) const {
  try {
    std::rethrow_exception(failure.error);
  } catch (CFileException& error) {
    error.SetNote(SaveFailureNote(failure));
    throw;
  } catch (const std::bad_alloc&) {
    throw SaveOutOfMemory(SaveFailureNote(failure));
  }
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
    case SaveOutcome::journalOfAnotherFile:
      return JournalBesideText(IDS_JOURNAL_OF_ANOTHER_FILE_AT_SAVE, m_path);
    case SaveOutcome::journalOfCutFile:
      return JournalBesideText(IDS_JOURNAL_OF_CUT_FILE_AT_SAVE, m_path);
    case SaveOutcome::nothingStaged:
      return LoadResourceString(IDS_NOTHING_STAGED);
    case SaveOutcome::readOnly:
      return ReadOnlyText();
    case SaveOutcome::rowPastEnd:
      return FormatResourceString(IDS_SAVE_PAST_END, {NameAsUtf8(Row(outcome.row).name), PathText(m_path)});
    case SaveOutcome::bitmapRefused: {
      const TextureEntry& entry = Row(outcome.row);
      // The image as it was staged; the refusal's own, should the staging have ended since.
      const Replacement* staged = Staged(outcome.row);
      return FormatResourceString(IDS_SAVE_BITMAP_CHANGED, {PathText(staged ? staged->image : outcome.check.file),
                                                            NameAsUtf8(entry.name),
                                                            ImageCheckText(outcome.check, entry)});
    }
  }
  return {};
}

}  // namespace skinloft
