/*
 * Copies one texture's palette and pixel indices out of a ZQM file into an 8-bit BMP or a paletted
 * PNG. An export takes a forward reader, gets the palette from the texture or the caller, then
 * draws the indices through a TexturePixels cursor that remembers its place. The BMP path pulls
 * them in blocks and pads the rows itself, while the PNG path hands over whole rows. The exports
 * do not test the size again, so the refusal check has to pass first.
 */
#include "texture/TextureExport.h"

#include <algorithm>
#include <array>
#include <vector>

#include "file/BlockIo.h"
#include "file/File.h"
#include "format/BitmapLayout.h"
#include "format/PngCodec.h"
#include "resource.h"

namespace skinloft {

namespace {

// The widest texture exported as PNG: libspng is handed a whole row.
constexpr std::int32_t kMaxPngExportWidth = 1 << 24;

// PNG has no images with a side of zero, so an empty texture is refused. The height needs no upper
// limit, as PNG allows sides up to 2^31 - 1, the largest value it can hold.
bool FitsPng(const TextureEntry& entry) {
  return entry.width > 0 && entry.width <= kMaxPngExportWidth && entry.height > 0;
}

// The texture's pixel indices in file order, as the export reads them: a
// pixel past the end of the file repeats the one before it (0 when there is
// none).
class TexturePixels {
 public:
  // Pixels follow the 768 palette bytes: a texture at offset 1000 has its first pixel at 1768.
  TexturePixels(FileReader& reader, const TextureEntry& entry)
      : m_reader(reader), m_next(static_cast<std::int64_t>(entry.dataOffset + kPaletteBytes)) {}
  void Read(unsigned char* out, std::size_t count) {
    m_reader.ReadHeldAt(m_next, out, count, m_holder);
    // Advances by the full count even past the end of the file, so the position always matches the
    // pixels handed out.
    m_next += static_cast<std::int64_t>(count);
  }

