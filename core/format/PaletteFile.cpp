/*
 * Turns 256-colour palettes into GIMP, JASC or Adobe colour table files and reads them back, also
 * from indexed images. Reading looks at the first bytes and, for the format without a signature,
 * at the file's length, then hands the file to one reader per kind, which starts again from the
 * beginning. Text goes through TextLines, Words and TakeColour, which fills the palette entry by
 * entry. Refused content comes back as a PaletteReading with a fault, which PaletteFaultText turns
 * into a message; file errors and lack of memory are thrown instead.
 */
#include "format/PaletteFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "file/BlockIo.h"
#include "file/File.h"
#include "format/ImageFile.h"
#include "format/PngCodec.h"
#include "resource.h"

namespace skinloft {
namespace {

constexpr std::string_view kGimpHeader = "GIMP Palette";
constexpr std::string_view kJascHeader = "JASC-PAL";
constexpr std::string_view kJascVersion = "0100";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";  // some editors start text files with it
constexpr std::uint64_t kActBytes = 768;
constexpr std::uint64_t kActWithCountBytes = 772;
constexpr int kEntries = 256;
// Enough of a file's start to tell its format.
constexpr std::size_t kSignatureBytes = 16;

std::string LowerCase(std::string text) {
  // Changes ASCII letters only, so the result does not depend on the locale.
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string GimpPalette(const PaletteColours& palette, std::string_view name) {
  std::string text(kGimpHeader);
  text += "\nName: ";
  // The cast matters where char is signed: bytes of UTF-8 sequences would be negative there, fall
  // below 0x20 and be replaced.
  for (const char c : name) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '_' : c;
  text += "\nColumns: 16\n#\n";
  for (int k = 0; k < kEntries; ++k) {
    char line[40];
    std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d\n", palette[3 * k], palette[3 * k + 1],
                  palette[3 * k + 2], k);
    text += line;
  }
  return text;
}

std::string JascPalette(const PaletteColours& palette) {
  std::string text(kJascHeader);
  text += "\r\n";
  text += kJascVersion;
  text += "\r\n";
  text += std::to_string(kEntries);
  text += "\r\n";
  for (int k = 0; k < kEntries; ++k) {
    // The longest line, "255 255 255" with CRLF, takes 13 characters and the terminating zero.
    char line[16];
    std::snprintf(line, sizeof line, "%d %d %d\r\n", palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]);
    text += line;
  }
  return text;
}

// The lines of a text file in turn, read a block at a time, so that a
// file of any length is read in bounded memory.
class TextLines {
 public:
  explicit TextLines(CFile& file) : m_reader(file), m_block(kBlockBytes) {}

  // The next line, without its end, and whether it was longer than
  // kMaxPaletteLineBytes (it is cut there); false at the end of the file.
  bool Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
      // A last line without a line end is still given, but a final line end adds no empty line:
      // "a\nb" and "a\nb\n" both give two lines.
      if (m_at == m_valid && !Fill()) {
        if (any) ++m_number;
        return any;
      }
      const char c = static_cast<char>(m_block[m_at++]);
      // CRLF is one line end; a CR alone is one too.
      if (m_afterCr && c == '\n') {
        m_afterCr = false;
        continue;
      }
      m_afterCr = c == '\r';
      if (c == '\n' || c == '\r') {
        ++m_number;
        return true;
      }
      any = true;
      // An overlong line is still consumed up to its end, so the next call starts on a fresh line
      // and the numbering stays right.
      if (line.size() < kMaxPaletteLineBytes) {
        line += c;
      } else {
        tooLong = true;
      }
    }
  }
  // The line Next gave last, counted from 1.
  std::int64_t Number() const { return m_number; }

 private:
  bool Fill() {
    m_valid = m_reader.ReadAt(m_offset, m_block.data(), m_block.size());
    m_offset += static_cast<std::int64_t>(m_valid);
    m_at = 0;
    return m_valid > 0;
  }

  FileReader m_reader;
  std::vector<unsigned char> m_block;
  std::size_t m_at = 0;
  std::size_t m_valid = 0;
  std::int64_t m_offset = 0;
  std::int64_t m_number = 0;
  bool m_afterCr = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The words are views into the caller's line and hold only until that text changes, as it does at
// the next TextLines::Next.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && IsBlank(line[k])) ++k;
    const std::size_t start = k;
    while (k < line.size() && !IsBlank(line[k])) ++k;
    if (k > start) words.push_back(line.substr(start, k - start));
  }
  return words;
}

std::string_view Trimmed(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return {};
  // Both words point into the same line, so the distance between them is the trimmed length, with
  // the blanks between words kept.
  return {words.front().data(), static_cast<std::size_t>(words.back().data() + words.back().size() - words.front().data())};
}

// A component, 0 to 255, written as a whole decimal number.
std::optional<unsigned char> Component(std::string_view word) {
  int value = -1;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be used up: "12a" stops at the a and is refused, as are "-1" and "256",
  // while "007" gives 7.
  if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > 255) return std::nullopt;
  return static_cast<unsigned char>(value);
}

