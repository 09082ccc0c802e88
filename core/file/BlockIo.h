// Block-wise file access that gives the same bytes as reading and writing
// one byte per call through the file object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace skinloft {

class CFile;

// Size of the fixed buffers of the streaming operations.
inline constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeBuffer {
  void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using LargeBuffer = std::unique_ptr<unsigned char[], FreeBuffer>;

// An uncleared buffer of size bytes. Where the system has huge pages, a
// large buffer asks for them: filling 16 MiB page by page costs tens of
// milliseconds of page faults on a virtual machine. Throws std::bad_alloc.
LargeBuffer AllocateLargeBuffer(std::size_t size);

// Reads a file at given offsets, giving the bytes that reading it one byte
// per call through the file object gives. Pieces read one after another,
// forward or backward through the file, come from a window of the file read
// in one piece, so that they cost a system call per window instead of two
// per piece; pieces longer than the window, and scattered pieces, are read
// where they lie. Offsets at or past the end of the file (its length when
// the reader was made) are neither sought nor read: they may lie further
// than a file position can go. A reader of a small part of a file is given
// that part's size as its window, so that it reads no more than the part.
class FileReader {
 public:
  enum Order { forward, backward, scattered };
  static constexpr std::size_t kWindowBytes = 1024 * 1024;
  explicit FileReader(CFile& file, Order order = forward, std::size_t windowBytes = kWindowBytes);

  // Reads up to count bytes at offset into out and returns how many the file
  // holds there; the rest of out is left as it was. A negative offset fails
  // with badSeek, as seeking there would.
  std::size_t ReadAt(std::int64_t offset, unsigned char* out, std::size_t count);

  // The same, except that a byte past the end of the file repeats holder, the
  // last byte that arrived before it, as a one-byte holder keeps its value;
  // holder is then the last byte of out.
  void ReadHeldAt(std::int64_t offset, unsigned char* out, std::size_t count, unsigned char& holder);

  std::uint64_t Length() const { return m_length; }

 private:
  bool Holds(std::int64_t offset, std::size_t count) const;
  void Load(std::int64_t offset, std::size_t count);

  CFile& m_file;
  Order m_order;
  std::uint64_t m_length;
  std::size_t m_windowBytes;
  LargeBuffer m_window;  // uncleared: only the bytes the file gave are used
  std::int64_t m_start = 0;
  std::size_t m_valid = 0;  // bytes of the window the file held
  bool m_loaded = false;
};

// Lets the system start writing a file's bytes to the device after every
// kStartFlushBytes written to it, counted across all the writers that tell
// it, so that the flush that ends a long write overlaps with it: a file a
// flush will make durable (a save's journal, its rows however small each
// one is) has one. A file nothing flushes (an export, a scratch file) has
// none and leaves its bytes to the system, as a copy does: it costs no
// device writes while it is written.
class DeviceWriteStarter {
 public:
  explicit DeviceWriteStarter(CFile& file) : m_file(file) {}
  void Written(std::size_t count);

 private:
  static constexpr std::size_t kStartFlushBytes = 4 * 1024 * 1024;
  CFile& m_file;
  std::size_t m_since = 0;
};

// Collects writes into a fixed buffer. Flush() writes what is collected;
// bytes still collected when the object goes are not written. Each write
// is told to starter when there is one (it outlives the writer).
class BufferedWriter {
 public:
  explicit BufferedWriter(CFile& file, DeviceWriteStarter* starter = nullptr);
  void Put(const unsigned char* bytes, std::size_t count);
  void PutZeros(std::size_t count);
  void Flush();

 private:
  void Write(const unsigned char* bytes, std::size_t count);

  CFile& m_file;
  DeviceWriteStarter* m_starter;
  LargeBuffer m_buffer;  // uncleared: only the bytes collected are written
  std::size_t m_used = 0;
};

// Copies the bytes of from at fromOffset on, count of them or as many as it
// holds there, to to at toOffset, a block at a time, and returns how many it
// copied. starter, when given, is told of the writes.
std::uint64_t CopyFileBytes(CFile& from, std::uint64_t fromOffset, CFile& to, std::uint64_t toOffset,
                            std::uint64_t count, DeviceWriteStarter* starter = nullptr);

// Copies the file at from into a file at to, made or emptied first, a
// block at a time; a link at to is not followed. Raises CFileException
// when either cannot be opened, read or written.
void CopyFileContents(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace skinloft