 private:
  FileReader& m_reader;
  std::int64_t m_next;
  // Kept between calls, so when the file ends inside one piece, the pieces after it still repeat
  // its last pixel.
  unsigned char m_holder = 0;
};

// A reader of the texture's palette and pixels whose window is no larger
// than they are: a small texture costs one read of its own bytes, not of a
// megabyte of the file around it.
FileReader TextureReader(CFile& source, const TextureEntry& entry) {
  // Widened before multiplying, so 70000 x 70000 gives 4900000000 instead of overflowing 32 bits.
  // The test keeps a negative side from turning into a huge unsigned one.
  const std::uint64_t pixels = entry.width > 0 && entry.height > 0
                                   ? static_cast<std::uint64_t>(entry.width) * static_cast<std::uint64_t>(entry.height)
                                   : 0;
  // A 64 x 64 texture gets a window of 768 + 4096 = 4864 bytes.
  const std::uint64_t bytes = std::min<std::uint64_t>(kPaletteBytes + pixels, FileReader::kWindowBytes);
  return FileReader(source, FileReader::forward, static_cast<std::size_t>(bytes));
}

void WriteBitmap(FileReader& reader, const TextureEntry& entry, const std::array<unsigned char, kPaletteBytes>& palette,
                 CFile& target) {
  const std::int32_t width = entry.width;
  const std::int32_t height = entry.height;
  BufferedWriter out(target);
  const auto headers = MakeExportHeaders(width, height);
  out.Put(headers.data(), headers.size());
  std::array<unsigned char, kColourTableBytes> colourTable{};
  ConvertColourTable(palette.data(), palette.size(), kZqmPaletteLayout, colourTable.data(), kColourTableLayout,
                     kColourTableEntries);
  out.Put(colourTable.data(), colourTable.size());

  // Each stored row is padded to the stride.
  TexturePixels pixels(reader, entry);
  // BMP rows take a multiple of four bytes: a width of 5 has a stride of 8 and 3 bytes of padding.
  const auto padding = static_cast<std::size_t>(RowStride(width) - width);
  std::vector<unsigned char> chunk(std::min<std::size_t>(kBlockBytes, static_cast<std::size_t>(width)));
  for (std::int32_t row = 0; row < height && width > 0; ++row) {
    for (std::size_t done = 0; done < static_cast<std::size_t>(width);) {
      const std::size_t take = std::min(chunk.size(), static_cast<std::size_t>(width) - done);
      pixels.Read(chunk.data(), take);
      out.Put(chunk.data(), take);
      done += take;
    }
    out.PutZeros(padding);
  }
  out.PutZeros(kTrailingBytes);
  out.Flush();
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamedBy(const std::filesystem::path& target) {
  std::string extension = target.extension().string();
  // Lowers ASCII letters only, whatever the locale, so "skin.PNG" counts as .png.
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".png") return ExportFormat::png;
  if (extension == ".bmp") return ExportFormat::bmp;
  return std::nullopt;
}

ExportRefusal CheckExport(const TextureEntry& entry, const std::filesystem::path& source,
                          const std::filesystem::path& target) {
  return CheckExport(entry, source, target, ExportFormatFor(target));
}

bool FitsExportFormat(const TextureEntry& entry, ExportFormat format) {
  return format == ExportFormat::png ? FitsPng(entry) : FitsBitmapLayout(entry.width, entry.height);
}

ExportRefusal CheckExport(const TextureEntry& entry, const std::filesystem::path& source,
                          const std::filesystem::path& target, ExportFormat format) {
  // Tested first: a texture that fails on size is refused for that even when the target is also
  // the source. Staged targets and data past the end are not looked for here.
  if (!FitsExportFormat(entry, format)) return ExportRefusal::sizeNotDescribable;
  if (IsSameFile(source, target)) return ExportRefusal::targetIsSource;
  return ExportRefusal::none;
}

std::string ExportRefusalText(ExportRefusal refusal, const TextureEntry& entry, ExportFormat format) {
  switch (refusal) {
    case ExportRefusal::none:
      return {};
    case ExportRefusal::sizeNotDescribable:
      return FormatResourceString(format == ExportFormat::png ? IDS_EXPORT_SIZE_REFUSED_PNG : IDS_EXPORT_SIZE_REFUSED,
                                  {entry.name, std::to_string(entry.width), std::to_string(entry.height)});
    case ExportRefusal::targetIsSource:
      return LoadResourceString(IDS_EXPORT_OVER_SOURCE);
    case ExportRefusal::targetIsStaged:
      return LoadResourceString(IDS_EXPORT_OVER_STAGED);
    case ExportRefusal::dataPastEnd:
      return FormatResourceString(IDS_EXPORT_PAST_END, {entry.name});
  }
  return {};
}

std::array<unsigned char, kPaletteBytes> ReadTexturePalette(FileReader& zqm, const TextureEntry& entry) {
  std::array<unsigned char, kPaletteBytes> stored{};
  // The count really read is passed on, so the conversion can tell stored components from missing
  // ones. With 31 bytes left, entry 10 has its own red but takes green and blue from entry 9.
  const std::size_t got = zqm.ReadAt(static_cast<std::int64_t>(entry.dataOffset), stored.data(), stored.size());
  std::array<unsigned char, kPaletteBytes> palette{};
  ConvertColourTable(stored.data(), got, kZqmPaletteLayout, palette.data(), kZqmPaletteLayout, kColourTableEntries);
  return palette;
}

void ReadTextureIndices(FileReader& zqm, const TextureEntry& entry, unsigned char* out, std::size_t count) {
  // A new cursor for each call: a second call starts again at the first pixel instead of going on.
  TexturePixels(zqm, entry).Read(out, count);
}

void ExportTextureBitmap(CFile& source, const TextureEntry& entry, CFile& target) {
  FileReader reader = TextureReader(source, entry);
  const auto palette = ReadTexturePalette(reader, entry);
  WriteBitmap(reader, entry, palette, target);
}

void ExportTextureBitmapWithPalette(CFile& source, const TextureEntry& entry,
                                    const std::array<unsigned char, kPaletteBytes>& palette, CFile& target) {
  FileReader reader = TextureReader(source, entry);
  WriteBitmap(reader, entry, palette, target);
}

void ExportTexturePng(CFile& source, const TextureEntry& entry, CFile& target) {
  FileReader reader = TextureReader(source, entry);
  const auto palette = ReadTexturePalette(reader, entry);
  TexturePixels pixels(reader, entry);
  // The callback is not told which row is wanted, so rows must be asked for once each, in order,
  // with room for width bytes.
  WritePalettedPng(target, entry.width, entry.height, palette,
                   [&](unsigned char* row) { pixels.Read(row, static_cast<std::size_t>(entry.width)); });
}

}  // namespace skinloft
