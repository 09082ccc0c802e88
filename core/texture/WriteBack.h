// Saving changes: copying each staged image's colour table and pixels into
// the ZQM file, in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "file/BlockIo.h"
#include "file/File.h"
#include "format/ImageTypes.h"
#include "format/TextureDirectory.h"
#include "texture/Replacement.h"

namespace skinloft {

// Told after each row of the table is handled, staged or not.
using RowDoneCallback = std::function<void(int row)>;

// The pixels a replacement writes into a texture's record: width x height
// as the format multiplies them, a 32-bit product that wraps, taken as
// signed; none when the product or either side is not positive (two
// negative sides make a positive product that addresses no bitmap row).
std::int64_t ReplacedPixelCount(const TextureEntry& entry);

// The bytes a replacement writes from the row's data offset on: the
// palette, then the pixels.
std::uint64_t ReplacementBytes(const TextureEntry& entry);

// True when those bytes lie wholly inside a file of fileBytes bytes: only
// then are the texture's colours and pixels there to be read, and can they
// be written without making the file longer.
bool LiesWithinFile(const TextureEntry& entry, std::uint64_t fileBytes);

// A staged row's image, opened for reading and held until its row is
// written, with its status as it was opened and the facts its header gave
// (read by whoever checked it). Another program that writes the image
// meanwhile (on POSIX the lock binds only programs that lock) changes the
// status, and the row is not written: it would no longer be the image that
// was checked.
struct HeldImage {
  explicit HeldImage(const std::filesystem::path& path);
  CFile file;
  CFileStatus opened;
  ImageFacts facts;
};

// One row to write back: its image, held, and how its colours come into 256;
// or, when its bytes were made before from that image and still stand, the
// file that holds them from its start (a staged picture's record).
struct RowReplacement {
  int row = -1;
  HeldImage* image = nullptr;
  Conversion conversion;
  CFile* prepared = nullptr;
};

// Writes 768 + width * height bytes at the entry's data offset in zqm (open
// for reading and writing) from the held image, by its facts: streamed
// through a fixed buffer when it is an uncompressed 8-bit BMP; decoded and,
// for an image of colours, brought into 256 by the conversion otherwise.
// Nothing is flushed; starter, when given, is told of the writes (none for
// a scratch file). A failure raises CFileException, with the file written
// up to where it stopped (its position then). An image written by another
// program since it was opened raises a sharing violation, before the row
// is written when that happened before.
void WriteBackReplacement(CFile& zqm, const TextureEntry& entry, HeldImage& image, const Conversion& conversion,
                          DeviceWriteStarter* starter);

// The same for an image that is decoded (any but an uncompressed 8-bit
// BMP), on its first decoding: damage the decoder finds is raised as it
// found it (ImageDamaged, ImageCutShort), for a check to report, not as a
// change of an image checked before.
void WriteBackFirstDecoding(CFile& zqm, const TextureEntry& entry, HeldImage& image, const Conversion& conversion);

// Writes the row's bytes (ReplacementBytes of them) from the start of
// record at the entry's data offset in zqm. A record that holds fewer
// raises CFileException.
void WritePreparedRow(CFile& record, CFile& zqm, const TextureEntry& entry, DeviceWriteStarter* starter);

// For every row from 0 to table.count - 1, in order: writes the row's
// replacement (or its prepared bytes) when rows (rows of the table in row order, each once, or
// std::invalid_argument before anything is written) has one for it, then
// tells onRowDone. Nothing is flushed: the caller flushes once when every row is
// written. The first failure raises CFileException, with rows after it
// untouched: the caller's journal puts back what was written.
void WriteBackReplacements(CFile& zqm, const TextureTable& table, std::span<const RowReplacement> rows,
                           const RowDoneCallback& onRowDone = {});

// The same for the ZQM file at path and the rows replacements has, without
// a journal, and by the facts of each image as its row comes, unchecked:
// the file is opened when the first such row comes (with none, no file is
// opened) and flushed once at the end, each image opened as its row comes
// and closed after it. A failure leaves the file written up to where it
// stopped.
void WriteBackReplacements(const std::filesystem::path& path, const TextureTable& table,
                           const Replacements& replacements, const RowDoneCallback& onRowDone = {});

}  // namespace skinloft
