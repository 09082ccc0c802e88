// Faults from outside the program while it exports and saves: a full disk, a
// file size limit, a lock held by another process, permissions, bitmaps and
// ZQM files that change between the user's steps. Each test checks the exact
// bytes of every file afterwards and the exact text the user reads.
// (Export-all into a folder with hostile names and symbolic links is in
// CliTest.cpp.)
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <set>

#include "ChildChecks.h"
#include "FileFailure.h"
#include "FileHolder.h"
#include "Files.h"
#include "KilledSave.h"
#include "Processes.h"
#include "StagedSave.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;

// Three 4 x 2 textures. Bitmap k, top-down, holds the eight letters from
// 'a' + 8k: "abcdefgh", "ijklmnop" and "qrstuvwx".
const std::vector<test::ZqmTexture> kTextures = {
    {4, 2, "01234567"}, {4, 2, "89ABCDEF"}, {4, 2, "GHIJKLMN"}};

Bytes BitmapRows(std::size_t k) {
  Bytes rows(8, '\0');
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<char>('a' + 8 * k + i);
  return rows;
}

// A ZQM file of kTextures opened in a session, as the programs open it, with
// a top-down bitmap staged for each row in staged.
struct SaveFixture : test::StagedSave {
  explicit SaveFixture(const std::set<std::size_t>& staged)
      : StagedSave(kTextures, {BitmapRows(0), BitmapRows(1), BitmapRows(2)}, staged) {}
};

const char kNothingSaved[] = "\n\nNothing was saved.";

TEST(FaultInjection, ADiskFullWhileExportingIsReportedAsSuch) {
  SaveFixture files({});
  const CFileException error = test::CatchFileException([&] { files.session.Export(1, "/dev/full"); });
  EXPECT_EQ(error.m_cause, CFileException::diskFull);
  EXPECT_EQ(error.Text(), "Disk full while accessing /dev/full.");
  // Both files are closed again: the ZQM file exports at once to a disk with room.
  EXPECT_EQ(files.session.Export(1, files.dir / "retry.bmp"), ExportRefusal::none);
}

// A file size limit makes every write at or past it fail with EFBIG, and a
// write that crosses it store the bytes before it: the disk filling up at
// that point, in the journal or in the ZQM file. Rows 0 and 2 are staged.
// Wherever the limit cuts, the file is left wholly as it was and no journal
// stays behind, even where the system had taken part of a row.
TEST(FaultInjection, ADiskFullWhileSavingLeavesTheFileAsItWas) {
  const std::uint64_t row2 = test::ZqmBuilder(kTextures).DataOffset(2);
  const std::uint64_t journalBytes = test::JournalBytes({776, 776});  // rows 0 and 2
  ASSERT_LT(journalBytes, row2 - 20);
  struct Case {
    const char* title;
    std::uint64_t limit;
    bool inJournal;
  };
  const Case cases[] = {
      {"at the journal's start", 0, true},
      {"inside the journal's header", 10, true},
      {"inside the journal's first region", 36 + 16 + 100, true},
      {"at the journal's checksum", journalBytes - 4, true},
      {"between the rows", row2 - 20, false},
      {"at the last row's start", row2, false},
      {"inside the last row's pixels", row2 + 768 + 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SaveFixture files({0, 2});
    const Bytes before = test::ReadFileBytes(files.zqmPath);
    const std::filesystem::path failing = c.inJournal ? JournalPathFor(files.zqmPath) : files.zqmPath;
    test::ExpectInChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit fileSize = {c.limit, c.limit};
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &fileSize), 0) << "the file size limit of " << c.limit << " bytes";
      const auto error = files.Save(ChangedFile::saveAnyway);
      ASSERT_TRUE(error) << "the Save raised no failure";
      EXPECT_EQ(error->m_cause, CFileException::diskFull);
      EXPECT_EQ(error->Text(), "Disk full while accessing " + failing.string() + "." + kNothingSaved);
    });
    EXPECT_TRUE(test::ReadFileBytes(files.zqmPath) == before);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(files.zqmPath)));
    files.ExpectBitmapsUnchanged();
  }
}

TEST(FaultInjection, AZqmHeldByAnotherProcessIsRefusedAtOpenExportAndSave) {
  SaveFixture files({1});
  const std::string text = "A sharing violation occurred while accessing " + files.zqmPath.string() + ".";
  const auto expectSharingViolation = [&](const char* step, const std::string& note, auto action) {
    const CFileException error = test::CatchFileException(action);
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation) << step;
    EXPECT_EQ(error.Text(), text + note) << step;
  };
  {
    test::FileHolder holder(files.zqmPath);
    TextureSession another;
    expectSharingViolation("Open", "", [&] { another.Open(files.zqmPath); });
    EXPECT_FALSE(another.IsOpen());
    // The ZQM file is opened before the target, which is never created.
    expectSharingViolation("Export", "", [&] { files.session.Export(1, files.dir / "t.bmp"); });
    EXPECT_FALSE(std::filesystem::exists(files.dir / "t.bmp"));
    expectSharingViolation("Save", kNothingSaved, [&] { files.session.Save(ChangedFile::ask); });
  }
  EXPECT_TRUE(test::ReadFileBytes(files.zqmPath) == files.zqm);
  files.ExpectBitmapsUnchanged();
}

