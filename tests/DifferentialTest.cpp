// The real preview, export, check and write-back against the one-byte
// reference, on ZQM files and bitmaps generated from a fixed seed. Each case
// runs through every operation that applies to it; the results must agree
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "Files.h"
#include "OneByteReference.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "format/BitmapLayout.h"
#include "format/TextureDirectory.h"
#include "session/TextureSession.h"
#include "texture/PreviewRaster.h"
#include "texture/ReplacementCheck.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {
namespace {

using test::BitmapBuilder;
using test::Bytes;
using test::TempDir;
using test::ZqmBuilder;

// Both sides are signed 32-bit, because the cases also ask for negative sides and for INT32_MAX.
struct Size {
  std::int32_t width;
  std::int32_t height;
};

// A ZQM file of complete records named texture0, texture1, ...
ZqmBuilder ZqmOf(const std::vector<Size>& sizes) {
  // The builder is handed back rather than the bytes, so that RandomFiles::Zqm can add noise, a
  // cut or a count byte, and DataOffset can ask where a texture starts in the very same layout.
  ZqmBuilder zqm;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    zqm.Texture(sizes[k].width, sizes[k].height, {}, "texture" + std::to_string(k));
  }
  return zqm;
}

// Every file of the cases is random apart from its fields, each from a seed
// of its own, so every run sees the same files. Pad bytes and ignored bytes
// are random too: a reader that picks them up by mistake shows it.
class RandomFiles {
 public:
  // Uses up one seed per file. cutAt ends the file at that offset; countByte makes the directory
  // claim a number of records other than the number in sizes.
  Bytes Zqm(const std::vector<Size>& sizes, std::optional<std::size_t> cutAt = {},
            std::optional<std::uint8_t> countByte = {}) {
    ZqmBuilder zqm = ZqmOf(sizes);
    zqm.WithNoise(m_seed++);
    if (cutAt) zqm.CutAt(*cutAt);
    if (countByte) zqm.CountByte(*countByte);
    return zqm.Build();
  }
  Bytes Bitmap(BitmapBuilder bitmap) { return bitmap.WithNoise(m_seed++).Build(); }

 private:
  // Moves on by one with each file built, ZQM or bitmap alike. A case added in the middle
  // therefore changes the random bytes of the files built after it, but not their shape.
  std::uint32_t m_seed = 0x5EED1234u;
};

// Where texture k's palette begins; its pixels follow 768 bytes later. The layout is built again
// from sizes alone, so the offset holds for a file from RandomFiles::Zqm only if that was given
// the same sizes.
std::size_t DataOffset(const std::vector<Size>& sizes, std::size_t k) {
  return static_cast<std::size_t>(ZqmOf(sizes).DataOffset(k));
}

BitmapBuilder TopDown(std::int32_t width, std::int32_t height) { return BitmapBuilder(width, height); }
BitmapBuilder BottomUp(std::int32_t width, std::int32_t height) { return BitmapBuilder(width, height).BottomUp(); }

// The import check tries each bitmap of a case against each row of its table, staged or not. Only
// those with a stagedRow of 0 or more also go through the write-back and the save.
struct CaseBitmap {
  Bytes bytes;
  int stagedRow = -1;  // -1: only checked against every row
};

// Pixels worked out by hand, compared with the bytes that follow the row's 768-byte palette. Only
// as many bytes as pixels holds are compared.
struct ExpectedPixels {
  int row;
  Bytes pixels;
};

// What a case holds decides which tests it takes part in: its ZQM is always previewed and
// exported, its bitmaps are checked, and its staged rows are written back. Most cases leave
// expected empty and rely on agreement with the reference.
struct OperationsCase {
  std::string title;
  Bytes zqm;
  std::vector<CaseBitmap> bitmaps;
  std::vector<ExpectedPixels> expected;  // after the real write-back
};

