/*
 * Turns one fuzzer buffer into files in a scratch folder, runs the core's own readers and writers
 * on them, and compares what they leave with expectations worked out here from the same bytes. The
 * first bytes of a buffer usually choose a row, a rectangle, a conversion or flags, and the rest
 * becomes file contents. A buffer too short for those leading bytes, or one the core turns down,
 * ends the run quietly; a result that differs from the expectation goes through Broken to the
 * current report. The targets share the scratch folder, with file names of their own that the next
 * run overwrites, and the report pointer, which nothing here locks.
 */
#include "Targets.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Files.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "file/LittleEndian.h"
#include "format/BitmapLayout.h"
#include "format/ImageFile.h"
#include "format/TextureDirectory.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"
#include "texture/PreviewRaster.h"
#include "texture/ReplacementCheck.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft::fuzz {
namespace {

using test::Bytes;

// One folder per process, so that two fuzzers or a fuzzer and the tests
// never share a file; it goes when the process ends normally.
const test::TempDir& Scratch() {
  // Made on first use and shared by the targets. std::abort runs no static destructors, so after a
  // broken invariant the files of the failing input are still on disk.
  static const test::TempDir folder("skinloft-fuzz");
  return folder;
}

// The default report. The abort is what makes libFuzzer record the input as a crash; the line on
// stderr tells which rule was broken.
[[noreturn]] void PrintAndAbort(const std::string& description) {
  std::fprintf(stderr, "skinloft fuzz: invariant broken: %s\n", description.c_str());
  std::abort();
}

// Read by Broken at the moment of a failure, so a report set through ReportBrokenInvariantsTo
// holds for every target from then on.
BrokenInvariantReport brokenInvariantReport = PrintAndAbort;

// Takes the rule as it ought to hold, then what was found instead. It does not return, which lets
// callers go on without a branch for the failed case. A report may leave by throwing, though.
[[noreturn]] void Broken(const char* invariant, const std::string& found) {
  brokenInvariantReport(std::string(invariant) + ": " + found);
  // A report that returned would let the checks after this one read past
  // what it guarded.
  std::abort();
}

// Both numbers deduce one type, so a call that mixes types names it, as in
// RequireEqual<std::uint64_t>. A bool works too and is printed as 0 or 1.
template <typename Number>
void RequireEqual(Number found, Number expected, const char* invariant) {
  if (found != expected) Broken(invariant, "expected " + std::to_string(expected) + ", found " + std::to_string(found));
}

std::string Hex(char byte) {
  char text[8];
  // The cast keeps a byte from 0x80 up from being sign-extended: where char is signed, 0xCC would
  // print as 0xffffffcc and be cut to fit the buffer. With it the text is four characters and the
  // closing zero.
  std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned char>(byte));
  return text;
}

std::string ByteAt(std::size_t at, char expected, char found) {
  return "at byte " + std::to_string(at) + " expected " + Hex(expected) + ", found " + Hex(found);
}

// Reports both lengths, and the first differing byte if there is one within the shorter length.
// When one string is merely the start of the other, as with a file cut short, the lengths alone
// tell the difference.
void RequireSameBytes(const Bytes& found, const Bytes& expected, const char* invariant) {
  if (found == expected) return;
  std::string difference =
      "expected " + std::to_string(expected.size()) + " bytes, found " + std::to_string(found.size());
  const auto [inFound, inExpected] = std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
  if (inFound != found.end() && inExpected != expected.end()) {
    difference += "; " + ByteAt(static_cast<std::size_t>(inFound - found.begin()), *inExpected, *inFound);
  }
  Broken(invariant, difference);
}

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  test::WriteFileBytes(path, Bytes(reinterpret_cast<const char*>(data), size));
}

Bytes AsBytes(const std::uint8_t* data, std::size_t size) {
  return Bytes(reinterpret_cast<const char*>(data), size);
}

ImageFacts ReadImageFactsOf(const std::filesystem::path& path) {
  CFile image(path, CFile::modeRead);
  return ReadImageFacts(image);
}

