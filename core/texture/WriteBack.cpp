#include "texture/WriteBack.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "file/BlockIo.h"
#include "file/File.h"
#include "format/BitmapLayout.h"
#include "format/ImageFile.h"
#include "texture/DecodeAhead.h"
#include "texture/PaletteMapping.h"
#include "texture/TextureExport.h"

namespace skinloft {
namespace {

BitmapReadLayout ReadBitmapLayout(CFile& bitmap, std::int32_t textureHeight) {
  std::array<unsigned char, kCheckedHeaderBytes> bytes{};  // what the file does not hold is zero
  bitmap.SeekToBegin();
  bitmap.Read(bytes.data(), bytes.size());
  return ReadLayoutFor(ParseBitmapHeader(bytes), textureHeight);
}

// The first P colour-table entries become palette entries; those from P on
// are black.
std::array<unsigned char, kPaletteBytes> ReadPalette(FileReader& bitmap, const BitmapReadLayout& layout) {
  std::array<unsigned char, kColourTableBytes> table{};
  const auto entries = static_cast<std::size_t>(layout.paletteEntries);
  const std::size_t got = bitmap.ReadAt(layout.colourTableOffset, table.data(), 4 * entries);
  std::array<unsigned char, kPaletteBytes> palette{};
  ConvertColourTable(table.data(), got, kColourTableLayout, palette.data(), kZqmPaletteLayout, entries);
  return palette;
}

// Writes in blocks: one write of many megabytes is several times slower on
// Linux than the same bytes in pieces.
void WriteInBlocks(CFile& file, const unsigned char* bytes, std::size_t count, DeviceWriteStarter* starter) {
  for (std::size_t done = 0; done < count; done += kBlockBytes) {
    const std::size_t take = std::min(kBlockBytes, count - done);
    file.Write(bytes + done, take);
    if (starter) starter->Written(take);
  }
}

// A replacement written out through a fixed buffer as it is read, so that
// memory stays the same for every texture size.
class StreamedReplacement {
 public:
  StreamedReplacement(CFile& zqm, DeviceWriteStarter* starter)
      : m_out(zqm, starter), m_piece(AllocateLargeBuffer(kBlockBytes)) {}
  unsigned char* Next(std::size_t) { return m_piece.get(); }
  void Keep(std::size_t count) { m_out.Put(m_piece.get(), count); }
  void Finish() { m_out.Flush(); }

