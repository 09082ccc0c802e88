/*
 * Keeps the directory of one ZQM file in memory with the bitmaps staged for its rows, and opens
 * the file anew for each preview, export or save. Stage records only a bitmap's path, so Save
 * checks every staged bitmap again before it writes the first row. The table, the path and the
 * status in m_seen describe the same file: Open replaces them together, and Save renews the status
 * after its own writes.
 */
#include "TextureSession.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "resource.h"

namespace skinloft {
namespace {

// The staged bitmaps of one Save, each open from its check through its
// write, so that the bytes written are those that were checked. A bitmap
// staged for several rows is opened once: a second open would be refused
// as a sharing violation.
class HeldBitmaps {
 public:
  // The open bitmap of a staged row; a failure to open or read it says that
  // nothing was saved and which texture it was staged for.
  CFile& Open(const TextureEntry& entry) {
    // The subscript adds an empty slot for a new path, and rows with the same key share one slot.
    // If the open throws, the slot stays empty, but the exception ends the Save before For could
    // dereference it.
    std::unique_ptr<CFile>& held = m_files[Key(entry.replacementPath)];
    try {
      if (!held) held = std::make_unique<CFile>(entry.replacementPath, CFile::modeRead);
    } catch (CFileException& error) {
      error.SetNote(FormatResourceString(IDS_SAVE_BITMAP_UNREADABLE, {entry.name}));
      throw;
    }
    return *held;
  }

  // Needs an earlier successful Open for the same row; a path that was never opened makes at()
  // throw.
  CFile& For(const TextureEntry& entry) { return *m_files.at(Key(entry.replacementPath)); }

 private:
  // Brings different spellings of one path, such as a/../b.bmp and b.bmp, to the same key, so that
  // the file is not opened twice. When the file system cannot resolve the path, only its text is
  // normalised.
  static std::filesystem::path Key(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
  }

