/*
 * Runs zlib's crc32 over bytes given in pieces, each call going on from the last value, so that
 * the split into pieces does not change the result; ChecksumOfFile feeds it blocks of a file.
 */
#include "texture/Checksum.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "file/BlockIo.h"

namespace skinloft {

Checksum::Checksum() : m_value(static_cast<std::uint32_t>(crc32(0, nullptr, 0))) {}

void Checksum::Add(const unsigned char* bytes, std::size_t count) {
  uLong value = m_value;
  while (count > 0) {
    // crc32 takes its length as a uInt, which can be narrower than size_t, so a large count goes
    // in steps.
    const auto take = static_cast<uInt>(std::min<std::size_t>(count, kBlockBytes));
    value = crc32(value, bytes, take);
    bytes += take;
    count -= take;
  }
  m_value = static_cast<std::uint32_t>(value);
}

std::uint32_t ChecksumOfFile(CFile& file, std::uint64_t offset, std::uint64_t count) {
  FileReader in(file);
  std::vector<unsigned char> piece(kBlockBytes);
  Checksum sum;
  for (std::uint64_t done = 0; done < count;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), count - done));
    const std::size_t got = in.ReadAt(static_cast<std::int64_t>(offset + done), piece.data(), take);
    sum.Add(piece.data(), got);
    if (got < take) break;  // the end of the file
    done += got;
  }
  return sum.Value();
}

}  // namespace skinloft
