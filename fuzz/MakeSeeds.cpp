// Writes the seed inputs of the fuzz targets, their ZQM files and bitmaps
// made by the fixtures' builders.
//
// Usage: make-seeds OUT_DIR
//        make-seeds --hostile tests/corpus
// Writes OUT_DIR/directory, OUT_DIR/writeback, OUT_DIR/raster-export,
// OUT_DIR/image-import and OUT_DIR/journal, one file per seed; the buffer layouts are those of
// fuzz/Targets.h. The seeds are small well-formed files and the near misses
// around them, so that the fuzzer starts from every branch of the readers
// rather than finding the formats by chance. With --hostile it writes the
// hostile inputs instead: sizes at the edges of 32 bits, products that
// wrap, directories longer than their file or pointing backwards, headers
// that point anywhere. They live in tests/corpus, where the corpus test
// replays them for ever beside every input that once broke something, and
// the seeds test checks that this program still writes them byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BitmapBuilder.h"
#include "Files.h"
#include "PngBuilder.h"
#include "Targets.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "format/TextureDirectory.h"
#include "session/SaveJournal.h"
#include "texture/WriteBack.h"

namespace skinloft::fuzz {
namespace {

using test::BitmapBuilder;
using test::ByteBuilder;
using test::Bytes;
using test::Png;
using test::ZqmTexture;
using Seeds = std::map<std::string, Bytes>;

constexpr std::int32_t kInt32Max = INT32_MAX;
constexpr std::int32_t kInt32Min = INT32_MIN;

// The bytes from first to last - 1.
Bytes Range(int first, int last) {
  Bytes bytes;
  for (int value = first; value < last; ++value) bytes += static_cast<char>(value);
  return bytes;
}

Bytes Repeat(std::string_view bytes, std::size_t times) {
  Bytes repeated;
  for (std::size_t i = 0; i < times; ++i) repeated += bytes;
  return repeated;
}

// A palette whose byte i is seed + 7 * (i / 3) + i % 3.
Bytes SeedPalette(int seed) {
  Bytes palette;
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) palette += static_cast<char>((seed + 7 * c + k) & 0xFF);
  }
  return palette;
}

// One record: the pixels given, or seed + i for pixel i of the ones the
// sizes hold (at most 4096: a huge texture's seed stays small).
ZqmTexture Record(std::int32_t width, std::int32_t height, std::string name, std::optional<Bytes> pixels = {},
                  int seed = 0) {
  if (!pixels) {
    const std::size_t count = width > 0 && height > 0 ? std::min<std::size_t>(test::ZqmPixelCount(width, height), 4096) : 0;
    pixels.emplace();
    for (std::size_t i = 0; i < count; ++i) *pixels += static_cast<char>((static_cast<std::size_t>(seed) + i) & 0xFF);
  }
  return ZqmTexture(width, height, std::move(pixels), std::move(name), SeedPalette(seed));
}

// The seeds' ZQM files: 16 bytes "Z", the count, zeros; in each record a
// zero after the name and 0xCC in the trailing bytes.
test::ZqmBuilder SeedFile(std::vector<ZqmTexture> records, std::optional<std::uint8_t> count) {
  test::ZqmBuilder file(std::move(records));
  file.Header(Bytes(16, 'Z')).Filler(0, 0xCC);
  if (count) file.CountByte(*count);
  return file;
}

Bytes Zqm(std::vector<ZqmTexture> records, std::optional<std::uint8_t> count = {}) {
  return SeedFile(std::move(records), count).Build();
}

// A file of one texture named "h".
Bytes One(std::int32_t width, std::int32_t height, Bytes pixels = Bytes("\0\1\2\3\4\5\6\7", 8)) {
  return Zqm({Record(width, height, "h", std::move(pixels))});
}

// The records and one of 7 x 8 after them, the file cut after the first
// bytes of its name.
Bytes CutInName(std::vector<ZqmTexture> records, std::uint8_t count, std::string_view nameStart) {
  const std::size_t cutRecord = records.size();
  records.push_back(Record(7, 8, std::string(nameStart)));
  test::ZqmBuilder file = SeedFile(std::move(records), count);
  return file.CutAt(file.NameOffset(cutRecord) + nameStart.size()).Build();
}