// Builds the shared table of cases. Each group varies one thing, such as where a file is cut, the
// row padding, the headers or the row order, so the title of a failing case points to the rule
// that broke.
std::vector<OperationsCase> MakeCases() {
  RandomFiles files;
  std::vector<OperationsCase> cases;
  const auto add = [&cases](std::string title, Bytes zqm, std::vector<CaseBitmap> bitmaps = {},
                            std::vector<ExpectedPixels> expected = {}) {
    cases.push_back({std::move(title), std::move(zqm), std::move(bitmaps), std::move(expected)});
  };
  // Every size staged with the bitmap made by shapeFor.
  const auto stagedEach = [&files](const std::vector<Size>& sizes, auto shapeFor) {
    std::vector<CaseBitmap> bitmaps;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      // Row k gets a bitmap of its own texture's size, so the only differences left are row order,
      // padding and random content.
      bitmaps.push_back({files.Bitmap(shapeFor(sizes[k])), static_cast<int>(k)});
    }
    return bitmaps;
  };
  const auto topDown = [](Size s) { return TopDown(s.width, s.height); };
  const auto bottomUp = [](Size s) { return BottomUp(s.width, s.height); };

  // Files of textures, read by the preview and the export.
  {
    const std::vector<Size> sizes{{3, 2}, {6, 5}};
    // The second texture has 6 x 5 = 30 pixels and the file keeps 13 of them: two whole rows and
    // the first pixel of the third.
    add("ZQM cut inside the pixels", files.Zqm(sizes, DataOffset(sizes, 1) + 768 + 13));
    // Leaves 100 of the 768 palette bytes and no pixel of the second texture; the first texture is
    // whole.
    add("ZQM cut inside the palette", files.Zqm(sizes, DataOffset(sizes, 1) + 100));
    add("ZQM cut where the palette begins", files.Zqm(sizes, DataOffset(sizes, 1)));
    add("ZQM cut before the palette, after the name", files.Zqm(sizes, DataOffset(sizes, 1) - 1));
    add("ZQM cut inside a name", files.Zqm(sizes, DataOffset(sizes, 1) - 25));
    add("ZQM whose directory claims more records than it holds",
        files.Zqm({{4, 3}}, {}, std::uint8_t{4}));
    add("larger textures: 64 x 48 and 37 x 29", files.Zqm({{64, 48}, {37, 29}}));
  }

  // Odd widths and widths that are multiples of 4, both row orders.
  {
    // Bitmap rows are padded to a multiple of 4 bytes, so widths 1, 3, 5 and 7 carry 3, 1, 3 and 1
    // pad bytes. Those bytes are random, and one taken for a pixel shows up as a difference.
    const std::vector<Size> odd{{1, 4}, {3, 3}, {5, 2}, {7, 3}};
    add("odd widths, top-down", files.Zqm(odd), stagedEach(odd, topDown));
    add("odd widths, bottom-up", files.Zqm(odd), stagedEach(odd, bottomUp));
    // These widths need no padding: a reader that always added some would drift from the second
    // row on.
    const std::vector<Size> fours{{4, 3}, {8, 2}, {12, 1}};
    add("widths a multiple of 4, top-down", files.Zqm(fours), stagedEach(fours, topDown));
    add("widths a multiple of 4, bottom-up", files.Zqm(fours), stagedEach(fours, bottomUp));
    // Each of these has no pixels, yet 4 x 0 still has a row width and 0 x 3 still has rows to
    // count.
    const std::vector<Size> empty{{4, 0}, {0, 3}, {0, 0}};
    add("width 0 and height 0", files.Zqm(empty), stagedEach(empty, topDown));
  }

  // Colour tables and where the pixels start.
  const auto one = [&](std::string title, Size size, BitmapBuilder shape) {
    // The bitmap goes to the middle one of three textures, so a write that strays before or after
    // its own bytes changes a neighbour, which the comparison of whole files shows.
    add(std::move(title), files.Zqm({{2, 2}, size, {3, 1}}), {{files.Bitmap(shape), 1}});
  };
  // 118 is 14 bytes of file header, 40 of info header and 16 entries of 4 bytes each.
  one("16-colour table, bfOffBits 118, bottom-up", {6, 4},
      BitmapBuilder(6, 4).BottomUp().Entries(16));
  one("108-byte header with 16 colours, top-down", {5, 3},
      BitmapBuilder(5, 3).HeaderSize(108).Entries(16));
  // Here the colour table starts at 14 + 124 = 138, not at 54, and the pixels at 138 + 1024 =
  // 1162. A reader that took the header for 40 bytes long would read its last 84 bytes as colours.
  one("124-byte header with 256 colours, bottom-up", {7, 2},
      BitmapBuilder(7, 2).BottomUp().HeaderSize(124));
  one("124-byte header with 256 colours, top-down", {4, 2},
      BitmapBuilder(4, 2).HeaderSize(124));
  // The table of 256 entries ends at 54 + 1024 = 1078, so two bytes that belong to nothing lie
  // before the first pixel.
  one("bfOffBits 1080 after a 40-byte header", {3, 3},
      BitmapBuilder(3, 3).PixelOffset(1080));
  one("bfOffBits 54: no colour table", {4, 4},
      BitmapBuilder(4, 4).BottomUp().Entries(0));
  one("bfOffBits 61: one entry, pixels 3 bytes later", {5, 2},
      BitmapBuilder(5, 2).Entries(1).PixelOffset(61));
  one("bfOffBits 50, inside the headers", {4, 2},
      BitmapBuilder(4, 2).Entries(0).PixelOffset(50));
  // The pixels begin after all 300 entries, at 54 + 1200 = 1254, so their place must come from
  // bfOffBits and not from the 256 entries taken.
  one("room for 300 colour-table entries takes 256", {3, 2},
      BitmapBuilder(3, 2).BottomUp().Entries(300));
  one("biHeight neither H nor -H reads bottom-up", {4, 3},
      BitmapBuilder(4, 3).BiHeight(7));

  // Bitmaps that end early.
  one("bitmap cut in the colour table", {4, 3},
      BitmapBuilder(4, 3).Length(54 + 4 * 100 + 2));
  // A row of 5 pixels takes 8 bytes, so the bitmap holds two whole rows and 3 bytes of the third.
  // Stored top-down, it lacks the lower part of the picture.
  one("top-down bitmap cut in the pixels", {5, 4},
      BitmapBuilder(5, 4).Length(1078 + 2 * 8 + 3));
  // Stored bottom-up, the bitmap holds the bottom row and one byte of the row above it, so here
  // the upper part of the picture is missing.
  one("bottom-up bitmap cut in the pixels", {5, 4},
      BitmapBuilder(5, 4).BottomUp().Length(1078 + 8 + 1));
  // The 1100 bytes hold the headers and the whole colour table, which ends at 1078, but the pixels
  // are said to start at 5000: there are colours to read and not one pixel.
  one("bfOffBits past the end of the bitmap", {3, 2},
      BitmapBuilder(3, 2).PixelOffset(5000).Length(1100));

  {
    // The widths need 0, 1 and 3 pad bytes and the row order changes after the first, so a row
    // width or direction kept from the row before shows as a difference.
    const std::vector<Size> sizes{{4, 2}, {3, 3}, {5, 2}};
    add("three staged rows: top-down, then bottom-up twice", files.Zqm(sizes),
        {{files.Bitmap(TopDown(4, 2)), 0},
         {files.Bitmap(BottomUp(3, 3)), 1},
         {files.Bitmap(BottomUp(5, 2)), 2}});
  }
  // Bottom-up, the row stored first is the lowest: a b goes to the bottom and c d to the top,
  // which gives cdab. The top-down bitmap stores cdab as it stands, so both textures must end up
  // the same.
  add("2 x 2 stored a b / c d bottom-up, and c d / a b top-down", files.Zqm({{2, 2}, {2, 2}}),
      {{files.Bitmap(BitmapBuilder(2, 2).BottomUp().Rows(test::PaddedRows("abcd", 2, 2))), 0},
       {files.Bitmap(BitmapBuilder(2, 2).Rows(test::PaddedRows("cdab", 2, 2))), 1}},
      {{0, "cdab"}, {1, "cdab"}});
  {
    // The second texture needs 768 + 30 bytes. The first case leaves it 7 of its 30 pixels, the
    // second nothing at all, so the write-back has to write past the end of the file.
    const std::vector<Size> sizes{{3, 3}, {6, 5}};
    add("ZQM cut in the staged texture's pixels grows",
        files.Zqm(sizes, DataOffset(sizes, 1) + 768 + 7), {{files.Bitmap(BottomUp(6, 5)), 1}});
    add("ZQM cut where the staged texture's palette begins grows",
        files.Zqm(sizes, DataOffset(sizes, 1)), {{files.Bitmap(TopDown(6, 5)), 1}});
  }
  // A texture with two negative sides passes no check; staged anyway, it
  // takes its palette only.
  add("negative width and height with a positive product", files.Zqm({{-2, -2}, {3, 1}}),
      {{files.Bitmap(BitmapBuilder(-2, 2).BottomUp().Length(1090)), 0}});
  // 65536 x 65537 is 2^32 + 65536, of which 32 bits keep 65536. The bitmap is far smaller than
  // even that, so its pixels run out early.
  add("65536 x 65537 wraps to 65536 pixels", files.Zqm({{65536, 65537}, {1, 1}}),
      {{files.Bitmap(BitmapBuilder(64, 4).BiHeight(9)), 0}});

  // The import check's verdicts and their order, against a 5 x 3 texture
  // and a few unusual sizes.
  {
    // stagedRow stays -1, which keeps these bitmaps out of the write-back and save tests.
    const auto check = [&files](BitmapBuilder shape) { return CaseBitmap{files.Bitmap(shape)}; };
    // Makes a new builder at each call, so that a field changed for one bitmap does not carry over
    // to the next.
    const auto base = [] { return TopDown(5, 3); };
    // Bitmaps with two odd fields, such as compression 1 with a 12-byte header, show which verdict
    // comes first. Values like 0x108 and 0x100 look ordinary if only their low byte is read. The
    // short lengths cut inside or just before a field: biBitCount takes bytes 28 and 29, so 29
    // bytes hold half of it and 28 none.
    std::vector<CaseBitmap> bitmaps{
        check(base()),
        check(BottomUp(5, 3)),
        check(BitmapBuilder(-5, 3)),
        check(base().BiHeight(4)),
        check(base().BiHeight(INT32_MIN + 3)),
        check(base().BitCount(24)),
        check(base().BitCount(0x108)),
        check(base().HeaderSize(12)),
        check(base().HeaderSize(39)),
        check(base().HeaderSize(INT32_MIN).PixelOffset(1078)),
        check(base().HeaderSize(INT32_MAX).PixelOffset(1078).Length(1100)),
        check(base().HeaderSize(108)),
        check(base().Compression(1)),
        check(base().Compression(1).HeaderSize(12)),
        check(base().Compression(1).BitCount(4)),
        check(base().PixelOffset(53)),
        check(base().PixelOffset(54)),
        check(base().PixelOffset(INT32_MIN)),
        check(base().HeaderSize(12).PixelOffset(0)),
        check(base().Length(29)),
        check(base().Length(28)),
        check(base().Compression(0x100).Length(32)),
        check(base().Length(20)),
        check(base().Length(0)),
        check(BitmapBuilder(0, 0).BottomUp()),
        check(BitmapBuilder(4, 0).BottomUp()),
        check(BitmapBuilder(INT32_MAX, 0).BottomUp()),
        check(BitmapBuilder(0, 0).BiHeight(INT32_MAX)),
    };
    // Four of the five textures have a side of 0, so the file stays small even where the other
    // side is INT32_MAX.
    add("import check verdicts",
        files.Zqm({{5, 3}, {0, 0}, {4, 0}, {INT32_MAX, 0}, {0, INT32_MAX}}), std::move(bitmaps));
  }
  return cases;
}

