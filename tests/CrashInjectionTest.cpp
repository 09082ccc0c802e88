// Saves killed partway, as a crash, a kill or a logout ends them: a child
// process saves three staged rows (a small one, one of a few MiB, one from
// a bottom-up bitmap) and is killed with SIGKILL after its n-th written
// byte, journal included, for n spread over the whole save, and at random
// moments. Whatever the moment, the next Open leaves the file byte for byte
// wholly as it was before the save or wholly as after it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <system_error>
#include <thread>

#include "BitmapBuilder.h"
#include "Files.h"
#include "KilledSave.h"
#include "OwnFolders.h"
#include "Processes.h"
#include "ZqmBuilder.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::Bytes;

constexpr int kKilled = 128 + SIGKILL;

// The ZQM file of the three textures, their edits staged in a session, and
// the file as it is before and after a whole save.
struct StagedSave {
  StagedSave() {
    const std::vector<test::ZqmTexture> textures = {{4, 2}, {1500, 1400}, {64, 48}};
    test::WriteFileBytes(zqm, test::ZqmBuilder(textures).Build());
    before = test::ReadFileBytes(zqm);
    test::BitmapBuilder(4, 2).WithNoise(1).WriteTo(dir / "small.bmp");
    test::BitmapBuilder(1500, 1400).WithNoise(2).WriteTo(dir / "large.bmp");
    test::BitmapBuilder(64, 48).BottomUp().WithNoise(3).WriteTo(dir / "bottom-up.bmp");

    TextureSession whole(own);
    StageInto(whole);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(whole.Save(ChangedFile::ask).kind, SaveOutcome::saved);
    saveTook = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    after = test::ReadFileBytes(zqm);
    EXPECT_NE(after, before);
  }

  // Puts the file back as it was before and stages the edits in session.
  void StageInto(TextureSession& session) {
    test::WriteFileBytes(zqm, before);
    std::filesystem::remove(journal);
    session.Open(zqm);
    const char* edits[] = {"small.bmp", "large.bmp", "bottom-up.bmp"};
    for (int row = 0; row < 3; ++row) EXPECT_EQ(session.Stage(row, dir / edits[row]).fit, BitmapFit::fits);
  }

  // Every byte a whole save writes: the journal, then the rows.
  std::uint64_t JournalBytes() const { return test::JournalBytes(kRowBytes); }
  std::uint64_t RowBytes() const { return kRowBytes[0] + kRowBytes[1] + kRowBytes[2]; }
  const std::vector<std::uint64_t> kRowBytes = {768 + 4 * 2, 768 + 1500 * 1400, 768 + 64 * 48};

  // Opens the file as the next run of the program would, and says what it
  // found there.
  OpenOutcome::Kind OpenAgain() const {
    TextureSession next(own);
    return next.Open(zqm).kind;
  }

  // The program's folders of all the test's sessions: the first save keeps
  // the originals, and the saves after it find them kept.
  test::OwnFolders own;
  test::TempDir dir;
  std::filesystem::path zqm = dir / "game.zqm";
  std::filesystem::path journal = JournalPathFor(zqm);
  Bytes before;
  Bytes after;
  std::chrono::microseconds saveTook{};
};

// A save killed while it writes the journal leaves the file untouched and
// the journal incomplete: it is removed. One killed while it writes the
// rows is undone. One never killed stands.
TEST(CrashInjection, ASaveKilledAfterAnyWrittenByteIsUndoneAtTheNextOpen) {
  StagedSave files;
  const std::uint64_t total = files.JournalBytes() + files.RowBytes();
  std::vector<std::uint64_t> points = {0, 1, files.JournalBytes() - 1, files.JournalBytes(), total - 1};
  constexpr std::uint64_t kSpread = 200;
  for (std::uint64_t k = 1; k < kSpread; ++k) points.push_back(total * k / kSpread);
  points.push_back(total);  // the save ends before the limit is reached

  for (const std::uint64_t n : points) {
    SCOPED_TRACE("killed after " + std::to_string(n) + " of " + std::to_string(total) + " bytes");
    TextureSession session(files.own);
    files.StageInto(session);
    const int status = test::SaveKilledAfter(session, n);
    if (n >= total) {
      ASSERT_EQ(status, 0);
      EXPECT_EQ(files.OpenAgain(), OpenOutcome::opened);
      ASSERT_TRUE(test::ReadFileBytes(files.zqm) == files.after);
      continue;
    }
    ASSERT_EQ(status, kKilled);
    ASSERT_TRUE(std::filesystem::exists(files.journal));
    const bool rowsBegun = n >= files.JournalBytes();
    EXPECT_EQ(files.OpenAgain(), rowsBegun ? OpenOutcome::openedAfterUndoingSave : OpenOutcome::opened);
    ASSERT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
    EXPECT_FALSE(std::filesystem::exists(files.journal));
  }
}

