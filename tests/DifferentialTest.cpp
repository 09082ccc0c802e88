// The real preview, export, check and write-back against the one-byte
// reference, on ZQM files and bitmaps generated from a fixed seed. Each case
// runs through every operation that applies to it; the results must agree
// byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "File.h"
#include "OneByteReference.h"
#include "PreviewRaster.h"
#include "ReplacementCheck.h"
#include "TestSupport.h"
#include "TextureDirectory.h"
#include "TextureExport.h"
#include "WriteBack.h"

namespace skinloft {
namespace {

using test::ByteBuilder;
using test::Bytes;
using test::TempDir;

// Random bytes from a fixed seed, so every run sees the same files. Pad
// bytes and ignored bytes are random too: a reader that picks them up by
// mistake shows it.
class Noise {
 public:
  std::uint8_t Byte() { return static_cast<std::uint8_t>(m_engine() >> 24); }
  ByteBuilder& Fill(ByteBuilder& builder, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) builder.U8(Byte());
    return builder;
  }

 private:
  std::mt19937 m_engine{0x5EED1234u};
};

std::int32_t WrappingProduct(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int64_t Stride(std::int32_t width) { return (std::int64_t{width} + 3) & ~std::int64_t{3}; }

struct Size {
  std::int32_t width;
  std::int32_t height;
};

std::size_t PixelCount(Size size) {
  const std::int32_t product = WrappingProduct(size.width, size.height);
  return product > 0 ? static_cast<std::size_t>(product) : 0;
}

// Data offset of record k when every record before it is complete.
std::size_t DataOffset(const std::vector<Size>& sizes, std::size_t k) {
  std::size_t offset = 24;
  for (std::size_t i = 0; i < k; ++i) offset += 812 + PixelCount(sizes[i]);
  return offset + 40;
}

// A ZQM file of complete records; countByte defaults to the number of
// records, and cutAt shortens the file.
Bytes Zqm(Noise& noise, const std::vector<Size>& sizes, std::optional<std::size_t> cutAt = {},
          std::optional<std::uint8_t> countByte = {}) {
  ByteBuilder file;
  noise.Fill(file, 16).U8(countByte.value_or(static_cast<std::uint8_t>(sizes.size())));
  noise.Fill(file, 7);
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    file.I32(sizes[k].width).I32(sizes[k].height).Text("texture" + std::to_string(k), 31);
    noise.Fill(file, 1 + 768 + PixelCount(sizes[k]) + 4);
  }
  Bytes bytes = file.bytes();
  if (cutAt) bytes.resize(*cutAt);
  return bytes;
}

struct BitmapShape {
  std::int32_t width = 0;   // biWidth and the stored row length
  std::int32_t height = 0;  // stored rows
  std::int32_t biHeight = 0;
  std::int32_t biSize = 40;
  std::int32_t entries = 256;  // colour-table entries stored after the headers
  std::optional<std::int32_t> bfOffBits =
      std::nullopt;  // right after the colour table unless given
  std::uint16_t bitCount = 8;
  std::int32_t compression = 0;
  std::optional<std::size_t> length = std::nullopt;  // the file cut (or extended) to this size
};

BitmapShape TopDown(std::int32_t width, std::int32_t height) {
  return {.width = width, .height = height, .biHeight = -height};
}
BitmapShape BottomUp(std::int32_t width, std::int32_t height) {
  return {.width = width, .height = height, .biHeight = height};
}

// The 54 header bytes, then random bytes for the rest of the headers, the
// colour table, any gap, the padded rows and two trailing bytes.
Bytes Bitmap(Noise& noise, const BitmapShape& shape) {
  const std::int64_t tableOffset = 14 + std::int64_t{shape.biSize};
  const std::int64_t tableEnd = tableOffset + 4 * std::int64_t{shape.entries};
  const std::int64_t offBits = shape.bfOffBits ? *shape.bfOffBits : tableEnd;
  const std::int64_t imageBytes = Stride(shape.width) * std::max(shape.height, 0);
  const std::int64_t natural =
      std::max({std::int64_t{54}, tableEnd, std::max<std::int64_t>(offBits, 0) + imageBytes + 2});

  ByteBuilder file;
  file.Raw("BM").U32(static_cast<std::uint32_t>(natural)).U32(0);
  file.I32(static_cast<std::int32_t>(offBits))
      .I32(shape.biSize)
      .I32(shape.width)
      .I32(shape.biHeight);
  file.U16(1).U16(shape.bitCount).I32(shape.compression);
  file.U32(static_cast<std::uint32_t>(imageBytes + 2)).Fill(16, 0);
  const std::size_t length = shape.length.value_or(static_cast<std::size_t>(natural));
  if (length > file.size()) noise.Fill(file, length - file.size());
  Bytes bytes = file.bytes();
  bytes.resize(length);
  return bytes;
}

// A 2 x 2 bitmap with a full colour table whose two stored rows are given.
Bytes TwoByTwo(Noise& noise, std::int32_t biHeight, std::string_view firstRow,
               std::string_view secondRow) {
  Bytes bytes = Bitmap(noise, {.width = 2, .height = 2, .biHeight = biHeight});
  bytes.replace(1078, 4, Bytes(firstRow) + Bytes(2, '\0'));
  bytes.replace(1082, 4, Bytes(secondRow) + Bytes(2, '\0'));
  return bytes;
}

struct CaseBitmap {
  Bytes bytes;
  int stagedRow = -1;  // -1: only checked against every row
};

struct ExpectedPixels {
  int row;
  Bytes pixels;
};

struct OperationsCase {
  std::string title;
  Bytes zqm;
  std::vector<CaseBitmap> bitmaps;
  std::vector<ExpectedPixels> expected;  // after the real write-back
};

std::vector<OperationsCase> MakeCases() {
  Noise noise;
  std::vector<OperationsCase> cases;
  const auto add = [&cases](std::string title, Bytes zqm, std::vector<CaseBitmap> bitmaps = {},
                            std::vector<ExpectedPixels> expected = {}) {
    cases.push_back({std::move(title), std::move(zqm), std::move(bitmaps), std::move(expected)});
  };
  // Every size staged with the bitmap made by shapeFor.
  const auto stagedEach = [&noise](const std::vector<Size>& sizes, auto shapeFor) {
    std::vector<CaseBitmap> bitmaps;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      bitmaps.push_back({Bitmap(noise, shapeFor(sizes[k])), static_cast<int>(k)});
    }
    return bitmaps;
  };
  const auto topDown = [](Size s) { return TopDown(s.width, s.height); };
  const auto bottomUp = [](Size s) { return BottomUp(s.width, s.height); };