struct SeedBitmap {
  std::int32_t width;
  std::int32_t height;  // biHeight: negative for top-down
  std::int32_t entries = 256;
  std::int32_t infoSize = 40;
  std::uint16_t bits = 8;
  std::int32_t compression = 0;
  std::optional<Bytes> rows{};  // by default x * 3 + y for byte x of stored row y, padding and all
  std::optional<std::int32_t> offBits{};  // the field only: the rows stay after the colour table
};

// An 8-bit bitmap with entry c of its colour table (c, 255 - c, c ^ 0x33, 0)
// and its rows right after the table; bfSize counts the file, biSizeImage
// is 0 and no bytes follow the rows.
Bytes Bitmap(const SeedBitmap& seed) {
  const std::int64_t stride = (std::abs(std::int64_t{seed.width}) + 3) & ~std::int64_t{3};
  Bytes rows;
  if (seed.rows) {
    rows = *seed.rows;
  } else {
    for (std::int64_t y = 0; y < std::abs(std::int64_t{seed.height}); ++y) {
      for (std::int64_t x = 0; x < stride; ++x) rows += static_cast<char>((x * 3 + y) & 0xFF);
    }
  }
  ByteBuilder table;
  for (std::int32_t c = 0; c < seed.entries; ++c) {
    table.U8(static_cast<std::uint8_t>(c)).U8(static_cast<std::uint8_t>(255 - c)).U8(static_cast<std::uint8_t>(c ^ 0x33)).U8(0);
  }
  const std::int64_t rowsAt = 14 + std::int64_t{seed.infoSize} + static_cast<std::int64_t>(table.size());
  BitmapBuilder bitmap(seed.width, 0);
  bitmap.BiHeight(seed.height).HeaderSize(seed.infoSize).ColourTable(table.bytes()).BitCount(seed.bits);
  bitmap.Compression(seed.compression).Rows(rows).Trailing(0).SizeImage(0);
  if (seed.offBits) {
    bitmap.PixelOffset(*seed.offBits).RowsAt(rowsAt).Length(static_cast<std::size_t>(rowsAt) + rows.size());
  }
  return bitmap.Build();
}

// A bitmap's first 34 bytes only, up to biCompression, bfSize 0.
Bytes Fields(std::int32_t width, std::int32_t height, std::int32_t offBits, std::int32_t infoSize) {
  return BitmapBuilder(width, 0).BiHeight(height).PixelOffset(offBits).HeaderSize(infoSize).Rows("").FileSize(0)
      .Length(34).Build();
}

// A bitmap of any depth: the masks, colour table and pixel bytes as given.
Bytes AnyBitmap(std::int32_t width, std::int32_t height, std::uint16_t bits, std::int32_t compression, Bytes pixels,
                Bytes table = "", Bytes masks = "", std::int32_t infoSize = 40) {
  return BitmapBuilder(width, 0).BiHeight(height).HeaderSize(infoSize).Masks(std::move(masks))
      .ColourTable(std::move(table)).BitCount(bits).Compression(compression).Rows(std::move(pixels)).Trailing(0)
      .SizeImage(0).Build();
}

// Entries of grey from black to white, the fourth byte 0.
Bytes GreyTable(int entries) {
  ByteBuilder table;
  for (int c = 0; c < entries; ++c) {
    const auto grey = static_cast<std::uint8_t>(c * 255 / std::max(entries - 1, 1));
    table.U8(grey).U8(grey).U8(grey).U8(0);
  }
  return table.bytes();
}

Bytes WriteBackSeed(std::uint8_t selector, const Bytes& zqm, const Bytes& bitmap) {
  return ByteBuilder().U8(selector).U16(static_cast<std::uint16_t>(zqm.size())).Raw(zqm).Raw(bitmap).bytes();
}

Bytes RasterSeed(std::uint8_t selector, std::int32_t left, std::int32_t top, std::int32_t columns, std::int32_t rows,
                 const Bytes& zqm) {
  return ByteBuilder().U8(selector).I32(left).I32(top).I32(columns).I32(rows).Raw(zqm).bytes();
}