// Loads the directory; false when the load reports a failure, after checking
// that the failure left no row counted.
bool Load(const std::filesystem::path& path, TextureTable& table) {
  // Only CFileException counts as a reported failure. Any other exception leaves the target
  // uncaught, so that libFuzzer sees it as a crash. Callers can rely on count being 0 after false.
  try {
    LoadTextureDirectory(path, table);
    return true;
  } catch (const CFileException&) {
    RequireEqual(table.count, 0, "a failed load leaves count 0");
    return false;
  }
}

}  // namespace

// A report that throws must not throw a CFileException: FuzzJournal's last checks run inside a try
// block that swallows that type, and the broken invariant would go unnoticed.
void ReportBrokenInvariantsTo(BrokenInvariantReport report) { brokenInvariantReport = report; }

// Fills every row with a marker before the load, so that afterwards each row shows whether the
// load wrote it: those below the count must have lost the marker, those from the count on must
// still have it.
void FuzzDirectory(const std::uint8_t* data, std::size_t size) {
  const auto path = Scratch() / "directory.zqm";
  WriteBytes(path, data, size);
  auto table = std::make_unique<TextureTable>();
  TextureEntry marker;
  marker.name = "marker";
  marker.dataOffset = 1;  // no record's data lies there
  table->entries.fill(marker);

  if (Load(path, *table)) {
    // A file too short to hold the count byte must load as an empty directory and not as a failure
    // with rows.
    RequireEqual<int>(table->count, size > kCountOffset ? data[kCountOffset] : 0, "the count is the count byte");
    // A file that ends before the first palette leaves the position where
    // its last read stopped, so only a file that reaches it pins the offset.
    if (table->count != 0 && size >= kZqmHeaderBytes + 39) {
      // The header takes 24 bytes and 40 more precede the palette, which gives 64. The condition
      // asks for 63 bytes, so a file of exactly 63 is already held to an offset beyond its own
      // end.
      RequireEqual(table->entries[0].dataOffset, kZqmHeaderBytes + 40, "the first texture's data starts at 64");
    }
    for (int k = 0; k < table->count; ++k) {
      if (table->entries[k].dataOffset == marker.dataOffset) {
        Broken("a loaded row replaces what it held", "row " + std::to_string(k) + " is still the marker");
      }
    }
  }
  // Also runs after a failed load. The count is 0 then, so the whole table must still hold the
  // marker.
  for (int k = table->count; k < kMaxTextures; ++k) {
    const TextureEntry& row = table->entries[k];
    if (row.dataOffset != marker.dataOffset || row.name != "marker") {
      Broken("rows past the count are kept", "row " + std::to_string(k) + " is named \"" + row.name + "\" at " +
                                                 std::to_string(row.dataOffset));
    }
  }
  RequireSameBytes(test::ReadFileBytes(path), AsBytes(data, size), "a load writes nothing");
}

