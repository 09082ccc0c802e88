// Saving changes: copying each staged bitmap's colour table and pixels into
// the ZQM file, in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include <vector>

#include "file/File.h"
#include "format/TextureDirectory.h"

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

// A staged row's bitmap, opened for reading and held until its row is
// written, with its status as it was opened. Another program that writes
// the bitmap meanwhile (on POSIX the lock binds only programs that lock)
// changes the status, and the row is not written: it would no longer be
// the bitmap that was checked.
struct HeldBitmap {
  explicit HeldBitmap(const std::filesystem::path& path);
  CFile file;
  CFileStatus opened;
};

// The held bitmap of a staged row.
using BitmapForRow = std::function<HeldBitmap&(const TextureEntry& entry)>;

// For every staged row from 0 to table.count - 1, in order: writes
// 768 + width * height bytes at the row's data offset in zqm (open for
// reading and writing): streamed from the row's image through a fixed
// buffer when it is an uncompressed 8-bit BMP; decoded and, for an image of
// colours, brought into 256 by the row's conversion otherwise. Nothing is
// flushed: the caller flushes once when every row is written. The table is
// not changed. The first failure raises CFileException, with the file
// written up to where it stopped (its position then) and rows after it
// untouched: the caller's journal puts it back. A bitmap written by another
// program since it was opened raises a sharing violation, before its row is
// written when that happened before.
void WriteBackReplacements(CFile& zqm, const TextureTable& table, const BitmapForRow& bitmapFor,
                           const RowDoneCallback& onRowDone = {});

// The same for the ZQM file at path, opened when the first staged row comes
// (with none staged, no file is opened) and flushed once at the end, and
// each staged bitmap opened as its row comes and closed after it. No journal:
// a failure leaves the file written up to where it stopped.
void WriteBackReplacements(const std::filesystem::path& path, const TextureTable& table,
                           const RowDoneCallback& onRowDone = {});

}  // namespace skinloft
