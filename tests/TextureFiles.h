// ZQM files and bitmaps built byte by byte for the hostile-input and
// fault-injection tests, and the bytes a write-back must leave behind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "TestSupport.h"
#include "TextureDirectory.h"

namespace skinloft::test {

struct ZqmTexture {
  std::int32_t width;
  std::int32_t height;
  Bytes pixels;  // as stored, whatever the sizes claim
};

// Record k's palette byte i is k * 37 + i (mod 256), so every texture's
// palette differs from every other's and from a bitmap's.
inline Bytes RecordPalette(std::size_t k) {
  Bytes palette(768, '\0');
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<char>((k * 37 + i) & 0xFF);
  return palette;
}

// Records of 812 + pixels bytes after a 24-byte header, each named "t" and
// ending in four 0xCC bytes.
inline Bytes ZqmFile(const std::vector<ZqmTexture>& textures) {
  ByteBuilder file;
  file.Fill(16, 'Z').U8(static_cast<std::uint8_t>(textures.size())).Fill(7, 0);
  for (std::size_t k = 0; k < textures.size(); ++k) {
    file.I32(textures[k].width).I32(textures[k].height).Text("t", 31).U8(0);
    file.Raw(RecordPalette(k)).Raw(textures[k].pixels).Fill(4, 0xCC);
  }
  return file.bytes();
}

inline std::uint64_t DataOffset(const std::vector<ZqmTexture>& textures, std::size_t k) {
  std::uint64_t offset = 24 + 40;
  for (std::size_t j = 0; j < k; ++j) offset += 812 + textures[j].pixels.size();
  return offset;
}

// A directory row named "t", as ZqmFile's records are; 64 is the data
// offset of a file's first record.
inline TextureEntry Entry(std::int32_t width, std::int32_t height, std::uint64_t dataOffset = 64) {
  TextureEntry entry;
  entry.name = "t";
  entry.width = width;
  entry.height = height;
  entry.dataOffset = dataOffset;
  return entry;
}

// An 8-bit bitmap with a 40-byte header, a full colour table whose entry c
// is (blue c, green 2c, red 3c) and rows from offset 1078. biHeight is
// written as given: negative for top-down.
inline Bytes BitmapFile(std::int32_t width, std::int32_t biHeight, const Bytes& rows) {
  ByteBuilder file;
  file.Raw("BM").U32(0).U32(0).U32(1078).U32(40).I32(width).I32(biHeight).U16(1).U16(8).Fill(24, 0);
  for (int c = 0; c < 256; ++c) file.U8(c).U8(2 * c).U8(3 * c).U8(0xEE);
  return file.Raw(rows).bytes();
}

// The palette a write-back takes from BitmapFile's colour table.
inline Bytes BitmapPalette() {
  ByteBuilder palette;
  for (int c = 0; c < 256; ++c) palette.U8(3 * c).U8(2 * c).U8(c);
  return palette.bytes();
}

// file with replacement put at offset; a file too short for it first grows
// with zero bytes, as a write past the end leaves a hole that reads as zeros.
inline Bytes Replaced(Bytes file, std::uint64_t offset, const Bytes& replacement) {
  const std::size_t end = static_cast<std::size_t>(offset) + replacement.size();
  if (file.size() < end) file.resize(end, '\0');
  std::copy(replacement.begin(), replacement.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  return file;
}

}  // namespace skinloft::test