  // Files of textures, read by the preview and the export.
  {
    const std::vector<Size> sizes{{3, 2}, {6, 5}};
    add("ZQM cut inside the pixels", Zqm(noise, sizes, DataOffset(sizes, 1) + 768 + 13));
    add("ZQM cut inside the palette", Zqm(noise, sizes, DataOffset(sizes, 1) + 100));
    add("ZQM cut where the palette begins", Zqm(noise, sizes, DataOffset(sizes, 1)));
    add("ZQM cut before the palette, after the name", Zqm(noise, sizes, DataOffset(sizes, 1) - 1));
    add("ZQM cut inside a name", Zqm(noise, sizes, DataOffset(sizes, 1) - 25));
    add("ZQM whose directory claims more records than it holds",
        Zqm(noise, {{4, 3}}, {}, std::uint8_t{4}));
    add("larger textures: 64 x 48 and 37 x 29", Zqm(noise, {{64, 48}, {37, 29}}));
  }

  // Odd widths and widths that are multiples of 4, both row orders.
  {
    const std::vector<Size> odd{{1, 4}, {3, 3}, {5, 2}, {7, 3}};
    add("odd widths, top-down", Zqm(noise, odd), stagedEach(odd, topDown));
    add("odd widths, bottom-up", Zqm(noise, odd), stagedEach(odd, bottomUp));
    const std::vector<Size> fours{{4, 3}, {8, 2}, {12, 1}};
    add("widths a multiple of 4, top-down", Zqm(noise, fours), stagedEach(fours, topDown));
    add("widths a multiple of 4, bottom-up", Zqm(noise, fours), stagedEach(fours, bottomUp));
    const std::vector<Size> empty{{4, 0}, {0, 3}, {0, 0}};
    add("width 0 and height 0", Zqm(noise, empty), stagedEach(empty, topDown));
  }

