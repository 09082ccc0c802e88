// Files for the benchmarks, written once per run into a temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>

namespace skinloft::bench {

// The folder the benchmark files live in; removed when the program ends.
const std::filesystem::path& BenchFolder();

// A ZQM file of `count` textures of side x side pixels. Pixel data the
// directory load never reads is left as holes of a sparse file.
std::filesystem::path SparseZqm(int count, int side);

// A ZQM file of one texture of side x side pixels with every byte written.
std::filesystem::path FullZqm(int side);

// The texture of FullZqm(side) as its export writes it, marked top-down or
// bottom-up (the rows stay in the same order: the timing is the same).
std::filesystem::path BitmapFor(int side, bool topDown);

}  // namespace skinloft::bench
