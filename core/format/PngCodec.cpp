#include "format/PngCodec.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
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
    // zlib's set-up, whose parameters are libspng's own, fails only for
    // want of memory (or for a zlib of another version than libspng's,
    // which one distribution's packages rule out).
    if (error == SPNG_EMEM || error == SPNG_EZLIB_INIT) throw std::bad_alloc();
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
// some values one step darker than editors show them). Each sample moves
// only toward the start, so wide and narrow may be the same bytes.
void NarrowSamples(const unsigned char* wide, std::size_t samples, unsigned char* narrow) {
  for (std::size_t i = 0; i < samples; ++i) {
    std::uint16_t sample;
    std::memcpy(&sample, wide + 2 * i, sizeof sample);
    narrow[i] = static_cast<unsigned char>((sample * 255u + 32767u) / 65535u);
  }
}

int ColourFormat(int bitDepth) { return bitDepth == 16 ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8; }
std::size_t ColourBytesPerPixel(int bitDepth) { return bitDepth == 16 ? 8 : 4; }

// The decoded size libspng gives for the format must be the size the
// caller's buffers were given.
void RequireDecodedSize(spng_ctx* context, const PngStream& stream, int format, std::size_t expected) {
  std::size_t length = 0;
  stream.Require(spng_decoded_image_size(context, format, &length));
  if (length != expected) throw ImageDamaged("unexpected row length");
}

void DecodeColours(spng_ctx* context, const PngStream& stream, int bitDepth, DecodedImage& image) {
  const int format = ColourFormat(bitDepth);
  const std::size_t length = ColourBytesPerPixel(bitDepth) * image.PixelCount();
  RequireDecodedSize(context, stream, format, length);
  image.pixels = AllocateLargeBuffer(length);
  stream.Require(spng_decode_image(context, image.pixels.get(), length, format, SPNG_DECODE_TRNS));
  if (bitDepth == 16) NarrowSamples(image.pixels.get(), 4 * image.PixelCount(), image.pixels.get());
}

// Opens the decoder for a PNG of the given facts and reads its header
// again: one written meanwhile is not the one whose facts were checked.
PngContext OpenCheckedDecoder(CFile& png, PngStream& stream, const ImageFacts& facts, spng_ihdr& header) {
  PngContext context = OpenDecoder(png, stream);
  stream.Require(spng_set_image_limits(context.get(), static_cast<std::uint32_t>(facts.width),
                                       static_cast<std::uint32_t>(facts.height)));
  stream.Require(spng_get_ihdr(context.get(), &header));
  if (header.width != facts.width || header.height != facts.height ||
      (header.color_type == SPNG_COLOR_TYPE_INDEXED) != facts.indexed) {
    throw ImageDamaged("the file changed while it was read");
  }
  return context;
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
  spng_ihdr header{};
  const PngContext context = OpenCheckedDecoder(png, stream, facts, header);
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

// Decoded as the file stores its rows, which costs no conversion: libspng
// makes the same checks of the chunks, the compressed stream and the
// filters in every format it decodes to.
void CheckPngDecodes(CFile& png, const ImageFacts& facts) {
  PngStream stream(png);
  spng_ihdr header{};
  const PngContext context = OpenCheckedDecoder(png, stream, facts, header);
  std::size_t imageBytes = 0;
  stream.Require(spng_decoded_image_size(context.get(), SPNG_FMT_PNG, &imageBytes));
  // A row of the whole width: it holds a row of any pass of an interlaced
  // image, which is never wider.
  std::vector<unsigned char> row(imageBytes / header.height);
  stream.Require(spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE));
  int error = 0;
  do {
    error = spng_decode_row(context.get(), row.data(), row.size());
  } while (error == 0);
  stream.Require(error == SPNG_EOI ? 0 : error);
  if (header.color_type == SPNG_COLOR_TYPE_INDEXED) {
    spng_plte plte{};
    stream.Require(spng_get_plte(context.get(), &plte));
  }
}

struct PngColourRows::Decoder {
  explicit Decoder(CFile& png) : stream(png) {}
  PngStream stream;
  PngContext context;
  spng_ihdr header{};
  std::vector<unsigned char> wideRow;  // a row of 16-bit channels, before they are narrowed
  DecodedImage interlaced;             // decoded whole: its rows come in passes
};

PngColourRows::PngColourRows(CFile& png, const ImageFacts& facts) : m_decoder(std::make_unique<Decoder>(png)) {
  Decoder& d = *m_decoder;
  d.context = OpenCheckedDecoder(png, d.stream, facts, d.header);
  if (facts.indexed) throw std::logic_error("the rows of a paletted PNG are indices, not colours");
  m_width = static_cast<std::int32_t>(d.header.width);
  m_height = static_cast<std::int32_t>(d.header.height);
  if (d.header.interlace_method != SPNG_INTERLACE_NONE) {
    d.interlaced.width = m_width;
    d.interlaced.height = m_height;
    DecodeColours(d.context.get(), d.stream, d.header.bit_depth, d.interlaced);
    return;
  }
  const int format = ColourFormat(d.header.bit_depth);
  const std::size_t rowBytes = ColourBytesPerPixel(d.header.bit_depth) * static_cast<std::size_t>(m_width);
  RequireDecodedSize(d.context.get(), d.stream, format, rowBytes * static_cast<std::size_t>(m_height));
  if (d.header.bit_depth == 16) d.wideRow.resize(rowBytes);
  d.stream.Require(spng_decode_image(d.context.get(), nullptr, 0, format, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
}

PngColourRows::~PngColourRows() = default;

void PngColourRows::DecodeRow(unsigned char* rgba) {
  if (m_decoded == m_height) throw std::logic_error("every row of the PNG is decoded");
  Decoder& d = *m_decoder;
  const std::size_t rowSamples = 4 * static_cast<std::size_t>(m_width);
  const auto row = static_cast<std::size_t>(m_decoded++);
  if (d.interlaced.pixels) {
    std::memcpy(rgba, d.interlaced.pixels.get() + row * rowSamples, rowSamples);
    return;
  }
  unsigned char* into = d.wideRow.empty() ? rgba : d.wideRow.data();
  const std::size_t intoBytes = d.wideRow.empty() ? rowSamples : d.wideRow.size();
  const int error = spng_decode_row(d.context.get(), into, intoBytes);
  // The last row, and only the last, ends the image.
  d.stream.Require(error == SPNG_EOI && m_decoded == m_height ? 0 : error);
  if (!d.wideRow.empty()) NarrowSamples(d.wideRow.data(), rowSamples, rgba);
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