  // Colour tables and where the pixels start.
  const auto one = [&](std::string title, Size size, BitmapShape shape) {
    add(std::move(title), Zqm(noise, {{2, 2}, size, {3, 1}}), {{Bitmap(noise, shape), 1}});
  };
  one("16-colour table, bfOffBits 118, bottom-up", {6, 4},
      {.width = 6, .height = 4, .biHeight = 4, .entries = 16});
  one("108-byte header with 16 colours, top-down", {5, 3},
      {.width = 5, .height = 3, .biHeight = -3, .biSize = 108, .entries = 16});
  one("124-byte header with 256 colours, bottom-up", {7, 2},
      {.width = 7, .height = 2, .biHeight = 2, .biSize = 124});
  one("124-byte header with 256 colours, top-down", {4, 2},
      {.width = 4, .height = 2, .biHeight = -2, .biSize = 124});
  one("bfOffBits 1080 after a 40-byte header", {3, 3},
      {.width = 3, .height = 3, .biHeight = -3, .bfOffBits = 1080});
  one("bfOffBits 54: no colour table", {4, 4},
      {.width = 4, .height = 4, .biHeight = 4, .entries = 0});
  one("bfOffBits 61: one entry, pixels 3 bytes later", {5, 2},
      {.width = 5, .height = 2, .biHeight = -2, .entries = 1, .bfOffBits = 61});
  one("bfOffBits 50, inside the headers", {4, 2},
      {.width = 4, .height = 2, .biHeight = -2, .entries = 0, .bfOffBits = 50});
  one("room for 300 colour-table entries takes 256", {3, 2},
      {.width = 3, .height = 2, .biHeight = 2, .entries = 300});
  one("biHeight neither H nor -H reads bottom-up", {4, 3},
      {.width = 4, .height = 3, .biHeight = 7});

  // Bitmaps that end early.
  one("bitmap cut in the colour table", {4, 3},
      {.width = 4, .height = 3, .biHeight = -3, .length = 54 + 4 * 100 + 2});
  one("top-down bitmap cut in the pixels", {5, 4},
      {.width = 5, .height = 4, .biHeight = -4, .length = 1078 + 2 * 8 + 3});
  one("bottom-up bitmap cut in the pixels", {5, 4},
      {.width = 5, .height = 4, .biHeight = 4, .length = 1078 + 8 + 1});
  one("bfOffBits past the end of the bitmap", {3, 2},
      {.width = 3, .height = 2, .biHeight = -2, .bfOffBits = 5000, .length = 1100});

  {
    const std::vector<Size> sizes{{4, 2}, {3, 3}, {5, 2}};
    add("three staged rows: top-down, then bottom-up twice", Zqm(noise, sizes),
        {{Bitmap(noise, TopDown(4, 2)), 0},
         {Bitmap(noise, BottomUp(3, 3)), 1},
         {Bitmap(noise, BottomUp(5, 2)), 2}});
  }
  add("2 x 2 stored a b / c d bottom-up, and c d / a b top-down", Zqm(noise, {{2, 2}, {2, 2}}),
      {{TwoByTwo(noise, 2, "ab", "cd"), 0}, {TwoByTwo(noise, -2, "cd", "ab"), 1}},
      {{0, "cdab"}, {1, "cdab"}});
  {
    const std::vector<Size> sizes{{3, 3}, {6, 5}};
    add("ZQM cut in the staged texture's pixels grows",
        Zqm(noise, sizes, DataOffset(sizes, 1) + 768 + 7), {{Bitmap(noise, BottomUp(6, 5)), 1}});
    add("ZQM cut where the staged texture's palette begins grows",
        Zqm(noise, sizes, DataOffset(sizes, 1)), {{Bitmap(noise, TopDown(6, 5)), 1}});
  }
  // A texture with two negative sides passes no check; staged anyway, it
  // takes its palette only.
  add("negative width and height with a positive product", Zqm(noise, {{-2, -2}, {3, 1}}),
      {{Bitmap(noise, {.width = -2, .height = 2, .biHeight = 2, .length = 1090}), 0}});
  add("65536 x 65537 wraps to 65536 pixels", Zqm(noise, {{65536, 65537}, {1, 1}}),
      {{Bitmap(noise, {.width = 64, .height = 4, .biHeight = 9}), 0}});

