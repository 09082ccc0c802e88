#include "format/PngCodec.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "file/File.h"

namespace skinloft {
namespace {

// Ancillary chunks are held in memory by libspng: a file cannot make it
// hold more than this, whatever its chunks claim.
constexpr std::size_t kMaxChunkBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxChunkCacheBytes = 64 * 1024 * 1024;

struct FreeContext {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using PngContext = std::unique_ptr<spng_ctx, FreeContext>;

// The file as libspng reads and writes it. A failure of the file object
// cannot pass through libspng's C code: it is kept here and raised again
// once libspng has returned.
class PngStream {
 public:
  explicit PngStream(CFile& file) : m_file(file), m_writer(file) {}

  static int Read(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto& stream = *static_cast<PngStream*>(user);
    try {
      return stream.m_file.Read(destination, length) == length ? 0 : SPNG_IO_EOF;
    } catch (...) {
      stream.m_failure = std::current_exception();
      return SPNG_IO_ERROR;
    }
  }

  static int Write(spng_ctx*, void* user, void* source, std::size_t length) {
    auto& stream = *static_cast<PngStream*>(user);
    try {
      stream.m_writer.Put(static_cast<const unsigned char*>(source), length);
      return 0;
    } catch (...) {
      stream.m_failure = std::current_exception();
      return SPNG_IO_ERROR;
    }
  }

  void FlushWrites() { m_writer.Flush(); }

  // Raises what a libspng error stands for: the file object's own failure,
  // a lack of memory, a file that ends too soon, or a damaged image.
  void Require(int error) const {
    if (error == 0) return;
    if (m_failure) std::rethrow_exception(m_failure);
    if (error == SPNG_EMEM) throw std::bad_alloc();
    if (error == SPNG_IO_EOF) throw ImageCutShort(spng_strerror(error));
    throw ImageDamaged(spng_strerror(error));
  }

