// Images of colours decoded a row at a time: the check, which decodes a PNG
// row by row and drops it, refuses what decoding it whole refuses; the
// write-back into the texture's palette, which maps each row as a second
// thread decodes it, writes what mapping the whole decoded image gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "FileFailure.h"
#include "Files.h"
#include "PngBuilder.h"
#include "WholeImageMapping.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "format/ImageFile.h"
#include "format/TextureDirectory.h"
#include "session/TextureSession.h"
#include "texture/ReplacementCheck.h"
#include "texture/WriteBack.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::PngImage;
using test::TempDir;

constexpr std::size_t kPaletteAt = 64;  // the data offset of a ZQM file's first texture
constexpr std::size_t kPixelsAt = kPaletteAt + kPaletteBytes;

// Rows of pixels of channels bytes each that change in every channel from
// pixel to pixel and row to row (many colours, few repeated), with every
// fifth pixel's last byte below 128: half transparent where it is alpha.
std::vector<Bytes> VariedRows(std::uint32_t width, std::uint32_t height, int channels) {
  std::vector<Bytes> rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    Bytes row;
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        row += static_cast<char>((x * (3 + 2 * c) + y * (5 + c) + (x * y) % (7 + c)) & 0xFF);
      }
      if ((x + y) % 5 == 0) row.back() = static_cast<char>(row.back() & 0x7F);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every row at an odd y painted in the texture's own colours, at the
