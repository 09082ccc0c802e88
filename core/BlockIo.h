// Block-wise file access that gives the same bytes as reading and writing
// one byte per call through the file object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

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

// Reads count bytes from the file's position into out. Where the file ends
// first, the missing bytes repeat holder, the value of the last byte that
// arrived before them, as a one-byte holder would; holder is updated to the
// last byte of out.
void ReadHeld(CFile& file, unsigned char* out, std::size_t count, unsigned char& holder);

// ReadHeld over a sequential run of the file, through a fixed buffer, so
// that many small pieces cost few system calls.
class SequentialHeldReader {
 public:
  explicit SequentialHeldReader(CFile& file);
  void Next(unsigned char* out, std::size_t count);

 private:
  CFile& m_file;
  std::vector<unsigned char> m_buffer;
  std::size_t m_next = 0;
  std::size_t m_end = 0;
  bool m_atEnd = false;
  unsigned char m_holder = 0;
};

// ReadHeld at given offsets, served from a window of the file read in one
// piece: rows read one after another, forward or backward through the file,
// cost a system call per window instead of two per row. Pieces longer than
// the window are read directly.
class WindowedHeldReader {
 public:
  enum Direction { forward, backward };
  WindowedHeldReader(CFile& file, Direction direction);
  // A negative offset fails with badSeek, as seeking there would.
  void ReadAt(std::int64_t offset, unsigned char* out, std::size_t count, unsigned char& holder);

  static constexpr std::size_t kWindowBytes = 1024 * 1024;

 private:
  bool Holds(std::int64_t offset, std::size_t count) const;
  void Load(std::int64_t offset, std::size_t count);

  CFile& m_file;
  Direction m_direction;
  std::vector<unsigned char> m_window;
  std::int64_t m_start = 0;
  std::size_t m_valid = 0;       // bytes of the window the file held
  bool m_loaded = false;
  bool m_endsTheFile = false;  // the file held no more bytes after the window
};

// Collects writes into a fixed buffer. Flush() writes what is collected;
// bytes still collected when the object goes are not written.
class BufferedWriter {
 public:
  explicit BufferedWriter(CFile& file);
  void Put(const unsigned char* bytes, std::size_t count);
  void PutZeros(std::size_t count);
  void Flush();

 private:
  CFile& m_file;
  std::vector<unsigned char> m_buffer;
  std::size_t m_used = 0;
};

}  // namespace skinloft
