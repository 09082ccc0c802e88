#include "PreviewRaster.h"

#include <algorithm>
#include <array>

#include "BlockIo.h"
#include "File.h"
#include "TextureDirectory.h"

namespace skinloft {
namespace {

// The part of visible that lies inside a texture of width x height.
RasterRect ClipToTexture(RasterRect visible, std::int32_t width, std::int32_t height) {
  const std::int64_t left = std::max<std::int64_t>(visible.left, 0);
  const std::int64_t top = std::max<std::int64_t>(visible.top, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{visible.left} + visible.columns, width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{visible.top} + visible.rows, height);
  if (right <= left || bottom <= top) return {};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
          static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
}

// The index a pixel gets when its byte lies past the end of the file: the
// last index byte the file holds, since byte-at-a-time reading keeps the last
// index that arrived. With no index byte in the file it stays 0.
unsigned char IndexPastTheEnd(FileReader& reader, std::uint64_t firstPixel) {
  unsigned char index = 0;
  if (reader.Length() > firstPixel) reader.ReadAt(static_cast<std::int64_t>(reader.Length() - 1), &index, 1);
  return index;
}

}  // namespace

PreviewRaster ReadPreviewRaster(CFile& file, std::int32_t width, std::int32_t height,
                                std::uint64_t dataOffset, RasterRect visible) {
  PreviewRaster raster;
  if (width <= 0 || height <= 0) return raster;
  const RasterRect clip = ClipToTexture(visible, width, height);
  if (clip.columns == 0) return raster;

  // A palette cut short by the end of the file can only matter for entry 0:
  // no index byte lies in the file then, so every pixel uses entry 0, whose
  // missing components stay 0.
  // Only the visible part of each row is read, wherever the rows lie.
  FileReader reader(file, FileReader::scattered);
  std::array<unsigned char, kPaletteBytes> palette{};
  reader.ReadAt(static_cast<std::int64_t>(dataOffset), palette.data(), palette.size());
  const std::uint64_t firstPixel = dataOffset + kPaletteBytes;
  const unsigned char lastIndex = IndexPastTheEnd(reader, firstPixel);

  raster.columns = clip.columns;
  raster.rows = clip.rows;
  raster.pixels.resize(static_cast<std::size_t>(clip.columns) * static_cast<std::size_t>(clip.rows));
  std::vector<unsigned char> indices(static_cast<std::size_t>(clip.columns));
  for (std::int32_t y = 0; y < clip.rows; ++y) {
    const std::uint64_t rowStart = firstPixel +
                                   static_cast<std::uint64_t>(clip.top + y) * static_cast<std::uint64_t>(width) +
                                   static_cast<std::uint64_t>(clip.left);
    unsigned char holder = lastIndex;
    reader.ReadHeldAt(static_cast<std::int64_t>(rowStart), indices.data(), indices.size(), holder);

    Rgb* out = &raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(clip.columns)];
    for (unsigned char index : indices) {
      const unsigned char* entry = &palette[3u * index];
      *out++ = {entry[0], entry[1], entry[2]};
    }
  }
  return raster;
}

}  // namespace skinloft
