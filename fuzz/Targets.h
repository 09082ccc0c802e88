// The fuzz targets: each takes any bytes, puts them into files in a scratch
// folder and runs the operations a user's click would run on them. The same
// functions serve libFuzzer (fuzz/), the replay programs that reproduce a
// crash without it (fuzz/ReplayMain.cpp) and the corpus test that replays
// every input that ever broke something (tests/CorpusTest.cpp).
//
// A failure the program reports to the user (CFileException) is an outcome,
// not a defect. A defect is a crash, a sanitizer report, an allocation
// beyond libFuzzer's limit, or a broken invariant, which goes to the report
// below with what the invariant expected and what the target found.
//
// The buffer layouts (all integers little-endian):
//
//   FuzzDirectory       the whole buffer is the ZQM file.
//
//   FuzzWriteBack       offset  size  field
//                       0       1     selector: bits 0-6 pick the row
//                                     (modulo the count), bit 7 writes back
//                                     even a bitmap the check refuses, as a
//                                     bitmap edited after its check would be
//                       1       2     Z, the length of the ZQM part
//                       3       Z     the ZQM file (cut at the buffer's end)
//                       3 + Z         the bitmap, the rest of the buffer
//
//   FuzzRasterExport    offset  size  field
//                       0       1     selector: picks the row (modulo the count)
//                       1       4     visible rectangle: left, signed
//                       5       4     top, signed
//                       9       4     columns, signed, at most kMaxFuzzVisibleSide
//                       13      4     rows, signed, at most kMaxFuzzVisibleSide
//                       17            the ZQM file, the rest of the buffer
//
//   FuzzImageImport     offset  size  field
//                       0       1     the texture's width - 1 (1 to 256)
//                       1       1     its height - 1
//                       2       1     conversion: bits 0-1 the palette (0 none,
//                                     1 keep, 2 and 3 new), bit 2 dither,
//                                     bit 3 transparent index 255
//                       3             the image file (PNG or BMP of any kind),
//                                     the rest of the buffer
//
//   FuzzJournal         offset  size  field
//                       0       1     flags: bit 0 makes the checksum right
//                                     (the journal's last 4 bytes become the
//                                     CRC-32 of those before them), bit 1
//                                     keeps the identity the buffer gives
//                       1             the journal (session/SaveJournal.h),
//                                     the rest of the buffer
//                       The journal lies beside FuzzJournalZqm(), and Open
//                       recovers it. Its identity (offset 16) becomes that
//                       file's index unless bit 1 is set, and after that
//                       bit 0 makes its checksum right. Random bytes never
//                       carry a right one: with bit 0 set the layout alone
//                       decides, and the fuzzer reaches the journals that
//                       recovery plays back; with it clear, the damaged
//                       ones it must throw away; with bit 1 those of
//                       another file, and with a recorded length past the
//                       file's those of it cut since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace skinloft::fuzz {

// Where a target sends a broken invariant; a report never returns. The
// fuzzers and the replay programs keep the default, which prints it on
// stderr and aborts where the check failed, so that libFuzzer keeps the
// input and the stack names the check. The corpus test throws instead, to
// fail that input's test and go on with the next.
using BrokenInvariantReport = void (*)(const std::string& description);
void ReportBrokenInvariantsTo(BrokenInvariantReport report);

// A visible rectangle is at most a screen's size; larger requests are cut.
inline constexpr std::int32_t kMaxFuzzVisibleSide = 1024;

// Write-backs and exports whose files would end past this are skipped: a
// texture that claims gigabytes would make one run write them, which says
// nothing new about the code and stalls the fuzzer.
inline constexpr std::uint64_t kMaxFuzzFileBytes = 1 << 20;

// FuzzJournal's flags, in the buffer's first byte.
inline constexpr std::uint8_t kJournalRightChecksum = 1;
inline constexpr std::uint8_t kJournalOwnIdentity = 2;

// Where a journal's fields lie by the layout in session/SaveJournal.h, as
// FuzzJournal reads them apart from the core and make-seeds edits them.
namespace journal_field {
inline constexpr std::size_t kIdentity = 16;
inline constexpr std::size_t kRecordedLength = 24;
inline constexpr std::size_t kRegionCount = 32;
inline constexpr std::size_t kFirstRegion = 36;  // its offset, then its held length
inline constexpr std::size_t kFirstHeld = kFirstRegion + 8;
}  // namespace journal_field

void FuzzDirectory(const std::uint8_t* data, std::size_t size);
void FuzzWriteBack(const std::uint8_t* data, std::size_t size);
void FuzzRasterExport(const std::uint8_t* data, std::size_t size);
void FuzzImageImport(const std::uint8_t* data, std::size_t size);
void FuzzJournal(const std::uint8_t* data, std::size_t size);

// The ZQM file FuzzJournal puts its journals beside: three small textures,
// 2482 bytes, so that a journal's regions reach inside it, across its end
// and past it alike.
std::string FuzzJournalZqm();

}  // namespace skinloft::fuzz
