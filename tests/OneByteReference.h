// Slow, obviously right versions of the texture operations, for comparing
// the real ones against. Every byte goes through its own CFile call, in the
// order the operations are defined in, and a read that gets no byte leaves
// its holder as it was. Nothing here is buffered, clipped or clever.
#pragma once

#include <cstdint>
#include <filesystem>

#include "format/TextureDirectory.h"
#include "texture/PreviewRaster.h"
#include "texture/Replacement.h"
#include "texture/ReplacementCheck.h"

namespace skinloft {
class CFile;
}

namespace skinloft::test {

// The whole W x H raster of a texture (columns W, rows H); empty when the
// 32-bit product W x H is 0 or negative. Meaningful for positive W and H.
PreviewRaster ReferencePreviewRaster(CFile& file, std::int32_t width, std::int32_t height,
                                     std::uint64_t dataOffset);

// The bitmap of entry, with padded rows. Only for W >= 0, H >= 0 and
// S x H + 1080 <= INT32_MAX.
void ReferenceExport(CFile& source, const TextureEntry& entry, CFile& target);

BitmapFit ReferenceCheck(CFile& bitmap, const TextureEntry& entry);

// Writes every staged row of rows 0 to count - 1 into the ZQM file at path.
// Failures leave as the CFileException the file object raised.
void ReferenceWriteBack(const std::filesystem::path& path, const TextureTable& table, const Replacements& replacements);

}  // namespace skinloft::test