Bytes ImageSeed(int width, int height, std::uint8_t conversion, const Bytes& image) {
  return ByteBuilder().U8(static_cast<std::uint8_t>(width - 1)).U8(static_cast<std::uint8_t>(height - 1))
      .U8(conversion).Raw(image).bytes();
}

// Three small textures of sizes 4 x 2, 3 x 3 and 5 x 1.
Bytes SmallZqm() { return Zqm({Record(4, 2, "a", {}, 1), Record(3, 3, "b", {}, 2), Record(5, 1, "c", {}, 3)}); }

Seeds DirectorySeeds() {
  return {
      {"empty", ""},
      {"header-only", Zqm({})},
      {"one-4x4", Zqm({Record(4, 4, "four")})},
      {"three", Zqm({Record(3, 2, "a"), Record(5, 1, Bytes(31, 'b')), Record(1, 7, "c")})},
      {"cut-in-name", CutInName({Record(2, 2, "first")}, 3, "sho")},
      {"count-255-bare", Zqm({}, 255)},
      {"zero-and-negative", Zqm({Record(0, 9, "z"), Record(9, 0, "y"), Record(-3, 0, "n")})},
      {"wrap-to-zero", Zqm({Record(0x10000, 0x10000, "wrap", ""), Record(1, 1, "next")})},
      {"skip-backwards-loop", Zqm({Record(-812, 1, "loop", "")}, 3)},
      {"skip-before-start", Zqm({Record(1, 1, "ok"), Record(-1, 1000, "back", "")})},
      {"huge-46341", Zqm({Record(46341, 46341, "huge", "\x01\x02")})},
  };
}

Seeds WriteBackSeeds() {
  const Bytes small = SmallZqm();
  return {
      {"bottom-up", WriteBackSeed(0, small, Bitmap({4, 2}))},
      {"top-down", WriteBackSeed(0, small, Bitmap({4, -2}))},
      {"odd-width", WriteBackSeed(1, small, Bitmap({3, 3}))},
      {"sixteen-colours", WriteBackSeed(2, small, Bitmap({.width = 5, .height = 1, .entries = 16}))},
      {"no-colour-table", WriteBackSeed(0, small, Bitmap({.width = 4, .height = 2, .entries = 0}))},
      {"header-124", WriteBackSeed(1, small, Bitmap({.width = 3, .height = -3, .infoSize = 124}))},
      {"cut-mid-pixels", WriteBackSeed(0, small, Bitmap({4, 2}).substr(0, 1078 + 5))},
      {"cut-in-table", WriteBackSeed(0, small, Bitmap({4, 2}).substr(0, 200))},
      {"rle-unchecked", WriteBackSeed(0x80, small, Bitmap({.width = 4, .height = 2, .compression = 1}))},
      {"wrong-size-unchecked", WriteBackSeed(0x81, small, Bitmap({7, 7}))},
      {"pixels-far-away", WriteBackSeed(0x80, small, Bitmap({.width = 4, .height = 2, .offBits = 0x7FFFFFF0}))},
      {"zqm-cut-in-pixels", WriteBackSeed(2, small.substr(0, small.size() - 10), Bitmap({5, 1}))},
      {"zero-size", WriteBackSeed(0, Zqm({Record(0, 0, "z")}), Bitmap({0, 0}))},
      {"wrap-to-one-row", WriteBackSeed(0, Zqm({Record(65536, (1 << 30) + 1, "far", Bytes(64, '\x22'))}),
                                        Bitmap({.width = 65536, .height = (1 << 30) + 1, .rows = ""}))},
  };
}

Seeds RasterExportSeeds() {
  const Bytes small = SmallZqm();
  const Bytes huge = Zqm({Record(46341, 46341, "huge", "\x01\x02\x03")});
  return {
      {"whole", RasterSeed(0, 0, 0, 300, 250, small)},
      {"part", RasterSeed(1, 1, 1, 1, 2, small)},
      {"negative-origin", RasterSeed(2, -3, -1, 4, 4, small)},
      {"outside", RasterSeed(0, 10, 10, 4, 4, small)},
      {"cut-in-palette", RasterSeed(0, 0, 0, 8, 8, small.substr(0, 64 + 100))},
      {"cut-in-pixels", RasterSeed(1, 0, 0, 8, 8, small.substr(0, 64 + 812 + 64 + 768 + 4))},
      {"huge-visible", RasterSeed(0, 0, 0, 300, 250, huge)},
      {"huge-far-corner", RasterSeed(0, 46000, 46000, 400, 400, huge)},
      {"negative-size", RasterSeed(0, 0, 0, 8, 8, Zqm({Record(-4, 4, "neg", "")}))},
      {"wide-zero-height", RasterSeed(0, 0, 0, 8, 8, Zqm({Record(0x7FFFFFFF, 0, "w", "")}))},
      {"odd-stride", RasterSeed(0, 0, 0, 8, 8, Zqm({Record(7, 5, "odd")}))},
  };
}

