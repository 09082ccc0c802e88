// What the session's palette commands give back for the front ends to
// show: a palette's export, and a palette staged for one row or for all.
#pragma once

#include <string>
#include <vector>

#include "format/PaletteFile.h"
#include "texture/ReplacementCheck.h"

namespace skinloft {

enum class PaletteExportRefusal {
  none,
  formatUnknown,   // the target's name ends in none of .gpl, .pal, .act
  targetIsSource,  // the target is the open ZQM file
  targetIsStaged,  // the target is an image staged for a row: its edit would be lost
  dataPastEnd,     // the texture lies past the end of the ZQM file: its palette is not there
};

// What staging a palette for a row did: staged the texture's own pixels
// with it; nothing, as it is the texture's palette already (a staging the
// row had ends); or nothing, as the palette could not be taken (from a
// file: fault says why) or the row takes none (fit says why:
// zqmReadOnly, texturePastEnd). text says why to the user.
struct PaletteStaging {
  enum Kind { staged, unchanged, refused };
  Kind kind = staged;
  PaletteFault fault = PaletteFault::none;
  BitmapFit fit = BitmapFit::fits;
  std::string text;
};

// A palette staged for every row: the rows staged, those whose palette it
// is already, and those refused, with why; or, when the palette itself was
// refused (or the file opened read-only), that refusal, before any row.
struct BatchPaletteStaging {
  struct Refused {
    int row = -1;
    std::string text;
  };
  PaletteStaging refusal;  // kind refused when no row was tried
  std::vector<int> staged;
  std::vector<int> unchanged;
  std::vector<Refused> refused;
};

}  // namespace skinloft
