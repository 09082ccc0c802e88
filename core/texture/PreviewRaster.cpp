#include "texture/PreviewRaster.h"

#include <algorithm>
#include <array>

#include "file/BlockIo.h"
#include "file/File.h"
#include "format/TextureDirectory.h"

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

// The samples among span pixels: the first, and every step-th after it.
std::int32_t SampleCount(std::int32_t span, std::int32_t step) { return (span - 1) / step + 1; }

// Reads the indices of count pixels lying step bytes apart from offset.
// Pixels close together come in one read with the bytes between them, in
// pieces no larger than the buffer; pixels a buffer's size or more apart
// come in one read each. The buffer stays small whatever the width, and a
// row of samples far apart costs a read per sample, not the row's bytes.
void ReadSampledIndices(FileReader& reader, std::uint64_t offset, std::int32_t count, std::int32_t step,
                        unsigned char lastIndex, std::vector<unsigned char>& piece, unsigned char* out) {
  const auto stride = static_cast<std::uint64_t>(step);
  const std::uint64_t samplesPerPiece = (piece.size() - 1) / stride + 1;
  for (std::int32_t done = 0; done < count;) {
    const auto samples = static_cast<std::int32_t>(std::min<std::uint64_t>(samplesPerPiece, count - done));
    // A byte past the end is the last index byte of the file in every piece,
    // not the last byte an earlier piece happened to end on.
    unsigned char holder = lastIndex;
    reader.ReadHeldAt(static_cast<std::int64_t>(offset + done * stride), piece.data(),
                      static_cast<std::size_t>((samples - 1) * stride + 1), holder);
    for (std::int32_t k = 0; k < samples; ++k) *out++ = piece[k * stride];
    done += samples;
  }
}

}  // namespace

Palette ReadPalette(FileReader& reader, std::uint64_t dataOffset) {
  std::array<unsigned char, kPaletteBytes> bytes{};
  reader.ReadAt(static_cast<std::int64_t>(dataOffset), bytes.data(), bytes.size());
  Palette palette;
  for (std::size_t c = 0; c < palette.size(); ++c) palette[c] = {bytes[3 * c], bytes[3 * c + 1], bytes[3 * c + 2]};
  return palette;
}

std::uint8_t IndexPastTheEnd(FileReader& reader, std::uint64_t firstPixel) {
  unsigned char index = 0;
  if (reader.Length() > firstPixel) reader.ReadAt(static_cast<std::int64_t>(reader.Length() - 1), &index, 1);
  return index;
}

PreviewRaster ReadPreviewRaster(CFile& file, std::int32_t width, std::int32_t height,
                                std::uint64_t dataOffset, RasterRect visible, std::int32_t step) {
  PreviewRaster raster;
  if (width <= 0 || height <= 0) return raster;
  const RasterRect clip = ClipToTexture(visible, width, height);
  if (clip.columns == 0) return raster;
  step = std::max(step, 1);

  // A palette cut short by the end of the file can only matter for entry 0:
  // no index byte lies in the file then, so every pixel uses entry 0, whose
  // missing components stay 0.
  // Only the sampled pixels of the visible part of each sampled row are
  // read, wherever the rows lie.
  FileReader reader(file, FileReader::scattered);
  const Palette palette = ReadPalette(reader, dataOffset);
  const std::uint64_t firstPixel = dataOffset + kPaletteBytes;
  const unsigned char lastIndex = IndexPastTheEnd(reader, firstPixel);

  raster.columns = SampleCount(clip.columns, step);
  raster.rows = SampleCount(clip.rows, step);
  const std::size_t samples = static_cast<std::size_t>(raster.columns) * static_cast<std::size_t>(raster.rows);
  raster.pixels.resize(samples);
  raster.indices.resize(samples);
  const std::uint64_t rowSpan = static_cast<std::uint64_t>(raster.columns - 1) * static_cast<std::uint64_t>(step) + 1;
  std::vector<unsigned char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(rowSpan, kBlockBytes)));
  for (std::int32_t y = 0; y < raster.rows; ++y) {
    const std::uint64_t textureRow = static_cast<std::uint64_t>(clip.top) +
                                     static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(step);
    const std::uint64_t rowStart = firstPixel + textureRow * static_cast<std::uint64_t>(width) +
                                   static_cast<std::uint64_t>(clip.left);
    const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.columns);
    unsigned char* indices = &raster.indices[first];
    ReadSampledIndices(reader, rowStart, raster.columns, step, lastIndex, piece, indices);

    std::transform(indices, indices + raster.columns, &raster.pixels[first],
                   [&palette](unsigned char index) { return palette[index]; });
  }
  return raster;
}

}  // namespace skinloft
