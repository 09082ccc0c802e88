#include "texture/DecodeAhead.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "file/BlockIo.h"
#include "format/ImageFile.h"

namespace skinloft {
namespace {

// Rows are handed over a band at a time, so that the threads meet once per
// band rather than once per row.
constexpr std::size_t kBandBytes = 256 * 1024;
// How many bands the decoding may be ahead (16 MiB): the pace of the work
// on the rows varies across an image (rows of colours not seen before are
// slow to map, rows of known ones fast), and a decoding held back by a
// short ring waits through the slow rows that it could have decoded ahead.
constexpr std::int64_t kBandsAhead = 64;

// The bands of rows between the decoding thread and the taking one: a ring
// of slots, each a band of rowsPerBand rows (the last band may be shorter).
class BandRing {
 public:
  BandRing(std::int32_t width, std::int32_t height)
      : m_rowBytes(4 * static_cast<std::size_t>(width)),
        m_height(height),
        m_rowsPerBand(static_cast<std::int32_t>(
            std::clamp<std::size_t>(kBandBytes / std::max<std::size_t>(m_rowBytes, 1), 1, static_cast<std::size_t>(height)))),
        m_bands((std::int64_t{height} + m_rowsPerBand - 1) / m_rowsPerBand),
        // Never more slots than bands: the ring is at most the image.
        m_slots(std::min(kBandsAhead, m_bands)),
        m_memory(AllocateLargeBuffer(static_cast<std::size_t>(m_slots) * static_cast<std::size_t>(m_rowsPerBand) * m_rowBytes)) {}

  std::int64_t Bands() const { return m_bands; }
  std::size_t RowBytes() const { return m_rowBytes; }
  std::int32_t RowsIn(std::int64_t band) const {
    return static_cast<std::int32_t>(std::min<std::int64_t>(m_rowsPerBand, m_height - band * m_rowsPerBand));
  }
  unsigned char* Slot(std::int64_t band) const {
    return m_memory.get() + static_cast<std::size_t>(band % m_slots) * static_cast<std::size_t>(m_rowsPerBand) * m_rowBytes;
  }

  // The decoding thread's side: waits for the band's slot to be free;
  // false when the taker stopped.
  bool WaitForSlot(std::int64_t band) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_stopped || band - m_taken < m_slots; });
    return !m_stopped;
  }
  void Filled(std::int64_t band) { Tell([&] { m_filled = band + 1; }); }
  void Failed(std::exception_ptr failure) { Tell([&] { m_failure = failure; }); }

  // The taking thread's side: waits for the band; raises the decoding's
  // failure when it failed first.
  void WaitForBand(std::int64_t band) {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_failure || m_filled > band; });
    if (m_failure) std::rethrow_exception(m_failure);
  }
  void Taken(std::int64_t band) { Tell([&] { m_taken = band + 1; }); }
  void Stop() { Tell([&] { m_stopped = true; }); }

 private:
  template <typename Change>
  void Tell(const Change& change) {
    {
      const std::lock_guard lock(m_lock);
      change();
    }
    m_changed.notify_all();
  }

  const std::size_t m_rowBytes;
  const std::int32_t m_height;
  const std::int32_t m_rowsPerBand;
  const std::int64_t m_bands;
  const std::int64_t m_slots;
  LargeBuffer m_memory;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::int64_t m_filled = 0;  // bands decoded
  std::int64_t m_taken = 0;   // bands taken, whose slots are free again
  bool m_stopped = false;     // the taker is done, or failed
  std::exception_ptr m_failure;
};

void DecodeBands(ColourRows& rows, BandRing& ring) {
  try {
    for (std::int64_t band = 0; band < ring.Bands(); ++band) {
      if (!ring.WaitForSlot(band)) return;
      unsigned char* row = ring.Slot(band);
      for (std::int32_t k = 0; k < ring.RowsIn(band); ++k, row += ring.RowBytes()) rows.Next(row);
      ring.Filled(band);
    }
  } catch (...) {
    ring.Failed(std::current_exception());
  }
}

// Ends the decoding thread however the taking ends.
class DecodingThread {
 public:
  DecodingThread(ColourRows& rows, BandRing& ring) : m_ring(ring), m_thread(DecodeBands, std::ref(rows), std::ref(ring)) {}
  ~DecodingThread() {
    m_ring.Stop();
    m_thread.join();
  }
  DecodingThread(const DecodingThread&) = delete;
  DecodingThread& operator=(const DecodingThread&) = delete;

 private:
  BandRing& m_ring;
  std::thread m_thread;
};

// The rows one after another on this thread.
void TakeRowsInTurn(ColourRows& rows, const std::function<void(const unsigned char* rgba)>& take) {
  std::vector<unsigned char> row(4 * static_cast<std::size_t>(rows.Width()));
  for (std::int32_t y = 0; y < rows.Height(); ++y) {
    rows.Next(row.data());
    take(row.data());
  }
}

}  // namespace

void TakeRowsDecodedAhead(ColourRows& rows, const std::function<void(const unsigned char* rgba)>& take) {
  if (rows.Width() <= 0 || rows.Height() <= 0) return;
  BandRing ring(rows.Width(), rows.Height());
  std::optional<DecodingThread> decoding;
  try {
    decoding.emplace(rows, ring);
  } catch (const std::system_error&) {
    // No thread to be had (the system's limit reached): the same rows,
    // only not at once.
    TakeRowsInTurn(rows, take);
    return;
  }
  for (std::int64_t band = 0; band < ring.Bands(); ++band) {
    ring.WaitForBand(band);
    const unsigned char* row = ring.Slot(band);
    for (std::int32_t k = 0; k < ring.RowsIn(band); ++k, row += ring.RowBytes()) take(row);
    ring.Taken(band);
  }
}

}  // namespace skinloft