 private:
  BufferedWriter m_out;
  LargeBuffer m_piece;
};

// Reads the texture's new bytes into destination in file order: the palette,
// then pixel j = r * width + x for j = 0 to pixelCount - 1, read from the
// stored row of image row r. A pixel past the end of the bitmap repeats the
// pixel before it (0 for the first). Each piece handed over is at most
// kBlockBytes long.
template <typename Destination>
void ReadReplacement(CFile& bitmap, const TextureEntry& entry, std::int64_t pixelCount,
                     Destination& destination) {
  const BitmapReadLayout layout = ReadBitmapLayout(bitmap, entry.height);
  // Bottom-up rows are read from the last stored row back to the first.
  FileReader reader(bitmap, layout.topDown ? FileReader::forward : FileReader::backward);
  const auto palette = ReadPalette(reader, layout);
  std::copy(palette.begin(), palette.end(), destination.Next(palette.size()));
  destination.Keep(palette.size());

  const std::int64_t width = entry.width;
  const std::int64_t stride = RowStride(entry.width);
  unsigned char holder = 0;
  for (std::int64_t row = 0, first = 0; first < pixelCount; ++row, first += width) {
    const std::int64_t storedRow = layout.topDown ? row : entry.height - 1 - row;
    const std::int64_t rowStart = layout.pixelOffset + storedRow * stride;
    const std::int64_t rowLength = std::min(width, pixelCount - first);
    for (std::int64_t done = 0; done < rowLength;) {
      const auto take = static_cast<std::size_t>(std::min<std::int64_t>(rowLength - done, kBlockBytes));
      reader.ReadHeldAt(rowStart + done, destination.Next(take), take, holder);
      destination.Keep(take);
      done += static_cast<std::int64_t>(take);
    }
  }
}

void RequireUnchangedSinceOpened(const HeldImage& image) {
  if (image.file.GetStatus() != image.opened) {
    throw CFileException(CFileException::sharingViolation, 0, image.file.GetFilePath());
  }
}

// The new palette and pixels of a row whose image is decoded whole: taken
// over from an indexed image, or a new palette made for an image of
// colours.
void ConvertImage(DecodedImage& image, CFile& zqm, const TextureEntry& entry, const Conversion& conversion,
                  unsigned char* out) {
  Palette palette = image.palette;
  unsigned char* indices = out + kPaletteBytes;
  if (image.indexed) {
    std::copy_n(image.pixels.get(), image.PixelCount(), indices);
  } else {
    FileReader reader(zqm, FileReader::scattered);
    palette = ReadTexturePalette(reader, entry);
    MakeNewPalette(image.pixels.get(), image.width, image.height, conversion, palette, indices);
  }
  std::copy(palette.begin(), palette.end(), out);
}

// The texture's palette, and its pixels brought into it: each row mapped
// as it is decoded, over the texture's own indices, which pixels left as
// they were keep. The image's pixels are never held whole.
void MapIntoTexturePalette(HeldImage& held, CFile& zqm, const TextureEntry& entry, const Conversion& conversion,
                           unsigned char* out) {
  FileReader reader(zqm, FileReader::scattered);
  const Palette palette = ReadTexturePalette(reader, entry);
  std::copy(palette.begin(), palette.end(), out);
  unsigned char* indices = out + kPaletteBytes;
  ColourRows rows(held.file, held.facts);
  const auto width = static_cast<std::size_t>(rows.Width());
  ReadTextureIndices(reader, entry, indices, width * static_cast<std::size_t>(rows.Height()));
  PaletteRowMapper mapper(palette, conversion, rows.Width());
  TakeRowsDecodedAhead(rows, [&](const unsigned char* rgba) {
    mapper.MapRow(rgba, indices, indices);
    indices += width;
  });
}

// Brings the row's image into the texture's form, decoding it, then writes
// it. Damage the decoder finds is raised as it found it.
void ConvertAndWrite(HeldImage& held, CFile& zqm, const TextureEntry& entry, const Conversion& conversion,
                     DeviceWriteStarter* starter) {
  RequireUnchangedSinceOpened(held);
  // Facts a check did not read (the journal-less write-back reads them as
  // the row comes) must still size the texture; the decoder reads the
  // header again and refuses one that no longer says these facts.
  const ImageFacts& facts = held.facts;
  if (facts.width != entry.width || facts.height != entry.height || !facts.decodable) {
    throw CFileException(CFileException::sharingViolation, 0, held.file.GetFilePath());
  }
  const std::size_t rowBytes =
      kPaletteBytes + static_cast<std::size_t>(facts.width) * static_cast<std::size_t>(facts.height);
  const LargeBuffer replacement = AllocateLargeBuffer(rowBytes);
  if (!facts.indexed && conversion.palette == PaletteChoice::keep) {
    MapIntoTexturePalette(held, zqm, entry, conversion, replacement.get());
  } else {
    DecodedImage image = DecodeImage(held.file, facts);
    ConvertImage(image, zqm, entry, conversion, replacement.get());
  }
  RequireUnchangedSinceOpened(held);
  zqm.Seek(static_cast<std::int64_t>(entry.dataOffset), CFile::begin);
  WriteInBlocks(zqm, replacement.get(), rowBytes, starter);
}

// The image was checked before the save began and the file is held since:
// one that no longer decodes was changed by a program that does not lock
// files.
void ConvertRow(HeldImage& held, CFile& zqm, const TextureEntry& entry, const Conversion& conversion,
                DeviceWriteStarter* starter) {
  try {
    ConvertAndWrite(held, zqm, entry, conversion, starter);
  } catch (const ImageDamaged&) {
    throw CFileException(CFileException::sharingViolation, 0, held.file.GetFilePath());
  }
}

// Writes the replacement as it is read. A bitmap written by another program
// while it was read is found out after its row was written.
void StreamRow(HeldImage& bitmap, CFile& zqm, const TextureEntry& entry, DeviceWriteStarter* starter) {
  RequireUnchangedSinceOpened(bitmap);
  zqm.Seek(static_cast<std::int64_t>(entry.dataOffset), CFile::begin);
  StreamedReplacement replacement(zqm, starter);
  ReadReplacement(bitmap.file, entry, ReplacedPixelCount(entry), replacement);
  replacement.Finish();
  RequireUnchangedSinceOpened(bitmap);
}

}  // namespace

std::int64_t ReplacedPixelCount(const TextureEntry& entry) {
  if (entry.width <= 0 || entry.height <= 0) return 0;
  // The format's product wraps; unsigned arithmetic wraps without overflow.
  const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry.width) *
                                                 static_cast<std::uint32_t>(entry.height));
  return std::max<std::int32_t>(product, 0);
}

