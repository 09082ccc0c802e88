// Images a texture can be replaced from besides the uncompressed 8-bit BMP
// that the write-back copies directly: PNG of every colour type and depth,
// and BMP of 1, 4, 16, 24 and 32 bits per pixel, RLE8 and RLE4 included.
// Such an image is decoded whole into memory: into palette indices when its
// pixels are indices, into colours otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "BlockIo.h"
#include "TextureDirectory.h"

namespace skinloft {

class CFile;

enum class ImageFormat { unknown, bmp, png };

// What an image's header says, read without decoding its pixels.
struct ImageFacts {
  ImageFormat format = ImageFormat::unknown;
  std::int64_t width = 0;
  std::int64_t height = 0;  // positive, however the rows are stored
  int bitsPerPixel = 0;     // all channels together
  bool indexed = false;     // the pixels are palette indices
  bool hasAlpha = false;    // colours come with an opacity
  bool plainBitmap = false;  // an uncompressed 8-bit BMP, which the write-back copies as it is
  bool decodable = false;   // a depth and compression the decoder reads
  bool compressed = false;  // BMP: a compression other than RLE8 and RLE4
  bool cutShort = false;    // PNG: the file ends inside its header
  std::int32_t biSize = 0;     // BMP: the information header's size
  std::int32_t bfOffBits = 0;  // BMP: where the pixels start
};

// Reads the header of a BMP or PNG file (open for reading; its position does
// not matter). A file that is neither has format unknown.
ImageFacts ReadImageFacts(CFile& image);

// "24-bit PNG", "8-bit BMP", "RLE4 BMP": for messages that say what a file is.
std::string DescribeImage(const ImageFacts& facts);

// The most pixels an image may have to be decoded: its colours take four
// bytes each in memory (eight while a 16-bit PNG is decoded). 8192 x 8192
// textures fit.
inline constexpr std::int64_t kMaxDecodedPixels = 8192ll * 8192ll;

// An image's pixels, rows top first: one palette index per pixel when
// indexed, otherwise red, green, blue and alpha per pixel.
struct DecodedImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool indexed = false;
  // Indexed: the image's palette as red, green, blue; entries it lacks are black.
  std::array<unsigned char, kPaletteBytes> palette{};
  LargeBuffer pixels;

  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
};

// An image whose pixels cannot be decoded: damaged, cut short, or stored in
// a way the decoder refuses.
class ImageDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An image whose file ends before its pixels do.
class ImageCutShort : public ImageDamaged {
 public:
  using ImageDamaged::ImageDamaged;
};

// Decodes the image whose facts are given (decodable, at most
// kMaxDecodedPixels pixels). Throws ImageDamaged (ImageCutShort when the
// file ends too soon), CFileException when the file cannot be read,
// std::bad_alloc.
DecodedImage DecodeImage(CFile& image, const ImageFacts& facts);

}  // namespace skinloft
