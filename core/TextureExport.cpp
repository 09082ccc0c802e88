#include "TextureExport.h"

#include <array>
#include <vector>

#include "BitmapLayout.h"
#include "BlockIo.h"
#include "File.h"
#include "resource.h"

namespace skinloft {
namespace {

// Palette entries as red, green, blue become colour-table entries as blue,
// green, red, 0. Each component missing from a palette cut short by the end
// of the file repeats the same component of the entry before it (0 for the
// first entry), as three one-byte holders would give.
std::array<unsigned char, kColourTableBytes> ReadColourTable(CFile& source,
                                                             std::uint64_t dataOffset) {
  std::array<unsigned char, kPaletteBytes> palette{};
  source.Seek(static_cast<std::int64_t>(dataOffset), CFile::begin);
  const std::size_t got = source.Read(palette.data(), palette.size());

  std::array<unsigned char, kColourTableBytes> table{};
  std::array<unsigned char, 3> held{};  // red, green, blue
  for (std::size_t entry = 0; entry < kColourTableEntries; ++entry) {
    for (std::size_t component = 0; component < 3; ++component) {
      const std::size_t at = 3 * entry + component;
      if (at < got) held[component] = palette[at];
    }
    table[4 * entry + 0] = held[2];
    table[4 * entry + 1] = held[1];
    table[4 * entry + 2] = held[0];
  }
  return table;
}

}  // namespace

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
  const auto colourTable = ReadColourTable(source, entry.dataOffset);
  out.Put(colourTable.data(), colourTable.size());

  // The pixels follow the palette in the ZQM file, so they are read in one
  // sequential run; each stored row is padded to the stride.
  source.Seek(static_cast<std::int64_t>(entry.dataOffset + kPaletteBytes), CFile::begin);
  SequentialHeldReader pixels(source);
  const auto padding = static_cast<std::size_t>(RowStride(width) - width);
  std::vector<unsigned char> chunk(std::min<std::size_t>(kBlockBytes, static_cast<std::size_t>(width)));
  for (std::int32_t row = 0; row < height && width > 0; ++row) {
    for (std::size_t done = 0; done < static_cast<std::size_t>(width);) {
      const std::size_t take = std::min(chunk.size(), static_cast<std::size_t>(width) - done);
      pixels.Next(chunk.data(), take);
      out.Put(chunk.data(), take);
      done += take;
    }
    out.PutZeros(padding);
  }
  out.PutZeros(kTrailingBytes);
  out.Flush();
}

}  // namespace skinloft
