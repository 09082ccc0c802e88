// The way back to a texture's original: the first Save that writes a
// texture keeps it, once, before its journal; revert stages it again as any
// image, and a Save writes the file back byte for byte as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "FileFailure.h"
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
using test::ReadFileBytes;

// An odd width: the originals' rows are padded, as Export pads them.
const std::vector<test::ZqmTexture> kTextures = {{4, 2}, {5, 3}, {4, 2}};

class Revert : public testing::Test {
 protected:
  Revert() {
    test::ZqmBuilder(kTextures).WithNoise(7).WriteTo(m_zqm);
    m_before = ReadFileBytes(m_zqm);
    m_session.Open(m_zqm);
  }

  // An image of noise for the row, staged.
  void StageEdit(int row, std::uint32_t seed) {
    const auto edit = m_dir / ("edit-" + std::to_string(seed) + ".bmp");
    test::BitmapBuilder(kTextures[row].width, kTextures[row].height).WithNoise(seed).WriteTo(edit);
    ASSERT_EQ(m_session.Stage(row, edit).fit, BitmapFit::fits);
  }
  void SaveEdit(int row, std::uint32_t seed) {
    StageEdit(row, seed);
    ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  }
  // The file names of everything in the store, in order.
  std::vector<std::string> StoreFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_own.folders.originals)) {
      if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    }
    std::ranges::sort(files);
    return files;
  }
  // The texture of the row as Export writes it from the file as it is now.
  Bytes Exported(int row) {
    const auto target = m_dir / "exported.bmp";
    EXPECT_EQ(m_session.Export(row, target), ExportRefusal::none);
    return ReadFileBytes(target);
  }

  test::OwnFolders m_own;
  test::TempDir m_dir;
  std::filesystem::path m_zqm = m_dir / "game.zqm";
  Bytes m_before;
  TextureSession m_session{m_own};
};

TEST_F(Revert, AfterTwoSavesOfATextureItsFirstOriginalComesBack) {
  SaveEdit(1, 1);
  SaveEdit(1, 2);
  SaveEdit(0, 3);
  EXPECT_TRUE(m_session.HasOriginal(0));
  EXPECT_TRUE(m_session.HasOriginal(1));
  EXPECT_FALSE(m_session.HasOriginal(2));

  EXPECT_EQ(m_session.RevertToOriginal(2).kind, RevertOutcome::noOriginal);
  EXPECT_FALSE(m_session.IsStaged(2));
  ASSERT_EQ(m_session.RevertToOriginal(1).kind, RevertOutcome::staged);
  ASSERT_EQ(m_session.RevertToOriginal(0).kind, RevertOutcome::staged);
  // Staged as any image: the staged view shows it, and Save writes it.
  EXPECT_EQ(m_session.Staged(1)->image, m_session.OriginalPath(1));
  ImageCheck check;
  EXPECT_NE(m_session.StagedPictureOf(1, check), nullptr);
  const SaveOutcome saved = m_session.Save(ChangedFile::ask);
  ASSERT_EQ(saved.kind, SaveOutcome::saved);
  EXPECT_EQ(saved.savedRows, (std::vector<int>{0, 1}));
  EXPECT_TRUE(ReadFileBytes(m_zqm) == m_before);

  // The texture is its original: a staging it has ends, as Import all
  // leaves out an image that changes nothing.
  StageEdit(1, 4);
  EXPECT_EQ(m_session.RevertToOriginal(1).kind, RevertOutcome::unchanged);
  EXPECT_FALSE(m_session.IsStaged(1));
}

// Each texture is kept once, by the first Save that writes it, as Export
// writes it from the file as it was; later Saves add nothing.
TEST_F(Revert, TheStoreHoldsOneOriginalPerTextureAsExportWritesIt) {
  const Bytes original0 = Exported(0);
  const Bytes original1 = Exported(1);
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    StageEdit(0, 10 + seed);
    SaveEdit(1, 20 + seed);
  }
  const std::string offset1 = std::to_string(test::ZqmBuilder(kTextures).DataOffset(1));
  const std::string offset0 = std::to_string(test::ZqmBuilder(kTextures).DataOffset(0));
  EXPECT_EQ(StoreFiles(), (std::vector<std::string>{offset0 + "-4x2.bmp", offset1 + "-5x3.bmp", "zqm-file.txt"}));
  EXPECT_TRUE(ReadFileBytes(m_session.OriginalPath(0)) == original0);
  EXPECT_TRUE(ReadFileBytes(m_session.OriginalPath(1)) == original1);

  // One folder per ZQM file, named after its identity, with a note of its path.
  const CFileStatus identity = CFile(m_zqm, CFile::modeRead).GetStatus();
  char name[40];
  std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(identity.m_volume),
                static_cast<unsigned long long>(identity.m_index));
  const auto folder = m_own.folders.originals / name;
  EXPECT_EQ(m_session.OriginalPath(1).parent_path(), folder);
  EXPECT_EQ(ReadFileBytes(folder / "zqm-file.txt"), PathText(ResolvedPath(m_zqm)) + "\n");
}

