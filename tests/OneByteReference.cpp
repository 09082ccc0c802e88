/*
 * Recomputes the preview, export, bitmap check and write-back of a texture with one-byte reads and
 * writes, as a yardstick for comparison. The preview and the export start at the entry's data
 * offset, where 768 palette bytes are followed by one index byte per pixel, and the write-back
 * fills those same places from a bitmap. The check and the write-back each read the bitmap's
 * headers for themselves, so the write-back does not rely on the check having passed. Both count
 * the colour-table entries by the same rule, which must stay the same in the two places.
 */
#include "OneByteReference.h"

#include <algorithm>

#include "file/File.h"

namespace skinloft::test {
namespace {

// The count from Read is dropped, so callers declare the holder outside their loops: past the end
// of the file, the last byte read is repeated.
void ReadByte(CFile& file, std::uint8_t& holder) { file.Read(&holder, 1); }

void WriteByte(CFile& file, std::uint8_t value) { file.Write(&value, 1); }

// Low byte first: 1078 in four bytes is 36 04 00 00 in hexadecimal.
void WriteLE(CFile& file, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) WriteByte(file, static_cast<std::uint8_t>(value >> (8 * k)));
}

// A little-endian field of a possibly short file: bytes that do not arrive
// stay zero, and since a read at the end never moves on, neither do the ones
// after them.
std::uint32_t ReadLE(CFile& file, std::int64_t offset, int bytes) {
  file.Seek(offset, CFile::begin);
  std::uint32_t value = 0;
  for (int k = 0; k < bytes; ++k) {
    std::uint8_t byte = 0;
    if (file.Read(&byte, 1) == 1) value |= static_cast<std::uint32_t>(byte) << (8 * k);
  }
  return value;
}

// Multiplies as unsigned because signed overflow is undefined: 65536 x 65536 gives 0, and 46341 x
// 46341 gives -2147479015.
std::int32_t WrappingProduct(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Rounds a row up to a multiple of four bytes: 5 gives 8, 8 stays 8. The sum is 64-bit so that a
// width near INT32_MAX cannot overflow.
std::int64_t Stride(std::int32_t width) { return (std::int64_t{width} + 3) & ~std::int64_t{3}; }

// Row here means one entry of the texture table. The ZQM file is positioned once, so the pixels
// land directly behind the palette only because exactly 768 bytes are written first.
void WriteBackRow(const std::filesystem::path& zqmPath, const TextureEntry& e, const std::filesystem::path& image) {
  CFile bitmap(image, CFile::modeRead);
  CFile zqm(zqmPath, CFile::modeWrite);

  const auto bfOffBits = static_cast<std::int32_t>(ReadLE(bitmap, 10, 4));
  const auto biSize = static_cast<std::int32_t>(ReadLE(bitmap, 14, 4));
  const auto biHeight = static_cast<std::int32_t>(ReadLE(bitmap, 22, 4));

  const std::int64_t tableOffset = 14 + std::int64_t{biSize};
  // With biSize 40 the table starts at 54, so pixels at 1078 leave 256 entries and pixels at 70
  // leave 4. An offset before the table clamps to 0.
  const std::int64_t entries =
      std::clamp<std::int64_t>((std::int64_t{bfOffBits} - tableOffset) / 4, 0, 256);
  const bool topDown =
      static_cast<std::uint32_t>(biHeight) == 0u - static_cast<std::uint32_t>(e.height);

  // A table cut off by the end of the file repeats the last values read, while entries the header
  // leaves no room for are black.
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  bitmap.Seek(tableOffset, CFile::begin);
  zqm.Seek(static_cast<std::int64_t>(e.dataOffset), CFile::begin);
  for (std::int64_t c = 0; c < 256; ++c) {
    if (c < entries) {
      ReadByte(bitmap, blue);
      ReadByte(bitmap, green);
      ReadByte(bitmap, red);
      // Skips the fourth byte of a bitmap colour, which has no place in the three-byte palette.
      bitmap.Seek(1, CFile::current);
    } else {
      blue = green = red = 0;
    }
    WriteByte(zqm, red);
    WriteByte(zqm, green);
    WriteByte(zqm, blue);
  }

  // A texture with a negative side takes no pixels: no bitmap row can
  // address them.
  const std::int64_t pixels =
      e.width > 0 && e.height > 0 ? WrappingProduct(e.width, e.height) : 0;
  const std::int64_t stride = Stride(e.width);
  // Starts at zero because a bottom-up bitmap cut short lacks the rows read first.
  std::uint8_t pixel = 0;
  for (std::int64_t j = 0; j < pixels; ++j) {
    // For width 5, height 3 and j = 7, r is 1 and x is 2. Bottom-up, that is stored row 1, so the
    // byte lies 1 * 8 + 2 = 10 past bfOffBits.
    const std::int64_t r = j / e.width;
    const std::int64_t x = j % e.width;
    const std::int64_t storedRow = topDown ? r : std::int64_t{e.height} - 1 - r;
    bitmap.Seek(std::int64_t{bfOffBits} + storedRow * stride + x, CFile::begin);
    ReadByte(bitmap, pixel);
    WriteByte(zqm, pixel);
  }
  bitmap.Close();
  zqm.Close();
}

}  // namespace

PreviewRaster ReferencePreviewRaster(CFile& file, std::int32_t width, std::int32_t height,
                                     std::uint64_t dataOffset) {
  PreviewRaster raster;
  const std::int32_t count = WrappingProduct(width, height);
  if (count <= 0) return raster;
  raster.columns = width;
  raster.rows = height;
  raster.pixels.resize(static_cast<std::size_t>(count));

  std::uint8_t index = 0;
  Rgb colour;
  for (std::int32_t i = 0; i < count; ++i) {
    // With the data offset at 64, pixel 2 has its index at 834; an index of 5 then takes its
    // colour from 79.
    file.Seek(static_cast<std::int64_t>(dataOffset + 768 + static_cast<std::uint64_t>(i)),
              CFile::begin);
    ReadByte(file, index);
    file.Seek(static_cast<std::int64_t>(dataOffset + 3 * std::uint64_t{index}), CFile::begin);
    ReadByte(file, colour.red);
    ReadByte(file, colour.green);
    ReadByte(file, colour.blue);
    // Pixel (i mod W, i div W) of a row-major raster is element i.
    raster.pixels[static_cast<std::size_t>(i)] = colour;
  }
  return raster;
}

void ReferenceExport(CFile& source, const TextureEntry& entry, CFile& target) {
  const std::int32_t width = entry.width;
  const std::int32_t height = entry.height;
  const std::int64_t stride = Stride(width);
  const auto imageBytes = static_cast<std::uint32_t>(stride * height);

  WriteByte(target, 'B');
  WriteByte(target, 'M');
  // 1078 is 14 + 40 header bytes and 256 colours of 4 bytes; the 2 are the zeros written last. A 5
  // x 3 texture has 24 image bytes and a bfSize of 1104.
  WriteLE(target, 1078 + imageBytes + 2, 4);  // bfSize
  WriteLE(target, 0, 4);                      // bfReserved1, bfReserved2
  WriteLE(target, 1078, 4);                   // bfOffBits
  WriteLE(target, 40, 4);                     // biSize
  WriteLE(target, static_cast<std::uint32_t>(width), 4);
  // A negative height marks the bitmap as top-down, so the rows can be copied in the texture's
  // order.
  WriteLE(target, 0u - static_cast<std::uint32_t>(height), 4);
  WriteLE(target, 1, 2);  // biPlanes
  WriteLE(target, 8, 2);  // biBitCount
  WriteLE(target, 0, 4);  // biCompression
  WriteLE(target, imageBytes + 2, 4);
  for (int field = 0; field < 4; ++field) WriteLE(target, 0, 4);  // resolution, colour counts

  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  source.Seek(static_cast<std::int64_t>(entry.dataOffset), CFile::begin);
  for (int k = 0; k < 256; ++k) {
    ReadByte(source, red);
    ReadByte(source, green);
    ReadByte(source, blue);
    WriteByte(target, blue);
    WriteByte(target, green);
    WriteByte(target, red);
    WriteByte(target, 0);
  }

  std::uint8_t pixel = 0;
  source.Seek(static_cast<std::int64_t>(entry.dataOffset + 768), CFile::begin);
  // Rows of width 0 hold nothing; skipping them keeps a 0 x 2^31 texture quick.
  for (std::int32_t y = 0; y < height && stride > 0; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      ReadByte(source, pixel);
      WriteByte(target, pixel);
    }
    for (std::int64_t pad = width; pad < stride; ++pad) WriteByte(target, 0);
  }
  WriteByte(target, 0);
  WriteByte(target, 0);
}