Seeds ImageImportSeeds() {
  std::vector<Bytes> rgbRows, rgbaRows, indexRows;
  for (int y = 0; y < 4; ++y) {
    Bytes rgb, rgba, index;
    for (int x = 0; x < 8; ++x) {
      for (int k = 0; k < 3; ++k) rgb += static_cast<char>((x * 40 + y * 7 + k * 90) & 0xFF);
      rgba += {static_cast<char>((x * 40) & 0xFF), static_cast<char>(y * 50), 99, static_cast<char>(60 * (x % 5))};
      index += static_cast<char>((x + y) % 6);
    }
    rgbRows.push_back(rgb);
    rgbaRows.push_back(rgba);
    indexRows.push_back(index);
  }
  Bytes plte;
  for (int c = 0; c < 6; ++c) plte += {static_cast<char>(c * 40), static_cast<char>(255 - c * 40), static_cast<char>(128)};
  const Bytes rle8("\x03\x01\x00\x03\x02\x03\x04\x00\x02\x05\x00\x00\x00\x02\x01\x01\x08\x05\x00\x01", 20);
  const Bytes rle4("\x04\x12\x00\x03\x34\x50\x00\x00\x08\x21\x00\x01", 12);
  const Bytes masks = ByteBuilder().U32(0xF800).U32(0x07E0).U32(0x1F).bytes();
  return {
      {"png-rgb", ImageSeed(8, 4, 1, Png({8, 4, 2, 8, rgbRows}))},
      {"png-rgba-new-transparent", ImageSeed(8, 4, 2 | 8, Png({8, 4, 6, 8, rgbaRows}))},
      {"png-indexed-8", ImageSeed(8, 4, 0, Png({8, 4, 3, 8, indexRows, plte}))},
      {"png-indexed-4", ImageSeed(8, 4, 0, Png({8, 4, 3, 4, std::vector<Bytes>(4, "\x01\x23\x45\x01"), plte}))},
      {"png-grey16", ImageSeed(8, 4, 1 | 4, Png({8, 4, 0, 16, std::vector<Bytes>(4, Bytes(16, '\0'))}))},
      {"bmp-24", ImageSeed(8, 4, 2, AnyBitmap(8, 4, 24, 0, Range(0, 96)))},
      {"bmp-16-bitfields", ImageSeed(8, 4, 1, AnyBitmap(8, 4, 16, 3, Range(0, 64), "", masks))},
      {"bmp-1", ImageSeed(8, 4, 0, AnyBitmap(8, 4, 1, 0, Repeat(Bytes("\xA5\0\0\0", 4), 4), GreyTable(2)))},
      {"bmp-rle8", ImageSeed(8, 4, 0, AnyBitmap(8, 4, 8, 1, rle8, GreyTable(6)))},
      {"bmp-rle4", ImageSeed(8, 4, 0, AnyBitmap(8, 4, 4, 2, rle4, GreyTable(16)))},
  };
}

Seeds HostileDirectory() {
  return {
      {"count-255-over-24-bytes", Zqm({}, 255)},
      {"skip-back-to-own-record", Zqm({Record(-812, 1, "loop", "")}, 3)},
      {"skip-before-start", Zqm({Record(1, 1, "ok"), Record(-1, 1000, "back", "")})},
      {"width-int32-max", One(kInt32Max, 1)},
      {"width-int32-min", One(kInt32Min, 1)},
      {"height-minus-1", One(1, -1)},
      {"sides-int32-max-wrap-to-1", One(kInt32Max, kInt32Max)},
      {"sides-int32-min-wrap-to-0", One(kInt32Min, kInt32Min)},
      {"65536-squared-wraps-to-0", One(65536, 65536)},
      {"46341-squared-wraps-negative", One(46341, 46341)},
      {"name-of-31-bytes-without-zero", Zqm({Record(1, 1, Bytes(31, 'N'), "\1")})},
      {"cut-inside-second-name", CutInName({Record(2, 2, "longname")}, 2, "ab")},
  };
}

