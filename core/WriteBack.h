// Saving changes: copying each staged bitmap's colour table and pixels into
// the ZQM file, in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "TextureDirectory.h"

namespace skinloft {

class CFile;

// Told after each row of the table is handled, staged or not.
using RowDoneCallback = std::function<void(int row)>;

// A replacement up to this size (palette and pixels) is read whole before its
// texture is written, and the bytes it overwrites are kept until it is on the
// disk: a bitmap that cannot be read, or a write the system refuses partway,
// leaves the texture as it was, as far as the system lets the old bytes be
// written back. 8192 x 8192 textures fit. Larger ones are
// streamed, and a failure partway leaves them partly written.
inline constexpr std::uint64_t kMaxBufferedReplacementBytes = 768 + 8192ull * 8192ull;

// For every staged row from 0 to table.count - 1, in order: opens the bitmap,
// then the ZQM file at path for reading and writing, and writes
// 768 + width * height bytes at the row's data offset. The table is not
// changed. The first failure raises CFileException: rows before it are
// written and flushed to disk, the row it meets is put back as it was, rows
// after it are untouched.
void WriteBackReplacements(const std::filesystem::path& path, const TextureTable& table,
                           const RowDoneCallback& onRowDone = {});

// Writes one staged row: the replacement read from bitmap (open for
// reading) into zqm (open for reading and writing) at the row's data offset,
// flushed to disk. Neither file is opened or closed here. A failure raises
// CFileException and leaves the row as WriteBackReplacements describes.
void WriteBackReplacement(CFile& bitmap, CFile& zqm, const TextureEntry& entry);

}  // namespace skinloft
