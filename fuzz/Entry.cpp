// The libFuzzer entry point of one target; SKINLOFT_FUZZ_TARGET names its
// function in Targets.h (set by fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skinloft::fuzz::SKINLOFT_FUZZ_TARGET(data, size);
  return 0;
}
