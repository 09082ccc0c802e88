// Writes a ZQM file of COUNT textures of SIDE x SIDE pixels (one by
// default) with a patterned palette and pixels, for the whole-program
// timings (compare*.sh).
// Usage: make-zqm OUT.zqm SIDE [COUNT]
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ZqmBuilder.h"

namespace {

using skinloft::test::Bytes;
using skinloft::test::ZqmTexture;

// Palette byte i of texture k: 7i + k, mod 256.
Bytes Palette(int k) {
  Bytes palette(768, '\0');
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<char>((7 * i + static_cast<std::size_t>(k)) & 0xFF);
  return palette;
}

// A lone texture is "big"; of several, each is named by its row.
std::string Name(int k, int count) {
  if (count == 1) return "big";
  char name[16];
  std::snprintf(name, sizeof name, "tex%03d", k);
  return name;
}

int Usage() {
  std::fputs("Usage: make-zqm OUT.zqm SIDE [COUNT]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Usage();
  try {
    const int side = std::stoi(argv[2]);
    const int count = argc == 4 ? std::stoi(argv[3]) : 1;
    if (side <= 0 || count < 1 || count > 255) return Usage();
    std::vector<ZqmTexture> textures;
    for (int k = 0; k < count; ++k) {
      ZqmTexture texture(side, side, {}, Name(k, count), Palette(k));
      texture.pixelAt = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x + y); };
      textures.push_back(std::move(texture));
    }
    skinloft::test::ZqmBuilder(std::move(textures)).Header("").Filler(0, 0).WriteTo(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-zqm: %s\n", error.what());
    return 1;
  }
  return 0;
}