// Built at the first call and shared by the tests of this program run. The cases are const, and
// each test works on copies that CaseFiles writes to a folder of its own.
const std::vector<OperationsCase>& Cases() {
  static const std::vector<OperationsCase> cases = MakeCases();
  return cases;
}

// A folder holding one case's files: its ZQM file, its bitmaps, its table
// and its staged rows.
struct CaseFiles {
  explicit CaseFiles(const OperationsCase& c) {
    test::WriteFileBytes(zqm(), c.zqm);
    // The table is read from the case's file, cut or not, so the tests go through the rows the
    // loader reports and not through the sizes the case was made from.
    LoadTextureDirectory(zqm(), *table);
    for (std::size_t b = 0; b < c.bitmaps.size(); ++b) {
      bitmaps.push_back(dir / ("bitmap" + std::to_string(b) + ".bmp"));
      test::WriteFileBytes(bitmaps.back(), c.bitmaps[b].bytes);
      // Keyed by row: if two bitmaps of a case named the same row, the later one would take the
      // place of the earlier.
      if (c.bitmaps[b].stagedRow >= 0) replacements[c.bitmaps[b].stagedRow] = {bitmaps.back(), {}};
    }
  }
  std::filesystem::path zqm() const { return dir / "case.zqm"; }

  TempDir dir;
  std::unique_ptr<TextureTable> table = std::make_unique<TextureTable>();
  std::vector<std::filesystem::path> bitmaps;
  Replacements replacements;
};