  // The import check's verdicts and their order, against a 5 x 3 texture
  // and a few unusual sizes.
  {
    const auto check = [&noise](BitmapShape shape) { return CaseBitmap{Bitmap(noise, shape)}; };
    const BitmapShape base = TopDown(5, 3);
    auto with = [&base](auto change) {
      BitmapShape shape = base;
      change(shape);
      return shape;
    };
    std::vector<CaseBitmap> bitmaps{
        check(base),
        check(BottomUp(5, 3)),
        check(with([](BitmapShape& s) { s.width = -5; })),
        check(with([](BitmapShape& s) { s.biHeight = 4; })),
        check(with([](BitmapShape& s) { s.biHeight = INT32_MIN + 3; })),
        check(with([](BitmapShape& s) { s.bitCount = 24; })),
        check(with([](BitmapShape& s) { s.bitCount = 0x108; })),
        check(with([](BitmapShape& s) { s.biSize = 12; })),
        check(with([](BitmapShape& s) { s.biSize = 39; })),
        check(with([](BitmapShape& s) {
          s.biSize = INT32_MIN;
          s.bfOffBits = 1078;
        })),
        check(with([](BitmapShape& s) {
          s.biSize = INT32_MAX;
          s.bfOffBits = 1078;
          s.length = 1100;
        })),
        check(with([](BitmapShape& s) { s.biSize = 108; })),
        check(with([](BitmapShape& s) { s.compression = 1; })),
        check(with([](BitmapShape& s) {
          s.compression = 1;
          s.biSize = 12;
        })),
        check(with([](BitmapShape& s) {
          s.compression = 1;
          s.bitCount = 4;
        })),
        check(with([](BitmapShape& s) { s.bfOffBits = 53; })),
        check(with([](BitmapShape& s) { s.bfOffBits = 54; })),
        check(with([](BitmapShape& s) { s.bfOffBits = INT32_MIN; })),
        check(with([](BitmapShape& s) {
          s.biSize = 12;
          s.bfOffBits = 0;
        })),
        check(with([](BitmapShape& s) { s.length = 29; })),
        check(with([](BitmapShape& s) { s.length = 28; })),
        check(with([](BitmapShape& s) {
          s.compression = 0x100;
          s.length = 32;
        })),
        check(with([](BitmapShape& s) { s.length = 20; })),
        check(with([](BitmapShape& s) { s.length = 0; })),
        check({.width = 0, .height = 0, .biHeight = 0}),
        check({.width = 4, .height = 0, .biHeight = 0}),
        check({.width = INT32_MAX, .height = 0, .biHeight = 0}),
        check({.width = 0, .height = 0, .biHeight = INT32_MAX}),
    };
    add("import check verdicts",
        Zqm(noise, {{5, 3}, {0, 0}, {4, 0}, {INT32_MAX, 0}, {0, INT32_MAX}}), std::move(bitmaps));
  }
  return cases;
}

const std::vector<OperationsCase>& Cases() {
  static const std::vector<OperationsCase> cases = MakeCases();
  return cases;
}

// A folder holding one case's files: its ZQM file, its bitmaps, and its
// table with the staged rows filled in.
struct CaseFiles {
  explicit CaseFiles(const OperationsCase& c) {
    test::WriteFileBytes(zqm(), c.zqm);
    LoadTextureDirectory(zqm(), *table);
    for (std::size_t b = 0; b < c.bitmaps.size(); ++b) {
      bitmaps.push_back(dir / ("bitmap" + std::to_string(b) + ".bmp"));
      test::WriteFileBytes(bitmaps.back(), c.bitmaps[b].bytes);
      if (c.bitmaps[b].stagedRow >= 0) {
        TextureEntry& row = table->entries[static_cast<std::size_t>(c.bitmaps[b].stagedRow)];
        row.replace = true;
        row.replacementPath = bitmaps.back();
      }
    }
  }
  std::filesystem::path zqm() const { return dir / "case.zqm"; }

  TempDir dir;
  std::unique_ptr<TextureTable> table = std::make_unique<TextureTable>();
  std::vector<std::filesystem::path> bitmaps;
};

std::string RowTitle(int k, const TextureEntry& entry) {
  return "row " + std::to_string(k) + " (" + std::to_string(entry.width) + " x " +
         std::to_string(entry.height) + ")";
}

// The offset of the first byte in which two files differ, npos when equal.
std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t at = 0; at < common; ++at) {
    if (a[at] != b[at]) return at;
  }
  return a.size() == b.size() ? std::string::npos : common;
}

