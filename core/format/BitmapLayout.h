// The 8-bit indexed bitmap (BMP) files that textures leave and enter by:
// every field the export writes, every field the readers look at, and how
// the readers interpret them. All integers are little-endian.
//
// As written by the export, for a texture of W x H pixels, stride S = W
// rounded up to a multiple of 4:
//
//   offset     size   field            value
//   0          2      bfType           "BM"
//   2          4      bfSize           1078 + S * H + 2 (the whole file)
//   6          2      bfReserved1      0
//   8          2      bfReserved2      0
//   10         4      bfOffBits        1078 (14 + 40 + 1024)
//   14         4      biSize           40
//   18         4      biWidth          W
//   22         4      biHeight         -H (rows stored top row first)
//   26         2      biPlanes         1
//   28         2      biBitCount       8
//   30         4      biCompression    0 (uncompressed)
//   34         4      biSizeImage      S * H + 2
//   38         4      biXPelsPerMeter  0
//   42         4      biYPelsPerMeter  0
//   46         4      biClrUsed        0 (256 colours)
//   50         4      biClrImportant   0
//   54         1024   colour table     256 entries: blue, green, red, 0
//   1078       S * H  pixel rows       top row first, W indices then S - W zeros
//   1078+S*H   2      trailing bytes   0, 0
//
// Read by the import check (missing bytes of a short file count as zero):
//
//   10  bfOffBits      signed 32   at least 14 + biSize
//   14  biSize         signed 32   at least 40 (40, 108 and 124 are common)
//   18  biWidth        signed 32   must equal W
//   22  biHeight       signed 32   must equal H (bottom-up) or -H (top-down)
//   28  biBitCount     unsigned 16 must equal 8
//   30  biCompression  signed 32   must be 0
//   and the file must hold every byte the write-back reads (BitmapBytesRead):
//   the last stored row may lack only its padding
//
// Read by the write-back; width and height come from the texture:
//
//   10              bfOffBits  start of the pixel rows
//   14              biSize     the colour table starts at 14 + biSize
//   22              biHeight   -H: top-down; any other value: bottom-up
//   14 + biSize     P entries  blue, green, red, one ignored byte each
//   bfOffBits       rows       S bytes each; top row first when top-down
//
// Derived values:
//   P, the colour-table entries taken = (bfOffBits - 14 - biSize) / 4,
//     rounded toward zero and clamped to 0..256; palette entries from P on
//     become black. (bfOffBits 1078 with a 40-byte header gives 256.)
//   S, the row stride = (W + 3) & ~3; pad bytes are written as zero and
//     skipped on reading.
//   Image row r (0 = top) starts at bfOffBits + r * S when top-down and at
//   bfOffBits + (H - 1 - r) * S when bottom-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace skinloft {

inline constexpr std::uint32_t kFileHeaderBytes = 14;
inline constexpr std::uint32_t kInfoHeaderBytes = 40;
inline constexpr std::uint32_t kColourTableEntries = 256;
inline constexpr std::uint32_t kColourTableBytes = 4 * kColourTableEntries;
inline constexpr std::uint32_t kExportPixelOffset =
    kFileHeaderBytes + kInfoHeaderBytes + kColourTableBytes;  // 1078
inline constexpr std::uint32_t kTrailingBytes = 2;
inline constexpr std::uint32_t kExportHeaderBytes = kFileHeaderBytes + kInfoHeaderBytes;
inline constexpr std::uint32_t kCheckedHeaderBytes = 34;  // up to biCompression
inline constexpr std::uint32_t kCheckedFieldsEnd = 30;    // biWidth, biHeight and biBitCount end here

// Largest file the export writes: its size fields are read as signed 32-bit.
inline constexpr std::int64_t kMaxBitmapFileBytes = INT32_MAX;

// Bytes per stored pixel row.
inline std::int64_t RowStride(std::int32_t width) {
  return (static_cast<std::int64_t>(width) + 3) & ~std::int64_t{3};
}

// The length of the file the export writes for a texture of width x height:
// the headers, the colour table, the padded rows and the two trailing bytes.
// Width and height must not be negative.
inline std::int64_t ExportedBitmapBytes(std::int32_t width, std::int32_t height) {
  return std::int64_t{kExportPixelOffset} + RowStride(width) * height + kTrailingBytes;
}

// True when a texture of this size can be described by the layout above.
bool FitsBitmapLayout(std::int32_t width, std::int32_t height);

// The 54 header bytes the export writes; width and height must fit.
std::array<unsigned char, kExportHeaderBytes> MakeExportHeaders(std::int32_t width,
                                                                std::int32_t height);

// The header fields the readers use, from the first kCheckedHeaderBytes
// bytes of a bitmap (zero where the file is shorter).
struct BitmapHeaderFields {
  std::int32_t bfOffBits = 0;
  std::int32_t biSize = 0;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biBitCount = 0;
  std::int32_t biCompression = 0;
};
BitmapHeaderFields ParseBitmapHeader(const std::array<unsigned char, kCheckedHeaderBytes>& bytes);

// Where the write-back finds the colour table and the pixel rows.
struct BitmapReadLayout {
  std::int64_t colourTableOffset;  // 14 + biSize
  int paletteEntries;              // P, 0 to 256
  std::int64_t pixelOffset;        // bfOffBits
  bool topDown;
};
BitmapReadLayout ReadLayoutFor(const BitmapHeaderFields& fields, std::int32_t textureHeight);

// The length a bitmap needs for the write-back to find in it every byte it
// takes for a texture of width x height: the headers, the P entries of the
// colour table and the width pixels of every stored row. Only the padding
// after the last stored row may be missing, as some editors leave it out.
// For fields the check accepts (biSize at least 40, pixels after the
// headers); others may give any value, a negative one included.
std::int64_t BitmapBytesRead(const BitmapHeaderFields& fields, std::int32_t width, std::int32_t height);

// Where the components of a palette entry lie: a ZQM palette entry is red,
// green, blue; a bitmap colour-table entry is blue, green, red and one byte
// more.
struct ColourLayout {
  std::size_t entryBytes;
  std::size_t red, green, blue;
};
inline constexpr ColourLayout kZqmPaletteLayout{3, 0, 1, 2};
inline constexpr ColourLayout kColourTableLayout{4, 2, 1, 0};

// Copies the first entries entries of from, of which only the first got
// bytes arrived from a file, into to, each component to its place in the
// other layout; bytes of to that no component fills are left as they are.
// A component missing from a table cut short repeats the same component of
// the entry before it (0 for the first), as three one-byte holders reading
// the table would give.
void ConvertColourTable(const unsigned char* from, std::size_t got, ColourLayout fromLayout,
                        unsigned char* to, ColourLayout toLayout, std::size_t entries);

// True when biHeight = -height in 32-bit two's complement (which also holds
// for height 0 and biHeight 0).
bool IsTopDown(std::int32_t biHeight, std::int32_t height);

}  // namespace skinloft