std::string RowTitle(int k, const TextureEntry& entry) {
  return "row " + std::to_string(k) + " (" + std::to_string(entry.width) + " x " +
         std::to_string(entry.height) + ")";
}

// The offset of the first byte in which two files differ, npos when equal.
std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
  // When one file is the start of the other, the answer is the shorter length: "ab" against "abc"
  // gives 2. A failing test then prints an offset instead of two whole files.
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < common; ++at) {
    if (a[at] != b[at]) return at;
  }
  return a.size() == b.size() ? std::string::npos : common;
}

// How many of span pixels from start lie inside size. With size 6, start 1 and span 6 give 5,
// start 5 and span INT32_MAX give 1, and start 6 gives 0. No end position start + span is ever
// formed, as that could overflow.
std::int32_t ClippedSpan(std::int32_t start, std::int32_t span, std::int32_t size) {
  if (start >= size) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(span, std::int64_t{size} - start));
}

// The samples among span pixels: the first and every step-th after it.
std::int32_t SampleCount(std::int32_t span, std::int32_t step) { return span <= 0 ? 0 : (span - 1) / step + 1; }

// The reference reads each texture once, whole. Every rectangle and step of the real reader is
// then compared with the matching pixels of that one raster, also where the ZQM ends before the
// pixels do.
TEST(Differential, PreviewAgreesWithTheReference) {
  for (const OperationsCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    CFile file(files.zqm(), CFile::modeRead);
    for (int k = 0; k < files.table->count; ++k) {
      const TextureEntry& e = files.table->entries[static_cast<std::size_t>(k)];
      SCOPED_TRACE(RowTitle(k, e));
      const std::int32_t w = e.width;
      const std::int32_t h = e.height;
      if (w <= 0 || h <= 0) {
        // A texture with a side of 0 or less must give no pixels, even for a rectangle that asks
        // for 8 x 8. Only the product of columns and rows is fixed; one of the two may still be
        // non-zero.
        const PreviewRaster raster = ReadPreviewRaster(file, w, h, e.dataOffset, {0, 0, 8, 8});
        EXPECT_TRUE(raster.pixels.empty());
        EXPECT_EQ(std::int64_t{raster.columns} * raster.rows, 0);
        continue;
      }
      // The product is taken in 64 bits; in 32 bits 65536 x 65537 would come out as 65536 and slip
      // under the limit.
      if (std::int64_t{w} * h > 1 << 20) continue;  // a wrapping product; no raster to compare

      const PreviewRaster reference = test::ReferencePreviewRaster(file, w, h, e.dataOffset);
      // In order: the whole texture, one reaching past the right and lower edges, one shifted by a
      // pixel, a piece from the middle, the last pixel with the largest spans, two that start just
      // outside, and one without columns. In the fifth, left + columns exceeds 32 bits as soon as
      // the texture is wider than one pixel.
      const RasterRect rects[] = {
          {0, 0, w, h},
          {0, 0, w + 3, h + 2},
          {1, 1, w, h},
          {w / 2, h / 2, 2, 3},
          {w - 1, h - 1, INT32_MAX, INT32_MAX},
          {w, 0, 4, 4},
          {0, h, 4, 4},
          {1, 0, 0, 5},
      };
      // Every pixel, and every step-th one across and down, as a shrunk
      // preview reads them.
      for (const RasterRect& rect : rects) {
        // A step need not divide the span: 37 columns at step 7 give (37 - 1) / 7 + 1 = 6 samples,
        // at 0, 7, 14, 21, 28 and 35.
        for (std::int32_t step : {1, 2, 3, 7}) {
          SCOPED_TRACE("rect " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                       std::to_string(rect.columns) + " x " + std::to_string(rect.rows) + " step " +
                       std::to_string(step));
          const PreviewRaster raster = ReadPreviewRaster(file, w, h, e.dataOffset, rect, step);
          const std::int32_t columns = SampleCount(ClippedSpan(rect.left, rect.columns, w), step);
          const std::int32_t rows = SampleCount(ClippedSpan(rect.top, rect.rows, h), step);
          if (columns == 0 || rows == 0) {
            EXPECT_TRUE(raster.pixels.empty());
            EXPECT_EQ(std::int64_t{raster.columns} * raster.rows, 0);
            continue;
          }
          // The size must be right before At is called below, so a mismatch ends the test here
          // instead of indexing outside the raster.
          ASSERT_EQ(raster.columns, columns);
          ASSERT_EQ(raster.rows, rows);
          ASSERT_EQ(raster.pixels.size(), static_cast<std::size_t>(columns) * rows);
          for (std::int32_t y = 0; y < rows; ++y) {
            for (std::int32_t x = 0; x < columns; ++x) {
              // Pixel x of the raster is column left + x * step of the texture: with left 1 and
              // step 3, pixel 2 is column 7.
              ASSERT_EQ(raster.At(x, y), reference.At(rect.left + x * step, rect.top + y * step))
                  << "pixel " << rect.left + x * step << "," << rect.top + y * step;
            }
          }
        }
      }
    }
  }
}