// pixel's index in the texture: those pixels keep their indices.
void PaintTextureColours(std::vector<Bytes>& rows, const Bytes& zqm, int channels) {
  for (std::size_t y = 1; y < rows.size(); y += 2) {
    const std::size_t width = rows[y].size() / static_cast<std::size_t>(channels);
    for (std::size_t x = 0; x < width; ++x) {
      const auto index = static_cast<unsigned char>(zqm[kPixelsAt + y * width + x]);
      for (int c = 0; c < 3; ++c) {
        rows[y][x * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
            zqm[kPaletteAt + 3 * index + static_cast<std::size_t>(c)];
      }
      if (channels == 4) rows[y][x * 4 + 3] = '\xFF';
    }
  }
}

struct ZqmWithImage {
  std::filesystem::path zqm;
  std::filesystem::path image;
  Bytes before;
};

Bytes MappedWhole(const ZqmWithImage& files, const Conversion& conversion) {
  return test::MapWholeImage(files.image, files.before.substr(kPaletteAt, kPaletteBytes),
                             files.before.substr(kPixelsAt, files.before.size() - kPixelsAt - 4), conversion);
}

Bytes WrittenBackPixels(const ZqmWithImage& files, const Conversion& conversion) {
  test::WriteFileBytes(files.zqm, files.before);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(files.zqm, *table);
  WriteBackReplacements(files.zqm, *table, {{0, {files.image, conversion}}});
  const Bytes after = test::ReadFileBytes(files.zqm);
  EXPECT_EQ(after.substr(0, kPixelsAt), files.before.substr(0, kPixelsAt));  // the palette is kept
  EXPECT_EQ(after.size(), files.before.size());
  return after.substr(kPixelsAt, files.before.size() - kPixelsAt - 4);
}

TEST(ImageRows, ColoursKeptInTheTexturesPaletteAreMappedRowByRowAsTheWholeImageIs) {
  TempDir dir;
  struct Case {
    std::string title;
    std::uint32_t width, height;
    int channels;
    std::uint8_t bitDepth;  // of a PNG; 0 for a 24-bit BMP
    bool interlaced;
    std::vector<Conversion> conversions;
  };
  const Conversion plain{PaletteChoice::keep, false, -1};
  const Conversion dithered{PaletteChoice::keep, true, -1};
  const Conversion transparent{PaletteChoice::keep, true, 255};
  const Case cases[] = {
      {"RGBA, 8 bits", 37, 29, 4, 8, false, {plain, dithered, transparent}},
      {"RGB, 16 bits", 37, 29, 6, 16, false, {plain, dithered, transparent}},
      {"RGBA, interlaced", 37, 29, 4, 8, true, {plain, dithered, transparent}},
      {"24-bit BMP", 36, 29, 3, 0, false, {plain, dithered}},
      // More rows than the decoding thread may be ahead by.
      {"RGB, 1024 x 4200", 1024, 4200, 3, 8, false, {dithered}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ZqmWithImage files{dir / "t.zqm", dir / (c.bitDepth == 0 ? "in.bmp" : "in.png"), {}};
    files.before = test::ZqmBuilder()
                       .Texture(static_cast<std::int32_t>(c.width), static_cast<std::int32_t>(c.height))
                       .Build();
    std::vector<Bytes> rows = VariedRows(c.width, c.height, c.channels);
    if (c.bitDepth != 16) PaintTextureColours(rows, files.before, c.channels);
    if (c.bitDepth == 0) {
      Bytes pixels;
      for (const Bytes& row : rows) pixels += row;
      test::BitmapBuilder(static_cast<std::int32_t>(c.width), static_cast<std::int32_t>(c.height))
          .BitCount(24)
          .Rows(pixels)
          .WriteTo(files.image);
    } else {
      const std::uint8_t colourType = c.channels == 4 ? 6 : 2;
      test::WriteFileBytes(files.image, test::Png(PngImage{c.width, c.height, colourType, c.bitDepth, rows, {}, {},
                                                           c.interlaced}));
    }
    for (const Conversion& conversion : c.conversions) {
      SCOPED_TRACE(std::to_string(conversion.dither) + " " + std::to_string(conversion.transparentIndex));
      EXPECT_TRUE(WrittenBackPixels(files, conversion) == MappedWhole(files, conversion));
    }
  }
}

// Damaged once it was checked, the image is found out by the decoding on
// the second thread, and nothing is written.
TEST(ImageRows, AnImageThatNoLongerDecodesWritesNothing) {
  TempDir dir;
  constexpr std::uint32_t kWidth = 1024, kHeight = 4200;
  ZqmWithImage files{dir / "t.zqm", dir / "in.png", test::ZqmBuilder().Texture(kWidth, kHeight).Build()};
  static_assert(kWidth <= INT32_MAX && kHeight <= INT32_MAX);
  Bytes png = test::Png(PngImage{kWidth, kHeight, 2, 8, VariedRows(kWidth, kHeight, 3)});
  png[png.size() * 3 / 4] ^= 0x55;  // inside the compressed pixels, well after the first rows
  test::WriteFileBytes(files.image, png);
  test::WriteFileBytes(files.zqm, files.before);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(files.zqm, *table);
  const CFileException error = test::CatchFileException([&] {
    WriteBackReplacements(files.zqm, *table, {{0, {files.image, {PaletteChoice::keep, false, -1}}}});
  });
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  EXPECT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
}

// The check decodes a PNG row by row and drops each row: it refuses what
// decoding the PNG whole refuses, a cut one as ending early, a damaged one
// with the decoder's words. Staging, whose check is the decoding that
// makes the picture Save writes, refuses the same, into the texture's
// palette or a new one.
TEST(ImageRows, TheCheckRefusesWhatDecodingThePngWholeRefuses) {
  TempDir dir;
  constexpr std::uint32_t kWidth = 37, kHeight = 29;
  const PngImage rgb{kWidth, kHeight, 2, 8, VariedRows(kWidth, kHeight, 3)};
  const Bytes whole = test::Png(rgb);
  const std::size_t idatAt = whole.find("IDAT");
  const std::size_t iendAt = whole.find("IEND") - 4;  // its length field
  PngImage paletted{kWidth, kHeight, 3, 8, VariedRows(kWidth, kHeight, 1), Bytes(3 * 256, '\x40')};
  PngImage interlaced = rgb;
  interlaced.interlaced = true;
  PngImage badFilter = rgb;
  badFilter.filter = 5;
  PngImage rowShort = rgb;
  rowShort.rows.pop_back();
  // The pixels in two IDAT chunks, the first one's CRC wrong: the decoder
  // reads no further than the end of the compressed pixels, which is the
  // end of the last chunk's body, and never reads that chunk's CRC.
  const std::size_t bodyAt = idatAt + 4;
  const Bytes body = whole.substr(bodyAt, iendAt - 4 - bodyAt);
  Bytes badCrc = whole.substr(0, idatAt - 4) + test::PngChunk("IDAT", body.substr(0, 50)) +
                 test::PngChunk("IDAT", body.substr(50)) + whole.substr(iendAt);
  badCrc[idatAt - 4 + 12 + 50 - 1] ^= 0x01;
  Bytes badPixels = whole;
  badPixels[iendAt - 20] ^= 0x10;  // near the end of the compressed pixels: a late row, or the checksum
  struct Case {
    std::string title;
    Bytes png;
    BitmapFit fit;
  };
  const Case cases[] = {
      {"whole", whole, BitmapFit::fits},
      {"interlaced", test::Png(interlaced), BitmapFit::fits},
      {"paletted", test::Png(paletted), BitmapFit::fits},
      {"a filter no decoder knows", test::Png(badFilter), BitmapFit::damaged},
      {"a row short", test::Png(rowShort), BitmapFit::damaged},
      {"the pixels' CRC wrong", badCrc, BitmapFit::damaged},
      {"a compressed byte changed", badPixels, BitmapFit::damaged},
      {"cut inside the pixels", whole.substr(0, idatAt + 100), BitmapFit::endsEarly},
      {"without its end chunk", whole.substr(0, iendAt), BitmapFit::fits},
  };
  const TextureEntry entry{"t", static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight), 0};
  const std::filesystem::path zqm = dir / "t.zqm";
  test::ZqmBuilder({{static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight)}}).WriteTo(zqm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::WriteFileBytes(dir / "in.png", c.png);
    CFile image(dir / "in.png", CFile::modeRead);
    const ImageCheck check = CheckReplacementImage(image, entry, {PaletteChoice::keep, false, -1});
    EXPECT_EQ(check.fit, c.fit);
    ImageCheck whole;
    try {
      DecodeImage(image, ReadImageFacts(image));
    } catch (const ImageCutShort&) {
      whole.fit = BitmapFit::endsEarly;
    } catch (const ImageDamaged& damage) {
      whole.fit = BitmapFit::damaged;
      whole.damage = damage.what();
    }
    EXPECT_EQ(check.fit, whole.fit);
    EXPECT_EQ(check.damage, whole.damage);
    image.Close();

    for (const PaletteChoice palette : {PaletteChoice::keep, PaletteChoice::makeNew}) {
      TextureSession session;
      session.Open(zqm);
      const ImageCheck staged = session.Stage(0, dir / "in.png", {palette, false, -1});
      EXPECT_EQ(staged.fit, check.fit);
      EXPECT_EQ(staged.damage, check.damage);
    }
  }
}

}  // namespace
}  // namespace skinloft
