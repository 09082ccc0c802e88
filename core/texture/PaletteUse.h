// A texture's 256 colours and how many of its pixels use each, for the
// palette window.
#pragma once

#include <array>
#include <cstdint>

#include "texture/PreviewRaster.h"

namespace skinloft {

class CFile;

struct PaletteUse {
  Palette colours{};
  // Of each index; the texture's whole width x height, so they add up to a
  // number below 2^62.
  std::array<std::uint64_t, 256> pixels{};
  bool Uses(std::uint8_t index) const { return pixels[index] > 0; }
};

// The palette at dataOffset and the indices of the width x height pixels
// after it, as ReadPreviewRaster reads them: a pixel whose byte lies past
// the end of the file counts for the index IndexPastTheEnd gives. Only the
// pixels the file holds are read, in blocks; those past its end are
// counted, not read, however many the sizes claim. A width or height of
// zero or less counts no pixel.
PaletteUse ReadPaletteUse(CFile& file, std::int32_t width, std::int32_t height, std::uint64_t dataOffset);

}  // namespace skinloft