 private:
  CFile& m_file;
  BufferedWriter m_writer;
  std::exception_ptr m_failure;
};

PngContext NewContext(int flags) {
  PngContext context(spng_ctx_new(flags));
  if (!context) throw std::bad_alloc();
  return context;
}

PngContext OpenDecoder(CFile& png, PngStream& stream) {
  png.SeekToBegin();
  PngContext context = NewContext(0);
  stream.Require(spng_set_png_stream(context.get(), PngStream::Read, &stream));
  stream.Require(spng_set_chunk_limits(context.get(), kMaxChunkBytes, kMaxChunkCacheBytes));
  return context;
}

int ChannelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Rows of 1, 2 or 4 bits per index, each starting on a byte, most
// significant bits first, spread to one byte per index.
void UnpackIndices(const unsigned char* packed, int bitDepth, const DecodedImage& image) {
  const auto width = static_cast<std::size_t>(image.width);
  const std::size_t rowBytes = (width * static_cast<std::size_t>(bitDepth) + 7) / 8;
  const unsigned mask = (1u << bitDepth) - 1;
  const int perByte = 8 / bitDepth;
  unsigned char* out = image.pixels.get();
  for (std::int32_t row = 0; row < image.height; ++row) {
    const unsigned char* in = packed + static_cast<std::size_t>(row) * rowBytes;
    for (std::size_t x = 0; x < width; ++x) {
      const int shift = 8 - bitDepth * (1 + static_cast<int>(x % static_cast<std::size_t>(perByte)));
      *out++ = static_cast<unsigned char>((in[x / static_cast<std::size_t>(perByte)] >> shift) & mask);
    }
  }
}

void DecodeIndices(spng_ctx* context, const PngStream& stream, int bitDepth, DecodedImage& image) {
  std::size_t length = 0;
  stream.Require(spng_decoded_image_size(context, SPNG_FMT_PNG, &length));
  image.pixels = AllocateLargeBuffer(image.PixelCount());
  if (bitDepth == 8) {
    if (length != image.PixelCount()) throw ImageDamaged("unexpected row length");
    stream.Require(spng_decode_image(context, image.pixels.get(), length, SPNG_FMT_PNG, 0));
  } else {
    std::vector<unsigned char> packed(length);
    stream.Require(spng_decode_image(context, packed.data(), length, SPNG_FMT_PNG, 0));
    UnpackIndices(packed.data(), bitDepth, image);
  }
  spng_plte plte{};
  stream.Require(spng_get_plte(context, &plte));
  const std::uint32_t entries = std::min<std::uint32_t>(plte.n_entries, 256);
  for (std::uint32_t k = 0; k < entries; ++k) {
    image.palette[3 * k] = plte.entries[k].red;
    image.palette[3 * k + 1] = plte.entries[k].green;
    image.palette[3 * k + 2] = plte.entries[k].blue;
  }
}

// 16-bit channels are decoded as they are and brought to 8 bits here,
// rounded to the nearest (libspng would cut off the low byte, which makes
// some values one step darker than editors show them); each pixel moves
// only toward the start of the buffer.
void DecodeColours(spng_ctx* context, const PngStream& stream, int bitDepth, DecodedImage& image) {
  const int format = bitDepth == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
  const std::size_t bytesPerPixel = bitDepth == 16 ? 8 : 4;
  std::size_t length = 0;
  stream.Require(spng_decoded_image_size(context, format, &length));
  if (length != bytesPerPixel * image.PixelCount()) throw ImageDamaged("unexpected row length");
  image.pixels = AllocateLargeBuffer(length);
  stream.Require(spng_decode_image(context, image.pixels.get(), length, format, SPNG_DECODE_TRNS));
  if (bitDepth != 16) return;
  unsigned char* bytes = image.pixels.get();
  for (std::size_t i = 0; i < 4 * image.PixelCount(); ++i) {
    std::uint16_t wide;
    std::memcpy(&wide, bytes + 2 * i, sizeof wide);
    bytes[i] = static_cast<unsigned char>((wide * 255u + 32767u) / 65535u);
  }
}

}  // namespace

bool HasPngSignature(const unsigned char* firstBytes, std::size_t count) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return count >= sizeof kSignature && std::memcmp(firstBytes, kSignature, sizeof kSignature) == 0;
}

void ReadPngFacts(CFile& png, ImageFacts& facts) {
  facts.format = ImageFormat::png;
  PngStream stream(png);
  const PngContext context = OpenDecoder(png, stream);
  spng_ihdr header{};
  try {
    stream.Require(spng_get_ihdr(context.get(), &header));
  } catch (const ImageCutShort&) {
    facts.cutShort = true;  // and not decodable
    return;
  } catch (const ImageDamaged&) {
    return;  // not decodable
  }
  facts.width = header.width;
  facts.height = header.height;
  facts.bitsPerPixel = ChannelsOf(header.color_type) * header.bit_depth;
  facts.indexed = header.color_type == SPNG_COLOR_TYPE_INDEXED;
  spng_trns trns{};
  facts.hasAlpha = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                   header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                   (!facts.indexed && spng_get_trns(context.get(), &trns) == 0);
  facts.decodable = true;
}

DecodedImage DecodePng(CFile& png, const ImageFacts& facts) {
  PngStream stream(png);
  const PngContext context = OpenDecoder(png, stream);
  stream.Require(spng_set_image_limits(context.get(), static_cast<std::uint32_t>(facts.width),
                                       static_cast<std::uint32_t>(facts.height)));
  spng_ihdr header{};
  stream.Require(spng_get_ihdr(context.get(), &header));
  // The header is read again: one written meanwhile is not the one whose
  // facts were checked.
  if (header.width != facts.width || header.height != facts.height ||
      (header.color_type == SPNG_COLOR_TYPE_INDEXED) != facts.indexed) {
    throw ImageDamaged("the file changed while it was read");
  }
  DecodedImage image;
  image.width = static_cast<std::int32_t>(header.width);
  image.height = static_cast<std::int32_t>(header.height);
  image.indexed = header.color_type == SPNG_COLOR_TYPE_INDEXED;
  if (image.indexed) {
    DecodeIndices(context.get(), stream, header.bit_depth, image);
  } else {
    DecodeColours(context.get(), stream, header.bit_depth, image);
  }
  return image;
}

void WritePalettedPng(CFile& target, std::int32_t width, std::int32_t height,
                      const std::array<unsigned char, kPaletteBytes>& palette,
                      const std::function<void(unsigned char* row)>& fillRow) {
  PngStream stream(target);
  const PngContext context = NewContext(SPNG_CTX_ENCODER);
  stream.Require(spng_set_png_stream(context.get(), PngStream::Write, &stream));
  spng_ihdr header{};
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_INDEXED;
  stream.Require(spng_set_ihdr(context.get(), &header));
  spng_plte plte{};
  plte.n_entries = 256;  // every entry, even unused ones: the import takes them back in place
  for (std::uint32_t k = 0; k < 256; ++k) {
    plte.entries[k].red = palette[3 * k];
    plte.entries[k].green = palette[3 * k + 1];
    plte.entries[k].blue = palette[3 * k + 2];
  }
  stream.Require(spng_set_plte(context.get(), &plte));
  stream.Require(spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG,
                                   SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
  std::vector<unsigned char> row(static_cast<std::size_t>(width));
  for (std::int32_t y = 0; y < height; ++y) {
    fillRow(row.data());
    const int error = spng_encode_row(context.get(), row.data(), row.size());
    stream.Require(error == SPNG_EOI ? 0 : error);
  }
  stream.FlushWrites();
}

}  // namespace skinloft
