// Replays every input kept in tests/corpus/TARGET/ through the fuzz target
// of that name (fuzz/Targets.h): the inputs that once broke something, and
// the hostile ones that must never break anything. Each input is a test of
// its own, named by its file, as in
// Corpus/DirectoryInput.LoadsOrFailsCleanly/width_int32_max; an invariant
// it breaks fails that test with what was expected and what was found, and
// the other inputs still run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Targets.h"

namespace skinloft {
namespace {

using Target = void (*)(const std::uint8_t* data, std::size_t size);

// One folder of tests/corpus/ for each suite below.
const std::set<std::string> kReplayedFolders = {"directory", "image-import", "journal", "raster-export", "writeback"};

std::filesystem::path CorpusFolder(const std::string& folder) {
  return std::filesystem::path(SKINLOFT_CORPUS_DIR) / folder;
}

// The inputs in a folder, in name order; none for a folder that is missing,
// which Corpus.EveryFolderIsReplayedAndHoldsInputs reports.
std::vector<std::filesystem::path> InputsIn(const std::string& folder) {
  std::set<std::filesystem::path> inputs;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder(folder), missing)) {
    inputs.insert(entry.path());
  }
  return {inputs.begin(), inputs.end()};
}

// A name GoogleTest takes holds letters, digits and underscores alone; the
// corpus's names (below) hold hyphens besides, which become underscores.
std::string TestNameOf(const testing::TestParamInfo<std::filesystem::path>& input) {
  std::string name = input.param.filename().string();
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
}

struct BrokenInvariant {
  std::string description;
};

[[noreturn]] void ThrowBrokenInvariant(const std::string& description) { throw BrokenInvariant{description}; }

class CorpusInput : public testing::TestWithParam<std::filesystem::path> {
 protected:
  static void SetUpTestSuite() { fuzz::ReportBrokenInvariantsTo(ThrowBrokenInvariant); }

  void Replay(Target target) const {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << GetParam();
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    } catch (const BrokenInvariant& broken) {
      ADD_FAILURE() << GetParam().string() << " breaks an invariant: " << broken.description;
    }
  }
};

class DirectoryInput : public CorpusInput {};
class WriteBackInput : public CorpusInput {};
class RasterExportInput : public CorpusInput {};
class ImageImportInput : public CorpusInput {};
class JournalInput : public CorpusInput {};

TEST_P(DirectoryInput, LoadsOrFailsCleanly) { Replay(fuzz::FuzzDirectory); }
TEST_P(WriteBackInput, ChangesOnlyItsRow) { Replay(fuzz::FuzzWriteBack); }
TEST_P(RasterExportInput, StaysInsideTheTexture) { Replay(fuzz::FuzzRasterExport); }
TEST_P(ImageImportInput, IsDecodedIntoItsTextureOrRefused) { Replay(fuzz::FuzzImageImport); }
TEST_P(JournalInput, IsPlayedBackWholeOrNotAtAll) { Replay(fuzz::FuzzJournal); }

INSTANTIATE_TEST_SUITE_P(Corpus, DirectoryInput, testing::ValuesIn(InputsIn("directory")), TestNameOf);
INSTANTIATE_TEST_SUITE_P(Corpus, WriteBackInput, testing::ValuesIn(InputsIn("writeback")), TestNameOf);
INSTANTIATE_TEST_SUITE_P(Corpus, RasterExportInput, testing::ValuesIn(InputsIn("raster-export")), TestNameOf);
INSTANTIATE_TEST_SUITE_P(Corpus, ImageImportInput, testing::ValuesIn(InputsIn("image-import")), TestNameOf);
INSTANTIATE_TEST_SUITE_P(Corpus, JournalInput, testing::ValuesIn(InputsIn("journal")), TestNameOf);

// An input in a folder that no suite replays, or a folder gone, would
// test nothing.
TEST(Corpus, EveryFolderIsReplayedAndHoldsInputs) {
  std::set<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(SKINLOFT_CORPUS_DIR)) {
    folders.insert(entry.path().filename().string());
  }
  EXPECT_EQ(folders, kReplayedFolders);
  for (const std::string& folder : kReplayedFolders) EXPECT_FALSE(InputsIn(folder).empty()) << CorpusFolder(folder);
}

// Lower-case letters, digits and hyphens, as in the names make-seeds
// and libFuzzer give: no two such names make the same test name.
TEST(Corpus, InputsAreNamedInLowerCaseLettersDigitsAndHyphens) {
  const auto allowed = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
  for (const std::string& folder : kReplayedFolders) {
    for (const auto& input : InputsIn(folder)) {
      const std::string name = input.filename().string();
      EXPECT_TRUE(std::all_of(name.begin(), name.end(), allowed)) << input << " holds more than a-z, 0-9 and -";
    }
  }
}

}  // namespace
}  // namespace skinloft
