// The texture operations against values worked out by hand: the bitmap
// bytes of the export, the import check's verdicts, the preview's colours
// and what the write-back puts into the ZQM file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <random>

#include "BitmapBuilder.h"
#include "FileFailure.h"
#include "Files.h"
#include "ZqmBuilder.h"
#include "file/BlockIo.h"
#include "file/File.h"
#include "format/BitmapLayout.h"
#include "format/TextureDirectory.h"
#include "texture/PreviewRaster.h"
#include "texture/ReplacementCheck.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {
namespace {

using test::BitmapBuilder;
using test::Bytes;
using test::Entry;
using test::TempDir;
using test::ZqmBuilder;
using test::Zqm;
using test::ZqmTexture;

Rgb PaletteColour(int c) { return test::PaletteColour(0, c); }

Bytes Export(const Bytes& zqm, const TextureEntry& entry) {
  TempDir dir;
  test::WriteFileBytes(dir / "in.zqm", zqm);
  {
    CFile target(dir / "out.bmp", CFile::modeCreate | CFile::modeWrite);
    CFile source(dir / "in.zqm", CFile::modeRead);
    ExportTextureBitmap(source, entry, target);
  }
  return test::ReadFileBytes(dir / "out.bmp");
}

std::uint32_t Le32(const Bytes& bytes, std::size_t at) { return test::LoadLE32At(bytes, at); }

TEST(Export, WritesTheHeadersColourTableAndPaddedRows) {
  struct Case {
    std::int32_t width, height;
    Bytes pixels;
    Bytes storedRows;  // what follows the colour table, before the two zeros
  };
  const Case cases[] = {
      {4, 2, "abcdefgh", "abcdefgh"},
      {3, 3, "abcdefghi", Bytes("abc\0def\0ghi\0", 12)},
      {5, 1, "abcde", Bytes("abcde\0\0\0", 8)},
      {0, 0, "", ""},
      {6, 0, "", ""},
      {0, 6, "", ""},
  };
  for (const Case& c : cases) {
    const Bytes bmp = Export(Zqm({{c.width, c.height, c.pixels}}), Entry(c.width, c.height));
    const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
    ASSERT_EQ(bmp.size(), 1078 + c.storedRows.size() + 2) << where;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), bmp.size()) << where;
    EXPECT_EQ(Le32(bmp, 10), 1078u);
    EXPECT_EQ(Le32(bmp, 14), 40u);
    EXPECT_EQ(Le32(bmp, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(Le32(bmp, 22), 0u - static_cast<std::uint32_t>(c.height)) << where;
    EXPECT_EQ(bmp.substr(26, 4), Bytes("\1\0\x08\0", 4));
    EXPECT_EQ(Le32(bmp, 30), 0u);
    EXPECT_EQ(Le32(bmp, 34), c.storedRows.size() + 2) << where;
    EXPECT_EQ(bmp.substr(38, 16), Bytes(16, '\0'));
    EXPECT_EQ(bmp.substr(1078, c.storedRows.size()), c.storedRows) << where;
    EXPECT_EQ(bmp.substr(bmp.size() - 2), Bytes(2, '\0'));
  }
  // 4 x 2: biHeight -2 as bytes, and palette entry 0x10 as blue, green, red, 0.
  const Bytes bmp = Export(Zqm({{4, 2, "abcdefgh"}}), Entry(4, 2));
  EXPECT_EQ(bmp.substr(22, 4), "\xFE\xFF\xFF\xFF");
  EXPECT_EQ(bmp.substr(54 + 4 * 0x10, 4), Bytes("\x4A\xEF\x10\0", 4));
}

TEST(Export, RefusesSizesABitmapCannotDescribeAndTheOpenZqmAsTarget) {
  TempDir dir;
  test::WriteFileBytes(dir / "a.zqm", "zqm");
  const std::pair<std::int32_t, std::int32_t> refused[] = {
      {-1, 4}, {4, -1}, {INT32_MIN, 1}, {INT32_MAX, 1}, {46341, 46341}, {65536, 32768}};
  for (const auto& [width, height] : refused) {
    EXPECT_EQ(CheckExport(Entry(width, height), dir / "a.zqm", dir / "b.bmp"),
              ExportRefusal::sizeNotDescribable)
        << width << " x " << height;
  }
  EXPECT_EQ(ExportRefusalText(ExportRefusal::sizeNotDescribable, Entry(-1, 4), ExportFormat::bmp),
            "The texture t is -1 x 4 pixels, a size a BMP file cannot describe. It cannot be "
            "exported.");
  EXPECT_EQ(ExportRefusalText(ExportRefusal::sizeNotDescribable, Entry(0, 4), ExportFormat::png),
            "The texture t is 0 x 4 pixels, a size Skinloft cannot write as a PNG file. It cannot be "
            "exported.");
  // The largest texture that fits: stride * height + 1080 = 2^31 - 1.
  EXPECT_EQ(CheckExport(Entry(4, (INT32_MAX - 1080) / 4), dir / "a.zqm", dir / "b.bmp"),
            ExportRefusal::none);
  EXPECT_EQ(CheckExport(Entry(0, 0), dir / "a.zqm", dir / "b.bmp"), ExportRefusal::none);

  std::filesystem::create_hard_link(dir / "a.zqm", dir / "link.bmp");
  for (const auto& target : {dir / "a.zqm", dir.path() / "." / "a.zqm", dir / "link.bmp"}) {
    EXPECT_EQ(CheckExport(Entry(4, 2), dir / "a.zqm", target), ExportRefusal::targetIsSource)
        << target;
  }
  EXPECT_EQ(ExportRefusalText(ExportRefusal::targetIsSource, Entry(4, 2), ExportFormat::bmp),
            "The bitmap cannot be saved over the open ZQM file. Choose another file name.");
}

// A bitmap with these fields, long enough for the pixels of every case
// below: the check reads its fields and the file's length.
Bytes BitmapHeader(std::int32_t width, std::int32_t biHeight, std::uint16_t bits = 8,
                   std::int32_t infoSize = 40, std::int32_t offBits = 1078,
                   std::int32_t compression = 0) {
  return BitmapBuilder(width, 1).BiHeight(biHeight).BitCount(bits).HeaderSize(infoSize)
      .PixelOffset(offBits).Compression(compression).Length(4096).Build();
}

TEST(ReplacementCheck, ComparesSizeDepthAndWhatTheWriteBackCanRead) {
  struct Case {
    std::string title;
    Bytes bitmap;
    std::int32_t width, height;
    BitmapFit fit;
  };
  const Bytes headerOf29 = BitmapHeader(64, 32).substr(0, 29);
  const Case cases[] = {
      {"bottom-up", BitmapHeader(64, 32), 64, 32, BitmapFit::fits},
      {"top-down", BitmapHeader(64, -32), 64, 32, BitmapFit::fits},
      {"negative width", BitmapHeader(-64, 32), 64, 32, BitmapFit::wrongSizeOrDepth},
      {"height off by one", BitmapHeader(64, 33), 64, 32, BitmapFit::wrongSizeOrDepth},
      {"24 bits", BitmapHeader(64, 32, 24), 64, 32, BitmapFit::wrongSizeOrDepth},
      {"4 bits", BitmapHeader(64, 32, 4), 64, 32, BitmapFit::wrongSizeOrDepth},
      {"no BM signature", "XY" + BitmapHeader(64, 32).substr(2), 64, 32, BitmapFit::fits},
      {"height 0 takes 0", BitmapHeader(8, 0), 8, 0, BitmapFit::fits},
      {"height 0 refuses 1", BitmapHeader(8, 1), 8, 0, BitmapFit::wrongSizeOrDepth},
      {"a texture of negative height matches nothing", BitmapHeader(8, -5), 8, -5,
       BitmapFit::wrongSizeOrDepth},
      {"a texture of negative width matches nothing", BitmapHeader(-8, 5), -8, 5,
       BitmapFit::wrongSizeOrDepth},
      // The bit count is read from the one byte there; the pixels are missing.
      {"29 bytes: bit count from one byte", headerOf29, 64, 32, BitmapFit::endsEarly},
      {"28 bytes: bit count 0", headerOf29.substr(0, 28), 64, 32, BitmapFit::wrongSizeOrDepth},
      {"empty file", "", 0, 0, BitmapFit::wrongSizeOrDepth},
      {"124-byte header", BitmapHeader(64, 32, 8, 124, 14 + 124 + 1024), 64, 32, BitmapFit::fits},
      {"12-byte core header", BitmapHeader(64, 32, 8, 12, 14 + 12 + 768), 64, 32,
       BitmapFit::unsupportedHeader},
      {"RLE8", BitmapHeader(64, 32, 8, 40, 1078, 1), 64, 32, BitmapFit::compressed},
      {"pixels inside the header", BitmapHeader(64, 32, 8, 40, 53), 64, 32,
       BitmapFit::pixelsInHeader},
      {"no colour table", BitmapHeader(64, 32, 8, 40, 54), 64, 32, BitmapFit::fits},
      {"the headers alone", BitmapHeader(64, 32).substr(0, 54), 64, 32, BitmapFit::endsEarly},
  };
  TempDir dir;
  for (const Case& c : cases) {
    test::WriteFileBytes(dir / "c.bmp", c.bitmap);
    CFile bitmap(dir / "c.bmp", CFile::modeRead);
    bitmap.Seek(5, CFile::begin);  // the check finds its fields from any position
    EXPECT_EQ(CheckReplacementBitmap(bitmap, Entry(c.width, c.height)), c.fit) << c.title;
  }
  EXPECT_EQ(BitmapFitText(BitmapFit::wrongSizeOrDepth),
            "The imported image must be a 256-color bitmap and must match the dimensions of the "
            "original bitmap!");
  for (BitmapFit fit : {BitmapFit::unsupportedHeader, BitmapFit::compressed, BitmapFit::pixelsInHeader}) {
    EXPECT_NE(BitmapFitText(fit).find("uncompressed 8-bit (256-color) BMP"), std::string::npos);
  }
}

// The check's length rule: every byte the write-back reads, rows of the
// padded stride, the last one without its padding; at the largest sizes
// the sum is exact.
TEST(BitmapLayout, BytesReadReachTheLastPixelOfTheLastStoredRow) {
  const auto fields = [](std::int32_t bfOffBits, std::int32_t biSize = 40) {
    BitmapHeaderFields header;
    header.bfOffBits = bfOffBits;
    header.biSize = biSize;
    return header;
  };
  EXPECT_EQ(BitmapBytesRead(fields(1078), 5, 3), 1078 + 2 * 8 + 5);
  EXPECT_EQ(BitmapBytesRead(fields(118), 5, 3), 118 + 2 * 8 + 5);         // 16 colours
  EXPECT_EQ(BitmapBytesRead(fields(1078), 0, 3), 1078);                  // the colour table alone
  EXPECT_EQ(BitmapBytesRead(fields(2000, 124), 0, 0), 14 + 124 + 1024);  // at most 256 entries
  EXPECT_EQ(BitmapBytesRead(fields(INT32_MAX), INT32_MAX, INT32_MAX),
            std::int64_t{INT32_MAX} + std::int64_t{INT32_MAX - 1} * RowStride(INT32_MAX) + INT32_MAX);
}

PreviewRaster Raster(const Bytes& zqm, std::int32_t width, std::int32_t height, RasterRect visible,
                     std::int32_t step = 1) {
  TempDir dir;
  test::WriteFileBytes(dir / "p.zqm", zqm);
  CFile file(dir / "p.zqm", CFile::modeRead);
  return ReadPreviewRaster(file, width, height, 64, visible, step);
}

TEST(PreviewRaster, PlacesPixelsRowByRowWithTheirPaletteColours) {
  const Bytes sixPixels("\0\1\2\3\4\7", 6);
  const PreviewRaster wide = Raster(Zqm({{3, 2, sixPixels}}), 3, 2, {0, 0, 300, 250});
  ASSERT_EQ(wide.columns, 3);
  ASSERT_EQ(wide.rows, 2);
  EXPECT_EQ(wide.At(2, 0), PaletteColour(2));  // pixel number 2
  EXPECT_EQ(wide.At(0, 1), PaletteColour(3));  // pixel number 3
  EXPECT_EQ(wide.At(2, 1), (Rgb{7, 248, 7 ^ 0x5A}));

  const PreviewRaster tall = Raster(Zqm({{2, 3, sixPixels}}), 2, 3, {0, 0, 300, 250});
  EXPECT_EQ(tall.At(0, 1), PaletteColour(2));
  EXPECT_EQ(tall.At(1, 2), PaletteColour(7));

  // Only the requested rectangle: columns 1 and 2 of row 1.
  const PreviewRaster part = Raster(Zqm({{3, 2, sixPixels}}), 3, 2, {1, 1, 5, 5});
  ASSERT_EQ(part.columns, 2);
  ASSERT_EQ(part.rows, 1);
  EXPECT_EQ(part.At(0, 0), PaletteColour(4));
  EXPECT_EQ(part.At(1, 0), PaletteColour(7));
}

// A shrunk preview: every step-th pixel across and down of the part of the
// rectangle inside the texture, from that part's top-left pixel.
TEST(PreviewRaster, SamplesEveryStepthPixelOfTheVisiblePart) {
  // 5 x 4 pixels; pixel (x, y) has palette index 5 * y + x.
  Bytes twentyPixels;
  for (char index = 0; index < 20; ++index) twentyPixels += index;
  const Bytes zqm = Zqm({{5, 4, twentyPixels}});
  const struct {
    const char* title;
    RasterRect visible;
    std::int32_t step;
    std::int32_t columns, rows;
    std::vector<int> indices;  // row by row
  } cases[] = {
      {"every 2nd of the whole texture", {0, 0, 300, 250}, 2, 3, 2, {0, 2, 4, 10, 12, 14}},
      {"every 3rd from an inner pixel", {1, 1, 300, 250}, 3, 2, 1, {6, 9}},
      {"a step wider than the part", {2, 1, 2, 2}, 4, 1, 1, {7}},
      {"a rectangle reaching left of and above the texture", {-1, -1, 4, 4}, 2, 2, 2, {0, 2, 10, 12}},
      {"step 1 reads every pixel", {1, 2, 2, 2}, 1, 2, 2, {11, 12, 16, 17}},
      {"a step below 1 counts as 1", {3, 3, 9, 9}, 0, 2, 1, {18, 19}},
      {"the largest step", {0, 0, 300, 250}, INT32_MAX, 1, 1, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const PreviewRaster raster = Raster(zqm, 5, 4, c.visible, c.step);
    ASSERT_EQ(raster.columns, c.columns);
    ASSERT_EQ(raster.rows, c.rows);
    std::vector<Rgb> expected;
    for (int index : c.indices) expected.push_back(PaletteColour(index));
    EXPECT_EQ(raster.pixels, expected);
    EXPECT_EQ(raster.indices, std::vector<std::uint8_t>(c.indices.begin(), c.indices.end()));
  }
}

TEST(PreviewRaster, AFileThatEndsEarlyRepeatsTheLastIndexOrUsesEntryZero) {
  const Bytes full = Zqm({{4, 4, "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"}});
  // Cut after pixel 5: every later pixel has pixel 5's colour, even in a
  // rectangle that does not contain pixel 5.
  const Bytes cut = full.substr(0, 64 + 768 + 6);
  const PreviewRaster lower = Raster(cut, 4, 4, {2, 2, 2, 2});
  for (const Rgb& pixel : lower.pixels) EXPECT_EQ(pixel, PaletteColour(0x15));
  EXPECT_EQ(lower.indices, std::vector<std::uint8_t>(4, 0x15));
  EXPECT_EQ(Raster(cut, 4, 4, {0, 0, 4, 4}).At(1, 1), PaletteColour(0x15));
  EXPECT_EQ(Raster(cut, 4, 4, {0, 0, 4, 4}).At(0, 1), PaletteColour(0x14));

  // Sampled, the same: every 2nd pixel, those past pixel 5 with its colour.
  const PreviewRaster sampled = Raster(cut, 4, 4, {0, 0, 4, 4}, 2);
  EXPECT_EQ(sampled.pixels, (std::vector<Rgb>{PaletteColour(0x10), PaletteColour(0x12), PaletteColour(0x15),
                                              PaletteColour(0x15)}));
  // Samples far apart are read one by one: those past the end take the
  // file's last byte (the record's trailer), not the sample read before them.
  const PreviewRaster wide = Raster(full, 1 << 20, 1, {0, 0, 1 << 20, 1}, 1 << 16);
  ASSERT_EQ(wide.columns, 16);
  EXPECT_EQ(wide.At(0, 0), PaletteColour(0x10));
  for (std::int32_t x = 1; x < wide.columns; ++x) EXPECT_EQ(wide.At(x, 0), PaletteColour(ZqmBuilder::kFiller)) << x;

  // Cut inside entry 0 of the palette: every pixel is entry 0 with its
  // missing components 0, sampled or not.
  for (std::int32_t step : {1, 3}) {
    const PreviewRaster palette = Raster(full.substr(0, 64 + 2), 4, 4, {0, 0, 4, 4}, step);
    EXPECT_FALSE(palette.pixels.empty());
    for (const Rgb& pixel : palette.pixels) EXPECT_EQ(pixel, (Rgb{0, 255, 0}));
    EXPECT_EQ(palette.indices, std::vector<std::uint8_t>(palette.pixels.size(), 0));
  }
  // Nothing of the texture in the file at all.
  for (const Rgb& pixel : Raster(full.substr(0, 20), 4, 4, {0, 0, 4, 4}).pixels) {
    EXPECT_EQ(pixel, Rgb{});
  }
}

// The bytes this process has had from read calls so far (Linux counts them).
std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// Whatever the zoom, a preview of a 4096 x 4096 texture reads the palette,
// the last byte of the file and, of each sampled row, the bytes from its
// first sample to its last: never the 16 MiB of the texture.
TEST(PreviewRaster, ReadsTheSampledRowsOnlyAsFarAsTheirSamples) {
#ifndef __linux__
  GTEST_SKIP() << "the bytes read are counted by Linux";
#endif
  const struct {
    const char* title;
    RasterRect visible;
    std::int32_t step;
    std::uint64_t rowBytes;  // of all the sampled rows
  } cases[] = {
      {"1:1, the 300 x 250 pixels under the view", {0, 0, 300, 250}, 1, 250 * 300},
      {"2x, the 150 x 125 pixels under the view", {0, 0, 150, 125}, 1, 125 * 150},
      {"Fit, every 17th pixel of the whole texture", {0, 0, 4096, 4096}, 17, 241 * (240 * 17 + 1)},
      {"every 2nd pixel of 600 x 500 further in", {1000, 2000, 600, 500}, 2, 250 * (299 * 2 + 1)},
  };
  TempDir dir;
  test::WriteFileBytes(dir / "large.zqm", Zqm({{4096, 4096}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CFile file(dir / "large.zqm", CFile::modeRead);
    const std::uint64_t before = BytesReadSoFar();
    const PreviewRaster raster = ReadPreviewRaster(file, 4096, 4096, 64, c.visible, c.step);
    const std::uint64_t read = BytesReadSoFar() - before;
    EXPECT_FALSE(raster.pixels.empty());
    // Reading /proc/self/io itself counts too: well under a page.
    EXPECT_LE(read, kPaletteBytes + 1 + c.rowBytes + 4096);
    EXPECT_GE(read, kPaletteBytes + 1 + c.rowBytes);
  }
}

TEST(PreviewRaster, SizesOfZeroOrLessGiveNothingAndHugeOnesOnlyTheVisiblePart) {
  const Bytes zqm = Zqm({{2, 2, "abcd"}});
  for (const auto& [width, height] : {std::pair{0, 5}, {5, 0}, {-2, -2}, {-1, 4}}) {
    const PreviewRaster raster = Raster(zqm, width, height, {0, 0, 300, 250});
    EXPECT_EQ(raster.columns * raster.rows, 0);
    EXPECT_TRUE(raster.pixels.empty());
  }
  const PreviewRaster huge = Raster(zqm, 46341, 46341, {0, 0, 300, 250});
  EXPECT_EQ(huge.columns, 300);
  EXPECT_EQ(huge.rows, 250);
  EXPECT_EQ(huge.At(0, 0), PaletteColour('a'));
  // Past the end of the file: the file's last byte, the record's trailer.
  EXPECT_EQ(huge.At(299, 249), PaletteColour(ZqmBuilder::kFiller));

  // Rows further down than a file position can go on most file systems
  // (2^21 rows of 2^23 bytes: 16 TiB) are past the end all the same.
  const PreviewRaster far = Raster(zqm, 1 << 23, 1 << 23, {0, (1 << 21) + 1, 4, 4});
  ASSERT_EQ(far.pixels.size(), 16u);
  for (const Rgb& pixel : far.pixels) EXPECT_EQ(pixel, PaletteColour(ZqmBuilder::kFiller));

  // Every 256th row of a texture 2^24 pixels wide: in 32 bits, the offset of
  // every sampled row would wrap round to that of row 0.
  const PreviewRaster everyRow256 = Raster(zqm, 1 << 24, 1 << 20, {0, 0, 1, 1 << 20}, 1 << 8);
  ASSERT_EQ(everyRow256.rows, 1 << 12);
  EXPECT_EQ(everyRow256.At(0, 0), PaletteColour('a'));
  for (std::int32_t y = 1; y < everyRow256.rows; ++y) {
    ASSERT_EQ(everyRow256.At(0, y), PaletteColour(ZqmBuilder::kFiller)) << "sample row " << y;
  }
  // The whole of the widest and highest texture, shrunk to 128 x 128
  // samples: the offsets of its last samples need 62 bits.
  const PreviewRaster shrunk = Raster(zqm, INT32_MAX, INT32_MAX, {0, 0, INT32_MAX, INT32_MAX}, 1 << 24);
  ASSERT_EQ(shrunk.columns, 128);
  ASSERT_EQ(shrunk.rows, 128);
  EXPECT_EQ(shrunk.At(0, 0), PaletteColour('a'));
  EXPECT_EQ(shrunk.At(127, 127), PaletteColour(ZqmBuilder::kFiller));
}

// A bitmap of width x |biHeight| with entries colour-table entries after a
// header of infoSize bytes and the stored rows at offBits.
Bytes Bitmap(std::int32_t width, std::int32_t biHeight, std::int32_t infoSize, int entries,
             std::int32_t offBits, const Bytes& rows) {
  return BitmapBuilder(width, biHeight < 0 ? -biHeight : biHeight).BiHeight(biHeight).HeaderSize(infoSize)
      .Entries(entries).PixelOffset(offBits).Rows(rows).Build();
}

struct WriteBackResult {
  Bytes palette;
  Bytes pixels;
};

WriteBackResult WriteBack(std::int32_t width, std::int32_t height, const Bytes& bitmap) {
  TempDir dir;
  test::WriteFileBytes(dir / "w.zqm", Zqm({{width, height, Bytes(width * height, '\x77')}}));
  test::WriteFileBytes(dir / "r.bmp", bitmap);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "w.zqm", *table);
  WriteBackReplacements(dir / "w.zqm", *table, {{0, {dir / "r.bmp", {}}}});
  const Bytes zqm = test::ReadFileBytes(dir / "w.zqm");
  return {zqm.substr(64, 768), zqm.substr(64 + 768, width * height)};
}

// The builder's colour table as a palette, black from entry entries on.
Bytes ExpectedPalette(int entries) {
  Bytes palette = test::ColourTablePalette();
  const auto kept = static_cast<std::size_t>(3 * std::clamp(entries, 0, 256));
  std::fill(palette.begin() + static_cast<std::ptrdiff_t>(kept), palette.end(), '\0');
  return palette;
}

// A seek and a read, the missing bytes repeating the last byte that
// arrived: what the reader must give, worked out the plain way.
void SeekAndHeldRead(CFile& file, std::int64_t offset, unsigned char* out, std::size_t count,
                     unsigned char& holder) {
  file.Seek(offset, CFile::begin);
  const std::size_t got = file.Read(out, count);
  if (got > 0) holder = out[got - 1];
  std::fill(out + got, out + count, holder);
}

// The operations read through a window; every piece must be what a seek and
// a held read give, in both directions, across window edges, past the end of
// the file and for pieces longer than the window.
TEST(FileReader, WindowedReadsGiveWhatASeekAndAHeldReadGive) {
  constexpr std::size_t kWindow = FileReader::kWindowBytes;
  TempDir dir;
  Bytes content(kWindow * 5 / 2 + 123, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 5);
  test::WriteFileBytes(dir / "a", content);
  test::WriteFileBytes(dir / "b", content);  // each file object holds its file alone

  struct Piece {
    std::int64_t offset;
    std::size_t count;
  };
  // Rows of 4097 bytes every 4100, running 280 KiB past the end; a wide row
  // read in block-sized pieces; pieces longer than the window.
  std::vector<Piece> rows, wide, long_;
  for (std::int64_t r = 0; r < 700; ++r) rows.push_back({100 + r * 4100, 4097});
  for (std::int64_t done = 0; done < 2'600'000; done += 65536) wide.push_back({1000 + done, 65536});
  long_ = {{5, kWindow + 10}, {0, 10}, {static_cast<std::int64_t>(kWindow), kWindow * 2}};
  // One byte past the window read last, and one before it.
  const auto window = static_cast<std::int64_t>(kWindow);
  const std::vector<Piece> edges = {{0, 10}, {window - 5, 6}, {window - 1, 1}, {2 * window, 100},
                                    {2 * window - 50, 51}, {window + 99, 2}, {window + 100, 1}, {window + 100, 0}};
  // Bottom-up rows wider than a block: rows backward, each in pieces forward.
  std::vector<Piece> wideBackward;
  for (std::int64_t r = 19; r >= 0; --r) {
    for (std::int64_t done = 0; done < 150'000; done += 65536) {
      wideBackward.push_back({300 + r * 150'000 + done, std::min<std::size_t>(65536, 150'000 - done)});
    }
  }
  std::vector<Piece> scattered;
  std::mt19937 engine(0xB10C);
  for (int k = 0; k < 2000; ++k) {
    scattered.push_back({static_cast<std::int64_t>(engine() % (content.size() + 200'000)), 1 + engine() % 70'000});
  }

  const std::pair<const char*, std::vector<Piece>> walks[] = {
      {"rows forward", rows},
      {"rows backward", {rows.rbegin(), rows.rend()}},
      {"a wide row", wide},
      {"longer than the window", long_},
      {"across the window's edges", edges},
      {"wide rows bottom-up", wideBackward},
      {"scattered", scattered},
  };
  for (const auto& [title, pieces] : walks) {
    SCOPED_TRACE(title);
    for (const auto order : {FileReader::forward, FileReader::backward, FileReader::scattered}) {
      CFile windowed(dir / "a", CFile::modeRead);
      CFile direct(dir / "b", CFile::modeRead);
      FileReader reader(windowed, order);
      unsigned char windowedHolder = 0, directHolder = 0;
      for (const Piece& piece : pieces) {
        std::vector<unsigned char> got(piece.count, 0xEE), expected(piece.count, 0xDD);
        reader.ReadHeldAt(piece.offset, got.data(), piece.count, windowedHolder);
        SeekAndHeldRead(direct, piece.offset, expected.data(), piece.count, directHolder);
        ASSERT_TRUE(got == expected) << "at " << piece.offset;
        ASSERT_EQ(windowedHolder, directHolder);
      }
    }
  }

  // A plain read gives what the file holds and leaves the rest; before the
  // start is a bad seek, as seeking there is.
  CFile windowed(dir / "a", CFile::modeRead);
  FileReader reader(windowed, FileReader::backward);
  std::array<unsigned char, 4> tail{9, 9, 9, 9};
  EXPECT_EQ(reader.ReadAt(static_cast<std::int64_t>(content.size()) - 2, tail.data(), tail.size()), 2u);
  EXPECT_EQ(tail[2], 9);
  unsigned char byte = 0, holder = 0;
  for (const std::size_t count : {1, 0}) {
    EXPECT_EQ(test::CatchFileException([&] { reader.ReadHeldAt(-1, &byte, count, holder); }).m_cause,
              CFileException::badSeek);
  }
}

TEST(WriteBack, TakesTheColourTableAndRowsWhereTheHeadersPlaceThem) {
  const Bytes rows("ab\0\0cd\0\0", 8);  // 2 x 2, rows padded to 4 bytes
  struct Case {
    std::string title;
    Bytes bitmap;
    int entries;
    Bytes pixels;
  };
  const Case cases[] = {
      {"256 colours, bottom-up", Bitmap(2, 2, 40, 256, 1078, rows), 256, "cdab"},
      {"256 colours, top-down", Bitmap(2, -2, 40, 256, 1078, rows), 256, "abcd"},
      {"16 colours", Bitmap(2, 2, 40, 16, 118, rows), 16, "cdab"},
      {"no colour table", Bitmap(2, 2, 40, 0, 54, rows), 0, "cdab"},
      {"pixels at 1080, not 1078", Bitmap(2, -2, 40, 256, 1080, rows), 256, "abcd"},
      {"124-byte header, 20 colours", Bitmap(2, 2, 124, 20, 14 + 124 + 80, rows), 20, "cdab"},
      {"more than 256 entries are not taken", Bitmap(2, -2, 40, 300, 54 + 1200, rows), 256, "abcd"},
      {"cut inside the last row", Bitmap(2, -2, 40, 256, 1078, rows).substr(0, 1078 + 5), 256, "abcc"},
  };
  for (const Case& c : cases) {
    const WriteBackResult result = WriteBack(2, 2, c.bitmap);
    EXPECT_EQ(result.palette, ExpectedPalette(c.entries)) << c.title;
    EXPECT_EQ(result.pixels, c.pixels) << c.title;
  }
}

TEST(WriteBack, RowsFarPastTheEndOfTheBitmapAreHeldPixelsAndNeverSought) {
  // 65536 x (2^30 + 1) wraps to 65536 pixels, one row; stored bottom-up, that
  // row lies 2^46 bytes into a bitmap of 1078 bytes.
  constexpr std::int32_t kWidth = 65536;
  constexpr std::int32_t kHeight = (1 << 30) + 1;
  TempDir dir;
  const Bytes zqm = ZqmBuilder().Texture(kWidth, kHeight, Bytes(kWidth, 0x22)).Build();
  test::WriteFileBytes(dir / "far.zqm", zqm);
  BitmapBuilder(kWidth, kHeight).BottomUp().Rows("").Length(1078).WriteTo(dir / "far.bmp");

  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "far.zqm", *table);
  {
    // The check refuses such a bitmap; the write-back, given one, still
    // keeps its end-of-file rule without a read past the end.
    CFile bitmap(dir / "far.bmp", CFile::modeRead);
    ASSERT_EQ(CheckReplacementBitmap(bitmap, table->entries[0]), BitmapFit::endsEarly);
  }
  WriteBackReplacements(dir / "far.zqm", *table, {{0, {dir / "far.bmp", {}}}});
  const Bytes written = test::ReadFileBytes(dir / "far.zqm");
  EXPECT_EQ(written.substr(64, 768), test::ColourTablePalette());
  EXPECT_EQ(written.substr(64 + 768, kWidth), Bytes(kWidth, '\0'));
  EXPECT_EQ(written.size(), zqm.size());
}

TEST(WriteBack, TellsEachRowAndOpensNothingWhenNothingIsStaged) {
  TempDir dir;
  auto table = std::make_unique<TextureTable>();
  table->count = 3;
  std::vector<int> done;
  WriteBackReplacements(dir / "never-opened.zqm", *table, {}, [&done](int row) { done.push_back(row); });
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(std::filesystem::exists(dir / "never-opened.zqm"));
}

}  // namespace
}  // namespace skinloft