std::int32_t ClippedSpan(std::int32_t start, std::int32_t span, std::int32_t size) {
  if (start >= size) return 0;
  return static_cast<std::int32_t>(std::min<std::int64_t>(span, std::int64_t{size} - start));
}

TEST(Operations, PreviewAgreesWithTheReference) {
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
        const PreviewRaster raster = ReadPreviewRaster(file, w, h, e.dataOffset, {0, 0, 8, 8});
        EXPECT_TRUE(raster.pixels.empty());
        EXPECT_EQ(std::int64_t{raster.columns} * raster.rows, 0);
        continue;
      }
      if (std::int64_t{w} * h > 1 << 20) continue;  // a wrapping product; no raster to compare

      const PreviewRaster reference = test::ReferencePreviewRaster(file, w, h, e.dataOffset);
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
      for (const RasterRect& rect : rects) {
        SCOPED_TRACE("rect " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                     std::to_string(rect.columns) + " x " + std::to_string(rect.rows));
        const PreviewRaster raster = ReadPreviewRaster(file, w, h, e.dataOffset, rect);
        const std::int32_t columns = ClippedSpan(rect.left, rect.columns, w);
        const std::int32_t rows = ClippedSpan(rect.top, rect.rows, h);
        if (columns == 0 || rows == 0) {
          EXPECT_TRUE(raster.pixels.empty());
          EXPECT_EQ(std::int64_t{raster.columns} * raster.rows, 0);
          continue;
        }
        ASSERT_EQ(raster.columns, columns);
        ASSERT_EQ(raster.rows, rows);
        ASSERT_EQ(raster.pixels.size(), static_cast<std::size_t>(columns) * rows);
        for (std::int32_t y = 0; y < rows; ++y) {
          for (std::int32_t x = 0; x < columns; ++x) {
            ASSERT_EQ(raster.At(x, y), reference.At(rect.left + x, rect.top + y))
                << "pixel " << rect.left + x << "," << rect.top + y;
          }
        }
      }
    }
  }
}

