/*
 * Turns BMP headers into image facts and decodes the pixels, top row first, into palette indices
 * or 4-byte red, green, blue, alpha values. ReadBmpFacts judges from the header alone whether the
 * pixels can be decoded. DecodeBmp parses the header again, compares it with the facts it was
 * given, allocates the pixels and passes them to the row decoder or the run-length decoder. Both
 * depend on that comparison, as they handle just the pairs of depth and compression that
 * IsDecodableBmp accepts.
 */
#include "format/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "file/File.h"
#include "file/LittleEndian.h"
#include "format/BitmapLayout.h"

namespace skinloft {
namespace {

// BMP compressions (biCompression).
constexpr std::int32_t kBiRgb = 0;
constexpr std::int32_t kBiRle8 = 1;
constexpr std::int32_t kBiRle4 = 2;
constexpr std::int32_t kBiBitfields = 3;

struct BmpFields {
  BitmapHeaderFields header;
  // A mask of 0 means that the channel is absent.
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
};

BmpFields ParseBmp(const BmpHead& bytes) {
  BmpFields fields;
  std::array<unsigned char, kCheckedHeaderBytes> checked{};
  std::copy_n(bytes.begin(), checked.size(), checked.begin());
  fields.header = ParseBitmapHeader(checked);
  // The masks follow a 40-byte header, or are its fields from 52 bytes on;
  // alpha has a field of its own from 56 bytes on.
  constexpr std::size_t kMasksAt = kFileHeaderBytes + kInfoHeaderBytes;
  if (fields.header.biCompression == kBiBitfields) {
    for (std::size_t k = 0; k < 3; ++k) fields.masks[k] = LoadLE32(&bytes[kMasksAt + 4 * k]);
  }
  // The alpha mask occupies bytes 66 to 69, and a header of 56 bytes is the shortest that reaches
  // that far (14 + 56 = 70). With a shorter one these bytes belong to whatever follows the header,
  // so the mask stays 0.
  if (fields.header.biSize >= 56) fields.masks[3] = LoadLE32(&bytes[kMasksAt + 12]);
  return fields;
}

bool IsDecodableBmp(const BitmapHeaderFields& header) {
  // Run-length data needs a positive height, because DecodeBmpRle places its rows from the bottom
  // up without looking at the sign.
  const bool bottomUp = header.biHeight > 0;
  switch (header.biBitCount) {
    case 1:
      return header.biCompression == kBiRgb;
    case 4:
      return header.biCompression == kBiRgb || (header.biCompression == kBiRle4 && bottomUp);
    case 8:
      return header.biCompression == kBiRgb || (header.biCompression == kBiRle8 && bottomUp);
    case 16:
    case 32:
      return header.biCompression == kBiRgb || header.biCompression == kBiBitfields;
    case 24:
      return header.biCompression == kBiRgb;
    default:
      return false;
  }
}

// One colour channel of a pixel stored under a mask, scaled to 8 bits.
class Channel {
 public:
  // An empty mask is given shift 0, since countr_zero would return 32 and a shift by that much is
  // undefined. Mask 0x07e0 gives shift 5 and maximum 63.
  Channel(std::uint32_t mask, unsigned char absent)
      : m_mask(mask), m_shift(mask == 0 ? 0 : std::countr_zero(mask)), m_max(mask >> m_shift),
        m_absent(absent) {}
  unsigned char From(std::uint32_t pixel) const {
    if (m_max == 0) return m_absent;
    const std::uint64_t value = (pixel & m_mask) >> m_shift;
    // Adding half the maximum rounds to the nearest value: 16 in a 5-bit channel becomes (16 * 255
    // + 15) / 31 = 132. The product needs 64 bits when a mask is wide.
    return static_cast<unsigned char>((value * 255 + m_max / 2) / m_max);
  }

