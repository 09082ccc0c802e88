/*
 * Paints four palette pictures from formulas and a small glyph table, then writes them out as one
 * ZQM file. Each painter fills the palette and pixel indices of a SampleTexture, AsRecord flattens
 * that into the builder's byte strings, and WriteSampleZqm collects the records before it streams
 * them to disk.
 */
#include "SampleZqm.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ZqmBuilder.h"
#include "file/File.h"
#include "texture/PreviewRaster.h"

namespace skinloft {
namespace {

// Palette and pixels start zeroed, so entries a painter leaves alone are black. At checks no
// bounds; callers keep x and y inside the picture.
struct SampleTexture {
  std::string name;
  std::int32_t width;
  std::int32_t height;
  std::array<Rgb, 256> palette{};
  std::vector<std::uint8_t> pixels;  // width * height, top row first

  SampleTexture(std::string textureName, std::int32_t w, std::int32_t h)
      : name(std::move(textureName)), width(w), height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Step 0 gives from and step == steps gives to exactly. The arithmetic is signed, so falling
// ranges work: Blend(96, 90, 128, 255) is 96 - 768 / 255 = 93. steps must not be 0.
std::uint8_t Blend(int from, int to, int step, int steps) {
  return static_cast<std::uint8_t>(from + (to - from) * step / steps);
}

SampleTexture SkyGradient() {
  SampleTexture texture("sky_gradient", 64, 48);
  for (int c = 0; c < 256; ++c) {
    // deep blue at the top to a warm horizon at the bottom
    texture.palette[c] = {Blend(16, 255, c, 255), Blend(24, 170, c, 255), Blend(96, 90, c, 255)};
  }
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x) {
      // Dividing by height - 1 makes the last row reach entry 255; row 1 gets 255 / 47 = 5.
      texture.At(x, y) = static_cast<std::uint8_t>(y * 255 / (texture.height - 1));
    }
  }
  return texture;
}

SampleTexture Checkerboard() {
  SampleTexture texture("checker_37x29", 37, 29);  // an odd width on purpose
  texture.palette[0] = {128, 24, 32};
  texture.palette[1] = {240, 228, 200};
  texture.palette[2] = {20, 20, 20};
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x) {
      const bool border = x == 0 || y == 0 || x == texture.width - 1 || y == texture.height - 1;
      // Squares are 4 pixels wide: at x = 5, y = 2 the sum is 1 + 0, so entry 1. Entry 2 is kept
      // for the border.
      texture.At(x, y) = border ? 2 : static_cast<std::uint8_t>((x / 4 + y / 4) % 2);
    }
  }
  return texture;
}

// 5 x 7 glyphs of the program's name, one string per row.
constexpr std::array<std::array<std::string_view, 7>, 8> kLogoGlyphs = {{
    {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."},  // S
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
}};

SampleTexture Logo() {
  constexpr int kScale = 2;
  constexpr int kMargin = 4;
  // Five glyph columns and an empty one, doubled: 12 pixels per letter, so the picture is 8 + 96 =
  // 104 wide and 8 + 14 = 22 high.
  constexpr int kAdvance = 6 * kScale;
  constexpr std::uint8_t kInk = 255;
  constexpr std::uint8_t kShadow = 254;
  SampleTexture texture("skinloft_logo", 2 * kMargin + 8 * kAdvance, 2 * kMargin + 7 * kScale);
  // The background uses entries 0 to 127 only, which keeps it clear of the shadow and ink entries.
  for (int c = 0; c < 128; ++c) texture.palette[c] = {Blend(40, 0, c, 127), Blend(90, 150, c, 127), 160};
  texture.palette[kShadow] = {10, 10, 30};
  texture.palette[kInk] = {255, 255, 255};
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x) {
      texture.At(x, y) = static_cast<std::uint8_t>(x * 127 / (texture.width - 1));
    }
  }
  for (std::size_t letter = 0; letter < kLogoGlyphs.size(); ++letter) {
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (kLogoGlyphs[letter][row][column] != '#') continue;
        const int left = kMargin + static_cast<int>(letter) * kAdvance + column * kScale;
        const int top = kMargin + row * kScale;
        for (int dy = 0; dy < kScale; ++dy) {
          for (int dx = 0; dx < kScale; ++dx) {
            texture.At(left + dx, top + dy) = kInk;
            // The shadow falls one pixel right and down but never covers ink, while ink overwrites
            // shadow, so the drawing order of the cells does not matter. The margin keeps the
            // extra pixel inside the picture.
            if (texture.At(left + dx + 1, top + dy + 1) != kInk) texture.At(left + dx + 1, top + dy + 1) = kShadow;
          }
        }
      }
    }
  }
  return texture;
}

SampleTexture Plasma() {
  SampleTexture texture("plasma", 128, 128);
  constexpr double kTau = 6.283185307179586;
  for (int c = 0; c < 256; ++c) {
    // Dividing by 256, not 255, makes the palette a closed circle: entry 255 is one step before
    // entry 0.
    const double t = kTau * c / 256.0;
    texture.palette[c] = {static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(t)),
                          static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(t + kTau / 3)),
                          static_cast<std::uint8_t>(127.5 + 127.5 * std::sin(t + 2 * kTau / 3))};
  }
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x) {
      const double v = std::sin(x / 9.0) + std::sin(y / 13.0) + std::sin((x + y) / 17.0) +
                       std::sin(std::hypot(x - 64.0, y - 64.0) / 8.0);
      // Four sines sum to between -4 and 4, which maps to 0 to 256; a sum of 0 gives 128. The mask
      // turns 256 into 0, a neighbouring colour on the circular palette.
      texture.At(x, y) = static_cast<std::uint8_t>(static_cast<int>((v + 4.0) * 32.0) & 0xFF);
    }
  }
  return texture;
}

test::ZqmTexture AsRecord(const SampleTexture& texture) {
  test::Bytes palette;
  for (const Rgb& colour : texture.palette) {
    // Entries go out as red, green, blue in turn, 768 bytes in all.
    palette += {static_cast<char>(colour.red), static_cast<char>(colour.green), static_cast<char>(colour.blue)};
  }
  return test::ZqmTexture(texture.width, texture.height, test::Bytes(texture.pixels.begin(), texture.pixels.end()),
                          texture.name, palette);
}

}  // namespace

void WriteSampleZqm(const std::filesystem::path& path) {
  test::ZqmBuilder sample;
  for (const SampleTexture& texture : {SkyGradient(), Checkerboard(), Logo(), Plasma()}) sample.Texture(AsRecord(texture));
  // Zero bytes wherever the format interprets none, the header but its name.
  sample.Header("Skinloft sample").Filler(0, 0);

  // Opened only once all textures are painted and added, so a failure up to there leaves an
  // existing file untouched.
  CFile file(path, CFile::modeCreate | CFile::modeWrite);
  sample.Stream([&file](std::string_view bytes) { file.Write(bytes.data(), bytes.size()); });
  file.Close();
}

}  // namespace skinloft