// Putting a file back writes it too, and may be cut short in its turn: the
// journal stays until the file is whole again, so the open after that one
// finishes the work.
TEST(CrashInjection, AnUndoKilledPartwayIsFinishedByTheOpenAfterIt) {
  StagedSave files;
  const std::uint64_t undoBytes = files.RowBytes();
  for (std::uint64_t n = 0; n < undoBytes; n += undoBytes / 20) {
    SCOPED_TRACE("undo killed after " + std::to_string(n) + " bytes");
    TextureSession session(files.own);
    files.StageInto(session);
    ASSERT_EQ(test::SaveKilledAfter(session, files.JournalBytes() + files.RowBytes() - 1), kKilled);
    ASSERT_EQ(test::RunInChild([&] {
                StopWritingAfterForTest(n, [] { ::kill(::getpid(), SIGKILL); });
                TextureSession undo(files.own);
                undo.Open(files.zqm);
                return 0;
              }),
              kKilled);
    EXPECT_EQ(files.OpenAgain(), OpenOutcome::openedAfterUndoingSave);
    ASSERT_TRUE(test::ReadFileBytes(files.zqm) == files.before);
  }
}

// Kills keep what the system holds in memory; only the order of writes,
// flushes and removals shows that the journal reaches the disk before the
// first row is written, and leaves it only after the last one has.
TEST(CrashInjection, TheJournalIsOnTheDiskBeforeTheFirstRowAndRemovedAfterTheLast) {
  StagedSave files;
  TextureSession session(files.own);
  files.StageInto(session);
  static std::vector<std::string> steps;
  static std::filesystem::path zqm;
  steps.clear();
  zqm = files.zqm;
  ObserveFileEventsForTest([](FileEvent event, const std::filesystem::path& path, const FileEventDetail&) {
    const char* names[] = {"write", "flush", "flush folder of", "remove"};
    if (static_cast<std::size_t>(event) >= std::size(names)) return;  // reads, creations, folders made, renames, lengths
    const std::string step = std::string(names[static_cast<int>(event)]) + (path == zqm ? " file" : " journal");
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  });
  const SaveOutcome::Kind saved = session.Save(ChangedFile::ask).kind;
  ObserveFileEventsForTest(nullptr);
  ASSERT_EQ(saved, SaveOutcome::saved);
  const std::vector<std::string> expected = {"write journal", "flush journal", "flush folder of journal",
                                             "write file",    "flush file",    "remove journal",
                                             "flush folder of journal"};
  EXPECT_EQ(steps, expected);
}