// Run as root, these would prove nothing: the child gives root up first.
// The files belong to the unprivileged user, so only their modes refuse.
TEST(FaultInjection, AReadOnlyZqmAndAFolderWithoutWriteAccessRefuseAnUnprivilegedUser) {
  SaveFixture files({1});
  const auto locked = files.dir / "locked";
  const auto writable = files.dir / "writable";
  std::filesystem::create_directory(locked);
  std::filesystem::create_directory(writable);
  constexpr uid_t kNobody = 65534;
  for (const auto& path : {files.zqmPath, files.bitmapPaths[1], locked, writable}) {
    ASSERT_TRUE(::geteuid() != 0 || ::chown(path.c_str(), kNobody, kNobody) == 0) << path;
  }
  using std::filesystem::perms;
  std::filesystem::permissions(files.zqmPath, perms::owner_read | perms::group_read | perms::others_read);
  std::filesystem::permissions(locked, perms::owner_read | perms::owner_exec | perms::others_read | perms::others_exec);

  test::ExpectInChild([&] {
    ASSERT_TRUE(test::DropRootPrivileges()) << "the child could not give root up";
    const auto error = files.Save();
    ASSERT_TRUE(error) << "the Save raised no failure";
    EXPECT_EQ(error->m_cause, CFileException::accessDenied);
    EXPECT_EQ(error->Text(), "Access to " + files.zqmPath.string() + " was denied." + kNothingSaved);
    // Reading needs no write access: a read-only ZQM file still exports,
    // only not into a folder that cannot take a file.
    EXPECT_EQ(files.session.Export(1, writable / "exported.bmp"), ExportRefusal::none);
    const CFileException denied = test::CatchFileException([&] { files.session.Export(1, locked / "t.bmp"); });
    EXPECT_EQ(denied.m_cause, CFileException::accessDenied);
    EXPECT_EQ(denied.Text(), "Access to " + (locked / "t.bmp").string() + " was denied.");
  });
  EXPECT_TRUE(test::ReadFileBytes(files.zqmPath) == files.zqm);
  EXPECT_EQ(test::ReadFileBytes(writable / "exported.bmp").substr(1078, 4), "89AB");
  EXPECT_TRUE(std::filesystem::is_empty(locked));
  files.ExpectBitmapsUnchanged();
}

// The second of three staged bitmaps changes between Import and Save: one
// that cannot be read, or no longer holds its pixels, stops the Save before
// anything is written.
TEST(FaultInjection, ABitmapChangedBeforeSavingStopsTheSave) {
  const std::string unreadable = "\n\nNothing was saved: the bitmap staged for the texture t cannot be read.";
  struct Case {
    const char* title;
    void (*change)(const std::filesystem::path& bitmap);
    std::optional<CFileException::Cause> cause;
    std::string before, after;  // the text around the bitmap's path
    std::set<std::size_t> written;
    std::optional<std::pair<std::size_t, Bytes>> pixels;
  };
  const Case cases[] = {
      {"deleted", [](const std::filesystem::path& bitmap) { std::filesystem::remove(bitmap); },
       CFileException::fileNotFound, "", " was not found." + unreadable, {}, {}},
      {"replaced by a folder",
       [](const std::filesystem::path& bitmap) {
         std::filesystem::remove(bitmap);
         std::filesystem::create_directory(bitmap);
       },
       CFileException::accessDenied, "Access to ", " was denied." + unreadable, {}, {}},
      // Cut after the fifth pixel: the other three would repeat it.
      {"cut in the middle of its pixels",
       [](const std::filesystem::path& bitmap) { std::filesystem::resize_file(bitmap, 1078 + 5); },
       {}, "", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SaveFixture files({0, 1, 2});
    c.change(files.bitmapPaths[1]);
    const auto error = files.Save();
    ASSERT_EQ(error.has_value(), c.cause.has_value());
    if (error) {
      EXPECT_EQ(error->m_cause, *c.cause);
      EXPECT_EQ(error->Text(), c.before + files.bitmapPaths[1].string() + c.after);
    } else {
      EXPECT_EQ(files.outcome.kind, SaveOutcome::bitmapRefused);
      EXPECT_EQ(files.outcome.check.fit, BitmapFit::endsEarly);
    }
    EXPECT_TRUE(test::ReadFileBytes(files.zqmPath) == files.After(c.written, c.pixels));
    files.ExpectBitmapsUnchanged(1);
  }
}

TEST(FaultInjection, AZqmDeletedAfterOpeningIsNotCreatedBySave) {
  SaveFixture files({0, 2});
  std::filesystem::remove(files.zqmPath);
  const auto error = files.Save();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error->Text(), files.zqmPath.string() + " was not found." + kNothingSaved);
  EXPECT_FALSE(std::filesystem::exists(files.zqmPath));
  files.ExpectBitmapsUnchanged();
}

// Cut at 100 bytes, inside the first palette, the file no longer holds the
// records it was opened with: Save writes nothing, as it would have written
// every staged row past the new end, growing the file with zeros.
TEST(FaultInjection, AZqmTruncatedAfterOpeningIsNotWritten) {
  SaveFixture files({0, 2});
  std::filesystem::resize_file(files.zqmPath, 100);
  ASSERT_FALSE(files.Save(ChangedFile::saveAnyway));
  EXPECT_EQ(files.outcome.kind, SaveOutcome::fileChanged);
  EXPECT_TRUE(test::ReadFileBytes(files.zqmPath) == files.zqm.substr(0, 100));
  files.ExpectBitmapsUnchanged();
}

}  // namespace
}  // namespace skinloft
