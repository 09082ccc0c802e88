// How many pixels of a texture use each palette entry, against counts
// worked out by hand, in a file that holds the whole texture and in files
// that end early.
#include <gtest/gtest.h>

#include <map>

#include "Files.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "format/TextureDirectory.h"
#include "texture/PaletteUse.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;
using test::Zqm;

PaletteUse Use(const Bytes& zqm, std::int32_t width, std::int32_t height) {
  TempDir dir;
  test::WriteFileBytes(dir / "u.zqm", zqm);
  CFile file(dir / "u.zqm", CFile::modeRead);
  return ReadPaletteUse(file, width, height, 64);
}

// The entries used, with their counts.
std::map<int, std::uint64_t> Counts(const PaletteUse& use) {
  std::map<int, std::uint64_t> counts;
  for (int c = 0; c < 256; ++c) {
    if (use.Uses(static_cast<std::uint8_t>(c))) counts[c] = use.pixels[static_cast<std::size_t>(c)];
  }
  return counts;
}

TEST(PaletteUse, CountsThePixelsOfEachIndexAndGivesEveryColour) {
  const PaletteUse use = Use(Zqm({{4, 3, Bytes("\5\5\7\0\5\xFF\7\5\0\0\5\5", 12)}}), 4, 3);
  EXPECT_EQ(Counts(use), (std::map<int, std::uint64_t>{{0, 3}, {5, 6}, {7, 2}, {255, 1}}));
  for (int c = 0; c < 256; ++c) EXPECT_EQ(use.colours[static_cast<std::size_t>(c)], test::PaletteColour(0, c)) << c;

  // A texture larger than a block: every index once per 256 pixels.
  const PaletteUse large = Use(Zqm({{1000, 300}}), 1000, 300);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(large.pixels[static_cast<std::size_t>(c)], c < 300000 % 256 ? 300000 / 256 + 1 : 300000 / 256) << c;
  }
}

// The preview's rules: pixels past the end take the last index byte the
// file holds, or entry 0 when it holds none; a palette cut short has its
// missing bytes 0. Sizes far beyond the file are counted, not read.
TEST(PaletteUse, PixelsPastTheEndOfTheFileTakeTheLastIndexItHolds) {
  const Bytes full = Zqm({{4, 4, "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"}});
  const struct {
    const char* title;
    std::size_t length;
    std::int32_t width, height;
    std::map<int, std::uint64_t> counts;
  } cases[] = {
      {"cut after pixel 5", 64 + 768 + 6, 4, 4,
       {{0x10, 1}, {0x11, 1}, {0x12, 1}, {0x13, 1}, {0x14, 1}, {0x15, 11}}},
      {"cut before the pixels", 64 + 768, 4, 4, {{0, 16}}},
      {"cut inside the palette", 64 + 5, 4, 4, {{0, 16}}},
      {"sizes far larger than the file", full.size(), INT32_MAX, INT32_MAX,
       {{0x10, 1}, {0x11, 1}, {0x12, 1}, {0x13, 1}, {0x14, 1}, {0x15, 1}, {0x16, 1}, {0x17, 1},
        {0x18, 1}, {0x19, 1}, {0x1A, 1}, {0x1B, 1}, {0x1C, 1}, {0x1D, 1}, {0x1E, 1}, {0x1F, 1},
        {test::ZqmBuilder::kFiller, std::uint64_t{INT32_MAX} * INT32_MAX - 16}}},
      {"no pixels", full.size(), 0, 4, {}},
      {"negative sizes", full.size(), -4, -4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(Counts(Use(full.substr(0, c.length), c.width, c.height)), c.counts);
  }
  const PaletteUse cutPalette = Use(full.substr(0, 64 + 5), 4, 4);
  EXPECT_EQ(cutPalette.colours[0], (Rgb{0, 255, 0x5A}));
  EXPECT_EQ(cutPalette.colours[1], (Rgb{1, 255 - 1, 0}));
  EXPECT_EQ(cutPalette.colours[2], Rgb{});
}

}  // namespace
}  // namespace skinloft