// Stores the colour the first three words give as entry k; false when they
// are not three components.
bool TakeColour(const std::vector<std::string_view>& words, int k, PaletteColours& palette) {
  // Words after the third are not looked at, which lets a GIMP colour's name through;
  // ReadJascPalette checks the number of words itself.
  if (words.size() < 3) return false;
  for (std::size_t c = 0; c < 3; ++c) {
    const std::optional<unsigned char> component = Component(words[c]);
    if (!component) return false;
    // Entry 2 fills bytes 6 to 8; k must be below 256. A bad later word leaves the earlier
    // components stored, so callers must drop the palette on false.
    palette[3 * static_cast<std::size_t>(k) + c] = *component;
  }
  return true;
}

PaletteReading Fault(PaletteFault fault, std::int64_t line = 0) {
  // Starts from an empty reading, so colours taken before the fault do not reach the caller.
  PaletteReading reading;
  reading.fault = fault;
  reading.line = line;
  return reading;
}

PaletteReading ReadGimpPalette(CFile& file) {
  TextLines lines(file);
  std::string line;
  bool tooLong = false;
  lines.Next(line, tooLong);  // the header, already recognised
  PaletteReading reading;
  while (lines.Next(line, tooLong)) {
    if (tooLong) return Fault(PaletteFault::lineTooLong, lines.Number());
    const std::string_view text = Trimmed(line);
    if (text.empty() || text.starts_with('#')) continue;
    // These lines are skipped only ahead of the first colour; after it they are taken as colours
    // and refused.
    if (reading.colours == 0 && (text.starts_with("Name:") || text.starts_with("Columns:"))) continue;
    // Tested before TakeColour, which would otherwise write entry 256 past the end of the palette.
    if (reading.colours == kEntries) return Fault(PaletteFault::tooManyColours, lines.Number());
    if (!TakeColour(Words(text), reading.colours, reading.palette)) {
      return Fault(PaletteFault::badColour, lines.Number());
    }
    ++reading.colours;
  }
  if (reading.colours == 0) return Fault(PaletteFault::noColours);
  return reading;
}

PaletteReading ReadJascPalette(CFile& file) {
  TextLines lines(file);
  std::string line;
  bool tooLong = false;
  lines.Next(line, tooLong);  // the header, already recognised
  if (!lines.Next(line, tooLong) || tooLong || Trimmed(line) != kJascVersion) {
    // The line is given as a constant because Number() does not count a line that is missing at
    // the end of the file.
    return Fault(PaletteFault::badJascHeader, 2);
  }
  if (!lines.Next(line, tooLong) || tooLong) return Fault(PaletteFault::badJascHeader, 3);
  const std::string_view countText = Trimmed(line);
  std::uint64_t count = 0;
  const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  // A number too big for 64 bits is still a number, so it is reported as too many colours and not
  // as a bad header.
  if (error == std::errc::result_out_of_range) return Fault(PaletteFault::tooManyColours);
  if (error != std::errc() || end != countText.data() + countText.size() || countText.empty()) {
    return Fault(PaletteFault::badJascHeader, 3);
  }
  if (count == 0) return Fault(PaletteFault::noColours);
  if (count > kEntries) return Fault(PaletteFault::tooManyColours);

  PaletteReading reading;
  // Each line up to the count must be a colour; unlike in a GIMP palette, an empty line among them
  // is a fault.
  while (reading.colours < static_cast<int>(count)) {
    if (!lines.Next(line, tooLong)) {
      // Keeps both numbers for the message: a count of 256 followed by 10 colours gives 10 and
      // 256.
      PaletteReading cut = Fault(PaletteFault::cutShort);
      cut.colours = reading.colours;
      cut.count = static_cast<int>(count);
      return cut;
    }
    if (tooLong) return Fault(PaletteFault::lineTooLong, lines.Number());
    const std::vector<std::string_view> words = Words(line);
    // A fourth word must itself be 0 to 255, though its value is dropped; a fifth is refused.
    const bool opacityFits = words.size() == 3 || (words.size() == 4 && Component(words[3]));
    if (!opacityFits || !TakeColour(words, reading.colours, reading.palette)) {
      return Fault(PaletteFault::badColour, lines.Number());
    }
    ++reading.colours;
  }
  return reading;
}

std::uint16_t LoadBE16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

PaletteReading ReadColourTable(CFile& file) {
  std::array<unsigned char, kActWithCountBytes> bytes{};
  FileReader reader(file);
  const std::size_t got = reader.ReadAt(0, bytes.data(), bytes.size());
  std::size_t count = kEntries;
  // The 768-byte form has no count and keeps all 256 entries. In the longer form, count bytes 0x00
  // 0x10 give 16 entries, so 48 bytes are copied and the rest stay black.
  if (got == kActWithCountBytes) {
    count = LoadBE16(&bytes[kActBytes]);
    if (count == 0) return Fault(PaletteFault::noColours);
    if (count > kEntries) return Fault(PaletteFault::tooManyColours);
  } else if (got != kActBytes) {
    return Fault(PaletteFault::notRecognised);  // changed since its length was read
  }
  PaletteReading reading;
  reading.colours = static_cast<int>(count);
  std::copy_n(bytes.begin(), 3 * count, reading.palette.begin());
  return reading;
}

