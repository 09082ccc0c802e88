#include "BenchFiles.h"

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "Files.h"
#include "ZqmBuilder.h"

namespace skinloft::bench {
namespace {

// The pixels of FullZqm's texture: every index, in a pattern no run of
// equal bytes hides.
std::uint8_t FullPixel(std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x ^ y); }

// FullZqm's palette, the builder's default for the first texture, as a
// colour table: blue, green, red, 0.
test::Bytes FullColourTable() {
  test::ByteBuilder table;
  for (int c = 0; c < 256; ++c) {
    const Rgb colour = test::PaletteColour(0, c);
    table.U8(colour.blue).U8(colour.green).U8(colour.red).U8(0);
  }
  return table.bytes();
}

}  // namespace

const std::filesystem::path& BenchFolder() {
  static const test::TempDir folder("skinloft-bench");
  return folder.path();
}

std::filesystem::path SparseZqm(int count, int side) {
  const auto path = BenchFolder() / ("sparse-" + std::to_string(count) + "x" + std::to_string(side) + ".zqm");
  if (std::filesystem::exists(path)) return path;
  std::vector<test::ZqmTexture> textures;
  for (int k = 0; k < count; ++k) {
    test::ZqmTexture texture(side, side, {}, "texture" + std::to_string(k));
    texture.unwritten = true;
    textures.push_back(std::move(texture));
  }
  test::ZqmBuilder(std::move(textures)).Header("").Filler(0, 0).WriteTo(path);
  return path;
}

std::filesystem::path FullZqm(int side) {
  const auto path = BenchFolder() / ("full-" + std::to_string(side) + ".zqm");
  if (std::filesystem::exists(path)) return path;
  test::ZqmTexture texture(side, side, {}, "texture0");
  texture.pixelAt = FullPixel;
  test::ZqmBuilder({texture}).WriteTo(path);
  return path;
}

std::filesystem::path BitmapFor(int side, bool topDown) {
  const auto path = BenchFolder() / ("texture-" + std::to_string(side) + (topDown ? "-td" : "-bu") + ".bmp");
  if (std::filesystem::exists(path)) return path;
  test::BitmapBuilder bitmap(side, side);
  bitmap.ColourTable(FullColourTable()).Pixels(FullPixel);
  // Marked bottom-up, as most editors store their rows: the write-back then
  // takes the rows from the end of the pixel data first.
  if (!topDown) bitmap.BottomUp();
  bitmap.WriteTo(path);
  return path;
}

}  // namespace skinloft::bench
