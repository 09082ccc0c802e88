// An image file of either format a texture can be replaced from besides the
// uncompressed 8-bit BMP that the write-back copies directly: PNG of every
// colour type and depth (PngCodec.h), and BMP of 1, 4, 16, 24 and 32 bits
// per pixel, RLE8 and RLE4 included (BmpDecoder.h). Such an image is decoded
// whole into memory: into palette indices when its pixels are indices, into
// colours otherwise.
#pragma once

#include <string>

#include "format/ImageTypes.h"

namespace skinloft {

class CFile;

// Reads the header of a BMP or PNG file (open for reading; its position does
// not matter). A file that is neither has format unknown.
ImageFacts ReadImageFacts(CFile& image);

// "24-bit PNG", "8-bit BMP", "neither BMP nor PNG": for messages that say
// what a file is.
std::string DescribeImage(const ImageFacts& facts);

// Decodes the image whose facts are given (decodable, at most
// kMaxDecodedPixels pixels). Throws ImageDamaged (ImageCutShort when the
// file ends too soon), CFileException when the file cannot be read,
// std::bad_alloc.
DecodedImage DecodeImage(CFile& image, const ImageFacts& facts);

}  // namespace skinloft
