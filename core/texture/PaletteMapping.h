// Bringing an image of colours into a texture's 256 palette entries: into
// the texture's own palette, or into a new one made for the image.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "format/TextureDirectory.h"
#include "texture/Replacement.h"

namespace skinloft {

using Palette = std::array<unsigned char, kPaletteBytes>;  // red, green, blue per entry

// A pixel of red, green, blue and alpha that the conversion maps to its
// transparent index.
inline bool IsTransparentPixel(const unsigned char* rgba, const Conversion& conversion) {
  return conversion.transparentIndex >= 0 && rgba[3] < 128;
}

// Writes for each of the width x height pixels of rgba (red, green, blue,
// alpha) the index of the nearest entry of palette, nearest by distance in
// the perceptual Oklab space, the lowest index among equals; with dither,
// the error of each pixel is spread over its neighbours (Floyd-Steinberg).
// A pixel whose colour is that of the texture's index at its place
// (current, when given) keeps that index, even where the palette holds the
// colour more than once, and takes no error from its neighbours and passes
// none on: only the pixels that were painted change, dithered or not. A
// pixel of another colour in the palette gets its lowest index. An image of
// such pixels comes back exactly, dithered or not.
// current may be indices itself.
void MapToPalette(const unsigned char* rgba, std::int32_t width, std::int32_t height, const Palette& palette,
                  const Conversion& conversion, const unsigned char* current, unsigned char* indices);

// MapToPalette a row at a time, for rows given one after another, top
// first: the nearest entries it finds are kept for the rows after, and with
// dither the error of a row is spread over the next.
class PaletteRowMapper {
 public:
  PaletteRowMapper(const Palette& palette, const Conversion& conversion, std::int32_t width);
  ~PaletteRowMapper();
  PaletteRowMapper(const PaletteRowMapper&) = delete;
  PaletteRowMapper& operator=(const PaletteRowMapper&) = delete;

  // Maps width pixels of rgba into indices; current (or none) is the row's
  // indices in the texture, and may be indices itself.
  void MapRow(const unsigned char* rgba, const unsigned char* current, unsigned char* indices);

 private:
  class NearestEntry;
  class DiffusionRows;

  Palette m_palette;
  Conversion m_conversion;
  std::int32_t m_width;
  std::unique_ptr<NearestEntry> m_nearest;
  std::unique_ptr<DiffusionRows> m_error;
};

// Makes a new palette for the image and writes it into palette (which comes
// in as the texture's): an image of at most 256 colours (255 with a
// transparent index) keeps them exactly, in the order they first occur;
// others are quantized by libimagequant. Entries left over are black; the
// transparent index keeps the texture's colour. Throws std::bad_alloc.
void MakeNewPalette(const unsigned char* rgba, std::int32_t width, std::int32_t height,
                    const Conversion& conversion, Palette& palette, unsigned char* indices);

}  // namespace skinloft