TEST(Differential, ExportAgreesWithTheReference) {
  for (const OperationsCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    for (int k = 0; k < files.table->count; ++k) {
      const TextureEntry& e = files.table->entries[static_cast<std::size_t>(k)];
      if (!FitsBitmapLayout(e.width, e.height)) continue;
      SCOPED_TRACE(RowTitle(k, e));
      // Runs one exporter from the case's ZQM into a new file and returns that file's bytes. The
      // target is closed before it is read back, so that everything written is in the file by
      // then.
      const auto exportWith = [&](auto operation, const char* name) {
        CFile source(files.zqm(), CFile::modeRead);
        CFile target(files.dir / name, CFile::modeCreate | CFile::modeWrite);
        operation(source, e, target);
        target.Close();
        return test::ReadFileBytes(files.dir / name);
      };
      const Bytes real = exportWith(ExportTextureBitmap, "real.bmp");
      const Bytes reference = exportWith(test::ReferenceExport, "reference.bmp");
      EXPECT_EQ(real.size(), reference.size());
      EXPECT_EQ(FirstDifference(real, reference), std::string::npos);
    }
  }
}

// The reference check reads the fields one by one but applies the same
// rules as the real one, so this catches faults of reading, not of the
// rules: OperationsTest.cpp holds the verdicts worked out by hand.
TEST(Differential, ImportCheckAgreesWithTheReference) {
  std::set<BitmapFit> verdicts;  // the table must reach every verdict
  for (const OperationsCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    for (std::size_t b = 0; b < files.bitmaps.size(); ++b) {
      for (int k = 0; k < files.table->count; ++k) {
        const TextureEntry& e = files.table->entries[static_cast<std::size_t>(k)];
        // Opened anew for each row, so one check's reading does not affect the next. Within a pair
        // the reference runs second, on the same open file, from wherever the real check left it.
        CFile bitmap(files.bitmaps[b], CFile::modeRead);
        bitmap.Seek(7, CFile::begin);  // the check must not rely on where the file stands
        const BitmapFit real = CheckReplacementBitmap(bitmap, e);
        EXPECT_EQ(real, test::ReferenceCheck(bitmap, e))
            << "bitmap " << b << ", " << RowTitle(k, e);
        verdicts.insert(real);
      }
    }
  }
  // A verdict added to BitmapFit and reached by a case raises this number. If it drops, a case was
  // lost that alone reached some verdict.
  EXPECT_EQ(verdicts.size(), 6u);
}

