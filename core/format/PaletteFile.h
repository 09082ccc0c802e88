// Palette files: a texture's 256 colours as image editors keep palettes
// apart from images, and the colour table of an indexed image read as one.
//
// GIMP palette (.gpl), text; written with LF line ends:
//
//   GIMP Palette
//   Name: NAME             the texture's name, on one line
//   Columns: 16
//   #
//     R   G   B<TAB>Index N   256 lines, entry N = 0 to 255 in index order
//
// JASC palette (.pal, Paint Shop Pro, Aseprite), text; written with CRLF:
//
//   JASC-PAL
//   0100                   the version
//   256                    the count of colours
//   R G B                  count lines, in index order
//
// Adobe colour table (.act, Photoshop), binary; written as 768 bytes:
//
//   offset  size  field
//   0       768   256 entries: red, green, blue
//   768     2     count of entries used, big-endian   (772-byte form only)
//   770     2     transparent index, big-endian       (772-byte form only)
//
// Components are 0 to 255 everywhere. Reading takes the format from the
// file's content: the text formats by their first line, an indexed BMP or
// PNG by its signature, an Adobe colour table by its length alone, 768 or
// 772 bytes (a file of that length named .act is one, whatever its first
// bytes). Lines may end in LF, CRLF or CR. A GIMP palette's lines are
// "Name:" and "Columns:" lines, comments (#) and empty lines, which are
// skipped, and colours: three numbers, then a name, which is skipped. A
// JASC palette's colours may have a fourth number, an opacity (Aseprite
// writes one), which is read and dropped, as is the table's transparent
// index: a texture's palette has no opacity. What follows a JASC palette's
// last colour is not read, as its count says where the colours end.
// A palette of fewer than 256 colours leaves the rest black, as the
// colour-table rule of bitmaps does.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "format/TextureDirectory.h"

namespace skinloft {

class CFile;

// A texture's palette as red, green, blue, entry 0 first.
using PaletteColours = std::array<unsigned char, kPaletteBytes>;

enum class PaletteFormat { gimp, jasc, act };

// The format a palette file's name asks for: .gpl, .pal or .act in any
// case; none for any other name.
std::optional<PaletteFormat> PaletteFormatNamedBy(const std::filesystem::path& target);

// Writes all 256 entries of palette to target (open for writing and empty)
// in the format, as laid out above. name is the GIMP palette's name, as
// UTF-8; a control character in it becomes '_', so that it stays on its line.
void WritePaletteFile(CFile& target, PaletteFormat format, const PaletteColours& palette, std::string_view name);

enum class PaletteFault {
  none,
  notRecognised,   // none of the three formats, nor an image of a kind the program reads
  noColours,       // the file holds no colours (a count of 0 included)
  tooManyColours,  // more than 256 colours, or a count above 256
  badColour,       // line: not three numbers from 0 to 255 (four in a JASC palette)
  badJascHeader,   // line: a JASC palette's version or count is not what that line holds
  cutShort,        // a JASC palette ends after colours of the count it gives
  lineTooLong,     // line: longer than kMaxPaletteLineBytes
  imageOfColours,  // an image whose pixels are colours: it has no palette
  imageUnreadable, // an indexed image that cannot be decoded, or one too large to be
};

// What reading a palette file found: its colours, or why it is refused.
struct PaletteReading {
  PaletteFault fault = PaletteFault::none;
  std::int64_t line = 0;  // badColour, badJascHeader, lineTooLong: the line, counted from 1
  int colours = 0;  // none: how many the file gave; cutShort: how many it held
  int count = 0;    // cutShort: how many it said it holds
  PaletteColours palette{};  // none: the colours, the entries the file lacks black
};

// Longer than any line the editors write; bounds what a line of junk makes
// the reader hold.
inline constexpr std::size_t kMaxPaletteLineBytes = 4096;

// Reads the palette file open in source (its position does not matter), as
// laid out above. Raises CFileException when it cannot be read, and
// std::bad_alloc.
PaletteReading ReadPaletteFile(CFile& source);

// The text that tells the user why the palette file at path was refused.
std::string PaletteFaultText(const PaletteReading& reading, const std::filesystem::path& path);

}  // namespace skinloft
