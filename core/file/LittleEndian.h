// Little-endian integers as every file format of the program stores them.
#pragma once

#include <cstdint>

namespace skinloft {

// Builds and splits integers byte by byte with shifts, so the results depend neither on the byte
// order of the machine nor on the alignment of the pointer. The 64-bit functions are made of two
// 32-bit halves, low half first. No length is checked: the caller provides as many bytes as the
// integer has.
inline std::uint32_t LoadLE32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline std::uint64_t LoadLE64(const unsigned char* bytes) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  return LoadLE32(bytes) | std::uint64_t{LoadLE32(bytes + 4)} << 32;
}

inline std::uint16_t LoadLE16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline void StoreLE32(unsigned char* bytes, std::uint32_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
  bytes[2] = static_cast<unsigned char>(value >> 16);
  bytes[3] = static_cast<unsigned char>(value >> 24);
}

inline void StoreLE64(unsigned char* bytes, std::uint64_t value) {
  StoreLE32(bytes, static_cast<std::uint32_t>(value));
  StoreLE32(bytes + 4, static_cast<std::uint32_t>(value >> 32));
}

inline void StoreLE16(unsigned char* bytes, std::uint16_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

}  // namespace skinloft