std::uint64_t ReplacementBytes(const TextureEntry& entry) {
  return kPaletteBytes + static_cast<std::uint64_t>(ReplacedPixelCount(entry));
}

bool LiesWithinFile(const TextureEntry& entry, std::uint64_t fileBytes) {
  return entry.dataOffset <= fileBytes && ReplacementBytes(entry) <= fileBytes - entry.dataOffset;
}

HeldImage::HeldImage(const std::filesystem::path& path) : file(path, CFile::modeRead), opened(file.GetStatus()) {}

void WriteBackReplacement(CFile& zqm, const TextureEntry& entry, HeldImage& image, const Conversion& conversion,
                          DeviceWriteStarter* starter) {
  if (image.facts.plainBitmap) {
    StreamRow(image, zqm, entry, starter);
  } else {
    ConvertRow(image, zqm, entry, conversion, starter);
  }
}

void WriteBackFirstDecoding(CFile& zqm, const TextureEntry& entry, HeldImage& image, const Conversion& conversion) {
  ConvertAndWrite(image, zqm, entry, conversion, nullptr);
}

void WritePreparedRow(CFile& record, CFile& zqm, const TextureEntry& entry, DeviceWriteStarter* starter) {
  const std::uint64_t bytes = ReplacementBytes(entry);
  // A record cut short was not made for this row.
  if (CopyFileBytes(record, 0, zqm, entry.dataOffset, bytes, starter) != bytes) {
    throw CFileException(CFileException::endOfFile, 0, record.GetFilePath());
  }
}

void WriteBackReplacements(CFile& zqm, const TextureTable& table, std::span<const RowReplacement> rows,
                           const RowDoneCallback& onRowDone) {
  const int count = std::clamp(table.count, 0, kMaxTextures);
  // Checked before the first write: a row left out would be reported saved.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].row < 0 || rows[k].row >= count || (k > 0 && rows[k].row <= rows[k - 1].row)) {
      throw std::invalid_argument("the rows to write back are not rows of the table in row order");
    }
  }
  DeviceWriteStarter starter(zqm);  // of all the rows: each of many small ones is less than its cadence
  auto next = rows.begin();
  for (int row = 0; row < count; ++row) {
    if (next != rows.end() && next->row == row) {
      if (next->prepared != nullptr) {
        WritePreparedRow(*next->prepared, zqm, table.entries[row], &starter);
      } else {
        WriteBackReplacement(zqm, table.entries[row], *next->image, next->conversion, &starter);
      }
      ++next;
    }
    if (onRowDone) onRowDone(row);
  }
}

void WriteBackReplacements(const std::filesystem::path& path, const TextureTable& table, const Replacements& replacements,
                           const RowDoneCallback& onRowDone) {
  CFile zqm;  // opened for the first staged row: with none, no file is opened
  DeviceWriteStarter starter(zqm);
  const int count = std::clamp(table.count, 0, kMaxTextures);
  for (int row = 0; row < count; ++row) {
    if (const auto staged = replacements.find(row); staged != replacements.end()) {
      HeldImage image(staged->second.image);
      // Read as well as written: a conversion reads the texture it replaces.
      if (!zqm.IsOpen()) zqm.Open(path, CFile::modeReadWrite);
      image.facts = ReadImageFacts(image.file);
      WriteBackReplacement(zqm, table.entries[row], image, staged->second.conversion, &starter);
      image.file.Close();
    }
    if (onRowDone) onRowDone(row);
  }
  if (zqm.IsOpen()) zqm.Flush();
  zqm.Close();
}

}  // namespace skinloft