  std::map<std::filesystem::path, std::unique_ptr<CFile>> m_files;
};

BitmapFit CheckHeldBitmap(CFile& bitmap, const TextureEntry& entry) {
  try {
    return CheckReplacementBitmap(bitmap, entry);
  } catch (CFileException& error) {
    error.SetNote(FormatResourceString(IDS_SAVE_BITMAP_UNREADABLE, {entry.name}));
    throw;
  }
}

}  // namespace

// The load works on a scratch copy, so a file that cannot be opened or read leaves the session
// with its earlier table, path and staging.
void TextureSession::Open(const std::filesystem::path& path) {
  // Rows past the new count keep what they held, as a load leaves them.
  auto scratch = std::make_unique<TextureTable>(m_textures);
  CFile file(path, CFile::modeReadWrite);
  LoadTextureDirectory(file, *scratch);
  const CFileStatus seen = file.GetStatus();
  file.Close();

  m_textures = std::move(*scratch);
  m_path = path;
  m_seen = seen;
  m_current = 0;
  m_unsaved.fill(false);
}

void TextureSession::Select(int row) {
  // Called only for its exception, which comes before m_current changes.
  HeldRow(row);
  m_current = row;
}

const TextureEntry& TextureSession::HeldRow(int row) const {
  if (!HoldsRow(row)) throw std::out_of_range("not a row of the open ZQM file");
  return m_textures.entries[static_cast<std::size_t>(row)];
}

PreviewRaster TextureSession::ReadPreview(int row, RasterRect visible) const {
  const TextureEntry& entry = HeldRow(row);
  CFile file(m_path, CFile::modeRead);
  PreviewRaster raster = ReadPreviewRaster(file, entry.width, entry.height, entry.dataOffset, visible);
  file.Close();
  return raster;
}

ExportRefusal TextureSession::Export(int row, const std::filesystem::path& target,
                                     unsigned targetFlags) const {
  const TextureEntry& entry = HeldRow(row);
  const ExportRefusal refusal = CheckExport(entry, m_path, target);
  if (refusal != ExportRefusal::none) return refusal;
  // Opened before the target: if this throws, the target has not yet been created or emptied.
  CFile zqm(m_path, CFile::modeRead);
  CFile bitmap(target, CFile::modeCreate | CFile::modeWrite | targetFlags);
  ExportTextureBitmap(zqm, entry, bitmap);
  bitmap.Close();
  zqm.Close();
  return ExportRefusal::none;
}

BitmapFit TextureSession::CheckBitmap(int row, const std::filesystem::path& bitmap) const {
  const TextureEntry& entry = HeldRow(row);
  CFile file(bitmap, CFile::modeRead);
  const BitmapFit fit = CheckReplacementBitmap(file, entry);
  file.Close();
  return fit;
}

BitmapFit TextureSession::Stage(int row, const std::filesystem::path& bitmap) {
  const BitmapFit fit = CheckBitmap(row, bitmap);
  if (fit == BitmapFit::fits) {
    // CheckBitmap has already thrown for a row out of range, so the index is valid here. A refused
    // bitmap never gets this far and leaves an earlier staging in place.
    TextureEntry& entry = m_textures.entries[static_cast<std::size_t>(row)];
    entry.replace = true;
    entry.replacementPath = bitmap;
    m_unsaved[static_cast<std::size_t>(row)] = true;
  }
  return fit;
}

void TextureSession::ClearStaging(int row) {
  HeldRow(row);
  TextureEntry& entry = m_textures.entries[static_cast<std::size_t>(row)];
  entry.replace = false;
  entry.replacementPath.clear();
  m_unsaved[static_cast<std::size_t>(row)] = false;
}

int TextureSession::StagedCount() const {
  int staged = 0;
  for (int row = 0; row < m_textures.count; ++row) staged += m_textures.entries[row].replace ? 1 : 0;
  return staged;
}

int TextureSession::UnsavedCount() const {
  int unsaved = 0;
  for (int row = 0; row < m_textures.count; ++row) {
    // Save clears m_unsaved but leaves replace set, so a written row still counts as staged and is
    // written again by the next Save. Three rows saved and one staged afterwards give a
    // StagedCount of 4 and an UnsavedCount of 1.
    unsaved += m_textures.entries[row].replace && m_unsaved[static_cast<std::size_t>(row)] ? 1 : 0;
  }
  return unsaved;
}

SaveOutcome TextureSession::Save(ChangedFile changed, const RowDoneCallback& onRowDone) {
  const int count = m_textures.count;
  // With nothing staged the ZQM file is not opened, yet the callback still runs once per row, as
  // in a full save.
  if (StagedCount() == 0) {
    for (int row = 0; row < count; ++row) {
      if (onRowDone) onRowDone(row);
    }
    m_unsaved.fill(false);
    return {};
  }

  CFile zqm(m_path, CFile::modeReadWrite);
  auto onDisk = std::make_unique<TextureTable>();
  LoadTextureDirectory(zqm, *onDisk);
  // The staged rows carry offsets from the earlier load; in a file whose directory has changed,
  // writing at them could overwrite other data. The changed argument does not bypass this check.
  if (!SameDirectory(*onDisk, m_textures)) return {SaveOutcome::fileChanged};

  HeldBitmaps bitmaps;
  // All bitmaps are opened and checked before any row is written, so one refusal leaves the whole
  // ZQM file untouched.
  for (int row = 0; row < count; ++row) {
    const TextureEntry& entry = m_textures.entries[row];
    if (!entry.replace) continue;
    const BitmapFit fit = CheckHeldBitmap(bitmaps.Open(entry), entry);
    if (fit != BitmapFit::fits) return {SaveOutcome::bitmapRefused, row, fit};
  }
  // Catches what the directory comparison cannot see, such as rewritten pixels. It comes last, so
  // the question arises only when nothing else stops the save.
  if (changed == ChangedFile::ask && zqm.GetStatus() != m_seen) return {SaveOutcome::fileTouched};

  for (int row = 0; row < count; ++row) {
    const TextureEntry& entry = m_textures.entries[row];
    if (entry.replace) WriteBackReplacement(bitmaps.For(entry), zqm, entry);
    if (onRowDone) onRowDone(row);
  }
  // What this Save wrote is the state the next one compares with.
  m_seen = zqm.GetStatus();
  zqm.Close();
  m_unsaved.fill(false);
  return {};
}

std::string TextureSession::SaveOutcomeText(const SaveOutcome& outcome) const {
  switch (outcome.kind) {
    case SaveOutcome::saved:
      return LoadResourceString(IDS_SAVED);
    case SaveOutcome::fileChanged:
      return FormatResourceString(IDS_ZQM_CHANGED, {PathText(m_path)});
    case SaveOutcome::fileTouched:
      return FormatResourceString(IDS_ZQM_TOUCHED, {PathText(m_path)});
    case SaveOutcome::bitmapRefused: {
      // Reads the session as it is now, so ask for the text before another Open or ClearStaging
      // changes the refused row.
      const TextureEntry& entry = HeldRow(outcome.row);
      return FormatResourceString(IDS_SAVE_BITMAP_CHANGED, {PathText(entry.replacementPath), entry.name,
                                                            BitmapFitText(outcome.fit)});
    }
  }
  return {};
}

}  // namespace skinloft
