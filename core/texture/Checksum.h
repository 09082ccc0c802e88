// CRC-32 (zlib's) of bytes given in pieces: what tells a journal cut short
// or scribbled over from a whole one, and a file's bytes from others of the
// same length written within one tick of its times; fast enough not to slow
// a save (a byte-wise hash took a third of the time of writing a large
// journal).
#pragma once

#include <cstddef>
#include <cstdint>

namespace skinloft {

class CFile;

class Checksum {
 public:
  Checksum();
  void Add(const unsigned char* bytes, std::size_t count);
  std::uint32_t Value() const { return m_value; }

 private:
  std::uint32_t m_value;
};

// The checksum of the bytes of file from offset on, count of them or as
// many as the file holds there, read a block at a time.
std::uint32_t ChecksumOfFile(CFile& file, std::uint64_t offset, std::uint64_t count);

}  // namespace skinloft
