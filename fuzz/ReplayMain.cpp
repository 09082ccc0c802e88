// Replays inputs through a fuzz target without libFuzzer, so that a crash
// the fuzzer found reproduces in a plain build, under a debugger or with
// the sanitizers alone:
//
//   replay-writeback crash-1234abcd tests/corpus/writeback
//
// Each argument is an input file or a folder of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Replay(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "replaying %s (%zu bytes)\n", path.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INPUT_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::size_t replayed = 0;
  for (int k = 1; k < argc; ++k) {
    const std::filesystem::path argument = argv[k];
    if (std::filesystem::is_directory(argument)) {
      std::set<std::filesystem::path> files;  // in name order, the same every time
      for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (entry.is_regular_file()) files.insert(entry.path());
      }
      for (const auto& file : files) Replay(file);
      replayed += files.size();
    } else {
      Replay(argument);
      ++replayed;
    }
  }
  std::fprintf(stderr, "replayed %zu inputs without a failure\n", replayed);
  return 0;
}
