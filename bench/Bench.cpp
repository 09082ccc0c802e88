// Benchmarks of the texture operations, and of the one-byte-per-call
// algorithms they replace (the naive peer). See docs/performance.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BenchFiles.h"
#include "OneByteReference.h"
#include "file/File.h"
#include "format/TextureDirectory.h"
#include "texture/PreviewRaster.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft::bench {
namespace {

// The preview area shows about this much of a texture.
constexpr RasterRect kVisible = {0, 0, 300, 250};

TextureEntry EntryOf(int side) {
  TextureEntry entry;
  entry.name = "texture0";
  entry.width = side;
  entry.height = side;
  entry.dataOffset = 64;
  return entry;
}

std::int64_t TextureBytes(int side) { return 768 + std::int64_t{side} * side; }

void Open(benchmark::State& state) {
  const auto path = SparseZqm(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto table = std::make_unique<TextureTable>();
  for (auto _ : state) {
    LoadTextureDirectory(path, *table);
    benchmark::DoNotOptimize(table->count);
  }
}
BENCHMARK(Open)->ArgNames({"count", "side"})->Args({255, 16})->Args({255, 1024});

// The zoom argument: 1 for 1:1, 2 for 2x, kFit for Fit.
constexpr int kFit = 0;

// What the preview reads at a zoom: at 1:1 the texture pixels under the
// view, at 2x a quarter of them, at Fit every d-th pixel of the whole
// texture, d the smallest whole shrink that fits it in the view (a texture
// that fits as it is is read whole).
void PreviewVisible(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int zoom = static_cast<int>(state.range(1));
  RasterRect visible = {0, 0, kVisible.columns / std::max(zoom, 1), kVisible.rows / std::max(zoom, 1)};
  std::int32_t step = 1;
  if (zoom == kFit) {
    const int view = std::min(kVisible.columns, kVisible.rows);
    visible = {0, 0, side, side};
    step = (side + view - 1) / view;
  }
  const auto path = FullZqm(side);
  for (auto _ : state) {
    CFile file(path, CFile::modeRead);
    const PreviewRaster raster = ReadPreviewRaster(file, side, side, 64, visible, step);
    benchmark::DoNotOptimize(raster.pixels.data());
  }
}
BENCHMARK(PreviewVisible)
    ->ArgNames({"side", "zoom"})
    ->ArgsProduct({{64, 400, 1024, 4096}, {1, 2, kFit}})
    ->Unit(benchmark::kMicrosecond);

void Export(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto source = FullZqm(side);
  const auto target = BenchFolder() / "export.bmp";
  for (auto _ : state) {
    CFile zqm(source, CFile::modeRead);
    CFile bitmap(target, CFile::modeCreate | CFile::modeWrite);
    ExportTextureBitmap(zqm, EntryOf(side), bitmap);
  }
  state.SetBytesProcessed(state.iterations() * TextureBytes(side));
}
BENCHMARK(Export)->ArgName("side")->Arg(64)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// Writes a texture's own export back into it, as saving an unchanged
// staged texture does, flushed to disk each time.
void WriteBack(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool topDown = state.range(1) != 0;
  const auto zqm = FullZqm(side);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(zqm, *table);
  const Replacements replacements = {{0, {BitmapFor(side, topDown), {}}}};
  for (auto _ : state) WriteBackReplacements(zqm, *table, replacements);
  state.SetBytesProcessed(state.iterations() * TextureBytes(side));
}
BENCHMARK(WriteBack)
    ->ArgNames({"side", "topdown"})
    ->Args({64, 0})
    ->Args({1024, 0})
    ->Args({1024, 1})
    ->Args({4096, 0})
    ->Unit(benchmark::kMillisecond);

// The same operations one byte per call, as the naive peer. The preview
// reads the whole texture, as the drawing it replaces did.
void PreviewOneByte(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto path = FullZqm(side);
  for (auto _ : state) {
    CFile file(path, CFile::modeRead);
    const PreviewRaster raster = test::ReferencePreviewRaster(file, side, side, 64);
    benchmark::DoNotOptimize(raster.pixels.data());
  }
}
BENCHMARK(PreviewOneByte)->ArgName("side")->Arg(64)->Arg(400)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

void ExportOneByte(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto source = FullZqm(side);
  const auto target = BenchFolder() / "export-one-byte.bmp";
  for (auto _ : state) {
    CFile zqm(source, CFile::modeRead);
    CFile bitmap(target, CFile::modeCreate | CFile::modeWrite);
    test::ReferenceExport(zqm, EntryOf(side), bitmap);
  }
  state.SetBytesProcessed(state.iterations() * TextureBytes(side));
}
BENCHMARK(ExportOneByte)->ArgName("side")->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

void WriteBackOneByte(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto zqm = FullZqm(side);
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(zqm, *table);
  const Replacements replacements = {{0, {BitmapFor(side, false), {}}}};
  for (auto _ : state) test::ReferenceWriteBack(zqm, *table, replacements);
  state.SetBytesProcessed(state.iterations() * TextureBytes(side));
}
BENCHMARK(WriteBackOneByte)->ArgName("side")->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace skinloft::bench

BENCHMARK_MAIN();