PaletteReading ReadImagePalette(CFile& file) {
  const ImageFacts facts = ReadImageFacts(file);
  if (facts.format == ImageFormat::unknown) return Fault(PaletteFault::notRecognised);
  if (!facts.indexed) return Fault(PaletteFault::imageOfColours);
  // The decoder takes the colour table by the write-back's rule: the
  // palette an 8-bit BMP gives its texture when it replaces it.
  if (!facts.decodable || facts.width <= 0 || facts.height <= 0 || facts.width > kMaxDecodedPixels / facts.height) {
    return Fault(PaletteFault::imageUnreadable);
  }
  PaletteReading reading;
  try {
    // The whole image is decoded for its palette alone, so damaged pixels refuse the file too.
    // ImageCutShort is caught here as an ImageDamaged; read errors and lack of memory pass on to
    // the caller.
    reading.palette = DecodeImage(file, facts).palette;
  } catch (const ImageDamaged&) {
    return Fault(PaletteFault::imageUnreadable);
  }
  // Reported as 256 however few entries the image's own table has, since the decoded palette does
  // not tell them apart from black filling.
  reading.colours = kEntries;
  return reading;
}

}  // namespace

std::optional<PaletteFormat> PaletteFormatNamedBy(const std::filesystem::path& target) {
  const std::string extension = LowerCase(target.extension().string());
  if (extension == ".gpl") return PaletteFormat::gimp;
  if (extension == ".pal") return PaletteFormat::jasc;
  if (extension == ".act") return PaletteFormat::act;
  return std::nullopt;
}

void WritePaletteFile(CFile& target, PaletteFormat format, const PaletteColours& palette, std::string_view name) {
  switch (format) {
    case PaletteFormat::gimp: {
      const std::string text = GimpPalette(palette, name);
      target.Write(text.data(), text.size());
      return;
    }
    case PaletteFormat::jasc: {
      const std::string text = JascPalette(palette);
      target.Write(text.data(), text.size());
      return;
    }
    case PaletteFormat::act:
      target.Write(palette.data(), palette.size());
      return;
  }
}

PaletteReading ReadPaletteFile(CFile& source) {
  std::array<unsigned char, kSignatureBytes> first{};
  source.SeekToBegin();
  const std::size_t got = source.Read(first.data(), first.size());
  // Covers only the bytes that were read, so the zeros behind a short file take no part in the
  // comparisons.
  std::string_view start(reinterpret_cast<const char*>(first.data()), got);
  const bool image = HasPngSignature(first.data(), got) || start.starts_with("BM");
  // The mark is dropped for the comparison only; the text readers lose it with the header line
  // they skip.
  if (start.starts_with(kUtf8Mark)) start.remove_prefix(kUtf8Mark.size());
  if (start.starts_with(kGimpHeader)) return ReadGimpPalette(source);
  if (start.starts_with(kJascHeader)) return ReadJascPalette(source);

  const std::uint64_t length = source.GetLength();
  const bool tableLength = length == kActBytes || length == kActWithCountBytes;
  // A colour table has no signature: its name settles a length it shares
  // with a small image.
  if (tableLength && (!image || PaletteFormatNamedBy(source.GetFilePath()) == PaletteFormat::act)) {
    return ReadColourTable(source);
  }
  if (image) return ReadImagePalette(source);
  return Fault(PaletteFault::notRecognised);
}

std::string PaletteFaultText(const PaletteReading& reading, const std::filesystem::path& path) {
  const std::string file = PathText(path);
  const std::string line = std::to_string(reading.line);
  // Line faults pass the line before the file name, the others the file name first; the order has
  // to match the placeholders of each resource string.
  switch (reading.fault) {
    case PaletteFault::none:
      return {};
    case PaletteFault::notRecognised:
      return FormatResourceString(IDS_PALETTE_NOT_RECOGNISED, {file});
    case PaletteFault::noColours:
      return FormatResourceString(IDS_PALETTE_NO_COLOURS, {file});
    case PaletteFault::tooManyColours:
      return FormatResourceString(IDS_PALETTE_TOO_MANY_COLOURS, {file});
    case PaletteFault::badColour:
      return FormatResourceString(IDS_PALETTE_BAD_COLOUR, {line, file});
    case PaletteFault::badJascHeader:
      return FormatResourceString(IDS_PALETTE_BAD_JASC_HEADER, {line, file});
    case PaletteFault::cutShort:
      return FormatResourceString(IDS_PALETTE_CUT_SHORT,
                                  {file, std::to_string(reading.colours), std::to_string(reading.count)});
    case PaletteFault::lineTooLong:
      return FormatResourceString(IDS_PALETTE_LINE_TOO_LONG, {line, file});
    case PaletteFault::imageOfColours:
      return FormatResourceString(IDS_PALETTE_IMAGE_OF_COLOURS, {file});
    case PaletteFault::imageUnreadable:
      return FormatResourceString(IDS_PALETTE_IMAGE_UNREADABLE, {file});
  }
  return {};
}

}  // namespace skinloft
