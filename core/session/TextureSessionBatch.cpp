// The session's work on many rows at once: Export all into a folder, the
// images of a folder named after rows (Import all), and images given for
// rows by number (the command line's replace).
#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "session/TextureSession.h"
#include "texture/ExportNames.h"

namespace skinloft {

ExportAllOutcome TextureSession::ExportAll(const std::filesystem::path& folder, ExportFormat format,
                                           const ExportedFileCallback& onFileDone) const {
  // Refused before the first file is written, not halfway.
  for (int row = 0; row < m_textures.count; ++row) {
    if (!RowLiesInFile(row)) continue;
    if (!FitsExportFormat(Row(row), format)) return {ExportRefusal::sizeNotDescribable, row, {}};
    if (IsStagedImage(ExportAllTarget(folder, row, format))) return {ExportRefusal::targetIsStaged, row, {}};
  }
  CreateFolders(folder);
  CFile zqm(m_path, CFile::modeRead);  // once for all rows: a file per row costs more than a small texture
  // The textures a damaged file still holds are worth having: the others
  // are left out, not the whole export.
  ExportAllOutcome outcome;
  for (int row = 0; row < m_textures.count; ++row) {
    ExportedFile file{row, ExportAllTarget(folder, row, format), 0};
    ExportRefusal refusal = RowLiesInFile(row) ? CheckExport(Row(row), m_path, file.path, format)
                                               : ExportRefusal::dataPastEnd;
    if (refusal == ExportRefusal::none) {
      refusal = ExportFrom(zqm, row, file.path, format, CFile::modeNoFollow, file.bytes);
    }
    if (refusal == ExportRefusal::dataPastEnd) {
      outcome.skipped.push_back(row);
      continue;
    }
    if (refusal != ExportRefusal::none) return {refusal, row, std::move(outcome.skipped)};
    if (onFileDone) onFileDone(file);
  }
  return outcome;
}

std::filesystem::path TextureSession::ExportAllTarget(const std::filesystem::path& folder, int row,
                                                      ExportFormat format) const {
  return folder / ExportFileName(row, Row(row).name, format);
}

int TextureSession::ExportAllReplaces(const std::filesystem::path& folder, ExportFormat format) const {
  int replaced = 0;
  for (int row = 0; row < m_textures.count; ++row) {
    std::error_code unknown;
    replaced += std::filesystem::exists(ExportAllTarget(folder, row, format), unknown) ? 1 : 0;
  }
  return replaced;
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
    const TextureEntry& entry = Row(image.row);
    try {
      bool unchanged = false;
      ImageCheck check = StageUnlessUnchanged(image.row, image.path, conversion, unchanged);
      if (unchanged) {
        result.unchanged.push_back(image);
      } else if (check.fit == BitmapFit::fits) {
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


BatchStaging TextureSession::StageImages(const std::vector<FolderImage>& images, const ConversionQuestion& ask) {
  BatchStaging result = StageImages(images);
  const auto ofColours = [](const BatchStaging::Refused& refused) {
    return refused.check && refused.check->fit == BitmapFit::needsConversion;
  };
  std::vector<FolderImage> toConvert;
  ConversionAsked asked;
  for (const BatchStaging::Refused& refused : result.refused) {
    if (!ofColours(refused)) continue;
    if (toConvert.empty()) {
      asked.image = refused.image.path;
      asked.facts = refused.check->facts;
    }
    // Asked with opacity when any image has it, so that its question is asked.
    asked.facts.hasAlpha = asked.facts.hasAlpha || refused.check->facts.hasAlpha;
    toConvert.push_back(refused.image);
  }
  if (toConvert.empty()) return result;
  asked.moreImages = static_cast<int>(toConvert.size()) - 1;
  const std::optional<Conversion> conversion = ask(asked);
  if (!conversion) return result;

  std::erase_if(result.refused, ofColours);
  BatchStaging converted = StageImages(toConvert, *conversion);
  result.staged.insert(result.staged.end(), converted.staged.begin(), converted.staged.end());
  result.unchanged.insert(result.unchanged.end(), converted.unchanged.begin(), converted.unchanged.end());
  for (BatchStaging::Refused& refused : converted.refused) result.refused.push_back(std::move(refused));
  return result;
}

void TextureSession::StageNumbered(const NumberedImage& image, const Conversion& conversion,
                                   NumberedStaging& soFar) {
  if (soFar.kind != NumberedStaging::checked) return;
  const std::optional<int> row = RowNumbered(image.number);
  if (!row) {
    soFar.kind = NumberedStaging::notARow;
    soFar.number = image.number;
    return;
  }
  if (!soFar.given.insert(*row).second) {
    soFar.kind = NumberedStaging::givenTwice;
    soFar.number = image.number;
    soFar.row = *row;
    return;
  }
  if (image.paletteOnly) {
    PaletteStaging staging = StagePalette(*row, image.image);
    if (staging.kind == PaletteStaging::unchanged) soFar.unchanged.push_back({*row, image.image});
    if (staging.kind == PaletteStaging::refused) {
      soFar.refused.push_back({*row, image.image, {}, std::move(staging.text)});
    }
    return;
  }
  ImageCheck check = Stage(*row, image.image, conversion);
  if (check.fit != BitmapFit::fits) soFar.refused.push_back({*row, image.image, std::move(check), {}});
}

}  // namespace skinloft
