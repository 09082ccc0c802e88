// Writing one texture of a ZQM file to an 8-bit bitmap (see BitmapLayout.h).
#pragma once

#include <filesystem>
#include <string>

#include "TextureDirectory.h"

namespace skinloft {

class CFile;

enum class ExportRefusal {
  none,
  sizeNotDescribable,  // negative, or too large for the bitmap's size fields
  targetIsSource,      // writing there would empty the ZQM file being read
};

// Decides, before any file is opened, whether the texture can be exported to
// target. The ZQM file is compared by file identity, not by spelling.
ExportRefusal CheckExport(const TextureEntry& entry, const std::filesystem::path& source,
                          const std::filesystem::path& target);
std::string ExportRefusalText(ExportRefusal refusal, const TextureEntry& entry);

// Writes the bitmap of entry, read from source (open for reading), to target
// (open for writing and empty). Neither file is opened or closed here. The
// size must pass CheckExport. Where source ends early, each colour component
// repeats the same component of the entry before it and each pixel repeats
// the pixel before it (0 when there is none).
void ExportTextureBitmap(CFile& source, const TextureEntry& entry, CFile& target);

}  // namespace skinloft