// The buffer is a selector byte, the ZQM file's length in two little-endian bytes, the ZQM file,
// and the bitmap in whatever is left. The selector's low seven bits pick the row; its top bit asks
// for the write even when the check refuses the bitmap.
void FuzzWriteBack(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  const std::uint8_t selector = data[0];
  // A length beyond the buffer is cut to what is there: 500 claimed in a buffer of 10 bytes gives
  // a ZQM file of 7 bytes and an empty bitmap.
  const std::size_t zqmSize = std::min<std::size_t>(LoadLE16(data + 1), size - 3);
  const auto zqmPath = Scratch() / "writeback.zqm";
  const auto bitmapPath = Scratch() / "writeback.bmp";
  WriteBytes(zqmPath, data + 3, zqmSize);
  WriteBytes(bitmapPath, data + 3 + zqmSize, size - 3 - zqmSize);

  auto table = std::make_unique<TextureTable>();
  if (!Load(zqmPath, *table) || table->count == 0) return;
  // The count is not 0 here, as the modulo needs. With three rows, selector 0x81 gives 1 % 3, so
  // row 1, written unchecked.
  const int row = (selector & 0x7F) % table->count;
  const TextureEntry& entry = table->entries[row];

  BitmapFit fit;
  {
    CFile bitmap(bitmapPath, CFile::modeRead);
    fit = CheckReplacementBitmap(bitmap, entry);
  }
  const bool writeUnchecked = (selector & 0x80) != 0;
  if (fit != BitmapFit::fits && !writeUnchecked) return;
  const std::uint64_t rowBytes = ReplacementBytes(entry);
  const std::uint64_t rowEnd = entry.dataOffset + rowBytes;
  // Has to come before the write: a row that starts or ends past the end of the file makes the
  // file that long, and a few bytes of input can claim a huge texture.
  if (rowEnd > kMaxFuzzFileBytes) return;

  const Bytes before = test::ReadFileBytes(zqmPath);
  bool failed = false;
  try {
    WriteBackReplacements(zqmPath, *table, {{row, {bitmapPath, {}}}});
  } catch (const CFileException&) {
    // The row may be written up to where the failure stopped it: a save's
    // journal puts it back (tests/CrashInjectionTest.cpp and the session's).
    failed = true;
  }

  // Only the row's palette and pixels change; a row past the end of the file
  // extends it, the gap reading as zeros.
  const Bytes after = test::ReadFileBytes(zqmPath);
  // With a file of 500 bytes and a row ending at 844, a whole write leaves 844 bytes. A failed one
  // may stop at a smaller length, so it is held to the upper bound alone.
  const std::uint64_t wholeSize = std::max<std::uint64_t>(before.size(), rowEnd);
  if (after.size() > wholeSize) {
    Broken("the file grows only to the row's end",
           "expected at most " + std::to_string(wholeSize) + " bytes, found " + std::to_string(after.size()));
  }
  if (!failed) RequireEqual<std::uint64_t>(after.size(), wholeSize, "a whole row reaches its end");
  for (std::size_t at = 0; at < after.size(); ++at) {
    // The row's own bytes are passed over here; of these, only the unused palette entries are
    // checked, further down.
    if (at >= entry.dataOffset && at < rowEnd) continue;
    const char expected = at < before.size() ? before[at] : '\0';
    if (after[at] != expected) {
      Broken("no byte outside the row's palette and pixels changes", ByteAt(at, expected, after[at]));
    }
  }
  // A plain 8-bit bitmap is copied as it is, its colour-table entries past
  // those it holds black. Any other image, also a bitmap the check refused,
  // is decoded and its palette made from its colours (the image-import
  // target checks those).
  if (failed || !ReadImageFactsOf(bitmapPath).plainBitmap) return;
  const Bytes bitmap = test::ReadFileBytes(bitmapPath);
  // Starts as zeros, so a bitmap shorter than the header is parsed with 0 in the fields it lacks.
  std::array<unsigned char, kCheckedHeaderBytes> header{};
  std::copy_n(bitmap.begin(), std::min(bitmap.size(), header.size()), header.begin());
  const BitmapReadLayout layout = ReadLayoutFor(ParseBitmapHeader(header), entry.height);
  const std::size_t paletteEnd = static_cast<std::size_t>(entry.dataOffset + kPaletteBytes);
  // An entry takes three bytes in the ZQM palette. A bitmap with 16 entries fills 48 bytes, and
  // the other 720 of the 768 must be zero. Reading them from after stays in range because the
  // write did not fail, and the length check above showed that the file reaches the row's end.
  for (std::size_t at = entry.dataOffset + 3u * static_cast<std::size_t>(layout.paletteEntries); at < paletteEnd; ++at) {
    if (after[at] != '\0') {
      Broken("palette entries the bitmap does not hold are black", ByteAt(at, '\0', after[at]));
    }
  }
}