Seeds HostileWriteBack() {
  const Bytes small = Zqm({Record(4, 2, "a", {}, 1), Record(3, 3, "b", {}, 2)});
  return {
      {"sides-zero", WriteBackSeed(0, One(0, 0), Bitmap({0, 0}))},
      {"sides-minus-1-unchecked", WriteBackSeed(0x80, One(-1, -1), Bitmap({-1, -1}))},
      {"sides-int32-max-wrap-to-1",
       WriteBackSeed(0, One(kInt32Max, kInt32Max), Bitmap({.width = kInt32Max, .height = -kInt32Max, .rows = "AB"}))},
      {"product-wraps-to-2", WriteBackSeed(0, One(3, 0x55555556), Bitmap({.width = 3, .height = -0x55555556, .rows = "ABCD"}))},
      {"product-wraps-to-0", WriteBackSeed(0, One(65536, 65536), Bitmap({.width = 65536, .height = 65536, .rows = ""}))},
      {"offsets-int32-max-unchecked", WriteBackSeed(0x80, small, Fields(4, 2, kInt32Max, kInt32Max))},
      {"info-size-negative-unchecked", WriteBackSeed(0x80, small, Fields(4, 2, 1078, kInt32Min))},
      {"pixels-before-start-unchecked", WriteBackSeed(0x80, small, Fields(4, -2, kInt32Min, 40))},
      {"zqm-cut-before-the-row", WriteBackSeed(1, small.substr(0, 100), Bitmap({3, 3}))},
      {"row-past-the-end-of-255", WriteBackSeed(126, Zqm({}, 255), Bitmap({0, 0}))},
      {"bitmap-empty-unchecked", WriteBackSeed(0x81, small, "")},
  };
}

Seeds HostileRasterExport() {
  return {
      {"int32-max-square-visible", RasterSeed(0, 0, 0, 300, 250, One(kInt32Max, kInt32Max))},
      {"65536-square-far-corner", RasterSeed(0, 65536 - 300, 65536 - 250, 300, 250, One(65536, 65536))},
      {"rows-past-16-tib", RasterSeed(0, 0, (1 << 21) + 1, 4, 4, One(1 << 23, 1 << 23))},
      {"left-int32-min", RasterSeed(0, kInt32Min, 0, 1024, 4, One(65537, 65535))},
      {"left-int32-max", RasterSeed(0, kInt32Max, 0, 1024, 4, One(kInt32Max, kInt32Max))},
      {"columns-int32-max", RasterSeed(0, 0, 0, kInt32Max, kInt32Max, One(4, 4))},
      {"columns-negative", RasterSeed(0, 0, 0, -5, 3, One(4, 4))},
      {"export-zero-wide-int32-max-high", RasterSeed(0, 0, 0, 8, 8, One(0, kInt32Max))},
      {"export-int32-max-wide-zero-high", RasterSeed(0, 0, 0, 8, 8, One(kInt32Max, 0))},
      {"export-from-a-palette-past-the-end", RasterSeed(200, 0, 0, 8, 8, Zqm({}, 255))},
  };
}