// The order of the tests decides the answer when several apply. An empty file reads as zeros and
// is refused for its depth.
BitmapFit ReferenceCheck(CFile& bitmap, const TextureEntry& entry) {
  const std::uint32_t bfOffBits = ReadLE(bitmap, 10, 4);
  const std::uint32_t biSize = ReadLE(bitmap, 14, 4);
  const std::uint32_t biWidth = ReadLE(bitmap, 18, 4);
  const std::uint32_t biHeight = ReadLE(bitmap, 22, 4);
  const std::uint32_t biBitCount = ReadLE(bitmap, 28, 2);
  const std::uint32_t biCompression = ReadLE(bitmap, 30, 4);

  const auto height = static_cast<std::uint32_t>(entry.height);
  // Negative sides are refused first, since as unsigned values they could equal the header's
  // fields.
  if (entry.width < 0 || entry.height < 0 || biWidth != static_cast<std::uint32_t>(entry.width) ||
      (biHeight != height && biHeight != 0u - height) || biBitCount != 8) {
    return BitmapFit::wrongSizeOrDepth;
  }
  // Compared as signed, so a size with the top bit set is refused here too.
  if (static_cast<std::int32_t>(biSize) < 40) return BitmapFit::unsupportedHeader;
  if (biCompression != 0) return BitmapFit::compressed;
  if (std::int64_t{static_cast<std::int32_t>(bfOffBits)} <
      14 + std::int64_t{static_cast<std::int32_t>(biSize)}) {
    return BitmapFit::pixelsInHeader;
  }
  // The file must hold the headers, the colour-table entries the write-back
  // reads and every pixel of every row; only the last row's padding may be
  // missing.
  const std::int64_t tableOffset = 14 + std::int64_t{static_cast<std::int32_t>(biSize)};
  const std::int64_t entries = std::clamp<std::int64_t>(
      (std::int64_t{static_cast<std::int32_t>(bfOffBits)} - tableOffset) / 4, 0, 256);
  std::int64_t lastByte = tableOffset + 4 * entries;
  if (entry.width > 0 && entry.height > 0) {
    // For 5 x 3 with pixels at 1078, the last row starts at 1094 and the file needs 1099 bytes.
    const std::int64_t lastRow = std::int64_t{static_cast<std::int32_t>(bfOffBits)} +
                                 (std::int64_t{entry.height} - 1) * Stride(entry.width);
    lastByte = std::max(lastByte, lastRow + entry.width);
  }
  if (static_cast<std::int64_t>(bitmap.GetLength()) < lastByte) return BitmapFit::endsEarly;
  return BitmapFit::fits;
}

void ReferenceWriteBack(const std::filesystem::path& path, const TextureTable& table, const Replacements& replacements) {
  // Walks the table, not the map, so a replacement staged for a row outside the table is ignored.
  // Entries are written in ascending order, and an exception leaves the earlier ones written.
  for (std::int32_t i = 0; i < table.count; ++i) {
    if (const auto staged = replacements.find(i); staged != replacements.end()) {
      WriteBackRow(path, table.entries[static_cast<std::size_t>(i)], staged->second.image);
    }
  }
}

}  // namespace skinloft::test
