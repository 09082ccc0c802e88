// The texture directory: what the program keeps in memory about an open
// ZQM file. Palettes and pixels are never held; every operation that needs
// them reopens the file at a row's data offset.
//
// ZQM layout (little-endian):
//
//   header     offset  size  content
//              0       16    not interpreted
//              16      1     texture count, unsigned (0 to 255)
//              17      7     not interpreted
//              24            first texture record
//
//   record     offset  size   content
//              0       4      width W, signed 32-bit
//              4       4      height H, signed 32-bit
//              8       31     name, up to the first zero byte (all 31 if none)
//              39      1      not interpreted
//              40      768    palette: 256 entries of red, green, blue
//              808     W x H  pixels: one palette index each, top row first
//              808+W*H 4      not interpreted
//
// A record is 812 + W x H bytes; the next one follows at once. A texture's
// data offset is its record's first byte + 40: palette entry c lies at
// dataOffset + 3c, pixel i (= y * W + x) at dataOffset + 768 + i.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace skinloft {

class CFile;

inline constexpr int kMaxTextures = 256;  // the count byte allows 255 rows
inline constexpr std::size_t kNameFieldBytes = 31;
inline constexpr std::uint64_t kPaletteBytes = 768;
inline constexpr std::uint64_t kZqmHeaderBytes = 24;
inline constexpr std::uint64_t kCountOffset = 16;

// One texture as the directory describes it.
struct TextureEntry {
  std::string name;  // bytes as stored, never converted
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint64_t dataOffset = 0;  // file offset of the palette
};

struct TextureTable {
  std::array<TextureEntry, kMaxTextures> entries;
  std::int32_t count = 0;  // rows 0 to count - 1 belong to the open file
};

// Reads the directory of the ZQM file at path into table. On success count
// and rows 0 to count - 1 describe the file; rows at or past count keep what
// they held. On failure (CFileException) count is 0 and
// every row is as it was, so no row can describe a file other than the one
// that was loaded last.
void LoadTextureDirectory(const std::filesystem::path& path, TextureTable& table);
// The same from a file already open for reading; the file stays open.
void LoadTextureDirectory(CFile& file, TextureTable& table);

// A texture name, kept as the bytes the file stores in the system's 8-bit
// code page, as UTF-8 text for people to read: the bytes themselves when
// they are valid UTF-8, otherwise read as Windows-1252.
std::string NameAsUtf8(std::string_view name);

// True when both tables describe the same textures in the same places: the
// same count, and rows 0 to count - 1 with the same names, sizes and data
// offsets.
bool SameDirectory(const TextureTable& a, const TextureTable& b);

}  // namespace skinloft