// An empty cause means that the operation ended without a file exception. zqm is what the file
// held afterwards in either case.
struct WriteBackOutcome {
  Bytes zqm;
  std::optional<CFileException::Cause> cause;
  std::string text;
};

// Puts original at path, runs the operation on it and records how it ended. The table may have
// been loaded from another path, as long as that file held the same bytes, since its offsets are
// used here.
template <typename Operation>
WriteBackOutcome RunWriteBack(const std::filesystem::path& path, const Bytes& original,
                              const TextureTable& table, const Replacements& replacements, Operation operation) {
  test::WriteFileBytes(path, original);
  WriteBackOutcome outcome;
  try {
    operation(path, table, replacements);
  } catch (const CFileException& failure) {
    // Only file exceptions are recorded as an outcome; an exception of another type leaves this
    // function and fails the test.
    outcome.cause = failure.m_cause;
    outcome.text = failure.Text();
  }
  // Read after a failure too, so the rows written before it are part of the comparison.
  outcome.zqm = test::ReadFileBytes(path);
  return outcome;
}

// Gives the real write-back the same three parameters as test::ReferenceWriteBack, so both can be
// passed to RunWriteBack and roundTrip by name.
void RealWriteBack(const std::filesystem::path& path, const TextureTable& table, const Replacements& replacements) {
  WriteBackReplacements(path, table, replacements);
}

