// An image file of either format a texture can be replaced from besides the
// uncompressed 8-bit BMP that the write-back copies directly: PNG of every
// colour type and depth (PngCodec.h), and BMP of 1, 4, 16, 24 and 32 bits
// per pixel, RLE8 and RLE4 included (BmpDecoder.h). Such an image is decoded
// whole into memory: into palette indices when its pixels are indices, into
// colours otherwise.
#pragma once

#include <cstdint>
#include <memory>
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

// Decodes the image as DecodeImage does and drops its pixels: the same
// refusals, without the memory of a PNG's pixels (CheckPngDecodes).
void CheckImageDecodes(CFile& image, const ImageFacts& facts);

class PngColourRows;

// The rows of an image of colours (not indices), top first, each width
// pixels of red, green, blue and alpha as DecodeImage gives them: a PNG's
// decoded one at a time as they are asked for (PngColourRows), a BMP's
// decoded whole first. Throws as DecodeImage; the file must not be used
// otherwise until the object goes.
class ColourRows {
 public:
  ColourRows(CFile& image, const ImageFacts& facts);
  ~ColourRows();
  ColourRows(const ColourRows&) = delete;
  ColourRows& operator=(const ColourRows&) = delete;

  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  // Decodes the next row into rgba, Width() pixels; asked for more than
  // Height() rows, throws std::logic_error.
  void Next(unsigned char* rgba);

 private:
  std::unique_ptr<PngColourRows> m_png;
  DecodedImage m_whole;  // a BMP's pixels
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_row = 0;
};

}  // namespace skinloft