// The buffer is a selector byte, the rectangle's left, top, columns and rows as 32-bit
// little-endian numbers, then the ZQM file, which therefore starts at 1 + 4 * 4 = 17.
void FuzzRasterExport(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kZqmStart = 17;
  if (size < kZqmStart) return;
  const std::uint8_t selector = data[0];
  RasterRect visible;
  visible.left = static_cast<std::int32_t>(LoadLE32(data + 1));
  visible.top = static_cast<std::int32_t>(LoadLE32(data + 5));
  // Caps the size from above only. Negative columns or rows go through as they are, and the raster
  // must then come out empty.
  visible.columns = std::min(static_cast<std::int32_t>(LoadLE32(data + 9)), kMaxFuzzVisibleSide);
  visible.rows = std::min(static_cast<std::int32_t>(LoadLE32(data + 13)), kMaxFuzzVisibleSide);
  const auto zqmPath = Scratch() / "raster.zqm";
  const auto bitmapPath = Scratch() / "raster.bmp";
  const Bytes zqm = AsBytes(data + kZqmStart, size - kZqmStart);
  WriteBytes(zqmPath, data + kZqmStart, size - kZqmStart);

  auto table = std::make_unique<TextureTable>();
  if (!Load(zqmPath, *table) || table->count == 0) return;
  const TextureEntry& entry = table->entries[selector % table->count];

  PreviewRaster raster;
  {
    CFile file(zqmPath, CFile::modeRead);
    raster = ReadPreviewRaster(file, entry.width, entry.height, entry.dataOffset, visible);
  }
  // The raster is the part of the rectangle inside the texture, no more.
  std::int64_t columns = 0;
  std::int64_t rows = 0;
  if (entry.width > 0 && entry.height > 0) {
    // Summed in 64 bits, since left plus columns can pass the 32-bit range. For a 5 x 1 texture
    // and a 4 x 4 rectangle at -3, -1, the columns are min(1, 5) - 0 = 1 and the rows min(3, 1) -
    // 0 = 1.
    columns = std::min<std::int64_t>(std::int64_t{visible.left} + visible.columns, entry.width) -
              std::max(visible.left, 0);
    rows = std::min<std::int64_t>(std::int64_t{visible.top} + visible.rows, entry.height) - std::max(visible.top, 0);
    // A rectangle that misses the texture in one direction must give 0 x 0, not a raster with one
    // side left over.
    if (columns <= 0 || rows <= 0) columns = rows = 0;
  }
  if (raster.columns != columns || raster.rows != rows) {
    Broken("the raster is the visible part of the texture",
           "expected " + std::to_string(columns) + " x " + std::to_string(rows) + ", found " +
               std::to_string(raster.columns) + " x " + std::to_string(raster.rows));
  }
  RequireEqual<std::uint64_t>(raster.pixels.size(), columns * rows, "the raster holds its pixels");

  if (CheckExport(entry, zqmPath, bitmapPath) != ExportRefusal::none) return;
  const auto bitmapBytes = static_cast<std::uint64_t>(ExportedBitmapBytes(entry.width, entry.height));
  // The length is worked out before anything is written, so a texture with huge sides costs no
  // disk space.
  if (bitmapBytes > kMaxFuzzFileBytes) return;
  {
    // The inner block ends the life of both files before the bitmap is read back by its path.
    CFile target(bitmapPath, CFile::modeCreate | CFile::modeWrite);
    CFile source(zqmPath, CFile::modeRead);
    ExportTextureBitmap(source, entry, target);
  }
  const Bytes bitmap = test::ReadFileBytes(bitmapPath);
  RequireEqual<std::uint64_t>(bitmap.size(), bitmapBytes, "the bitmap's length follows from the texture's size");
  const auto headers = MakeExportHeaders(entry.width, entry.height);
  RequireSameBytes(bitmap.substr(0, headers.size()), AsBytes(headers.data(), headers.size()),
                   "the bitmap starts with the export's headers");
  {
    CFile exported(bitmapPath, CFile::modeRead);
    // The round trip: what the export writes must be accepted as a replacement for the very
    // texture it came from.
    const BitmapFit fit = CheckReplacementBitmap(exported, entry);
    if (fit != BitmapFit::fits) {
      Broken("an exported bitmap fits its texture", "its check says \"" + BitmapFitText(fit) + "\"");
    }
  }
  RequireSameBytes(test::ReadFileBytes(zqmPath), zqm, "a preview and an export write nothing into the ZQM file");
}

namespace {

// Bits 0 and 1 choose the palette, with 2 and 3 both meaning a new one; bit 2 turns dithering on;
// bit 3 makes index 255 transparent, -1 standing for none. So 10 is a new palette with a
// transparent index and no dithering.
Conversion ConversionFrom(std::uint8_t selector) {
  Conversion conversion;
  const int palette = selector & 3;
  conversion.palette = palette == 0 ? PaletteChoice::none : palette == 1 ? PaletteChoice::keep : PaletteChoice::makeNew;
  conversion.dither = (selector & 4) != 0;
  conversion.transparentIndex = (selector & 8) != 0 ? 255 : -1;
  return conversion;
}

}  // namespace

