// The session's palette commands: a row's palette to a palette file, and a
// palette from a file, an image or another row staged for a row's own
// pixels.
#include <string>
#include <system_error>

#include "resource.h"
#include "session/TextureSession.h"
#include "texture/ExportNames.h"

namespace skinloft {
namespace {

// Builds a staging of kind refused. The fit may still be BitmapFit::fits, as for an unreadable
// palette file, where the fault tells the reason: callers must go by kind, not by fit.
PaletteStaging Refused(std::string text, BitmapFit fit = BitmapFit::fits, PaletteFault fault = PaletteFault::none) {
  PaletteStaging refusal;
  refusal.kind = PaletteStaging::refused;
  refusal.fit = fit;
  refusal.fault = fault;
  refusal.text = std::move(text);
  return refusal;
}

// The name GIMP shows for the palette: the texture's, as text.
std::string PaletteName(const TextureEntry& entry) {
  return entry.name.empty() ? std::string("texture") : NameAsUtf8(entry.name);
}

}  // namespace

// Reads from the ZQM file, so an image staged for the row does not show here. It does not check
// that the row's data lies in the file; StagePaletteOfRow does so before it calls.
PaletteColours TextureSession::PaletteOf(int row) const {
  const TextureEntry& entry = Row(row);
  CFile zqm(m_path, CFile::modeRead);
  FileReader reader(zqm);
  const PaletteColours palette = ReadTexturePalette(reader, entry);
  zqm.Close();
  return palette;
}

// Needs no target, so it can be asked before one is chosen. ExportPalette checks again, against
// the file's length when it is opened.
PaletteExportRefusal TextureSession::CheckPaletteExportable(int row) const {
  return RowLiesInFile(row) ? PaletteExportRefusal::none : PaletteExportRefusal::dataPastEnd;
}

PaletteExportRefusal TextureSession::ExportPalette(int row, const std::filesystem::path& target) const {
  Row(row);
  // The format comes from the target's name alone; an unknown one ends the export before any file
  // is opened.
  const std::optional<PaletteFormat> format = PaletteFormatNamedBy(target);
  if (!format) return PaletteExportRefusal::formatUnknown;
  return ExportPalette(row, target, *format);
}

PaletteExportRefusal TextureSession::ExportPalette(int row, const std::filesystem::path& target,
                                                   PaletteFormat format) const {
  const TextureEntry& entry = Row(row);
  // Both checks must come before the target is opened with modeCreate, which would empty the ZQM
  // file or an image still waiting to be saved.
  if (IsSameFile(m_path, target)) return PaletteExportRefusal::targetIsSource;
  if (IsStagedImage(target)) return PaletteExportRefusal::targetIsStaged;
  CFile zqm(m_path, CFile::modeRead);
  // Bytes the file does not hold would be made up by the end-of-file rule.
  if (!LiesWithinFile(entry, zqm.GetLength())) return PaletteExportRefusal::dataPastEnd;
  FileReader reader(zqm);
  const PaletteColours palette = ReadTexturePalette(reader, entry);
  // Created only once the palette has been read, so a failed read leaves an existing target as it
  // was.
  CFile file(target, CFile::modeCreate | CFile::modeWrite);
  WritePaletteFile(file, format, palette, PaletteName(entry));
  file.Close();
  zqm.Close();
  return PaletteExportRefusal::none;
}

std::string TextureSession::PaletteExportRefusalText(PaletteExportRefusal refusal, int row,
                                                     const std::filesystem::path& target) const {
  switch (refusal) {
    case PaletteExportRefusal::none:
      return {};
    case PaletteExportRefusal::formatUnknown:
      return FormatResourceString(IDS_PALETTE_FORMAT_UNKNOWN, {PathText(target)});
    case PaletteExportRefusal::targetIsSource:
      return LoadResourceString(IDS_PALETTE_EXPORT_OVER);
    case PaletteExportRefusal::targetIsStaged:
      return LoadResourceString(IDS_PALETTE_EXPORT_OVER_STAGED);
    case PaletteExportRefusal::dataPastEnd:
      return FormatResourceString(IDS_PALETTE_PAST_END, {NameAsUtf8(Row(row).name)});
  }
  return {};
}

// Holds what rules a row out whatever the palette is; nullopt means go on. StageWithPalette does
// not test for read-only itself, so its callers ask here first.
std::optional<PaletteStaging> TextureSession::RefusePaletteFor(int row) const {
  const TextureEntry& entry = Row(row);
  if (m_readOnly) return Refused(ReadOnlyText(), BitmapFit::zqmReadOnly);
  if (!RowLiesInFile(row)) {
    ImageCheck check;
    check.fit = BitmapFit::texturePastEnd;
    return Refused(ImageCheckText(check, entry), check.fit);
  }
  return std::nullopt;
}

// Sets palette only when it returns nullopt. A fault in the contents comes back as a refusal, but
// a file that cannot be opened throws CFileException.
std::optional<PaletteStaging> TextureSession::ReadPaletteSource(const std::filesystem::path& source,
                                                                PaletteColours& palette) const {
  CFile file(source, CFile::modeRead);
  const PaletteReading reading = ReadPaletteFile(file);
  file.Close();
  if (reading.fault != PaletteFault::none) {
    return Refused(PaletteFaultText(reading, source), BitmapFit::fits, reading.fault);
  }
  palette = reading.palette;
  return std::nullopt;
}

// The row is checked first, so the source is not opened for a row that cannot take a palette.
PaletteStaging TextureSession::StagePalette(int row, const std::filesystem::path& source) {
  if (std::optional<PaletteStaging> refusal = RefusePaletteFor(row)) return std::move(*refusal);
  PaletteColours palette{};
  if (std::optional<PaletteStaging> refusal = ReadPaletteSource(source, palette)) return std::move(*refusal);
  return StageWithPalette(row, palette, PathText(source));
}

// The palette is the one sourceRow has in the ZQM file, even when an image is staged for that row.
// With row and sourceRow the same, a staged row thus gets the file's palette onto its staged
// pixels, and an unstaged one comes back unchanged.
PaletteStaging TextureSession::StagePaletteOfRow(int row, int sourceRow) {
  const TextureEntry& source = Row(sourceRow);
  if (std::optional<PaletteStaging> refusal = RefusePaletteFor(row)) return std::move(*refusal);
  if (!RowLiesInFile(sourceRow)) {
    return Refused(FormatResourceString(IDS_PALETTE_PAST_END, {NameAsUtf8(source.name)}), BitmapFit::texturePastEnd);
  }
  return StageWithPalette(row, PaletteOf(sourceRow), NameAsUtf8(source.name));
}

BatchPaletteStaging TextureSession::StagePaletteForAll(const std::filesystem::path& source) {
  BatchPaletteStaging result;
  if (m_readOnly) {
    result.refusal = Refused(ReadOnlyText(), BitmapFit::zqmReadOnly);
    return result;
  }
  PaletteColours palette{};
  // Read once for all rows and outside the try below: a bad source refuses the whole batch, and
  // one that cannot be opened throws to the caller.
  if (std::optional<PaletteStaging> refusal = ReadPaletteSource(source, palette)) {
    result.refusal = std::move(*refusal);
    return result;
  }
  // Says that the batch ran, not that a row was staged: it stays so when every row ends in
  // refused.
  result.refusal.kind = PaletteStaging::staged;
  for (int row = 0; row < m_textures.count; ++row) {
    try {
      std::optional<PaletteStaging> refusal = RefusePaletteFor(row);
      const PaletteStaging one = refusal ? std::move(*refusal) : StageWithPalette(row, palette, PathText(source));
      if (one.kind == PaletteStaging::staged) result.staged.push_back(row);
      if (one.kind == PaletteStaging::unchanged) result.unchanged.push_back(row);
      if (one.kind == PaletteStaging::refused) result.refused.push_back({row, one.text});
    } catch (const CFileException& failure) {
      // One image that cannot be made does not keep the others from their rows.
      result.refused.push_back({row, failure.Text()});
    }
  }
  return result;
}

// Writes the row's pixels with the new palette to a bitmap in the work folder, then stages that
// bitmap like any other image. File failures leave as CFileException, which StagePaletteForAll
// catches row by row.
PaletteStaging TextureSession::StageWithPalette(int row, const PaletteColours& palette, const std::string& from) {
  const TextureEntry& entry = Row(row);
  // The pixels travel through a BMP, so a size that format cannot describe is refused before a
  // file is made.
  if (!FitsExportFormat(entry, ExportFormat::bmp)) {
    return Refused(ExportRefusalText(ExportRefusal::sizeNotDescribable, entry, ExportFormat::bmp),
                   BitmapFit::wrongSize);
  }
  // A staged row takes the palette onto what Save would write for it: the
  // user's staged pixels, not the file's.
  std::unique_ptr<StagedPicture> stagedPicture;
  if (IsStaged(row)) {
    ImageCheck check;
    stagedPicture = StagedPictureOf(row, check);
    if (!stagedPicture) return Refused(ImageCheckText(check, entry), check.fit);
  }
  CFile zqm(m_path, CFile::modeRead);
  // Cut short since it was opened: the palette is no longer there to keep
  // the pixels' company.
  if (!LiesWithinFile(entry, zqm.GetLength())) {
    return Refused(FormatResourceString(IDS_PALETTE_PAST_END, {NameAsUtf8(entry.name)}), BitmapFit::texturePastEnd);
  }
  FileReader reader(zqm);
  // Only an unstaged row can be unchanged. A staged one goes on even when the palette equals the
  // file's, since its pixels may differ from the file's.
  if (!stagedPicture && ReadTexturePalette(reader, entry) == palette) {
    // The user's word for the row is "this palette": a staging of another
    // image would contradict it.
    ClearStaging(row);
    PaletteStaging unchanged;
    unchanged.kind = PaletteStaging::unchanged;
    unchanged.text = FormatResourceString(IDS_PALETTE_UNCHANGED, {from, NameAsUtf8(entry.name)});
    return unchanged;
  }
  const std::filesystem::path image = PaletteImagePath(row);
  {
    // Closed before Stage is given its path, so that the whole bitmap is on disk when it is
    // checked.
    CFile bitmap(image, CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow);
    if (stagedPicture) {
      stagedPicture->ExportBitmapWithPalette(palette, bitmap);
    } else {
      ExportTextureBitmapWithPalette(zqm, entry, palette, bitmap);
    }
    bitmap.Close();
  }
  zqm.Close();
  ImageCheck check = Stage(row, image);
  if (check.fit != BitmapFit::fits) return Refused(ImageCheckText(check, entry), check.fit);
  PaletteStaging staged;
  staged.kind = PaletteStaging::staged;
  return staged;
}

// The row's bitmap that is staged now is passed over: a second palette put on a row goes to
// another name, and the first bitmap, whose pixels it is made from, is not overwritten.
std::filesystem::path TextureSession::PaletteImagePath(int row) {
  // One made before for the row and no longer staged is this session's to
  // write again.
  return m_work.File(ExportFileName(row, Row(row).name, "") + ".palette", ".bmp",
                     [this](const std::filesystem::path& path) { return !IsStagedImage(path); });
}

}  // namespace skinloft
