// An image staged to replace a texture, and how its colours are brought into
// the texture's 256 when its pixels are colours, not palette indices.
#pragma once

#include <filesystem>
#include <map>

namespace skinloft {

enum class PaletteChoice {
  none,     // not chosen: such an image is refused
  keep,     // each pixel becomes the nearest entry of the texture's palette
  makeNew,  // a new palette of at most 256 colours is made for the image
};

struct Conversion {
  PaletteChoice palette = PaletteChoice::none;
  bool dither = false;  // Floyd-Steinberg error diffusion
  // 0 to 255: pixels under 50% opacity take this index and no other pixel
  // does; -1: opacity is ignored.
  int transparentIndex = -1;
  friend bool operator==(const Conversion&, const Conversion&) = default;
};

struct Replacement {
  std::filesystem::path image;
  Conversion conversion;  // for an image that is not indexed
};

// Replacements for the rows of a texture table, by row.
using Replacements = std::map<int, Replacement>;

}  // namespace skinloft
