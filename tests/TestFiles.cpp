// The parts of TestSupport.h that need nothing but the standard library,
// shared by the POSIX and the Windows test support.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TestSupport.h"

namespace skinloft::test {

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened throws, so a missing file is never mistaken for an empty one. An
  // empty file that opens gives empty Bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ByteBuilder& ByteBuilder::U8(std::uint8_t value) {
  m_bytes.push_back(static_cast<char>(value));
  return *this;
}

// The low byte goes first, whatever the machine's own order: 0x1234 becomes 34 12. U32 splits its
// value into halves the same way, so 0x11223344 becomes 44 33 22 11.
ByteBuilder& ByteBuilder::U16(std::uint16_t value) {
  return U8(static_cast<std::uint8_t>(value)).U8(static_cast<std::uint8_t>(value >> 8));
}

ByteBuilder& ByteBuilder::U32(std::uint32_t value) {
  return U16(static_cast<std::uint16_t>(value)).U16(static_cast<std::uint16_t>(value >> 16));
}

ByteBuilder& ByteBuilder::I32(std::int32_t value) { return U32(static_cast<std::uint32_t>(value)); }

// Zero bytes inside the view are appended too, but a view made from a plain literal ends before
// its first zero.
ByteBuilder& ByteBuilder::Raw(std::string_view bytes) {
  m_bytes.append(bytes);
  return *this;
}

ByteBuilder& ByteBuilder::Fill(std::size_t count, std::uint8_t value) {
  m_bytes.append(count, static_cast<char>(value));
  return *this;
}

// Appends exactly size bytes: Text("ab", 4) gives 61 62 00 00. A text of size bytes or more is cut
// there and gets no closing zero.
ByteBuilder& ByteBuilder::Text(std::string_view text, std::size_t size) {
  const std::size_t used = std::min(text.size(), size);
  m_bytes.append(text.substr(0, used));
  return Fill(size - used, 0);
}

}  // namespace skinloft::test