TEST(Differential, WriteBackAgreesWithTheReference) {
  for (const OperationsCase& c : Cases()) {
    bool staged = false;
    for (const CaseBitmap& bitmap : c.bitmaps) staged = staged || bitmap.stagedRow >= 0;
    if (!staged) continue;
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    // Both runs read the same bitmaps but write to different ZQM paths. The error texts can
    // therefore only agree if they name the bitmap and not the ZQM.
    const WriteBackOutcome real =
        RunWriteBack(files.dir / "real.zqm", c.zqm, *files.table, files.replacements, RealWriteBack);
    const WriteBackOutcome reference =
        RunWriteBack(files.dir / "reference.zqm", c.zqm, *files.table, files.replacements, test::ReferenceWriteBack);

    EXPECT_EQ(real.cause, reference.cause) << real.text << " / " << reference.text;
    EXPECT_EQ(real.text, reference.text);
    EXPECT_EQ(real.zqm.size(), reference.zqm.size());
    EXPECT_EQ(FirstDifference(real.zqm, reference.zqm), std::string::npos);
    for (const ExpectedPixels& expected : c.expected) {
      // The palette takes the first 768 bytes of a texture's data.
      const auto at = files.table->entries[static_cast<std::size_t>(expected.row)].dataOffset + 768;
      EXPECT_EQ(real.zqm.substr(at, expected.pixels.size()), expected.pixels)
          << "row " << expected.row;
    }
  }
}