// The buffer is the width less one, the height less one, the conversion, then the image. The ZQM
// file is built here and well formed, so a failure to load it is a broken invariant and not a
// reason to stop quietly.
void FuzzImageImport(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return;
  // The added one gives sides from 1 to 256, so the texture is never empty and holds at most 65536
  // pixels.
  const std::int32_t width = data[0] + 1;
  const std::int32_t height = data[1] + 1;
  const auto zqmPath = Scratch() / "import.zqm";
  const auto imagePath = Scratch() / "import.image";
  const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  test::WriteFileBytes(zqmPath, test::ZqmBuilder().Texture(width, height, Bytes(pixels, '\x07')).Build());
  WriteBytes(imagePath, data + 3, size - 3);

  auto table = std::make_unique<TextureTable>();
  if (!Load(zqmPath, *table)) Broken("the texture loads", "its load failed");
  RequireEqual(table->count, 1, "the texture loads as one row");
  const TextureEntry& entry = table->entries[0];
  const Conversion conversion = ConversionFrom(data[2]);
  {
    CFile image(imagePath, CFile::modeRead);
    if (CheckReplacementImage(image, entry, conversion).fit != BitmapFit::fits) return;
  }
  const Bytes before = test::ReadFileBytes(zqmPath);
  try {
    // The write opens the image again by its path and has to agree with the check just made on the
    // same bytes; that is why a failure is reported here, while FuzzWriteBack tolerates it.
    WriteBackReplacements(zqmPath, *table, {{0, {imagePath, conversion}}});
  } catch (const CFileException& error) {
    Broken("an image that passed its check decodes again", "found the failure \"" + error.Text() + "\"");
  }

  // Only the texture's palette and pixels change; kept, the palette stays.
  const Bytes after = test::ReadFileBytes(zqmPath);
  // The texture already lies whole in the file, so replacing it must not move the end. The loop
  // below also depends on this when it indexes before by positions in after.
  RequireEqual<std::uint64_t>(after.size(), before.size(), "the file keeps its length");
  const std::size_t rowEnd = static_cast<std::size_t>(entry.dataOffset + kPaletteBytes) + pixels;
  for (std::size_t at = 0; at < after.size(); ++at) {
    if (at >= entry.dataOffset && at < rowEnd) continue;
    if (after[at] != before[at]) {
      Broken("no byte outside the texture's palette and pixels changes", ByteAt(at, before[at], after[at]));
    }
  }
  // Palette images, the 8-bit bitmaps among them (with or without "BM"),
  // bring their own palette.
  const ImageFacts facts = ReadImageFactsOf(imagePath);
  if (conversion.palette == PaletteChoice::keep && !facts.indexed && !facts.plainBitmap) {
    RequireSameBytes(after.substr(entry.dataOffset, kPaletteBytes), before.substr(entry.dataOffset, kPaletteBytes),
                     "an image of colours kept in the texture's palette leaves the palette as it was");
  }
}

