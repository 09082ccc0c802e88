// What the image readers share: the facts an image's header gives, the
// pixels a decoding gives, and the failures of a decoding. BMP files
// (BmpDecoder.h) and PNG files (PngCodec.h) fill them in; ImageFile.h reads
// an image of either format.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>

#include "file/BlockIo.h"
#include "format/TextureDirectory.h"

namespace skinloft {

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

}  // namespace skinloft