// A Save through the session writes each row by the facts its check read,
// from images held since, not by facts read as the row comes: where every
// staged image of a case fits its texture, the Save writes what the
// reference writes.
TEST(Differential, SaveAgreesWithTheReference) {
  int saved = 0;
  for (const OperationsCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    if (files.replacements.empty()) continue;
    const WriteBackOutcome reference =
        RunWriteBack(files.dir / "reference.zqm", c.zqm, *files.table, files.replacements, test::ReferenceWriteBack);
    // Where the reference itself fails there is no finished file to compare a save with.
    if (reference.cause) continue;
    test::WriteFileBytes(files.dir / "saved.zqm", c.zqm);
    TextureSession session;
    if (!session.Open(files.dir / "saved.zqm").IsOpened()) continue;
    bool fits = true;
    for (const auto& [row, replacement] : files.replacements) {
      // Once one image does not fit, the rest are no longer staged and the case is skipped,
      // because the reference has written a row that the session would not save.
      fits = fits && session.Stage(row, replacement.image).fit == BitmapFit::fits;
    }
    if (!fits) continue;
    ASSERT_EQ(session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
    EXPECT_EQ(FirstDifference(test::ReadFileBytes(files.dir / "saved.zqm"), reference.zqm), std::string::npos);
    ++saved;
  }
  // Without this the test would also pass if every case had been skipped on the way.
  EXPECT_GE(saved, 3);
}

// Export every texture, stage each export for its own row, save: nothing
// changes. Run with the real operations and with the reference.
TEST(Differential, ExportedTexturesWrittenBackLeaveTheFileUnchanged) {
  RandomFiles files;
  // The last two textures have no pixels, so only their palettes make the trip out and back.
  const Bytes original = files.Zqm({{5, 3}, {4, 4}, {1, 1}, {7, 2}, {0, 2}, {3, 0}});
  const auto roundTrip = [&](auto exportTexture, auto writeBack) {
    TempDir dir;
    test::WriteFileBytes(dir / "textures.zqm", original);
    auto table = std::make_unique<TextureTable>();
    LoadTextureDirectory(dir / "textures.zqm", *table);
    Replacements replacements;
    for (int k = 0; k < table->count; ++k) {
      const TextureEntry& row = table->entries[static_cast<std::size_t>(k)];
      replacements[k] = {dir / ("export" + std::to_string(k) + ".bmp"), {}};
      // Both files go out of scope at the end of each pass, so no export is still open when
      // writeBack reads it.
      CFile source(dir / "textures.zqm", CFile::modeRead);
      CFile target(replacements[k].image, CFile::modeCreate | CFile::modeWrite);
      exportTexture(source, row, target);
    }
    writeBack(dir / "textures.zqm", *table, replacements);
    return test::ReadFileBytes(dir / "textures.zqm");
  };
  EXPECT_TRUE(roundTrip(ExportTextureBitmap, RealWriteBack) == original);
  EXPECT_TRUE(roundTrip(test::ReferenceExport, test::ReferenceWriteBack) == original);
}

// The second of three staged bitmaps is gone when the changes are saved.
TEST(Differential, WriteBackStopsAtAMissingBitmap) {
  RandomFiles files;
  const Bytes original = files.Zqm({{4, 2}, {3, 3}, {5, 2}});
  TempDir dir;
  test::WriteFileBytes(dir / "textures.zqm", original);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "textures.zqm", *table);
  // The same sizes as the textures, in order, so the missing file is the only thing that can stop
  // the write-back.
  const BitmapBuilder shapes[] = {TopDown(4, 2), BottomUp(3, 3), BottomUp(5, 2)};
  Replacements replacements;
  for (int k = 0; k < 3; ++k) {
    replacements[k] = {dir / ("replacement" + std::to_string(k) + ".bmp"), {}};
    test::WriteFileBytes(replacements[k].image, files.Bitmap(shapes[k]));
  }
  const std::filesystem::path missing = replacements[1].image;

  // What the file must hold: the first row written, the others as they were.
  const Replacements firstOnly = {{0, replacements[0]}};
  // Made by the reference while the bitmaps are all still there, and from row 0 alone. Comparing
  // against it relies on the write-back taking rows in ascending order.
  const WriteBackOutcome expected =
      RunWriteBack(dir / "expected.zqm", original, *table, firstOnly, test::ReferenceWriteBack);
  ASSERT_FALSE(expected.cause);
  // If writing row 0 changed nothing, a write-back that stopped before its first row would pass as
  // well.
  ASSERT_NE(expected.zqm, original);

  std::filesystem::remove(missing);
  // Row 2 still has its bitmap, yet must stay as it was: the write-back stops at the missing one
  // and does not skip over it.
  const WriteBackOutcome real = RunWriteBack(dir / "textures.zqm", original, *table, replacements, RealWriteBack);
  EXPECT_EQ(real.cause, CFileException::fileNotFound);
  EXPECT_EQ(real.text, missing.string() + " was not found.");
  EXPECT_TRUE(real.zqm == expected.zqm);

  // The reference must stop at the same place with the same cause, or its agreement with the real
  // write-back in the other tests would say nothing about failures.
  const WriteBackOutcome reference =
      RunWriteBack(dir / "reference.zqm", original, *table, replacements, test::ReferenceWriteBack);
  EXPECT_EQ(reference.cause, CFileException::fileNotFound);
  EXPECT_TRUE(reference.zqm == expected.zqm);
}

}  // namespace
}  // namespace skinloft