namespace {

// The journal's layout as session/SaveJournal.h documents it, read here
// apart from the core's reader, which it checks.
constexpr std::uint32_t kJournalRegionsAtMost = 256;

// The offset is the journal's own claim and may lie far past the file; PutIn does the clipping.
struct NamedRegion {
  std::uint64_t offset;
  Bytes bytes;  // those of its held bytes that the journal holds
};

// When whole is false the regions read so far are still kept, since they bound what a recovery may
// have touched.
struct JournalReading {
  bool whole = false;  // exactly the layout, and its checksum right
  std::uint64_t index = 0;
  std::uint64_t length = 0;
  std::vector<NamedRegion> regions;  // as far as the journal goes
};

std::uint64_t LoadLE64At(const Bytes& bytes, std::size_t at) {
  return LoadLE64(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

// Walks the journal from its header through the regions to the checksum. At each step the position
// stays within the journal, so the subtractions from its size cannot wrap. A journal with too
// short a header or another signature gives an empty reading; one with more than 256 regions gives
// its identity and length but no regions.
JournalReading ReadJournalLayout(const Bytes& journal) {
  JournalReading reading;
  if (journal.size() < journal_field::kFirstRegion || journal.compare(0, 8, "SKLJRNL1") != 0) return reading;
  reading.index = LoadLE64At(journal, journal_field::kIdentity);
  reading.length = LoadLE64At(journal, journal_field::kRecordedLength);
  const std::uint32_t count = test::LoadLE32At(journal, journal_field::kRegionCount);
  bool laidOut = count <= kJournalRegionsAtMost;
  std::size_t at = journal_field::kFirstRegion;
  for (std::uint32_t k = 0; laidOut && k < count; ++k) {
    if (journal.size() - at < 16) return reading;
    const std::uint64_t offset = LoadLE64At(journal, at);
    const std::uint64_t held = LoadLE64At(journal, at + 8);
    at += 16;
    // The held length is compared in 64 bits before it is narrowed: a claim of 2^64 - 1 with 50
    // bytes left keeps 50, and the region then counts as cut short.
    const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(held, journal.size() - at));
    // Stored before the region is judged, so the one that breaks the layout is also among those
    // named. The test that follows subtracts the offset from the recorded length instead of adding
    // to it, because offset plus held can wrap past 2^64.
    reading.regions.push_back({offset, journal.substr(at, kept)});
    at += kept;
    // A region holds only bytes that lay inside the file's recorded length.
    laidOut = kept == held && (held == 0 || (offset <= reading.length && held <= reading.length - offset));
  }
  // Exactly four bytes must remain, no more and no fewer. That test comes first, so the checksum
  // is read only where it exists.
  reading.whole = laidOut && journal.size() - at == 4 &&
                  test::LoadLE32At(journal, at) == test::Crc32(journal.substr(0, at));
  return reading;
}

// The file with the regions' bytes put in, as far as it reaches.
Bytes PutIn(Bytes file, const std::vector<NamedRegion>& regions) {
  // Regions are put in by their order, so where two overlap the later one wins. A region of 800
  // bytes that starts 100 before the end contributes 100.
  for (const NamedRegion& region : regions) {
    // Without this skip the subtraction below would wrap for an offset past the end, and replace
    // would throw.
    if (region.offset >= file.size()) continue;
    const auto at = static_cast<std::size_t>(region.offset);
    const std::size_t count = std::min(region.bytes.size(), file.size() - at);
    file.replace(at, count, region.bytes, 0, count);
  }
  return file;
}

// The buffer's journal, its identity and checksum set as its flags say.
Bytes JournalFrom(const std::uint8_t* data, std::size_t size, std::uint64_t index) {
  // Needs at least the flags byte; FuzzJournal returns on an empty buffer before it calls this.
  Bytes journal = AsBytes(data + 1, size - 1);
  auto* bytes = reinterpret_cast<unsigned char*>(journal.data());
  // By default the journal is made to name the scratch file, whose index the fuzzer could not
  // guess. A journal too short to hold an identity is left as it is.
  if ((data[0] & kJournalOwnIdentity) == 0 && journal.size() >= journal_field::kIdentity + 8) {
    StoreLE64(bytes + journal_field::kIdentity, index);
  }
  // Must follow the identity, which the checksum covers. The pointer taken above is not used after
  // this line, as the string it points into is replaced.
  if ((data[0] & kJournalRightChecksum) != 0) journal = test::WithItsCrc32(std::move(journal));
  return journal;
}

// The scratch folder is the target's to write: recovery has no cause to
// fail there.
Recovery RecoverInScratch(const std::filesystem::path& zqm) {
  // Nothing is returned after the handler because Broken does not come back.
  try {
    return RecoverInterruptedSave(zqm);
  } catch (const CFileException& error) {
    Broken("recovery in a folder it may write succeeds", "found the failure \"" + error.Text() + "\"");
  }
}

}  // namespace

// The journal seeds take their offsets and lengths from this file, so a change to its textures
// changes those seeds as well.
std::string FuzzJournalZqm() { return test::ZqmBuilder({{4, 2}, {3, 3}, {5, 1}}).Build(); }

// Plays a journal against a known ZQM file twice, first through recovery itself and then through a
// session's open. What should happen is decided beforehand from ReadJournalLayout, without asking
// the core.
void FuzzJournal(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  static const Bytes before = FuzzJournalZqm();
  const auto zqmPath = Scratch() / "journal.zqm";
  // Written anew on each run, since the recovery of the run before may have changed the file or
  // cut it.
  test::WriteFileBytes(zqmPath, before);
  const std::uint64_t index = CFile(zqmPath, CFile::modeRead).GetStatus().m_index;
  const Bytes journal = JournalFrom(data, size, index);
  const std::filesystem::path journalPath = JournalPathFor(zqmPath);
  test::WriteFileBytes(journalPath, journal);

  const JournalReading reading = ReadJournalLayout(journal);
  // A whole journal is of this file, of another, or of this one cut since
  // to less than it records; the last two no longer fit it and stay.
  const bool ofThisFile = reading.whole && reading.index == index && reading.length <= before.size();
  const bool ofAnotherFile = reading.whole && reading.index != index;
  const bool ofFileCutSince = reading.whole && reading.index == index && !ofThisFile;
  const bool staysBeside = ofAnotherFile || ofFileCutSince;
  const Recovery expected = ofThisFile      ? Recovery::playedBack
                            : ofAnotherFile ? Recovery::journalOfAnotherFile
                            : ofFileCutSince ? Recovery::journalOfCutFile
                                             : Recovery::discarded;
  const Recovery found = RecoverInScratch(zqmPath);
  RequireEqual(static_cast<int>(found), static_cast<int>(expected), "recovery tells what the journal was");

  const Bytes after = test::ReadFileBytes(zqmPath);
  if (after.size() > before.size()) {
    Broken("recovery never grows the file",
           "expected at most " + std::to_string(before.size()) + " bytes, found " + std::to_string(after.size()));
  }
  // Uses the regions of a damaged journal too, as far as they could be read.
  const Bytes named = PutIn(before, reading.regions);
  for (std::size_t at = 0; at < after.size(); ++at) {
    // The length check above keeps at within before, and PutIn keeps the length, so both can be
    // indexed.
    if (after[at] != before[at] && after[at] != named[at]) {
      Broken("recovery writes only the journal's bytes into the regions it names", ByteAt(at, before[at], after[at]));
    }
  }
  if (ofThisFile) {
    // The recorded length is at most the file's here, so substr gives exactly that many bytes: a
    // record of 0 must leave an empty file.
    RequireSameBytes(after, named.substr(0, static_cast<std::size_t>(reading.length)),
                     "a whole journal of this file puts its regions back and cuts the file to its recorded length");
  } else {
    RequireSameBytes(after, before, "a damaged journal, or one that no longer fits its file, leaves the file as it was");
  }
  RequireEqual(std::filesystem::exists(journalPath), staysBeside, "only a journal that no longer fits its file stays");

  // The next open finds the file recovered, or the same journal that no
  // longer fits it; the directory it then reads may be anything the journal
  // put in.
  TextureSession session({Scratch() / "work", Scratch() / "originals"});
  // A file the session cannot open is no broken invariant, so CFileException is let go; the two
  // checks after the block still run.
  try {
    const OpenOutcome::Kind opened = session.Open(zqmPath).kind;
    RequireEqual(opened == OpenOutcome::journalOfAnotherFile, ofAnotherFile,
                 "the next open refuses the file for a journal of another file, and only then");
    RequireEqual(opened == OpenOutcome::journalOfCutFile, ofFileCutSince,
                 "the next open refuses the file for a journal of it cut since, and only then");
    // The first recovery has already played back or discarded whatever could be settled, so
    // nothing may be left for this open to undo.
    RequireEqual(opened == OpenOutcome::openedAfterUndoingSave, false, "the next open undoes no save");
  } catch (const CFileException&) {
  }
  RequireSameBytes(test::ReadFileBytes(zqmPath), after, "a second recovery changes nothing");
  RequireEqual(std::filesystem::exists(journalPath), staysBeside,
               "a second recovery keeps or removes no other journal");
}

}  // namespace skinloft::fuzz