Seeds HostileImageImport() {
  const Bytes rgb16 = Png({16, 16, 2, 8, std::vector<Bytes>(16, Bytes(48, '\0'))});
  return {
      {"png-claims-65535-squared-with-a-tiny-body",
       ImageSeed(16, 16, 1, Png({65535, 65535, 2, 8, {Bytes(3, '\0')}}))},
      {"png-idat-cut-short", ImageSeed(16, 16, 1, rgb16.substr(0, rgb16.size() - 30))},
      {"png-header-crc-wrong", ImageSeed(16, 16, 1, rgb16.substr(0, 29) + Bytes(4, '\0') + rgb16.substr(33))},
      {"png-indices-past-a-2-entry-palette",
       ImageSeed(16, 16, 0, Png({16, 16, 3, 8, std::vector<Bytes>(16, Range(240, 256)), "\1\2\3\4\5\6"}))},
      {"png-grey16-with-trns",
       ImageSeed(16, 16, 2 | 8, Png({16, 16, 0, 16, std::vector<Bytes>(16, Bytes(32, '\0')), {}, Bytes(2, '\0')}))},
      {"bmp-rle8-runs-past-the-row-and-a-delta-past-the-end",
       ImageSeed(4, 2, 0, AnyBitmap(4, 2, 8, 1, Bytes("\xC8\x01\x00\x02\xFF\xFF\x05\x02\x00\x01", 10), GreyTable(4)))},
      {"bmp-rle4-absolute-run-cut-off", ImageSeed(4, 2, 0, AnyBitmap(4, 2, 4, 2, Bytes("\x00\xFF\x12", 3), GreyTable(16)))},
      {"bmp-rle8-without-an-end",
       ImageSeed(4, 2, 0, AnyBitmap(4, 2, 8, 1, Repeat(Bytes("\0\2\0\0", 4), 64), GreyTable(4)))},
      {"bmp-rle8-top-down", ImageSeed(4, 2, 0, AnyBitmap(4, -2, 8, 1, Bytes("\x08\x01\x00\x01", 4), GreyTable(4)))},
      {"bmp-16-masks-zero", ImageSeed(4, 2, 1, AnyBitmap(4, 2, 16, 3, Bytes(16, '\0'), "", Bytes(12, '\0')))},
      {"bmp-32-masks-all-ones",
       ImageSeed(4, 2, 2, AnyBitmap(4, 2, 32, 3, Range(0, 32), "", Bytes(12, '\xFF'), 56))},
      {"bmp-1-cut-short", ImageSeed(64, 64, 0, AnyBitmap(64, 64, 1, 0, Bytes(20, '\xFF'), GreyTable(2)))},
      {"bmp-24-height-int32-min", ImageSeed(4, 2, 1, AnyBitmap(4, kInt32Min, 24, 0, Bytes(24, '\0')))},
      {"bmp-4-table-past-the-end", ImageSeed(4, 2, 0, AnyBitmap(4, 2, 4, 0, "").substr(0, 52))},
  };
}

// The journal with the field at offset at set to these bytes, its checksum
// made again.
Bytes WithField(Bytes journal, std::size_t at, const Bytes& field) {
  journal.replace(at, field.size(), field);
  return test::WithItsCrc32(std::move(journal));
}

// The journal the program writes (WriteJournal) of these regions of a file
// as long as FuzzJournalZqm() whose every byte differs from it, so that
// playing it back changes what it names. Its volume and identity are zero:
// the same bytes on every run, and FuzzJournal sets the identity.
Bytes Journal(const std::vector<JournalRegion>& regions) {
  const test::TempDir dir("skinloft-seeds");
  Bytes saved = FuzzJournalZqm();
  for (char& byte : saved) byte = static_cast<char>(~byte);
  test::WriteFileBytes(dir / "saved.zqm", saved);
  {
    CFile file(dir / "saved.zqm", CFile::modeRead);
    CFile journal(dir / "journal", CFile::modeCreate | CFile::modeWrite);
    WriteJournal(file, regions, journal);
  }
  return WithField(test::ReadFileBytes(dir / "journal"), 8, Bytes(16, '\0'));
}

Bytes JournalSeed(std::uint8_t flags, const Bytes& journal) { return ByteBuilder().U8(flags).Raw(journal).bytes(); }

// The region each row of FuzzJournalZqm() takes in a save: its palette and
// pixels.
JournalRegion RowRegion(int row) {
  const test::TempDir dir("skinloft-seeds");
  test::WriteFileBytes(dir / "file.zqm", FuzzJournalZqm());
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "file.zqm", *table);
  const TextureEntry& entry = table->entries.at(static_cast<std::size_t>(row));
  return {entry.dataOffset, ReplacementBytes(entry)};
}

