// Sizes and directories a hostile or broken ZQM file can claim, taken through
// every operation: the directory load, the preview, the import check, the
// export and the write-back. Nothing may allocate or loop by what the file
// claims; each outcome is checked by its bytes, never by how long it took.
// (TextureDirectoryTest.cpp holds the directory's own cases byte by byte.)
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "BitmapBuilder.h"
#include "Files.h"
#include "PngBuilder.h"
#include "WrittenBack.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "format/BitmapLayout.h"
#include "format/TextureDirectory.h"
#include "texture/PreviewRaster.h"
#include "texture/ReplacementCheck.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;

// One texture whose record holds 16 pixels, 0 to 15, whatever its sizes say.
const Bytes kSixteenPixels("\0\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 16);
constexpr std::uint64_t kDataOffset = 64;

struct HostileSize {
  const char* title;
  std::int32_t width;
  std::int32_t height;
  // False: width * height + 773, wrapped to 32 bits and taken as signed,
  // skips back before the file's start, and the load fails with badSeek.
  bool loads;
  std::int32_t previewColumns;  // of a 300 x 250 rectangle at the origin
  std::int32_t previewRows;
  BitmapFit fit;  // of a top-down bitmap that declares the same sizes and stores one row
  bool exports;
  std::size_t writtenPixels;  // after the palette: the wrapped product, if positive
};

const HostileSize kHostileSizes[] = {
    {"0 x 0", 0, 0, true, 0, 0, BitmapFit::fits, true, 0},
    {"1 x 1", 1, 1, true, 1, 1, BitmapFit::fits, true, 1},
    {"-1 x 1", -1, 1, true, 0, 0, BitmapFit::wrongSizeOrDepth, false, 0},
    {"1 x -1", 1, -1, true, 0, 0, BitmapFit::wrongSizeOrDepth, false, 0},
    {"-1 x -1, product 1", -1, -1, true, 0, 0, BitmapFit::wrongSizeOrDepth, false, 0},
    {"2^31-1 x 1", INT32_MAX, 1, false, 300, 1, BitmapFit::endsEarly, false, 0},
    {"1 x 2^31-1", 1, INT32_MAX, false, 1, 250, BitmapFit::endsEarly, false, 0},
    {"(2^31-1)^2 wraps to 1", INT32_MAX, INT32_MAX, true, 300, 250, BitmapFit::endsEarly, false, 1},
    {"-2^31 x 1", INT32_MIN, 1, false, 0, 0, BitmapFit::wrongSizeOrDepth, false, 0},
    {"(-2^31)^2 wraps to 0", INT32_MIN, INT32_MIN, true, 0, 0, BitmapFit::wrongSizeOrDepth, false, 0},
    {"0 x 2^31-1", 0, INT32_MAX, true, 0, 0, BitmapFit::fits, true, 0},
    {"2^31-1 x 0", INT32_MAX, 0, true, 0, 0, BitmapFit::fits, true, 0},
    {"65536 x 65536 wraps to 0", 65536, 65536, true, 300, 250, BitmapFit::endsEarly, false, 0},
    {"65536 x 32768 wraps to -2^31", 65536, 32768, false, 300, 250, BitmapFit::endsEarly, false, 0},
    {"46341 x 46341 wraps negative", 46341, 46341, false, 300, 250, BitmapFit::endsEarly, false, 0},
    {"65537 x 65535 wraps to -1", 65537, 65535, true, 300, 250, BitmapFit::endsEarly, false, 0},
    {"3 x 1431655766 wraps to 2", 3, 0x55555556, true, 3, 250, BitmapFit::endsEarly, false, 2},
};

// The colour the preview gives pixel index p of the record: one of the 16
// stored pixels, else the file's last byte, the filler the trailer ends in.
Rgb ExpectedColour(std::uint64_t p) {
  return test::PaletteColour(0, p < 16 ? static_cast<int>(p) : test::ZqmBuilder::kFiller);
}

TEST(HostileInput, SizesAtTheEdgesOfThirtyTwoBitsThroughEveryOperation) {
  for (const HostileSize& c : kHostileSizes) {
    SCOPED_TRACE(c.title);
    TempDir dir;
    const Bytes zqm = test::ZqmBuilder().Texture(c.width, c.height, kSixteenPixels).Build();
    test::WriteFileBytes(dir / "h.zqm", zqm);
    // The bitmap declares the texture's sizes top-down; its one stored row
    // is "ABCD" and everything past it is held.
    test::BitmapBuilder(c.width, c.height).Rows("ABCD").WriteTo(dir / "h.bmp");
    const TextureEntry entry = test::Entry(c.width, c.height, kDataOffset);

    auto table = std::make_unique<TextureTable>();
    try {
      LoadTextureDirectory(dir / "h.zqm", *table);
      EXPECT_TRUE(c.loads);
      ASSERT_EQ(table->count, 1);
      EXPECT_EQ(table->entries[0].width, c.width);
      EXPECT_EQ(table->entries[0].height, c.height);
      EXPECT_EQ(table->entries[0].dataOffset, kDataOffset);
    } catch (const CFileException& error) {
      EXPECT_FALSE(c.loads);
      EXPECT_EQ(error.m_cause, CFileException::badSeek);
      EXPECT_EQ(table->count, 0);
    }

    PreviewRaster raster;
    {
      CFile file(dir / "h.zqm", CFile::modeRead);
      raster = ReadPreviewRaster(file, c.width, c.height, kDataOffset, {0, 0, 300, 250});
    }
    ASSERT_EQ(raster.columns, c.previewColumns);
    ASSERT_EQ(raster.rows, c.previewRows);
    ASSERT_EQ(raster.pixels.size(), static_cast<std::size_t>(c.previewColumns) * c.previewRows);
    for (std::int32_t y = 0; y < raster.rows; ++y) {
      for (std::int32_t x = 0; x < raster.columns; ++x) {
        const std::uint64_t p = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(c.width) + x;
        ASSERT_EQ(raster.At(x, y), ExpectedColour(p)) << "pixel " << x << ", " << y;
      }
    }

    {
      CFile bitmap(dir / "h.bmp", CFile::modeRead);
      EXPECT_EQ(CheckReplacementBitmap(bitmap, entry), c.fit);
    }

    const ExportRefusal refusal = CheckExport(entry, dir / "h.zqm", dir / "out.bmp");
    EXPECT_EQ(refusal, c.exports ? ExportRefusal::none : ExportRefusal::sizeNotDescribable);
    if (refusal == ExportRefusal::none) {
      {
        CFile target(dir / "out.bmp", CFile::modeCreate | CFile::modeWrite);
        CFile source(dir / "h.zqm", CFile::modeRead);
        ExportTextureBitmap(source, entry, target);
      }
      const Bytes bitmap = test::ReadFileBytes(dir / "out.bmp");
      const auto headers = MakeExportHeaders(c.width, c.height);
      EXPECT_EQ(bitmap.size(), 1080 + RowStride(c.width) * std::int64_t{c.height});
      EXPECT_EQ(bitmap.substr(0, headers.size()), Bytes(headers.begin(), headers.end()));
      // 1 x 1: pixel 0, three pad bytes, the two trailing zeros.
      if (c.width == 1) {
        EXPECT_EQ(bitmap.substr(1078), Bytes(6, '\0'));
      }
    }

    // Only a texture that loads can be staged; it is staged here even when
    // the check refuses its bitmap, as a bitmap changed after its check is.
    if (!c.loads) continue;
    WriteBackReplacements(dir / "h.zqm", *table, {{0, {dir / "h.bmp", {}}}});
    EXPECT_TRUE(test::ReadFileBytes(dir / "h.zqm") ==
                test::WrittenBack(zqm, kDataOffset, Bytes("AB").substr(0, c.writtenPixels)));
  }
}

// A 46341 x 46341 texture has more pixels than a signed 32-bit count holds
// (the product wraps negative, and its record skips back past the start of
// any file under 2 GiB). A preview of a screen's worth of it reads the rows
// it shows, from a file far shorter.
TEST(HostileInput, APreviewOfAHugeTextureHoldsOnlyTheVisibleRectangle) {
  TempDir dir;
  test::ZqmBuilder().Texture(46341, 46341, kSixteenPixels).WriteTo(dir / "huge.zqm");
  CFile file(dir / "huge.zqm", CFile::modeRead);
  const PreviewRaster corner = ReadPreviewRaster(file, 46341, 46341, kDataOffset, {46200, 46200, 300, 250});
  ASSERT_EQ(corner.columns, 141);
  ASSERT_EQ(corner.rows, 141);
  EXPECT_EQ(corner.pixels.size(), 141u * 141u);
  for (const Rgb& pixel : corner.pixels) ASSERT_EQ(pixel, ExpectedColour(0xCC));
}

// Replacements of 4 MiB and of over 64 MiB, streamed through fixed buffers,
// write the bytes a small one does. The ZQM file holds 16 pixels and the
// bitmap 2.5 rows, so the write-back grows the file to the texture's end
// and fills the pixels past the bitmap's end with the last one it holds.
TEST(HostileInput, LargeReplacementsAreStreamedIntoTheirTexture) {
  constexpr std::int32_t kWidth = 4096;
  const std::pair<const char*, std::int32_t> cases[] = {
      {"4 MiB", 1024},
      {"just over 64 MiB", 16385},
  };
  Bytes rows(kWidth * 5 / 2, '\0');
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>(i % 251);
  for (const auto& [title, height] : cases) {
    SCOPED_TRACE(title);
    const std::size_t pixels = std::size_t{kWidth} * static_cast<std::size_t>(height);
    TempDir dir;
    const Bytes zqm = test::ZqmBuilder().Texture(kWidth, height, kSixteenPixels).Build();
    test::WriteFileBytes(dir / "large.zqm", zqm);
    // Only the stored rows, no trailing bytes: the pixels after them are held.
    test::BitmapBuilder(kWidth, height).Rows(rows).Length(1078 + rows.size()).WriteTo(dir / "large.bmp");
    auto table = std::make_unique<TextureTable>();
    LoadTextureDirectory(dir / "large.zqm", *table);
    WriteBackReplacements(dir / "large.zqm", *table, {{0, {dir / "large.bmp", {}}}});

    Bytes expectedPixels = rows;
    expectedPixels.resize(pixels, rows.back());
    EXPECT_TRUE(test::ReadFileBytes(dir / "large.zqm") ==
                test::WrittenBack(zqm, kDataOffset, expectedPixels));
  }
}

// Directories that say more than their file holds, or point backwards.
TEST(HostileInput, DirectoriesLongerThanTheirFileOrPointingBackwards) {
  TempDir dir;
  // Count 255 over a bare 24-byte header: 255 rows of 0 x 0, each record's
  // skip of 773 bytes going on past the end of the file.
  const Bytes bare = test::ZqmBuilder().CountByte(255).Build();
  test::WriteFileBytes(dir / "bare.zqm", bare);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "bare.zqm", *table);
  ASSERT_EQ(table->count, 255);
  const TextureEntry& last = table->entries[254];
  EXPECT_EQ(last.width, 0);
  EXPECT_EQ(last.height, 0);
  EXPECT_EQ(last.dataOffset, 24u + 254u * 773u + 1u);
  {
    CFile file(dir / "bare.zqm", CFile::modeRead);
    EXPECT_TRUE(ReadPreviewRaster(file, last.width, last.height, last.dataOffset, {0, 0, 300, 250}).pixels.empty());
  }
  // The export of a texture past the end: the headers, a black colour table.
  {
    CFile target(dir / "last.bmp", CFile::modeCreate | CFile::modeWrite);
    CFile source(dir / "bare.zqm", CFile::modeRead);
    ExportTextureBitmap(source, last, target);
  }
  const auto headers = MakeExportHeaders(0, 0);
  EXPECT_EQ(test::ReadFileBytes(dir / "last.bmp"), Bytes(headers.begin(), headers.end()) + Bytes(1026, '\0'));
  // Its write-back puts the palette at the data offset the directory gave,
  // past the end: the file grows, the gap reading as zeros.
  test::BitmapBuilder(0, 0).WriteTo(dir / "empty.bmp");
  WriteBackReplacements(dir / "bare.zqm", *table, {{254, {dir / "empty.bmp", {}}}});
  EXPECT_TRUE(test::ReadFileBytes(dir / "bare.zqm") == test::WrittenBack(bare, last.dataOffset, ""));

  // -812 x 1: the skip of -39 bytes lands on the record's own start, so
  // every row is the same texture. -1 x 1000: the skip lands before the
  // file's start and the load fails, leaving no row counted.
  const std::pair<std::int32_t, int> backwards[] = {{-812, 3}, {-1000, 0}};
  for (const auto& [width, count] : backwards) {
    const Bytes three = test::ZqmBuilder().Texture(width, 1, "").Texture(1, 1, "x").CountByte(3).Build();
    test::WriteFileBytes(dir / "back.zqm", three);
    try {
      LoadTextureDirectory(dir / "back.zqm", *table);
      EXPECT_EQ(table->count, count) << width;
      for (int k = 0; k < table->count; ++k) EXPECT_EQ(table->entries[k].dataOffset, kDataOffset) << width;
    } catch (const CFileException& error) {
      EXPECT_EQ(count, 0) << width;
      EXPECT_EQ(error.m_cause, CFileException::badSeek);
      EXPECT_EQ(table->count, 0);
    }
    EXPECT_TRUE(test::ReadFileBytes(dir / "back.zqm") == three);
  }
}

// The signature and a header chunk claiming a true-colour image of the
// given size, and a few bytes of nothing where the pixels would be.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  return Bytes(test::kPngSignature) + test::PngHeaderChunk(width, height, 8, 2) + Bytes(12, '\0');
}

// An image that claims more pixels than its file could hold is refused by
// its header, before anything is decoded or allocated for its pixels: by
// the texture's size, or when it has that size, by the decoder's limit.
TEST(HostileInput, ImagesClaimingHugeSizesAreRefusedBeforeDecoding) {
  TempDir dir;
  const auto png = dir / "huge.png";
  test::WriteFileBytes(png, PngClaiming(65535, 65535));
  TextureEntry entry;
  const Conversion keep{PaletteChoice::keep, false, -1};
  struct Case {
    std::int32_t width, height;
    BitmapFit fit;
  };
  for (const Case c : {Case{16, 16, BitmapFit::wrongSize}, Case{65535, 65535, BitmapFit::tooLarge}}) {
    entry.width = c.width;
    entry.height = c.height;
    CFile image(png, CFile::modeRead);
    EXPECT_EQ(CheckReplacementImage(image, entry, keep).fit, c.fit) << c.width;
  }
}

}  // namespace
}  // namespace skinloft
