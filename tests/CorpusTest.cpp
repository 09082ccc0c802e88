// Replays every input kept in tests/corpus/TARGET/ through the fuzz target
// of that name (fuzz/Targets.h): the inputs that once broke something, and
// the hostile ones that must never break anything. A target that breaks
// aborts with its reason on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "Targets.h"

namespace skinloft {
namespace {

using Target = void (*)(const std::uint8_t* data, std::size_t size);

void ReplayCorpus(const std::string& name, Target target) {
  const std::filesystem::path folder = std::filesystem::path(SKINLOFT_CORPUS_DIR) / name;
  std::set<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) inputs.insert(entry.path());
  ASSERT_FALSE(inputs.empty()) << folder;
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.string());
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

TEST(Corpus, DirectoryInputsLoadOrFailCleanly) { ReplayCorpus("directory", fuzz::FuzzDirectory); }
TEST(Corpus, WriteBackInputsChangeOnlyTheirRow) { ReplayCorpus("writeback", fuzz::FuzzWriteBack); }
TEST(Corpus, RasterAndExportInputsStayInsideTheTexture) {
  ReplayCorpus("raster-export", fuzz::FuzzRasterExport);
}
TEST(Corpus, ImagesAreDecodedIntoTheirTextureOrRefused) { ReplayCorpus("image-import", fuzz::FuzzImageImport); }

}  // namespace
}  // namespace skinloft