 private:
  std::uint32_t m_mask;
  int m_shift;
  // Must stay declared after m_shift: members are initialised in declaration order, and this one
  // is computed from the shift.
  std::uint32_t m_max;
  unsigned char m_absent;
};

std::array<Channel, 4> ChannelsOf(const BmpFields& fields) {
  std::array<std::uint32_t, 4> masks = {fields.masks[0], fields.masks[1], fields.masks[2], fields.masks[3]};
  if (fields.header.biCompression == kBiRgb) {
    // Uncompressed pixels get fixed masks, with 5 bits per colour at a depth of 16. Alpha is 0
    // here even if the header held a mask for it, so these pixels come out opaque.
    masks = fields.header.biBitCount == 16 ? std::array<std::uint32_t, 4>{0x7c00, 0x03e0, 0x001f, 0}
                                           : std::array<std::uint32_t, 4>{0xff0000, 0xff00, 0xff, 0};
  }
  return {Channel(masks[0], 0), Channel(masks[1], 0), Channel(masks[2], 0), Channel(masks[3], 255)};
}

// The colour table of an indexed BMP, by the write-back's rule for how many
// entries it has.
void ReadBmpPalette(FileReader& reader, const BitmapHeaderFields& header, DecodedImage& image) {
  const BitmapReadLayout layout = ReadLayoutFor(header, image.height);
  std::array<unsigned char, kColourTableBytes> table{};
  const auto entries = static_cast<std::size_t>(layout.paletteEntries);
  const std::size_t got = reader.ReadAt(layout.colourTableOffset, table.data(), 4 * entries);
  // A short table is refused here, so the repeating of missing components in ConvertColourTable
  // never comes into play.
  if (got < 4 * entries) throw ImageCutShort("the colour table is cut short");
  ConvertColourTable(table.data(), got, kColourTableLayout, image.palette.data(), kZqmPaletteLayout, entries);
}

// Uncompressed rows, each padded to a multiple of 4 bytes, bottom row first
// unless the height is negative.
void DecodeBmpRows(FileReader& reader, const BmpFields& fields, DecodedImage& image) {
  const BitmapHeaderFields& header = fields.header;
  const int bits = header.biBitCount;
  const auto width = static_cast<std::size_t>(image.width);
  // Five pixels of 4 bits take (20 + 7) / 8 = 3 bytes in a stride of 4. Reading just these bytes
  // lets the last stored row lack its padding.
  const std::size_t rowBytes = (width * static_cast<std::size_t>(bits) + 7) / 8;
  const std::size_t stride = (rowBytes + 3) & ~std::size_t{3};
  const bool topDown = header.biHeight < 0;
  const auto channels = ChannelsOf(fields);
  std::vector<unsigned char> row(rowBytes);
  for (std::int32_t y = 0; y < image.height; ++y) {
    const std::int64_t stored = topDown ? y : image.height - 1 - y;
    if (reader.ReadAt(header.bfOffBits + stored * static_cast<std::int64_t>(stride), row.data(), rowBytes) <
        rowBytes) {
      throw ImageCutShort("the pixels are cut short");
    }
    if (image.indexed) {
      unsigned char* out = image.pixels.get() + static_cast<std::size_t>(y) * width;
      const unsigned mask = (1u << bits) - 1;
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bit = x * static_cast<std::size_t>(bits);
        // The leftmost pixel lies in the highest bits. At 4 bits, x = 3 gives bit 12, so byte 1 is
        // shifted by 8 - 4 - 4 = 0 and its low half is taken.
        out[x] = static_cast<unsigned char>((row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & mask);
      }
      continue;
    }
    unsigned char* out = image.pixels.get() + 4 * static_cast<std::size_t>(y) * width;
    const std::size_t pixelBytes = static_cast<std::size_t>(bits) / 8;
    for (std::size_t x = 0; x < width; ++x, out += 4) {
      const unsigned char* in = &row[x * pixelBytes];
      // These pixels are stored blue first and use no masks. The 4-byte load below would run past
      // the end of the row at the last of them.
      if (bits == 24) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
        continue;
      }
      const std::uint32_t pixel = bits == 16 ? LoadLE16(in) : LoadLE32(in);
      for (std::size_t c = 0; c < 4; ++c) out[c] = channels[c].From(pixel);
    }
  }
}

// RLE8 and RLE4: runs and escapes from the bottom row up; pixels the data
// never reaches keep index 0.
void DecodeBmpRle(FileReader& reader, const BitmapHeaderFields& header, DecodedImage& image) {
  const bool rle4 = header.biCompression == kBiRle4;
  std::int64_t at = header.bfOffBits;
  const auto next = [&] {
    unsigned char byte = 0;
    if (reader.ReadAt(at++, &byte, 1) != 1) throw ImageCutShort("the compressed pixels end too soon");
    return byte;
  };
  std::int64_t x = 0;
  std::int64_t y = 0;  // stored rows, bottom first
  const auto put = [&](unsigned value) {
    // Pixels beyond the right edge or the top row are dropped, yet x still advances. Testing the
    // upper bounds is enough, because x and y start at 0 and are never decreased below it.
    if (x < image.width && y < image.height) {
      image.pixels[static_cast<std::size_t>((image.height - 1 - y) * image.width + x)] =
          static_cast<unsigned char>(value);
    }
    ++x;
  };
  std::fill_n(image.pixels.get(), image.PixelCount(), 0);
  // Finishing the top row ends the loop too, so the end-of-bitmap code may be missing.
  while (y < image.height) {
    const unsigned count = next();
    const unsigned value = next();
    if (count > 0) {
      // An RLE4 run alternates between the two halves of its byte: count 5 with value 0x12 gives
      // 1, 2, 1, 2, 1.
      for (unsigned k = 0; k < count; ++k) put(rle4 ? (k % 2 == 0 ? value >> 4 : value & 15) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // A move to the right and up, taken from the next two bytes in that order.
      x += next();
      y += next();
    } else {
      // Here value is at least 3 and counts literal pixels, not bytes. Five RLE4 pixels take 3
      // bytes, so one padding byte is skipped after them.
      const unsigned bytes = rle4 ? (value + 1) / 2 : value;
      unsigned byte = 0;
      for (unsigned k = 0; k < value; ++k) {
        if (!rle4 || k % 2 == 0) byte = next();
        put(rle4 ? (k % 2 == 0 ? byte >> 4 : byte & 15) : byte);
      }
      if (bytes % 2 == 1) next();  // absolute runs end on a 16-bit boundary
    }
  }
}

}  // namespace

void ReadBmpFacts(const BmpHead& bytes, ImageFacts& facts) {
  const BmpFields fields = ParseBmp(bytes);
  const BitmapHeaderFields& header = fields.header;
  facts.format = ImageFormat::bmp;
  facts.width = header.biWidth;
  // Widened before negation, as the magnitude of the lowest 32-bit value does not fit in 32 signed
  // bits.
  facts.height = header.biHeight < 0 ? -std::int64_t{header.biHeight} : header.biHeight;
  facts.bitsPerPixel = header.biBitCount;
  facts.indexed = header.biBitCount <= 8;
  // An alpha mask in an uncompressed file does not count, matching ChannelsOf, which ignores it.
  facts.hasAlpha = header.biCompression == kBiBitfields && fields.masks[3] != 0;
  facts.plainBitmap = header.biBitCount == 8 && header.biCompression == kBiRgb;
  // The cast keeps the comparison signed; as unsigned, a negative biSize would become a huge
  // number and pass.
  facts.decodable = IsDecodableBmp(header) && header.biSize >= static_cast<std::int32_t>(kInfoHeaderBytes);
  facts.compressed = header.biCompression != kBiRgb && header.biCompression != kBiBitfields &&
                     header.biCompression != kBiRle8 && header.biCompression != kBiRle4;
  facts.biSize = header.biSize;
  facts.bfOffBits = header.bfOffBits;
}

DecodedImage DecodeBmp(CFile& file, const ImageFacts& facts) {
  BmpHead bytes{};
  file.SeekToBegin();
  file.Read(bytes.data(), bytes.size());
  const BmpFields fields = ParseBmp(bytes);
  // The header is read again: one written meanwhile is not the one whose
  // facts size the pixels.
  ImageFacts now;
  ReadBmpFacts(bytes, now);
  if (now.width != facts.width || now.height != facts.height || now.bitsPerPixel != facts.bitsPerPixel ||
      !now.decodable || now.indexed != facts.indexed) {
    throw ImageDamaged("the file changed while it was read");
  }
  DecodedImage image;
  image.width = static_cast<std::int32_t>(facts.width);
  image.height = static_cast<std::int32_t>(facts.height);
  image.indexed = facts.indexed;
  image.pixels = AllocateLargeBuffer(image.PixelCount() * (image.indexed ? 1 : 4));
  FileReader reader(file, FileReader::scattered);
  if (image.indexed) ReadBmpPalette(reader, fields.header, image);
  if (fields.header.biCompression == kBiRle8 || fields.header.biCompression == kBiRle4) {
    // Run-length data is consumed byte by byte at rising offsets, whereas bottom-up rows are
    // fetched backwards through the file, so it gets a reader of its own.
    FileReader sequential(file);
    DecodeBmpRle(sequential, fields.header, image);
  } else {
    DecodeBmpRows(reader, fields, image);
  }
  return image;
}

}  // namespace skinloft
