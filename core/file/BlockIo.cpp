#include "file/BlockIo.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "file/File.h"

namespace skinloft {

LargeBuffer AllocateLargeBuffer(std::size_t size) {
#ifdef __linux__
  constexpr std::size_t kHugePage = 2 * 1024 * 1024;
  if (size >= kHugePage) {
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (void* bytes = std::aligned_alloc(kHugePage, rounded)) {
      ::madvise(bytes, rounded, MADV_HUGEPAGE);  // only a hint: ignored where unsupported
      return LargeBuffer(static_cast<unsigned char*>(bytes));
    }
    throw std::bad_alloc();
  }
#endif
  void* bytes = std::malloc(size == 0 ? 1 : size);
  if (bytes == nullptr) throw std::bad_alloc();
  return LargeBuffer(static_cast<unsigned char*>(bytes));
}

// The window is no larger than the file: a reader of a small bitmap would
// otherwise hold a whole window it never fills, 1 MiB per bitmap.
FileReader::FileReader(CFile& file, Order order, std::size_t windowBytes)
    : m_file(file),
      m_order(order),
      m_length(file.GetLength()),
      m_windowBytes(order == scattered ? 0
                                       : static_cast<std::size_t>(std::min<std::uint64_t>(windowBytes, m_length))),
      m_window(AllocateLargeBuffer(m_windowBytes)) {}

std::size_t FileReader::ReadAt(std::int64_t offset, unsigned char* out, std::size_t count) {
  if (offset < 0) m_file.Seek(offset, CFile::begin);  // fails: before the start
  if (count == 0 || static_cast<std::uint64_t>(offset) >= m_length) return 0;
  if (count > m_windowBytes) {
    m_file.Seek(offset, CFile::begin);
    return m_file.Read(out, count);
  }
  if (!Holds(offset, count)) Load(offset, count);
  const auto skip = static_cast<std::uint64_t>(offset - m_start);
  const std::size_t got = skip >= m_valid ? 0 : std::min<std::size_t>(count, m_valid - skip);
  std::memcpy(out, m_window.get() + skip, got);
  return got;
}

void FileReader::ReadHeldAt(std::int64_t offset, unsigned char* out, std::size_t count, unsigned char& holder) {
  const std::size_t got = ReadAt(offset, out, count);
  if (got > 0) holder = out[got - 1];
  std::fill(out + got, out + count, holder);
}

// Bytes past the file's end count as held when the window reaches that end.
bool FileReader::Holds(std::int64_t offset, std::size_t count) const {
  if (!m_loaded || offset < m_start) return false;
  const auto skip = static_cast<std::uint64_t>(offset - m_start);
  const bool endsTheFile = static_cast<std::uint64_t>(m_start) + m_valid >= m_length;
  return endsTheFile || skip + count <= m_valid;
}

void FileReader::Load(std::int64_t offset, std::size_t count) {
  // Going backward, the window ends with the piece, so that the rows before
  // it come next; a piece after the window continues a wide row forward.
  const bool continuesForward = m_loaded && offset >= m_start;
  std::int64_t start = offset;
  if (m_order == backward && !continuesForward && offset > 0) {
    const auto reach = static_cast<std::int64_t>(m_windowBytes - count);
    start = offset > reach ? offset - reach : 0;
  }
  m_loaded = false;
  m_file.Seek(start, CFile::begin);
  // No more than the file held when the reader was made: asking for more
  // costs a read that only finds the end.
  const std::uint64_t rest = m_length - static_cast<std::uint64_t>(start);
  m_valid = m_file.Read(m_window.get(), static_cast<std::size_t>(std::min<std::uint64_t>(m_windowBytes, rest)));
  m_start = start;
  m_loaded = true;
}

void DeviceWriteStarter::Written(std::size_t count) {
  m_since += count;
  if (m_since < kStartFlushBytes) return;
  m_file.StartFlush();
  m_since = 0;
}

BufferedWriter::BufferedWriter(CFile& file, DeviceWriteStarter* starter)
    : m_file(file), m_starter(starter), m_buffer(AllocateLargeBuffer(kBlockBytes)) {}

void BufferedWriter::Put(const unsigned char* bytes, std::size_t count) {
  // A whole buffer's worth with nothing collected goes straight to the file.
  if (m_used == 0 && count >= kBlockBytes) {
    Write(bytes, count);
    return;
  }
  while (count > 0) {
    if (m_used == kBlockBytes) Flush();
    const std::size_t take = std::min(count, kBlockBytes - m_used);
    std::memcpy(m_buffer.get() + m_used, bytes, take);
    m_used += take;
    bytes += take;
    count -= take;
  }
}

void BufferedWriter::PutZeros(std::size_t count) {
  while (count > 0) {
    if (m_used == kBlockBytes) Flush();
    const std::size_t take = std::min(count, kBlockBytes - m_used);
    std::memset(m_buffer.get() + m_used, 0, take);
    m_used += take;
    count -= take;
  }
}

void BufferedWriter::Flush() {
  if (m_used == 0) return;
  Write(m_buffer.get(), m_used);
  m_used = 0;
}

void BufferedWriter::Write(const unsigned char* bytes, std::size_t count) {
  m_file.Write(bytes, count);
  if (m_starter) m_starter->Written(count);
}

std::uint64_t CopyFileBytes(CFile& from, std::uint64_t fromOffset, CFile& to, std::uint64_t toOffset,
                            std::uint64_t count, DeviceWriteStarter* starter) {
  FileReader in(from);
  to.Seek(static_cast<std::int64_t>(toOffset), CFile::begin);
  BufferedWriter out(to, starter);
  std::vector<unsigned char> piece(kBlockBytes);
  std::uint64_t done = 0;
  while (done < count) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), count - done));
    const std::size_t got = in.ReadAt(static_cast<std::int64_t>(fromOffset + done), piece.data(), take);
    out.Put(piece.data(), got);
    done += got;
    if (got < take) break;  // the end of the file
  }
  out.Flush();
  return done;
}

void CopyFileContents(const std::filesystem::path& from, const std::filesystem::path& to) {
  CFile source(from, CFile::modeRead);
  CFile target(to, CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow);
  std::vector<unsigned char> block(kBlockBytes);
  for (std::size_t got; (got = source.Read(block.data(), block.size())) > 0;) target.Write(block.data(), got);
  target.Close();
}

}  // namespace skinloft