// A Save killed at any byte of the store's writes, up to the journal's
// first: the ZQM file is untouched, an original in place is whole, and
// once the store was written the texture has its original, which it is.
TEST_F(Revert, ASaveKilledBetweenTheStoreAndTheJournalLeavesTheFileAndItsOriginal) {
  StageEdit(1, 1);
  const Bytes original = Exported(1);
  struct Kill {
    const char* title;
    std::uint64_t (*after)(std::uint64_t storeBytes);
    bool kept;  // the original is in place
  };
  const Kill kills[] = {
      {"at the store's first byte", [](std::uint64_t) -> std::uint64_t { return 0; }, false},
      {"after its first byte", [](std::uint64_t) -> std::uint64_t { return 1; }, false},
      {"before its last byte", [](std::uint64_t bytes) { return bytes - 1; }, false},
      {"between the store and the journal", [](std::uint64_t bytes) { return bytes; }, true},
  };
  for (const Kill& kill : kills) {
    // Counted anew before each kill: a note written whole before is not
    // written again.
    const std::uint64_t storeBytes = test::OriginalsBytes(m_session);
    SCOPED_TRACE(std::string(kill.title) + ", of " + std::to_string(storeBytes) + " bytes");
    ASSERT_EQ(test::SaveKilledAfter(m_session, kill.after(storeBytes)), 128 + SIGKILL);
    EXPECT_TRUE(ReadFileBytes(m_zqm) == m_before);
    ASSERT_EQ(std::filesystem::exists(m_session.OriginalPath(1)), kill.kept);
    if (kill.kept) {
      EXPECT_TRUE(ReadFileBytes(m_session.OriginalPath(1)) == original);
    }

    TextureSession next(m_own);
    EXPECT_EQ(next.Open(m_zqm).kind, OpenOutcome::opened);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(m_zqm)));
    if (kill.kept) {
      EXPECT_EQ(next.RevertToOriginal(1).kind, RevertOutcome::unchanged);
    }
  }
  // The original came through the kills whole, without a part left beside it.
  EXPECT_EQ(StoreFiles(), (std::vector<std::string>{m_session.OriginalPath(1).filename().string(), "zqm-file.txt"}));
}

// A store that cannot be written stops the Save before the file is: the
// failure names the store's file and says that nothing was saved.
TEST_F(Revert, AStoreThatCannotBeWrittenFailsTheSaveWithTheFileUnchanged) {
  StageEdit(1, 1);
  const std::filesystem::path original = m_session.OriginalPath(1);
  struct Case {
    const char* title;
    rlim_t fileSizeLimit;  // 0: none
    CFileException::Cause cause;
    std::string text;
  };
  const Case cases[] = {
      {"a disk full at the original", 200, CFileException::diskFull,
       "Disk full while accessing " + original.string() + ".part."},
      {"a file where the store's folder goes", 0, CFileException::badPath,
       original.parent_path().string() + " contains an invalid path."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::filesystem::remove_all(m_own.folders.originals);
    if (c.fileSizeLimit == 0) test::WriteFileBytes(m_own.folders.originals, "not a folder");
    const int status = test::RunInChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {c.fileSizeLimit, c.fileSizeLimit};
      if (c.fileSizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
      const CFileException error = test::CatchFileException([&] { m_session.Save(ChangedFile::ask); });
      if (error.m_cause != c.cause) return 11;
      if (error.Text() != c.text + "\n\nNothing was saved.") return 12;
      return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ReadFileBytes(m_zqm) == m_before);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(m_zqm)));
    EXPECT_FALSE(std::filesystem::exists(original));
  }
  // With the fault gone the staging, which the failure kept, saves.
  std::filesystem::remove(m_own.folders.originals);
  ASSERT_TRUE(m_session.IsStaged(1));
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_TRUE(m_session.HasOriginal(1));
}

TEST_F(Revert, ClearAllStagingEndsEveryStagingAndCountsThem) {
  StageEdit(0, 1);
  StageEdit(2, 2);
  EXPECT_EQ(m_session.ClearAllStaging(), 2);
  EXPECT_EQ(m_session.StagedCount(), 0);
  EXPECT_EQ(m_session.ClearAllStaging(), 0);
}

}  // namespace
}  // namespace skinloft
