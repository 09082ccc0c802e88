// make-seeds (fuzz/MakeSeeds.cpp) writes the fuzz targets' seeds and the
// hostile inputs kept in corpus/. The kept inputs are what it writes, byte
// for byte, so a change to the builders it writes them with cannot go
// unseen, nor a kept input drift from the program said to make it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Files.h"
#include "Processes.h"

namespace skinloft {
namespace {

// The files make-seeds writes into a fresh folder, by target.
std::map<std::string, std::size_t> WrittenPerTarget(const test::TempDir& out) {
  std::map<std::string, std::size_t> written;
  for (const auto& target : std::filesystem::directory_iterator(out.path())) {
    for (const auto& seed : std::filesystem::directory_iterator(target.path())) {
      EXPECT_TRUE(seed.is_regular_file()) << seed.path();
      ++written[target.path().filename().string()];
    }
  }
  return written;
}

TEST(Seeds, EveryFuzzTargetHasItsSeeds) {
  test::TempDir out;
  const auto run = test::RunProgram(SKINLOFT_MAKE_SEEDS, {out.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::map<std::string, std::size_t> expected = {
      {"directory", 11}, {"image-import", 10}, {"journal", 3471}, {"raster-export", 11}, {"writeback", 14}};
  EXPECT_EQ(WrittenPerTarget(out), expected);
}

TEST(Seeds, TheHostileInputsKeptInTheCorpusAreWhatMakeSeedsWrites) {
  test::TempDir out;
  const auto run = test::RunProgram(SKINLOFT_MAKE_SEEDS, {"--hostile", out.path().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::map<std::string, std::size_t> expected = {
      {"directory", 12}, {"image-import", 14}, {"journal", 12}, {"raster-export", 10}, {"writeback", 11}};
  EXPECT_EQ(WrittenPerTarget(out), expected);
  const std::filesystem::path corpus = SKINLOFT_CORPUS_DIR;
  for (const auto& seed : std::filesystem::recursive_directory_iterator(out.path())) {
    if (!seed.is_regular_file()) continue;
    const std::filesystem::path kept = corpus / seed.path().lexically_relative(out.path());
    ASSERT_TRUE(std::filesystem::exists(kept)) << kept;
    EXPECT_TRUE(test::ReadFileBytes(seed.path()) == test::ReadFileBytes(kept)) << kept;
  }
}

TEST(Seeds, AWrongCommandLineIsRefused) {
  const auto run = test::RunProgram(SKINLOFT_MAKE_SEEDS, {});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "Usage: make-seeds OUT_DIR\n       make-seeds --hostile tests/corpus\n");
}

}  // namespace
}  // namespace skinloft
