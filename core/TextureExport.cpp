/*
 * Writes a texture as an 8-bit bitmap in one forward pass: headers, colour table, padded rows,
 * closing zeros. CheckExport has to pass first, because ExportTextureBitmap converts the width to
 * unsigned types without testing it. All output goes through one BufferedWriter, and without its
 * final Flush the last collected bytes would never reach the target.
 */
#include "TextureExport.h"

#include <array>
#include <vector>

#include "BitmapLayout.h"
#include "BlockIo.h"
#include "File.h"
#include "resource.h"

namespace skinloft {

ExportRefusal CheckExport(const TextureEntry& entry, const std::filesystem::path& source,
                          const std::filesystem::path& target) {
  if (!FitsBitmapLayout(entry.width, entry.height)) return ExportRefusal::sizeNotDescribable;
  if (IsSameFile(source, target)) return ExportRefusal::targetIsSource;
  return ExportRefusal::none;
}

std::string ExportRefusalText(ExportRefusal refusal, const TextureEntry& entry) {
  switch (refusal) {
    case ExportRefusal::none:
      return {};
    case ExportRefusal::sizeNotDescribable:
      return FormatResourceString(IDS_EXPORT_SIZE_REFUSED, {entry.name, std::to_string(entry.width),
                                                            std::to_string(entry.height)});
    case ExportRefusal::targetIsSource:
      return LoadResourceString(IDS_EXPORT_OVER_SOURCE);
  }
  return {};
}

void ExportTextureBitmap(CFile& source, const TextureEntry& entry, CFile& target) {
  const std::int32_t width = entry.width;
  const std::int32_t height = entry.height;
  BufferedWriter out(target);
  const auto headers = MakeExportHeaders(width, height);
  out.Put(headers.data(), headers.size());
  FileReader reader(source);
  std::array<unsigned char, kPaletteBytes> palette{};
  const std::size_t got = reader.ReadAt(static_cast<std::int64_t>(entry.dataOffset), palette.data(), palette.size());
  std::array<unsigned char, kColourTableBytes> colourTable{};
  ConvertColourTable(palette.data(), got, kZqmPaletteLayout, colourTable.data(), kColourTableLayout,
                     kColourTableEntries);
  out.Put(colourTable.data(), colourTable.size());

  // The pixels follow the palette in the ZQM file, each stored row padded to
  // the stride; a pixel past the end of the file repeats the one before it.
  const auto firstPixel = static_cast<std::int64_t>(entry.dataOffset + kPaletteBytes);
  // Bitmap rows are rounded up to a multiple of four bytes: a width of 5 needs 3 bytes of padding,
  // a width of 8 none.
  const auto padding = static_cast<std::size_t>(RowStride(width) - width);
  std::vector<unsigned char> chunk(std::min<std::size_t>(kBlockBytes, static_cast<std::size_t>(width)));
  // Declared outside both loops so that the last pixel read carries over from chunk to chunk and
  // row to row. If the file ends after pixels 7 and 9, a row of five becomes 7 9 9 9 9 and the
  // rows after it are all 9.
  unsigned char holder = 0;
  std::int64_t next = firstPixel;
  for (std::int32_t row = 0; row < height && width > 0; ++row) {
    for (std::size_t done = 0; done < static_cast<std::size_t>(width);) {
      const std::size_t take = std::min(chunk.size(), static_cast<std::size_t>(width) - done);
      reader.ReadHeldAt(next, chunk.data(), take, holder);
      out.Put(chunk.data(), take);
      // Moves on by pixels only: the source rows lie back to back, and the padding exists just in
      // the bitmap.
      next += static_cast<std::int64_t>(take);
      done += take;
    }
    out.PutZeros(padding);
  }
  out.PutZeros(kTrailingBytes);
  out.Flush();
}

}  // namespace skinloft
