// BMP files of every depth and compression the program reads: the facts
// their headers give, and their pixels decoded whole: 1, 4 and 8 bits of
// palette indices, RLE8 and RLE4 included, and 16, 24 and 32 bits of
// colours (BitmapLayout.h lays out the fields they share with the 8-bit
// bitmaps the export writes).
#pragma once

#include <array>
#include <cstddef>

#include "format/BitmapLayout.h"
#include "format/ImageTypes.h"

namespace skinloft {

class CFile;

// Enough of a BMP for every header field and colour mask the decoder reads:
// the file header, the largest information header and three masks after it.
inline constexpr std::size_t kBmpHeadBytes = kFileHeaderBytes + 124 + 12;
using BmpHead = std::array<unsigned char, kBmpHeadBytes>;

// Fills the facts of a BMP from its first kBmpHeadBytes bytes (zero where
// the file is shorter), whatever its first two bytes are.
void ReadBmpFacts(const BmpHead& bytes, ImageFacts& facts);

// Decodes a BMP of the given facts: indices and palette when it is
// indexed (the colour table taken by the write-back's rule), red, green,
// blue and alpha otherwise (5- and 6-bit channels scaled and rounded).
// Throws ImageDamaged (ImageCutShort when the file ends too soon),
// CFileException, std::bad_alloc.
DecodedImage DecodeBmp(CFile& bmp, const ImageFacts& facts);

}  // namespace skinloft
