// Palette files as their own programs read them, and the reader against
// files made by hand: every format, short files, junk, too many colours,
// each kind of line end.
#include <gtest/gtest.h>

#include <sstream>

#include "BitmapBuilder.h"
#include "Files.h"
#include "PngBuilder.h"
#include "Processes.h"
#include "file/File.h"
#include "format/PaletteFile.h"

namespace skinloft {
namespace {

using test::Bytes;

// A palette whose entries and components all differ.
PaletteColours TestPalette() {
  // Red climbs with c, green falls, and blue steps by 7. Because 7 is odd, c * 7 + 3 runs through
  // all 256 values without a repeat: entry 0 is 0, 255, 3 and entry 40 is 40, 215, 27, since 283
  // wraps to 27. No entry has two equal components, so swapped channels or a table shifted by one
  // entry cannot pass as a match.
  PaletteColours palette{};
  for (std::size_t c = 0; c < 256; ++c) {
    palette[3 * c] = static_cast<unsigned char>(c);
    palette[3 * c + 1] = static_cast<unsigned char>(255 - c);
    palette[3 * c + 2] = static_cast<unsigned char>((c * 7 + 3) % 256);
  }
  return palette;
}

// Turns the unsigned components into the chars of a byte string, so that a palette can be compared
// with a file's contents, length included.
Bytes AsBytes(const PaletteColours& palette) { return {palette.begin(), palette.end()}; }

// Writes TestPalette in the given format and returns its path. The file is closed before the path
// goes back, so the caller, or another program, opens a finished file. A folder within name has to
// exist already.
std::filesystem::path Written(const test::TempDir& dir, const std::string& name, PaletteFormat format,
                              std::string_view paletteName = "probe") {
  CFile file(dir / name, CFile::modeCreate | CFile::modeWrite);
  WritePaletteFile(file, format, TestPalette(), paletteName);
  file.Close();
  return dir / name;
}

// ReadPaletteFile gets nothing but the open file, so a case in which the file's name matters has
// to store its bytes under that name first.
PaletteReading Read(const std::filesystem::path& path) {
  CFile file(path, CFile::modeRead);
  return ReadPaletteFile(file);
}

// GIMP itself, in batch mode with a settings folder of the test's own,
// loads the written palette from its palettes folder and prints what it
// holds: its count of colours, then red, green and blue of each entry.
TEST(PaletteFiles, GimpReadsTheGimpPalette) {
  if (!std::filesystem::exists("/usr/bin/gimp")) GTEST_SKIP() << "GIMP is not installed";
  // The palettes folder must be there before Written opens probe.gpl inside it.
  test::TempDir settings;
  for (const char* folder : {"palettes", "gradients", "brushes", "patterns"}) {
    std::filesystem::create_directories(settings / folder);
  }
  // The name written into the palette is the one the script below asks GIMP for; the two must stay
  // equal or the lookup finds nothing.
  Written(settings, "palettes/probe.gpl", PaletteFormat::gimp, "probe");
  const std::string out = (settings / "read.txt").string();
  // The procedures return lists, hence the car around their results. The output file is opened
  // before the palette is looked up, so a failed lookup can leave an empty file. The path is
  // pasted into a Scheme string literal and must therefore hold no quote or backslash.
  const std::string script =
      "(let* ((name \"probe\") (port (open-output-file \"" + out + "\")) (n (car (gimp-palette-get-info name))))"
      " (write n port) (newline port)"
      " (let loop ((i 0)) (if (< i n) (let ((c (car (gimp-palette-entry-get-color name i))))"
      "  (write (car c) port) (display \" \" port) (write (cadr c) port) (display \" \" port)"
      "  (write (caddr c) port) (newline port) (loop (+ i 1)))))"
      " (close-output-port port))";
  const std::string folder = settings.path().string();
  // The second batch command ends GIMP, which would otherwise keep running after the script and
  // leave the test waiting.
  const auto gimp = test::RunProgram("/usr/bin/env", {"GIMP2_DIRECTORY=" + folder, "/usr/bin/gimp", "-i", "-f", "-b",
                                                      script, "-b", "(gimp-quit 0)"});
  ASSERT_EQ(gimp.exitCode, 0) << gimp.err;
  // The exit code is the one given to gimp-quit, so it does not show that the script worked; the
  // file it should have written is looked for separately.
  ASSERT_TRUE(std::filesystem::exists(out)) << gimp.err;

  std::istringstream read(test::ReadFileBytes(out));
  // Stays 0 if the script left the file empty, which the comparison with 256 then reports.
  int count = 0;
  read >> count;
  EXPECT_EQ(count, 256) << gimp.err;
  Bytes entries;
  // Ends at the first triple that cannot be read in full. Casting to char gives a value such as
  // 200 the same byte that AsBytes gives it.
  for (int red, green, blue; read >> red >> green >> blue;) {
    entries += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
  }
  EXPECT_TRUE(entries == AsBytes(TestPalette()));
}

// A JASC palette as Paint Shop Pro and Aseprite read it: the header
// "JASC-PAL", the version "0100", the count, then one "R G B" line per
// colour, every line ended by CR LF.
TEST(PaletteFiles, TheJascPaletteIsWhatItsLayoutSays) {
  test::TempDir dir;
  const Bytes file = test::ReadFileBytes(Written(dir, "p.pal", PaletteFormat::jasc));
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits at CR LF pairs alone. After the loop start is just past the last pair, so it equals the
  // file's size only when nothing follows that pair. A lone CR or LF stays inside its line and
  // fails the checks below.
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(file.substr(start, end - start));
  }
  EXPECT_EQ(start, file.size()) << "the file ends with its last line's CR LF";
  ASSERT_EQ(lines.size(), 3u + 256u);
  EXPECT_EQ(lines[0], "JASC-PAL");
  EXPECT_EQ(lines[1], "0100");
  EXPECT_EQ(lines[2], "256");
  Bytes entries;
  for (std::size_t k = 3; k < lines.size(); ++k) {
    // Rules out tabs, signs and stray line ends, which the stream extraction below would partly
    // accept.
    EXPECT_EQ(lines[k].find_first_not_of("0123456789 "), std::string::npos) << lines[k];
    std::istringstream line(lines[k]);
    int red = -1, green = -1, blue = -1;
    line >> red >> green >> blue;
    // After the third number the line must be used up, apart from white space: "1 2 3" passes,
    // while "1 2 3 4" stops at the 4 and fails.
    EXPECT_TRUE(line.eof() || (line >> std::ws).eof()) << lines[k];
    entries += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
  }
  EXPECT_TRUE(entries == AsBytes(TestPalette()));
}

// An Adobe colour table as Photoshop reads it: 256 red, green, blue
// triplets and nothing else.
TEST(PaletteFiles, TheColourTableIsTheTripletsAlone) {
  test::TempDir dir;
  // Comparing the whole contents also fixes the length at 768 bytes: a file with a trailing colour
  // count would fail.
  EXPECT_TRUE(test::ReadFileBytes(Written(dir, "p.act", PaletteFormat::act)) == AsBytes(TestPalette()));
}

TEST(PaletteFiles, EachFormatReadsBackAsWritten) {
  test::TempDir dir;
  // The mixed-case extensions check that the format is found whatever the case of the letters.
  for (const auto& [name, format] : {std::pair{"p.GPL", PaletteFormat::gimp}, std::pair{"p.Pal", PaletteFormat::jasc},
                                     std::pair{"p.act", PaletteFormat::act}}) {
    EXPECT_EQ(PaletteFormatNamedBy(name), format) << name;
    // The line feed in the palette name would split the GIMP header's Name line in two, and 0x7F
    // is a control character. Both have to come out as underscores, as the check after the loop
    // shows.
    const PaletteReading reading = Read(Written(dir, name, format, "a\nname\x7F"));
    EXPECT_EQ(reading.fault, PaletteFault::none) << name;
    EXPECT_EQ(reading.colours, 256) << name;
    EXPECT_TRUE(reading.palette == TestPalette()) << name;
  }
  // 27 bytes are the first two lines: 13 for the signature line and 14 for the name line, line
  // feeds included.
  EXPECT_EQ(test::ReadFileBytes(dir / "p.GPL").substr(0, 27), "GIMP Palette\nName: a_name_\n");
  EXPECT_EQ(PaletteFormatNamedBy("p.txt"), std::nullopt);
  // Without a dot, gpl is a file name and not an extension.
  EXPECT_EQ(PaletteFormatNamedBy("gpl"), std::nullopt);
}

// The first entries given; the rest of the palette black.
PaletteColours Entries(const Bytes& first) {
  // The copy does not check its length, so first may hold at most 768 bytes. It need not end on a
  // whole entry: "BM" gives entry 0 red 66, green 77 and blue 0.
  PaletteColours palette{};
  std::copy(first.begin(), first.end(), palette.begin());
  return palette;
}

// length bytes: start, then zeros.
Bytes StartingWith(std::string_view start, std::size_t length) {
  Bytes bytes(start);
  bytes.resize(length, '\0');
  return bytes;
}

Bytes GimpColours(int count) {
  Bytes text = "GIMP Palette\n";
  for (int k = 0; k < count; ++k) text += std::to_string(k % 256) + " 0 0\n";
  return text;
}

// The palette GimpColours gives: entry k red k.
Bytes RedRamp() {
  Bytes palette;
  for (int k = 0; k < 256; ++k) palette += {static_cast<char>(k), '\0', '\0'};
  return palette;
}

Bytes Act772(std::uint16_t count) {
  // The count is stored high byte first: 300 becomes 0x01 0x2C. With the two closing bytes the
  // length is 768 + 4 = 772, whatever count is claimed.
  return Bytes(768, '\x11') + static_cast<char>(count >> 8) + static_cast<char>(count & 0xFF) + "\xFF\xFF";
}

Bytes PalettedPng(std::uint8_t colourType, std::optional<Bytes> plte) {
  // Colour type 3 stores one palette index per pixel, the RGB type three samples. The pixel bytes
  // are all 1, an index that a PLTE of two entries still covers.
  const std::size_t channels = colourType == 3 ? 1 : 3;
  return test::Png({2, 1, colourType, 8, {Bytes(2 * channels, '\x01')}, std::move(plte)});
}

struct ReaderCase {
  std::string what;
  std::string name;  // the file's name: an Adobe colour table's length may be an image's
  Bytes file;
  PaletteFault fault;
  // Counted from 1; 0 where the outcome belongs to no single line, as with a success or a file cut
  // short.
  std::int64_t line = 0;
  Bytes first = {};  // none: the entries the palette starts with, the rest black
  // The count the reader reports: the colours listed for a text palette, but 256 for a paletted
  // image even if its table stores two.
  int colours = 0;
};

TEST(PaletteFiles, TheReaderTakesWhatTheFormatsHoldAndNamesWhatIsWrong) {
  const Bytes comment(5000, 'x');
  const Bytes longLine = "GIMP Palette\n# " + comment + "\n1 2 3\n";
  const Bytes table = test::BitmapBuilder(2, 2).Build();
  // Several cases fix which check comes first. A JASC count of 257 is refused as too many although
  // no colours follow it, and a header that stops early is blamed on the first line that is
  // absent. The bitmap cut to 100 bytes keeps its 54 header bytes and 46 bytes of colour table,
  // which ends inside the twelfth entry.
  const std::vector<ReaderCase> cases = {
      {"GIMP, its own header lines, comments and names", "a.gpl",
       "GIMP Palette\nName: x\nColumns: 4\n#\n# note\n\n  1   2   3\tOne\n4 5 6 two words\n",
       PaletteFault::none, 0, "\x01\x02\x03\x04\x05\x06", 2},
      {"GIMP with CR LF", "a.gpl", "GIMP Palette\r\nName: x\r\n10 20 30\tA\r\n", PaletteFault::none, 0,
       "\x0A\x14\x1E", 1},
      {"GIMP with CR alone", "a.gpl", "GIMP Palette\r10 20 30\r40 50 60", PaletteFault::none, 0,
       "\x0A\x14\x1E\x28\x32\x3C", 2},
      {"GIMP after a UTF-8 mark", "a.gpl", "\xEF\xBB\xBFGIMP Palette\n1 2 3\n", PaletteFault::none, 0, "\x01\x02\x03",
       1},
      {"GIMP of 256", "a.gpl", GimpColours(256), PaletteFault::none, 0, RedRamp(), 256},
      {"GIMP of 257", "a.gpl", GimpColours(257), PaletteFault::tooManyColours, 258},
      {"GIMP with a junk line", "a.gpl", "GIMP Palette\n1 2 3\nhello\n", PaletteFault::badColour, 3},
      {"GIMP above 255", "a.gpl", "GIMP Palette\n256 0 0\n", PaletteFault::badColour, 2},
      {"GIMP below 0", "a.gpl", "GIMP Palette\n-1 0 0\n", PaletteFault::badColour, 2},
      {"GIMP of two components", "a.gpl", "GIMP Palette\n1 2\n", PaletteFault::badColour, 2},
      {"GIMP of a fraction", "a.gpl", "GIMP Palette\n1.5 2 3\n", PaletteFault::badColour, 2},
      {"GIMP with a name line among the colours", "a.gpl", "GIMP Palette\n1 2 3\nName: x\n", PaletteFault::badColour, 3},
      {"GIMP without colours", "a.gpl", "GIMP Palette\nName: x\n#\n", PaletteFault::noColours},
      {"GIMP with a line of 5000 bytes", "a.gpl", longLine, PaletteFault::lineTooLong, 2},
      {"JASC", "a.pal", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n", PaletteFault::none, 0,
       "\x01\x02\x03\x04\x05\x06", 2},
      {"JASC with LF and opacity, and what follows its count", "a.pal",
       "JASC-PAL\n0100\n1\n7 8 9 255\nanything\n", PaletteFault::none, 0, "\x07\x08\x09", 1},
      {"JASC cut short", "a.pal", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n", PaletteFault::cutShort},
      {"JASC of 257", "a.pal", "JASC-PAL\r\n0100\r\n257\r\n", PaletteFault::tooManyColours},
      {"JASC of a count past any number", "a.pal", "JASC-PAL\r\n0100\r\n99999999999999999999999\r\n",
       PaletteFault::tooManyColours},
      {"JASC of none", "a.pal", "JASC-PAL\r\n0100\r\n0\r\n", PaletteFault::noColours},
      {"JASC of another version", "a.pal", "JASC-PAL\r\n0200\r\n1\r\n1 2 3\r\n", PaletteFault::badJascHeader, 2},
      {"JASC of the header alone", "a.pal", "JASC-PAL\r\n", PaletteFault::badJascHeader, 2},
      {"JASC of a count that is no number", "a.pal", "JASC-PAL\r\n0100\r\nabc\r\n", PaletteFault::badJascHeader, 3},
      {"JASC with a junk colour", "a.pal", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n1 2 x\r\n", PaletteFault::badColour, 5},
      {"JASC of five numbers", "a.pal", "JASC-PAL\r\n0100\r\n1\r\n1 2 3 4 5\r\n", PaletteFault::badColour, 4},
      {"Adobe, 768 bytes", "a.act", AsBytes(TestPalette()), PaletteFault::none, 0, AsBytes(TestPalette()), 256},
      {"Adobe, 768 bytes, any name", "colours", AsBytes(TestPalette()), PaletteFault::none, 0, AsBytes(TestPalette()),
       256},
      {"Adobe, 772 bytes of 2 colours", "a.act", Act772(2), PaletteFault::none, 0, Bytes(6, '\x11'), 2},
      {"Adobe, 772 bytes of none", "a.act", Act772(0), PaletteFault::noColours},
      {"Adobe, 772 bytes of 300", "a.act", Act772(300), PaletteFault::tooManyColours},
      {"Adobe's length starting as a bitmap, named .act", "a.act", StartingWith("BM", 768),
       PaletteFault::none, 0, "BM", 256},
      {"767 bytes", "a.act", Bytes(767, '\0'), PaletteFault::notRecognised},
      {"an empty file", "a.gpl", "", PaletteFault::notRecognised},
      {"text of another kind", "a.gpl", "Palette\n1 2 3\n", PaletteFault::notRecognised},
      {"an 8-bit BMP", "a.bmp", table, PaletteFault::none, 0, test::ColourTablePalette(), 256},
      {"a BMP of 2 entries", "a.bmp", test::BitmapBuilder(2, 2).Entries(2).Build(), PaletteFault::none, 0,
       test::ColourTablePalette().substr(0, 6), 256},
      {"a 24-bit BMP", "a.bmp", test::BitmapBuilder(2, 2).BitCount(24).Entries(0).Build(),
       PaletteFault::imageOfColours},
      {"a BMP cut in its colour table", "a.bmp", table.substr(0, 100), PaletteFault::imageUnreadable},
      {"a BMP of 768 bytes, named so", "a.bmp", test::BitmapBuilder(2, 2).Length(768).Build(),
       PaletteFault::imageUnreadable},
      {"a paletted PNG", "a.png", PalettedPng(3, Bytes("\x01\x02\x03\x04\x05\x06", 6)), PaletteFault::none, 0,
       "\x01\x02\x03\x04\x05\x06", 256},
      {"an RGB PNG", "a.png", PalettedPng(2, std::nullopt), PaletteFault::imageOfColours},
  };
  test::TempDir dir;
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(dir / c.name, c.file);
    const PaletteReading reading = Read(dir / c.name);
    EXPECT_EQ(reading.fault, c.fault);
    EXPECT_EQ(reading.line, c.line);
    // After a refusal nothing is expected of the palette or the count, so they are not compared.
    if (c.fault != PaletteFault::none) continue;
    EXPECT_EQ(reading.colours, c.colours);
    // All 768 bytes are compared, so entries the file does not give must have been left black.
    EXPECT_TRUE(AsBytes(reading.palette) == AsBytes(Entries(c.first)));
  }
}

TEST(PaletteFiles, ARefusalNamesTheFileAndTheLine) {
  test::TempDir dir;
  // The name has no extension, so these files have to be recognised by their contents.
  const std::string p = (dir / "p").string();
  const std::vector<std::pair<Bytes, std::string>> refusals = {
      {"GIMP Palette\n1 2 3\nhello\n", "Line 3 of " + p + " is not a colour"},
      {"JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n", p + " ends after 1 of the 3 colours"},
      {GimpColours(300), p + " holds more than 256 colours"},
      {"hello", p + " is not a palette Skinloft reads"},
  };
  for (const auto& [file, text] : refusals) {
    test::WriteFileBytes(dir / "p", file);
    const std::string refusal = PaletteFaultText(Read(dir / "p"), dir / "p");
    // Searching backward from position 0 can match only at the start, so this tests how the
    // message begins and leaves the rest of its wording free.
    EXPECT_EQ(refusal.rfind(text, 0), 0u) << refusal;
  }
}

}  // namespace
}  // namespace skinloft
