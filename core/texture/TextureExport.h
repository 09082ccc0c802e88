// Writing one texture of a ZQM file to an 8-bit bitmap (see BitmapLayout.h)
// or to an 8-bit paletted PNG.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "format/TextureDirectory.h"

namespace skinloft {

class CFile;
class FileReader;

enum class ExportFormat { bmp, png };

// The format a target's name asks for: PNG for .png, BMP for .bmp, in any
// case; none for any other name.
std::optional<ExportFormat> ExportFormatNamedBy(const std::filesystem::path& target);
// PNG for a target whose name ends in .png; BMP otherwise.
inline ExportFormat ExportFormatFor(const std::filesystem::path& target) {
  return ExportFormatNamedBy(target).value_or(ExportFormat::bmp);
}

enum class ExportRefusal {
  none,
  sizeNotDescribable,  // negative, or too large for the bitmap's size fields
  targetIsSource,      // writing there would empty the ZQM file being read
  targetIsStaged,      // the target is an image staged to replace a texture: its edit would be lost
  dataPastEnd,         // the texture's colours and pixels lie past the end of the ZQM file
};

// True when a file of the format can describe a texture of the entry's size.
bool FitsExportFormat(const TextureEntry& entry, ExportFormat format);

// Decides, before any file is opened, whether the texture can be exported to
// target in the format its name asks for. The ZQM file is compared by file
// identity, not by spelling.
ExportRefusal CheckExport(const TextureEntry& entry, const std::filesystem::path& source,
                          const std::filesystem::path& target);
// The same in the format given.
ExportRefusal CheckExport(const TextureEntry& entry, const std::filesystem::path& source,
                          const std::filesystem::path& target, ExportFormat format);
// The text of a refusal to export the texture in the format.
std::string ExportRefusalText(ExportRefusal refusal, const TextureEntry& entry, ExportFormat format);

// Writes the bitmap of entry, read from source (open for reading), to target
// (open for writing and empty). Neither file is opened or closed here. The
// size must pass CheckExport. Where source ends early, each colour component
// repeats the same component of the entry before it and each pixel repeats
// the pixel before it (0 when there is none).
void ExportTextureBitmap(CFile& source, const TextureEntry& entry, CFile& target);
// The same with another palette (red, green, blue, 256 entries) in place
// of the texture's.
void ExportTextureBitmapWithPalette(CFile& source, const TextureEntry& entry,
                                    const std::array<unsigned char, kPaletteBytes>& palette, CFile& target);

// The same as an 8-bit paletted PNG with all 256 palette entries in index
// order, which the import takes back byte for byte.
void ExportTexturePng(CFile& source, const TextureEntry& entry, CFile& target);

// The texture's palette as red, green, blue, read as the export reads it:
// where the file ends early, each component repeats the same component of
// the entry before it (0 for the first).
std::array<unsigned char, kPaletteBytes> ReadTexturePalette(FileReader& zqm, const TextureEntry& entry);

// The first count pixel indices of the texture, read as the export reads
// them: a pixel past the end of the file repeats the one before it (0 when
// there is none).
void ReadTextureIndices(FileReader& zqm, const TextureEntry& entry, unsigned char* out, std::size_t count);

}  // namespace skinloft
