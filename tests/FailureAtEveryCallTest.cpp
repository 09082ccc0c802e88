// Open, the check that stages an image, the staged view, Save and the
// exports with their Nth call to the file system failing (a read, a write,
// a flush of a file or a folder, a file created, a folder made, a rename, a
// length set, a removal), for N = 1, 2, ... until a run makes fewer calls
// than N: each ends with the failure
// reported with its cause and the ZQM file wholly as before; a save as
// after only where the failure came once the save stood, and the next Open
// finds nothing to put back. The failures come as the system's would,
// before the call does anything: a disk that reports an error (EIO) or is
// full (ENOSPC).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Files.h"
#include "ThreeStagedImages.h"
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

  static void Note(FileEvent, const std::filesystem::path& path, const FileEventDetail&) {
    if (++seen == failAt) throw CFileException(cause, osError, path);
  }
};

const std::pair<CFileException::Cause, long> kFailures[] = {{CFileException::hardIO, EIO},
                                                            {CFileException::diskFull, ENOSPC}};

// Runs prepare, then run with its Nth call failing, for N = 1, 2, ... until
// run makes fewer calls than N; after each, check is told the failure run
// met, if any. Returns how many runs met one.
int FailEachCallInTurn(const std::pair<CFileException::Cause, long>& failure, const std::function<void()>& prepare,
                       const std::function<void()>& run,
                       const std::function<void(const std::optional<CFileException>&)>& check) {
  int failed = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + ", errno " + std::to_string(failure.second));
    prepare();
    FailingCall::failAt = n;
    FailingCall::seen = 0;
    FailingCall::cause = failure.first;
    FailingCall::osError = failure.second;
    ObserveFileEventsForTest(FailingCall::Note);
    std::optional<CFileException> met;
    try {
      run();
    } catch (const CFileException& error) {
      met = error;
    }
    ObserveFileEventsForTest(nullptr);
    if (met) {
      ++failed;
      EXPECT_EQ(met->m_cause, failure.first);
      EXPECT_EQ(met->m_lOsError, failure.second);
    }
    check(met);
    if (FailingCall::seen < n) return failed;  // every call has failed once
  }
}

using Files = test::ThreeStagedImages;
// The image whose staging makes a picture of its own (a BMP of colours).
const test::ImageToStage& kColours = test::kImagesToStage[1];

TEST(FailureAtEveryCall, ASaveThatMeetsAFailingCallIsWhollyBeforeOrAfter) {
  for (const auto& failure : kFailures) {
    Files files;
    const Bytes after = files.AfterSave();
    std::optional<TextureSession> session;
    SaveOutcome outcome;
    const int failed = FailEachCallInTurn(
        failure,
        [&] {
          files.Reset();
          session.emplace(files.own);
          files.StageAll(*session);
        },
        [&] { outcome = session->Save(ChangedFile::ask); },
        [&](const std::optional<CFileException>& met) {
          const Bytes left = test::ReadFileBytes(files.zqm);
          if (met) {
            EXPECT_NE(std::string(met->what()).find("Nothing was saved"), std::string::npos) << met->what();
            EXPECT_TRUE(left == files.before);
          } else {
            EXPECT_EQ(outcome.kind, SaveOutcome::saved);
            EXPECT_TRUE(left == after);
          }
          EXPECT_FALSE(std::filesystem::exists(JournalPathFor(files.zqm)));
          TextureSession next(files.own);
          EXPECT_EQ(next.Open(files.zqm).kind, OpenOutcome::opened);
          EXPECT_TRUE(test::ReadFileBytes(files.zqm) == left);
        });
    // The directory's reads, the images', the journal's writes and
    // flushes, the rows', the file's flush and the journal's removal.
    EXPECT_GE(failed, 10);
  }
}

// Open, the check that stages an image and the staged view only read: a
// failing call is reported, leaves the file as it was, and leaves the
// session as it was (no file open, or the staging as it stood).
TEST(FailureAtEveryCall, OpenStagingAndTheStagedViewReportAFailingCallAndChangeNothing) {
  for (const auto& failure : kFailures) {
    Files files;
    std::optional<TextureSession> session;
    EXPECT_GE(FailEachCallInTurn(
                  failure, [&] { session.emplace(files.own); }, [&] { session->Open(files.zqm); },
                  [&](const std::optional<CFileException>& met) {
                    EXPECT_EQ(session->IsOpen(), !met);
                    EXPECT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
                  }),
              1);
    // A call that fails while the staging makes the image's picture leaves
    // the image to a check of its own, which reads it again: staged, or
    // the failure reported.
    FailEachCallInTurn(
        failure,
        [&] {
          session.emplace(files.own);
          session->Open(files.zqm);
        },
        [&] { session->Stage(kColours.row, files.PathOf(kColours), kColours.conversion); },
        [&](const std::optional<CFileException>& met) {
          EXPECT_EQ(session->Staged(kColours.row) != nullptr, !met);
          EXPECT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
        });
    EXPECT_GE(FailEachCallInTurn(
                  failure,
                  [&] {
                    session.emplace(files.own);
                    files.StageAll(*session);
                  },
                  [&] {
                    ImageCheck check;
                    const auto picture = session->StagedPictureOf(kColours.row, check);
                    ASSERT_NE(picture, nullptr);
                    picture->Read({0, 0, 32, 16});
                  },
                  [&](const std::optional<CFileException>&) {
                    EXPECT_NE(session->Staged(kColours.row), nullptr);
                    EXPECT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
                  }),
              1);
  }
}

// Exports only read the ZQM file: a failing call is reported and leaves
// the file as it was.
TEST(FailureAtEveryCall, AnExportThatMeetsAFailingCallReportsItAndLeavesTheFile) {
  Files files;
  TextureSession session(files.own);
  files.StageAll(session);
  const struct {
    const char* what;
    std::function<void()> run;
  } exports[] = {
      {"a BMP", [&] { session.Export(kColours.row, files.dir / "out.bmp"); }},
      {"a PNG", [&] { session.Export(kColours.row, files.dir / "out.png"); }},
      {"every texture", [&] { session.ExportAll(files.dir / "all", ExportFormat::bmp); }},
  };
  for (const auto& exported : exports) {
    SCOPED_TRACE(exported.what);
    EXPECT_GE(FailEachCallInTurn(
                  kFailures[1], [] {}, exported.run,
                  [&](const std::optional<CFileException>&) {
                    EXPECT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
                  }),
              2);
  }
}

}  // namespace
}  // namespace skinloft
