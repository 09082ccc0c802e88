/*
 * Computes the headers of exported 8-bit bitmaps and turns the header fields of existing ones into
 * the offsets, entry counts and lengths needed to read them. For writing, FitsBitmapLayout has to
 * accept a size before MakeExportHeaders narrows the file length to 32 bits. For reading,
 * ParseBitmapHeader yields the raw fields, ReadLayoutFor derives positions from them, and
 * BitmapBytesRead builds on that layout. The functions keep no state and touch no file.
 */
#include "format/BitmapLayout.h"

#include <algorithm>

#include "file/LittleEndian.h"

namespace skinloft {

bool FitsBitmapLayout(std::int32_t width, std::int32_t height) {
  if (width < 0 || height < 0) return false;
  const std::int64_t fixedBytes = kExportPixelOffset + kTrailingBytes;
  // Divide before multiplying, so the check itself cannot overflow.
  const std::int64_t stride = RowStride(width);
  // Testing for height 0 first also keeps the division from dividing by zero. For width 5 the
  // stride is 8, so the greatest height is (2147483647 - 1080) / 8 = 268435320.
  return height == 0 || stride <= (kMaxBitmapFileBytes - fixedBytes) / height;
}

std::array<unsigned char, kExportHeaderBytes> MakeExportHeaders(std::int32_t width,
                                                                std::int32_t height) {
  const auto fileBytes = static_cast<std::uint32_t>(ExportedBitmapBytes(width, height));
  const std::uint32_t pixelBytes = fileBytes - kExportPixelOffset - kTrailingBytes;
  std::array<unsigned char, kExportHeaderBytes> header{};
  header[0] = 'B';
  header[1] = 'M';
  StoreLE32(&header[2], fileBytes);
  StoreLE32(&header[10], kExportPixelOffset);
  StoreLE32(&header[14], kInfoHeaderBytes);
  StoreLE32(&header[18], static_cast<std::uint32_t>(width));
  // Unsigned negation wraps modulo 2^32 and gives the two's complement bytes: height 2 is stored
  // as FE FF FF FF.
  StoreLE32(&header[22], 0u - static_cast<std::uint32_t>(height));  // negative: top-down
  StoreLE16(&header[26], 1);
  StoreLE16(&header[28], 8);
  StoreLE32(&header[34], pixelBytes + kTrailingBytes);
  return header;
}

BitmapHeaderFields ParseBitmapHeader(const std::array<unsigned char, kCheckedHeaderBytes>& bytes) {
  BitmapHeaderFields fields;
  fields.bfOffBits = static_cast<std::int32_t>(LoadLE32(&bytes[10]));
  fields.biSize = static_cast<std::int32_t>(LoadLE32(&bytes[14]));
  fields.biWidth = static_cast<std::int32_t>(LoadLE32(&bytes[18]));
  fields.biHeight = static_cast<std::int32_t>(LoadLE32(&bytes[22]));
  fields.biBitCount = LoadLE16(&bytes[28]);
  fields.biCompression = static_cast<std::int32_t>(LoadLE32(&bytes[30]));
  return fields;
}

bool IsTopDown(std::int32_t biHeight, std::int32_t height) {
  return static_cast<std::uint32_t>(biHeight) == 0u - static_cast<std::uint32_t>(height);
}

void ConvertColourTable(const unsigned char* from, std::size_t got, ColourLayout fromLayout,
                        unsigned char* to, ColourLayout toLayout, std::size_t entries) {
  const std::array<std::size_t, 3> fromPlaces = {fromLayout.red, fromLayout.green, fromLayout.blue};
  const std::array<std::size_t, 3> toPlaces = {toLayout.red, toLayout.green, toLayout.blue};
  // Kept outside the loop so that a missing component finds the previous entry's value. With got =
  // 5 and 4-byte entries, entry 1 has its own blue from byte 4 but takes green and red from entry
  // 0.
  std::array<unsigned char, 3> held{};  // red, green, blue
  for (std::size_t entry = 0; entry < entries; ++entry) {
    for (std::size_t component = 0; component < 3; ++component) {
      const std::size_t at = fromLayout.entryBytes * entry + fromPlaces[component];
      if (at < got) held[component] = from[at];
      to[toLayout.entryBytes * entry + toPlaces[component]] = held[component];
    }
  }
}

BitmapReadLayout ReadLayoutFor(const BitmapHeaderFields& fields, std::int32_t textureHeight) {
  BitmapReadLayout layout;
  layout.colourTableOffset = std::int64_t{kFileHeaderBytes} + fields.biSize;
  // Division in C++ rounds toward zero, as the entry count is defined.
  const std::int64_t entries = (std::int64_t{fields.bfOffBits} - layout.colourTableOffset) / 4;
  // With bfOffBits 118 and biSize 40 this gives (118 - 54) / 4 = 16 entries. Pixels that start
  // before the table's offset give a negative count, which becomes 0.
  layout.paletteEntries = static_cast<int>(std::clamp<std::int64_t>(entries, 0, kColourTableEntries));
  layout.pixelOffset = fields.bfOffBits;
  layout.topDown = IsTopDown(fields.biHeight, textureHeight);
  return layout;
}

std::int64_t BitmapBytesRead(const BitmapHeaderFields& fields, std::int32_t width, std::int32_t height) {
  const BitmapReadLayout layout = ReadLayoutFor(fields, height);
  // The colour table follows the headers: its end is the headers' end too.
  std::int64_t needed = layout.colourTableOffset + 4 * std::int64_t{layout.paletteEntries};
  if (width > 0 && height > 0) {
    // The last row counts with its width, not its stride: 5 x 3 pixels at offset 1078 end at 1078
    // + 2 * 8 + 5 = 1099.
    const std::int64_t lastRowEnd = layout.pixelOffset + (std::int64_t{height} - 1) * RowStride(width) + width;
    needed = std::max(needed, lastRowEnd);
  }
  return needed;
}

}  // namespace skinloft