// The journals of saves of one row, of all three, of a row that runs past
// the file's end and of one wholly past it: each whole, with the checksum
// it was written with (no longer right once FuzzJournal sets the
// identity), of another file, and cut short after every byte.
Seeds JournalSeeds() {
  const std::uint64_t end = FuzzJournalZqm().size();
  const std::map<std::string, Bytes> journals = {
      {"one-row", Journal({RowRegion(1)})},
      {"three-rows", Journal({RowRegion(0), RowRegion(1), RowRegion(2)})},
      {"across-the-end", Journal({{end - 100, RowRegion(0).length}})},
      {"past-the-end", Journal({{end + 64, RowRegion(0).length}})},
  };
  Seeds seeds;
  for (const auto& [name, journal] : journals) {
    seeds[name] = JournalSeed(kJournalRightChecksum, journal);
    seeds[name + "-checksum-as-written"] = JournalSeed(0, journal);
    seeds[name + "-of-another-file"] = JournalSeed(kJournalRightChecksum | kJournalOwnIdentity, journal);
    for (std::size_t length = 0; length < journal.size(); ++length) {
      seeds[name + "-cut-at-" + std::to_string(length)] =
          JournalSeed(kJournalRightChecksum, journal.substr(0, length));
    }
  }
  return seeds;
}

Seeds HostileJournal() {
  const std::uint64_t end = FuzzJournalZqm().size();
  const JournalRegion row = RowRegion(0);
  const Bytes oneRow = Journal({row});
  const auto edited = [&](std::size_t at, const Bytes& field) {
    return JournalSeed(kJournalRightChecksum, WithField(oneRow, at, field));
  };
  const auto edited64 = [&](std::size_t at, std::uint64_t value) {
    return edited(at, ByteBuilder().U64(value).bytes());
  };
  return {
      {"empty", JournalSeed(kJournalRightChecksum, "")},
      {"cut-inside-the-checksum", JournalSeed(0, oneRow.substr(0, oneRow.size() - 2))},
      {"checksum-before-the-identity-was-set", JournalSeed(0, oneRow)},
      {"of-another-identity", JournalSeed(kJournalRightChecksum | kJournalOwnIdentity, oneRow)},
      {"recorded-length-past-the-file", edited64(journal_field::kRecordedLength, end + 1)},
      {"recorded-length-0-cuts-the-file-away",
       JournalSeed(kJournalRightChecksum,
                   WithField(Journal({}), journal_field::kRecordedLength, ByteBuilder().U64(0).bytes()))},
      {"recorded-length-ends-with-the-row", edited64(journal_field::kRecordedLength, row.offset + row.length)},
      {"region-across-the-recorded-end", edited64(journal_field::kRecordedLength, row.offset + row.length - 1)},
      {"region-count-257", edited(journal_field::kRegionCount, ByteBuilder().U32(257).bytes())},
      {"held-length-2-pow-64-minus-1", edited64(journal_field::kFirstHeld, UINT64_MAX)},
      {"offset-and-held-wrap-past-2-pow-64", edited64(journal_field::kFirstRegion, UINT64_MAX - 7)},
      {"no-bytes-held-2-pow-63-past-the-start",
       JournalSeed(kJournalRightChecksum, Journal({{std::uint64_t{1} << 63, row.length}}))},
  };
}

void WriteGroup(const std::filesystem::path& out, const std::string& target, const Seeds& seeds) {
  std::filesystem::create_directories(out / target);
  for (const auto& [name, bytes] : seeds) test::WriteFileBytes(out / target / name, bytes);
}

}  // namespace
}  // namespace skinloft::fuzz

int main(int argc, char** argv) {
  using namespace skinloft::fuzz;
  const bool hostile = argc == 3 && std::string_view(argv[1]) == "--hostile";
  if (!hostile && argc != 2) {
    std::fputs("Usage: make-seeds OUT_DIR\n       make-seeds --hostile tests/corpus\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[argc - 1];
  try {
    WriteGroup(out, "directory", hostile ? HostileDirectory() : DirectorySeeds());
    WriteGroup(out, "writeback", hostile ? HostileWriteBack() : WriteBackSeeds());
    WriteGroup(out, "raster-export", hostile ? HostileRasterExport() : RasterExportSeeds());
    WriteGroup(out, "image-import", hostile ? HostileImageImport() : ImageImportSeeds());
    WriteGroup(out, "journal", hostile ? HostileJournal() : JournalSeeds());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
