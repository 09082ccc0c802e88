// A demo ZQM file made by our own code, for first steps and for tests.
#pragma once

#include <filesystem>

namespace skinloft {

// Writes (or overwrites) a ZQM file of four small textures, each a picture
// with its own palette; one has an odd width.
void WriteSampleZqm(const std::filesystem::path& path);

}  // namespace skinloft
