// Saving changes: copying each staged bitmap's colour table and pixels into
// the ZQM file, in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "TextureDirectory.h"

namespace skinloft {

// Told after each row of the table is handled, staged or not.
using RowDoneCallback = std::function<void(int row)>;

// A replacement up to this size (palette and pixels) is read whole before its
// texture is written, so a bitmap that cannot be read leaves the texture as it
// was; 8192 x 8192 textures fit. Larger ones are streamed.
inline constexpr std::uint64_t kMaxBufferedReplacementBytes = 768 + 8192ull * 8192ull;

// For every staged row from 0 to table.count - 1, in order: opens the bitmap,
// then the ZQM file at path for writing, and writes 768 + width * height
// bytes at the row's data offset. The table is not changed. The first failure
// raises CFileException: rows before it are written and flushed to disk, rows
// after it are untouched.
void WriteBackReplacements(const std::filesystem::path& path, const TextureTable& table,
                           const RowDoneCallback& onRowDone = {});

}  // namespace skinloft
