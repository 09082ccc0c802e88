// Saves and exports whose Nth write, flush or removal fails, for N = 1, 2,
// ... until one meets no failure: every save ends with the failure reported
// and its cause kept, the ZQM file wholly as before, or as after where the
// failure came once the save stood, and the next Open finds nothing to put
// back; every export with the failure reported and the ZQM file as it was.
// The failures come as the system's would, before the call does anything:
// a disk that reports an error (EIO) or is full (ENOSPC).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "BitmapBuilder.h"
#include "Files.h"
#include "OwnFolders.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::Bytes;

// The call the observer fails, and how many it has seen.
struct FailingCall {
  static inline int failAt = 0;
  static inline int seen = 0;
  static inline CFileException::Cause cause = CFileException::hardIO;
  static inline long osError = EIO;

  static void Note(FileEvent, const std::filesystem::path& path) {
    if (++seen == failAt) throw CFileException(cause, osError, path);
  }
};

// A ZQM file of three textures, row 0 staged from an 8-bit BMP (streamed
// as it is read) and row 2 from one of colours brought into the texture's
// palette (the picture its staging made).
struct Files {
  Files() {
    test::ZqmBuilder({{4, 2}, {8, 8}, {32, 16}}).WriteTo(zqm);
    before = test::ReadFileBytes(zqm);
    test::BitmapBuilder(4, 2).WithNoise(1).WriteTo(dir / "indices.bmp");
    Bytes colours;  // 32 x 16 pixels of three bytes: rows of 96 bytes, no padding
    for (int k = 0; k < 32 * 16; ++k) colours += Bytes{static_cast<char>(k), static_cast<char>(7 * k), static_cast<char>(k / 3)};
    test::BitmapBuilder(32, 16).BitCount(24).Rows(colours).WriteTo(dir / "colours.bmp");
  }

  void Stage(TextureSession& session) const {
    session.Open(zqm);
    ASSERT_EQ(session.Stage(0, dir / "indices.bmp").fit, BitmapFit::fits);
    ASSERT_EQ(session.Stage(2, dir / "colours.bmp", {PaletteChoice::keep, false, -1}).fit, BitmapFit::fits);
  }

  test::TempDir dir;
  test::OwnFolders own;
  std::filesystem::path zqm = dir / "game.zqm";
  Bytes before;
};

TEST(FailureAtEveryCall, ASaveThatMeetsAFailingCallIsWhollyBeforeOrAfter) {
  for (const auto& [cause, osError] : {std::pair{CFileException::hardIO, long{EIO}},
                                       std::pair{CFileException::diskFull, long{ENOSPC}}}) {
    Files files;
    Bytes after;
    {
      TextureSession whole(files.own);
      files.Stage(whole);
      ASSERT_EQ(whole.Save(ChangedFile::ask).kind, SaveOutcome::saved);
      after = test::ReadFileBytes(files.zqm);
      ASSERT_NE(after, files.before);
    }
    int failures = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + ", errno " + std::to_string(osError));
      test::WriteFileBytes(files.zqm, files.before);
      TextureSession session(files.own);
      files.Stage(session);
      FailingCall::failAt = n;
      FailingCall::seen = 0;
      FailingCall::cause = cause;
      FailingCall::osError = osError;
      ObserveFileEventsForTest(FailingCall::Note);
      std::optional<CFileException> failure;
      SaveOutcome outcome;
      try {
        outcome = session.Save(ChangedFile::ask);
      } catch (const CFileException& error) {
        failure = error;
      }
      ObserveFileEventsForTest(nullptr);

      const Bytes left = test::ReadFileBytes(files.zqm);
      if (failure) {
        ++failures;
        EXPECT_EQ(failure->m_cause, cause);
        EXPECT_EQ(failure->m_lOsError, osError);
        EXPECT_NE(std::string(failure->what()).find("Nothing was saved"), std::string::npos) << failure->what();
        EXPECT_TRUE(left == files.before);
      } else {
        EXPECT_EQ(outcome.kind, SaveOutcome::saved);
        EXPECT_TRUE(left == after);
      }
      EXPECT_FALSE(std::filesystem::exists(JournalPathFor(files.zqm)));
      TextureSession next(files.own);
      EXPECT_EQ(next.Open(files.zqm).kind, OpenOutcome::opened);
      EXPECT_TRUE(test::ReadFileBytes(files.zqm) == left);
      if (FailingCall::seen < n) break;  // the save made fewer calls: every one has failed once
    }
    // The journal's writes and flushes, the rows', the file's flush and the
    // journal's removal: each of them met a failure.
    EXPECT_GE(failures, 6);
  }
}

// Exports only read the ZQM file: a failing write ends each with the
// failure reported and the file as it was.
TEST(FailureAtEveryCall, AnExportThatMeetsAFailingCallReportsItAndLeavesTheFile) {
  Files files;
  TextureSession session(files.own);
  files.Stage(session);
  const struct {
    const char* what;
    void (*run)(TextureSession& session, const std::filesystem::path& folder);
  } exports[] = {
      {"a BMP", [](TextureSession& s, const std::filesystem::path& folder) { s.Export(2, folder / "out.bmp"); }},
      {"a PNG", [](TextureSession& s, const std::filesystem::path& folder) { s.Export(2, folder / "out.png"); }},
      {"every texture", [](TextureSession& s, const std::filesystem::path& folder) {
         s.ExportAll(folder / "all", ExportFormat::bmp);
       }},
  };
  for (const auto& exported : exports) {
    int failures = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(exported.what) + ", call " + std::to_string(n));
      FailingCall::failAt = n;
      FailingCall::seen = 0;
      FailingCall::cause = CFileException::diskFull;
      FailingCall::osError = ENOSPC;
      ObserveFileEventsForTest(FailingCall::Note);
      std::optional<CFileException> failure;
      try {
        exported.run(session, files.dir.path());
      } catch (const CFileException& error) {
        failure = error;
      }
      ObserveFileEventsForTest(nullptr);
      EXPECT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
      if (!failure) {
        EXPECT_LT(FailingCall::seen, n);
        break;
      }
      ++failures;
      EXPECT_EQ(failure->m_cause, CFileException::diskFull);
    }
    EXPECT_GE(failures, 1);
  }
}

}  // namespace
}  // namespace skinloft
