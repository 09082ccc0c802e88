// PNG files through libspng: the header and pixels of an image to import,
// and the 8-bit paletted PNG a texture is exported to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "format/ImageTypes.h"

namespace skinloft {

class CFile;

// True when the file starts with the PNG signature.
bool HasPngSignature(const unsigned char* firstBytes, std::size_t count);

// Fills the facts of a PNG file from its header chunk; a header libspng
// refuses leaves the image not decodable.
void ReadPngFacts(CFile& png, ImageFacts& facts);

// Decodes a PNG of the given facts: indices and palette when it is
// paletted, red, green, blue and alpha otherwise (16-bit channels scaled to
// 8, grey spread to all three, a tRNS colour made transparent). Gamma and
// colour profiles are not applied: editors show the stored values.
DecodedImage DecodePng(CFile& png, const ImageFacts& facts);

// The largest side a PNG may have.
inline constexpr std::int64_t kMaxPngSide = INT32_MAX;

// Writes an 8-bit paletted PNG of width x height (both at least 1) to target
// (open for writing and empty), with all 256 palette entries in index order.
// fillRow is asked for each row, top first, and writes its width indices.
void WritePalettedPng(CFile& target, std::int32_t width, std::int32_t height,
                      const std::array<unsigned char, kPaletteBytes>& palette,
                      const std::function<void(unsigned char* row)>& fillRow);

}  // namespace skinloft