// Killed by another process at moments nobody chose. More moments:
// SKINLOFT_RANDOM_KILLS (scripts/stress-saves.sh). Some of them must land
// mid-save, which a journal left behind tells, or the test tried nothing
// that a save before or after the kill would not have passed as well; on a
// machine so busy that the moments miss the save, more are tried, up to
// ten times as many.
TEST(CrashInjection, ASaveKilledAtARandomMomentIsWhollyBeforeOrAfter) {
  StagedSave files;
  const char* asked = std::getenv("SKINLOFT_RANDOM_KILLS");
  const int kills = asked != nullptr ? std::atoi(asked) : 20;
  std::mt19937 random(2026);
  int midSave = 0;
  int undone = 0;
  int k = 0;
  for (; k < kills || (midSave == 0 && k < 10 * kills); ++k) {
    TextureSession session(files.own);
    files.StageInto(session);
    // The moments count from the child's start of the save, not from the
    // fork, whose cost a busy machine makes long.
    int saving[2];
    ASSERT_EQ(::pipe(saving), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saving[0]);
      const char ready = 's';
      if (::write(saving[1], &ready, 1) != 1) ::_exit(2);
      ::_exit(session.Save(ChangedFile::ask).kind == SaveOutcome::saved ? 0 : 1);
    }
    ::close(saving[1]);
    char ready = 0;
    const bool started = ::read(saving[0], &ready, 1) == 1;
    ::close(saving[0]);
    const auto startedAt = std::chrono::steady_clock::now();
    // Spread over the time a whole save takes here, and a little after it.
    if (started) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (files.saveTook.count() * 6 / 5 + 1)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto lasted = std::chrono::steady_clock::now() - startedAt;
    SCOPED_TRACE("kill " + std::to_string(k) + " after " +
                 std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(lasted).count()) + " µs");
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
    // Between the journal's first byte and its removal: a journal that the
    // next Open plays back or, cut short, removes.
    std::error_code noJournal;
    const bool journalLeft = std::filesystem::file_size(files.journal, noJournal) > 0 && !noJournal;
    midSave += journalLeft ? 1 : 0;
    const OpenOutcome::Kind found = files.OpenAgain();
    const Bytes now = test::ReadFileBytes(files.zqm);
    ASSERT_TRUE(now == files.before || now == files.after);
    if (found == OpenOutcome::openedAfterUndoingSave) {
      EXPECT_TRUE(now == files.before);
    }
    if (!WIFSIGNALED(status)) {
      EXPECT_TRUE(now == files.after);
    }
    undone += found == OpenOutcome::openedAfterUndoingSave ? 1 : 0;
    EXPECT_FALSE(std::filesystem::exists(files.journal));
  }
  RecordProperty("mid-save", midSave);
  RecordProperty("undone", undone);
  EXPECT_GT(midSave, 0) << "none of the " << k << " kills landed between the journal's first byte and its "
                        << "removal: each found the save not yet begun or already done";
}

// A file whose name leaves no room for "-journal" in the file system's
// 255 bytes could not be opened at all: its journal has a shorter name
// made from it, the same at every Save and Open, so the file opens, saves,
// and is put back after a save cut short.
TEST(CrashInjection, AFileWhoseNameFillsTheFileSystemsLimitSavesAndIsPutBack) {
  test::TempDir dir;
  const auto zqm = dir / (std::string(246, 'x') + ".zqm");  // 250 bytes
  const std::vector<test::ZqmTexture> textures = {{4, 2}, {64, 48}};
  test::WriteFileBytes(zqm, test::ZqmBuilder(textures).Build());
  const Bytes before = test::ReadFileBytes(zqm);
  test::BitmapBuilder(64, 48).WithNoise(4).WriteTo(dir / "edit.bmp");
  const std::filesystem::path journal = JournalPathFor(zqm);
  EXPECT_EQ(journal.parent_path(), std::filesystem::canonical(dir.path()));
  EXPECT_LE(journal.filename().native().size(), 255u);
  EXPECT_TRUE(journal.filename().native().starts_with(std::string(200, 'x')));
  EXPECT_TRUE(journal.filename().native().ends_with("-journal"));
  EXPECT_EQ(JournalPathFor(dir / "." / zqm.filename()), journal);

  test::OwnFolders own;
  TextureSession session(own);
  ASSERT_EQ(session.Open(zqm).kind, OpenOutcome::opened);
  ASSERT_EQ(session.Stage(1, dir / "edit.bmp").fit, BitmapFit::fits);
  const std::uint64_t journalBytes = test::JournalBytes({768 + 64 * 48});
  // Counted from the journal's start: the texture's original is kept first.
  ASSERT_EQ(test::SaveKilledAfter(session, test::OriginalsBytes(session) + journalBytes + 1000), kKilled);
  ASSERT_TRUE(std::filesystem::exists(journal));
  TextureSession next(own);
  EXPECT_EQ(next.Open(zqm).kind, OpenOutcome::openedAfterUndoingSave);
  EXPECT_TRUE(test::ReadFileBytes(zqm) == before);
  EXPECT_FALSE(std::filesystem::exists(journal));

  ASSERT_EQ(next.Stage(1, dir / "edit.bmp").fit, BitmapFit::fits);
  EXPECT_EQ(next.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_FALSE(test::ReadFileBytes(zqm) == before);
  EXPECT_FALSE(std::filesystem::exists(journal));
}

}  // namespace
}  // namespace skinloft