TEST(Operations, ExportAgreesWithTheReference) {
  for (const OperationsCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    for (int k = 0; k < files.table->count; ++k) {
      const TextureEntry& e = files.table->entries[static_cast<std::size_t>(k)];
      if (e.width < 0 || e.height < 0 || Stride(e.width) * e.height + 1080 > INT32_MAX) continue;
      SCOPED_TRACE(RowTitle(k, e));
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

TEST(Operations, ImportCheckAgreesWithTheReference) {
  std::set<BitmapFit> verdicts;  // the table must reach every verdict
  for (const OperationsCase& c : Cases()) {
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    for (std::size_t b = 0; b < files.bitmaps.size(); ++b) {
      for (int k = 0; k < files.table->count; ++k) {
        const TextureEntry& e = files.table->entries[static_cast<std::size_t>(k)];
        CFile bitmap(files.bitmaps[b], CFile::modeRead);
        bitmap.Seek(7, CFile::begin);  // the check must not rely on where the file stands
        const BitmapFit real = CheckReplacementBitmap(bitmap, e);
        EXPECT_EQ(real, test::ReferenceCheck(bitmap, e))
            << "bitmap " << b << ", " << RowTitle(k, e);
        verdicts.insert(real);
      }
    }
  }
  EXPECT_EQ(verdicts.size(), 5u);
}

struct WriteBackOutcome {
  Bytes zqm;
  std::optional<CFileException::Cause> cause;
  std::string text;
};

template <typename Operation>
WriteBackOutcome RunWriteBack(const std::filesystem::path& path, const Bytes& original,
                              const TextureTable& table, Operation operation) {
  test::WriteFileBytes(path, original);
  WriteBackOutcome outcome;
  try {
    operation(path, table);
  } catch (const CFileException& failure) {
    outcome.cause = failure.m_cause;
    outcome.text = failure.Text();
  }
  outcome.zqm = test::ReadFileBytes(path);
  return outcome;
}

void RealWriteBack(const std::filesystem::path& path, const TextureTable& table) {
  WriteBackReplacements(path, table);
}

TEST(Operations, WriteBackAgreesWithTheReference) {
  for (const OperationsCase& c : Cases()) {
    bool staged = false;
    for (const CaseBitmap& bitmap : c.bitmaps) staged = staged || bitmap.stagedRow >= 0;
    if (!staged) continue;
    SCOPED_TRACE(c.title);
    CaseFiles files(c);
    const WriteBackOutcome real =
        RunWriteBack(files.dir / "real.zqm", c.zqm, *files.table, RealWriteBack);
    const WriteBackOutcome reference =
        RunWriteBack(files.dir / "reference.zqm", c.zqm, *files.table, test::ReferenceWriteBack);

    EXPECT_EQ(real.cause, reference.cause) << real.text << " / " << reference.text;
    EXPECT_EQ(real.text, reference.text);
    EXPECT_EQ(real.zqm.size(), reference.zqm.size());
    EXPECT_EQ(FirstDifference(real.zqm, reference.zqm), std::string::npos);
    for (const ExpectedPixels& expected : c.expected) {
      const auto at = files.table->entries[static_cast<std::size_t>(expected.row)].dataOffset + 768;
      EXPECT_EQ(real.zqm.substr(at, expected.pixels.size()), expected.pixels)
          << "row " << expected.row;
    }
  }
}

// Export every texture, stage each export for its own row, save: nothing
// changes. Run with the real operations and with the reference.
TEST(Operations, ExportedTexturesWrittenBackLeaveTheFileUnchanged) {
  Noise noise;
  const Bytes original = Zqm(noise, {{5, 3}, {4, 4}, {1, 1}, {7, 2}, {0, 2}, {3, 0}});
  const auto roundTrip = [&](auto exportTexture, auto writeBack) {
    TempDir dir;
    test::WriteFileBytes(dir / "textures.zqm", original);
    auto table = std::make_unique<TextureTable>();
    LoadTextureDirectory(dir / "textures.zqm", *table);
    for (int k = 0; k < table->count; ++k) {
      TextureEntry& row = table->entries[static_cast<std::size_t>(k)];
      row.replace = true;
      row.replacementPath = dir / ("export" + std::to_string(k) + ".bmp");
      CFile source(dir / "textures.zqm", CFile::modeRead);
      CFile target(row.replacementPath, CFile::modeCreate | CFile::modeWrite);
      exportTexture(source, row, target);
    }
    writeBack(dir / "textures.zqm", *table);
    return test::ReadFileBytes(dir / "textures.zqm");
  };
  EXPECT_TRUE(roundTrip(ExportTextureBitmap, RealWriteBack) == original);
  EXPECT_TRUE(roundTrip(test::ReferenceExport, test::ReferenceWriteBack) == original);
}

// The second of three staged bitmaps is gone when the changes are saved.
TEST(Operations, WriteBackStopsAtAMissingBitmap) {
  Noise noise;
  const Bytes original = Zqm(noise, {{4, 2}, {3, 3}, {5, 2}});
  TempDir dir;
  test::WriteFileBytes(dir / "textures.zqm", original);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "textures.zqm", *table);
  const BitmapShape shapes[] = {TopDown(4, 2), BottomUp(3, 3), BottomUp(5, 2)};
  for (std::size_t k = 0; k < 3; ++k) {
    table->entries[k].replace = true;
    table->entries[k].replacementPath = dir / ("replacement" + std::to_string(k) + ".bmp");
    test::WriteFileBytes(table->entries[k].replacementPath, Bitmap(noise, shapes[k]));
  }
  const std::filesystem::path missing = table->entries[1].replacementPath;

  // What the file must hold: the first row written, the others as they were.
  auto firstOnly = std::make_unique<TextureTable>(*table);
  firstOnly->entries[1].replace = firstOnly->entries[2].replace = false;
  const WriteBackOutcome expected =
      RunWriteBack(dir / "expected.zqm", original, *firstOnly, test::ReferenceWriteBack);
  ASSERT_FALSE(expected.cause);
  ASSERT_NE(expected.zqm, original);

  std::filesystem::remove(missing);
  const WriteBackOutcome real = RunWriteBack(dir / "textures.zqm", original, *table, RealWriteBack);
  EXPECT_EQ(real.cause, CFileException::fileNotFound);
  EXPECT_EQ(real.text, missing.string() + " was not found.");
  EXPECT_TRUE(real.zqm == expected.zqm);

  const WriteBackOutcome reference =
      RunWriteBack(dir / "reference.zqm", original, *table, test::ReferenceWriteBack);
  EXPECT_EQ(reference.cause, CFileException::fileNotFound);
  EXPECT_TRUE(reference.zqm == expected.zqm);
}

}  // namespace
}  // namespace skinloft
