// Open, the check that stages an image, the staged view, Save and the
// exports with their Nth allocation through operator new failing, for N =
// 1, 2, ... until a run makes fewer allocations than N: each ends passing,
// with what a run without the failure gives, or with std::bad_alloc
// reaching the caller (the front ends' "Out of memory."), the ZQM file
// wholly as before or after and no journal left behind.
//
// This program replaces the global operator new and delete in every form,
// so it is a program of its own: the count would otherwise see every other
// suite's allocations too. The count is armed only around the operation,
// never around GoogleTest's bookkeeping; the memory comes from malloc, so
// that AddressSanitizer's leak check still sees every block.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Files.h"
#include "ThreeStagedImages.h"
#include "file/File.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"
#include "texture/StagedPicture.h"

namespace {

// The allocations made while armed, and the one that fails.
struct Allocations {
  static inline std::atomic<bool> armed{false};
  static inline std::atomic<long> seen{0};
  static inline std::atomic<long> seenOffThread{0};  // by a thread other than the one that armed the count
  static inline std::atomic<bool> failedOffThread{false};
  static inline long failAt = 0;
  static inline std::thread::id armedBy;
};

bool FailsNow() {
  if (!Allocations::armed.load()) return false;
  const bool offThread = std::this_thread::get_id() != Allocations::armedBy;
  if (offThread) ++Allocations::seenOffThread;
  if (++Allocations::seen != Allocations::failAt) return false;
  Allocations::failedOffThread = offThread;
  return true;
}

void* FromMalloc(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return std::malloc(size);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  if (FailsNow()) throw std::bad_alloc();
  for (;;) {
    if (void* block = FromMalloc(size, alignment)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return AllocateOrThrow(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr std::size_t kPlain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

// libspng and zlib take their memory from malloc, out of the count's
// reach; zlib's set-up, which allocates its state, fails here as it does
// for want of memory while failSetUp is set.
namespace {

std::atomic<bool> g_zlibFailsSetUp{false};

template <typename Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int inflateInit2_(z_streamp stream, int windowBits, const char* version, int size) {
  if (g_zlibFailsSetUp) return Z_MEM_ERROR;
  static const auto real = Real<int(z_streamp, int, const char*, int)>("inflateInit2_");
  return real(stream, windowBits, version, size);
}

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel, int strategy,
                             const char* version, int size) {
  if (g_zlibFailsSetUp) return Z_MEM_ERROR;
  static const auto real = Real<int(z_streamp, int, int, int, int, int, const char*, int)>("deflateInit2_");
  return real(stream, level, method, windowBits, memLevel, strategy, version, size);
}

namespace skinloft {
namespace {

using test::Bytes;

// Arms the count for the life of the object: disarmed before any handler
// of what the operation raised runs.
class ArmedAllocations {
 public:
  explicit ArmedAllocations(long failAt) {
    Allocations::failAt = failAt;
    Allocations::seen = 0;
    Allocations::seenOffThread = 0;
    Allocations::failedOffThread = false;
    Allocations::armedBy = std::this_thread::get_id();
    Allocations::armed = true;
  }
  ~ArmedAllocations() { Allocations::armed = false; }
  ArmedAllocations(const ArmedAllocations&) = delete;
  ArmedAllocations& operator=(const ArmedAllocations&) = delete;
};

// What a whole loop saw: the allocations of the run that passed, how many
// of them another thread made, and how many runs failed, on this thread
// and on another.
struct Loop {
  long allocations = 0;
  long offThread = 0;
  int failed = 0;
  int failedOffThread = 0;
};

// What the front ends say of the last lack of memory a run met.
std::string g_failureText;

// Runs prepare, then run with its Nth allocation failing, for N = 1, 2, ...
// until run makes fewer allocations than N; after each, check is told
// whether the run met the failure. Any other exception out of run fails
// the test: a lack of memory is reported as such, never as something else.
// Stops at the first run that fails a check.
Loop FailEachAllocationInTurn(const std::function<void()>& prepare, const std::function<void()>& run,
                              const std::function<void(bool met)>& check) {
  Loop loop;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    prepare();
    bool met = false;
    try {
      const ArmedAllocations armed(n);
      run();
    } catch (const std::bad_alloc& error) {
      met = true;
      g_failureText = OutOfMemoryText(error);
    }
    if (met) {
      ++loop.failed;
      loop.failedOffThread += Allocations::failedOffThread ? 1 : 0;
    }
    check(met);
    if (testing::Test::HasFailure()) return loop;
    if (Allocations::seen < n) {
      loop.allocations = Allocations::seen;
      loop.offThread = Allocations::seenOffThread;
      return loop;
    }
  }
}

// The counts docs/reliability.md gives.
void Report(const char* operation, const Loop& loop) {
  std::printf("%s: %ld allocations (%ld on another thread), %d failed runs (%d on another thread)\n", operation,
              loop.allocations, loop.offThread, loop.failed, loop.failedOffThread);
}

using test::kImagesToStage;
using Files = test::ThreeStagedImages;
using Image = test::ImageToStage;

// Open only reads; staging reads the ZQM file and the image and writes a
// scratch file of the session's own. A run that meets the failure leaves
// the session as it was: no file open, no row staged.
TEST(AllocationFailure, OpenAndStagingReportALackOfMemoryAndChangeNothing) {
  Files files;
  std::optional<TextureSession> session;
  OpenOutcome opened;
  Report("Open", FailEachAllocationInTurn(
                     [&] { session.emplace(files.own); }, [&] { opened = session->Open(files.zqm); },
                     [&](bool met) {
                       EXPECT_EQ(session->IsOpen(), !met);
                       if (!met) {
                         EXPECT_EQ(opened.kind, OpenOutcome::opened);
                         EXPECT_EQ(opened.count, 3);
                       }
                       EXPECT_TRUE(files.Unchanged());
                     }));
  for (const Image& image : kImagesToStage) {
    SCOPED_TRACE(image.what);
    ImageCheck check;
    const Loop loop = FailEachAllocationInTurn(
        [&] {
          session.emplace(files.own);
          session->Open(files.zqm);
        },
        [&] { check = session->Stage(image.row, files.PathOf(image), image.conversion); },
        [&](bool met) {
          EXPECT_EQ(session->Staged(image.row) != nullptr, !met);
          if (!met) {
            EXPECT_EQ(check.fit, BitmapFit::fits);
          }
          EXPECT_TRUE(files.Unchanged());
        });
    Report(image.what, loop);
    EXPECT_GE(loop.failed, 1);
  }
}

// The staged view checks the image again and makes the picture a Save
// would write: given whole, or not at all.
TEST(AllocationFailure, TheStagedViewIsWholeOrALackOfMemoryIsReported) {
  Files files;
  TextureSession session(files.own);
  files.StageAll(session);
  for (const Image& image : kImagesToStage) {
    SCOPED_TRACE(image.what);
    const TextureEntry& entry = session.Textures().entries[image.row];
    const RasterRect whole{0, 0, entry.width, entry.height};
    ImageCheck check;
    const PreviewRaster expected = session.StagedPictureOf(image.row, check)->Read(whole);
    PreviewRaster raster;
    Report(image.what, FailEachAllocationInTurn(
                           [&] { raster = {}; },
                           [&] {
                             const auto picture = session.StagedPictureOf(image.row, check);
                             ASSERT_NE(picture, nullptr);
                             raster = picture->Read(whole);
                           },
                           [&](bool met) {
                             if (!met) {
                               EXPECT_EQ(raster.indices, expected.indices);
                               EXPECT_EQ(raster.pixels, expected.pixels);
                             }
                             EXPECT_NE(session.Staged(image.row), nullptr);
                             EXPECT_TRUE(files.Unchanged());
                           }));
  }
}

// A Save of the three rows: one that meets the failure leaves the file
// wholly as before and the rows staged, one that passes leaves it as
// after and knows it for its own writing; never a journal for the next
// Open to find.
TEST(AllocationFailure, ASaveThatRunsOutOfMemoryIsWhollyBeforeOrAfter) {
  Files files;
  const Bytes after = files.AfterSave();
  std::optional<TextureSession> session;
  SaveOutcome outcome;
  const Loop loop = FailEachAllocationInTurn(
      [&] {
        files.Reset();
        session.emplace(files.own);
        files.StageAll(*session);
      },
      [&] { outcome = session->Save(ChangedFile::ask); },
      [&](bool met) {
        if (met) {
          EXPECT_TRUE(files.Unchanged());
          EXPECT_NE(g_failureText.find("Nothing was saved"), std::string::npos) << g_failureText;
          for (const Image& image : kImagesToStage) EXPECT_NE(session->Staged(image.row), nullptr) << image.what;
        } else {
          EXPECT_EQ(outcome.kind, SaveOutcome::saved);
          EXPECT_TRUE(test::ReadFileBytes(files.zqm) == after);
          // What it wrote is no change by another program to the next Save.
          const Image& again = kImagesToStage[0];
          ASSERT_EQ(session->Stage(again.row, files.PathOf(again)).fit, BitmapFit::fits);
          EXPECT_EQ(session->Save(ChangedFile::ask).kind, SaveOutcome::saved);
        }
        EXPECT_FALSE(std::filesystem::exists(JournalPathFor(files.zqm)));
        const Bytes left = test::ReadFileBytes(files.zqm);
        TextureSession next(files.own);
        EXPECT_EQ(next.Open(files.zqm).kind, OpenOutcome::opened);
        EXPECT_TRUE(test::ReadFileBytes(files.zqm) == left);
      });
  Report("Save", loop);
  EXPECT_GE(loop.failed, 10);
}

// Exports only read the ZQM file: what a run that passes writes is what a
// run without the failure writes.
TEST(AllocationFailure, AnExportThatRunsOutOfMemoryReportsItAndLeavesTheFile) {
  Files files;
  TextureSession session(files.own);
  files.StageAll(session);
  const std::filesystem::path all = files.dir / "all";
  const struct {
    const char* what;
    std::filesystem::path target;  // what is compared with a run without the failure
    std::function<bool()> run;     // whether the export was made
  } exports[] = {
      {"Export of a BMP", files.dir / "out.bmp",
       [&] { return session.Export(2, files.dir / "out.bmp") == ExportRefusal::none; }},
      {"Export of a PNG", files.dir / "out.png",
       [&] { return session.Export(2, files.dir / "out.png") == ExportRefusal::none; }},
      {"Export all", all / session.ExportAllTarget(all, 2, ExportFormat::bmp).filename(),
       [&] { return session.ExportAll(all, ExportFormat::bmp).refusal == ExportRefusal::none; }},
  };
  for (const auto& exported : exports) {
    SCOPED_TRACE(exported.what);
    ASSERT_TRUE(exported.run());
    const Bytes expected = test::ReadFileBytes(exported.target);
    bool made = false;
    const Loop loop = FailEachAllocationInTurn(
        [&] { std::filesystem::remove_all(all); }, [&] { made = exported.run(); },
        [&](bool met) {
          if (!met) {
            EXPECT_TRUE(made);
            EXPECT_TRUE(test::ReadFileBytes(exported.target) == expected);
          }
          EXPECT_TRUE(files.Unchanged());
        });
    Report(exported.what, loop);
    EXPECT_GE(loop.failed, 1);
  }
}

// A lack of memory that libspng meets in zlib's set-up is reported as one,
// not as a damaged image: staging a PNG, exporting one.
TEST(AllocationFailure, ZlibsSetUpWithoutMemoryIsALackOfMemory) {
  Files files;
  TextureSession session(files.own);
  session.Open(files.zqm);
  const Image& png = kImagesToStage[2];
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"staging a PNG", [&] { session.Stage(png.row, files.PathOf(png), png.conversion); }},
      {"exporting a PNG", [&] { session.Export(2, files.dir / "out.png"); }},
  };
  for (const auto& tried : cases) {
    SCOPED_TRACE(tried.what);
    g_zlibFailsSetUp = true;
    EXPECT_THROW(tried.run(), std::bad_alloc);
    g_zlibFailsSetUp = false;
  }
  EXPECT_EQ(session.Staged(png.row), nullptr);
  EXPECT_TRUE(files.Unchanged());
}

}  // namespace
}  // namespace skinloft
