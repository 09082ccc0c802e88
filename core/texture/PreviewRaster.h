// The colours of a texture's pixels, for the preview.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace skinloft {

class CFile;
class FileReader;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A rectangle of texture pixels: columns left to left + columns - 1, rows top
// to top + rows - 1.
struct RasterRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

struct PreviewRaster {
  std::int32_t columns = 0;  // the part of the requested rectangle inside the texture (its samples)
  std::int32_t rows = 0;
  std::vector<Rgb> pixels;  // row-major, top row first
  std::vector<std::uint8_t> indices;  // the palette index each of pixels took, in the same order
  const Rgb& At(std::int32_t x, std::int32_t y) const { return pixels[Offset(x, y)]; }
  std::uint8_t IndexAt(std::int32_t x, std::int32_t y) const { return indices[Offset(x, y)]; }

 private:
  std::size_t Offset(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x);
  }
};

using Palette = std::array<Rgb, 256>;

// The end-of-file rules of a texture's record, which every reader of its
// colours follows. The palette at dataOffset, its bytes past the end of the
// file 0:
Palette ReadPalette(FileReader& reader, std::uint64_t dataOffset);
// The index of a pixel whose byte lies past the end of the file: the last
// index byte the file holds, since byte-at-a-time reading keeps the last
// index that arrived; 0 when the file holds no index byte (it ends before
// firstPixel).
std::uint8_t IndexPastTheEnd(FileReader& reader, std::uint64_t firstPixel);

// Reads the colours of the pixels of visible that lie inside the texture, and
// only those: pixel (x, y) has the palette index at dataOffset + 768 + y * W + x
// and the colour of that palette entry. Where the file ends early, a pixel
// whose index lies past the end takes the last index byte the file holds
// (index 0 when it holds none), and a file that ends inside the palette
// gives every pixel entry 0 with its missing bytes 0. A width or height of zero or less gives an empty raster.
//
// With a step above 1 it reads every step-th pixel of that part across and
// down, starting with its top-left one: raster pixel (i, j) is texture pixel
// (left + i * step, top + j * step) of the part, and only those pixels are
// read, so a shrunk view of a large texture costs what its samples cost. A
// step below 1 counts as 1.
PreviewRaster ReadPreviewRaster(CFile& file, std::int32_t width, std::int32_t height,
                                std::uint64_t dataOffset, RasterRect visible, std::int32_t step = 1);

}  // namespace skinloft
