// Saving changes: copying each staged bitmap's colour table and pixels into
// the ZQM file, in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "File.h"
#include "TextureDirectory.h"

namespace skinloft {

// Told after each row of the table is handled, staged or not.
using RowDoneCallback = std::function<void(int row)>;

// A replacement up to this size (palette and pixels) is read whole before its
// texture is written (a decoded image always is), and the bytes it overwrites are kept until it is on the
// disk: a bitmap that cannot be read, or a write the system refuses partway,
// leaves the texture as it was, as far as the system lets the old bytes be
// written back. 8192 x 8192 textures fit. Larger ones are
// streamed, and a failure partway leaves them partly written.
inline constexpr std::uint64_t kMaxBufferedReplacementBytes = 768 + 8192ull * 8192ull;

// The pixels a replacement writes into a texture's record: width x height
// as the format multiplies them, a 32-bit product that wraps, taken as
// signed; none when the product or either side is not positive (two
// negative sides make a positive product that addresses no bitmap row).
std::int64_t ReplacedPixelCount(const TextureEntry& entry);

// The bytes a replacement writes from the row's data offset on: the
// palette, then the pixels.
std::uint64_t ReplacementBytes(const TextureEntry& entry);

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
// reading and writing), flushed to disk: read from the row's image when it
// is an uncompressed 8-bit BMP; decoded and, for an image of colours,
// brought into 256 by the row's conversion otherwise. The table
// is not changed. The first failure raises CFileException: rows before it
// are written and flushed, the row it meets is put back as it was, rows
// after it are untouched. A bitmap written by another program since it was
// opened raises a sharing violation before its row is written.
void WriteBackReplacements(CFile& zqm, const TextureTable& table, const BitmapForRow& bitmapFor,
                           const RowDoneCallback& onRowDone = {});

// The same for the ZQM file at path, opened when the first staged row comes
// (with none staged, no file is opened), and each staged bitmap opened as
// its row comes and closed after it.
void WriteBackReplacements(const std::filesystem::path& path, const TextureTable& table,
                           const RowDoneCallback& onRowDone = {});

}  // namespace skinloft
