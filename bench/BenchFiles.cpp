#include "BenchFiles.h"

#include <string>

#include "Files.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "file/LittleEndian.h"
#include "format/TextureDirectory.h"
#include "texture/TextureExport.h"

namespace skinloft::bench {
namespace {

void WriteRecordHead(CFile& file, std::uint64_t at, int side, int k) {
  unsigned char head[40] = {};
  StoreLE32(head, static_cast<std::uint32_t>(side));
  StoreLE32(head + 4, static_cast<std::uint32_t>(side));
  const std::string name = "texture" + std::to_string(k);
  name.copy(reinterpret_cast<char*>(head + 8), 30);
  file.Seek(static_cast<std::int64_t>(at), CFile::begin);
  file.Write(head, sizeof head);
}

void WriteHeader(CFile& file, int count) {
  unsigned char header[24] = {};
  header[16] = static_cast<unsigned char>(count);
  file.Write(header, sizeof header);
}

}  // namespace

const std::filesystem::path& BenchFolder() {
  static const test::TempDir folder("skinloft-bench");
  return folder.path();
}

std::filesystem::path SparseZqm(int count, int side) {
  const auto path = BenchFolder() / ("sparse-" + std::to_string(count) + "x" + std::to_string(side) + ".zqm");
  if (std::filesystem::exists(path)) return path;
  CFile file(path, CFile::modeCreate | CFile::modeWrite);
  WriteHeader(file, count);
  const std::uint64_t record = 812 + static_cast<std::uint64_t>(side) * static_cast<std::uint64_t>(side);
  for (int k = 0; k < count; ++k) WriteRecordHead(file, 24 + k * record, side, k);
  file.Seek(static_cast<std::int64_t>(24 + count * record - 1), CFile::begin);
  file.Write("", 1);  // the file's full length, holes and all
  file.Close();
  return path;
}

std::filesystem::path FullZqm(int side) {
  const auto path = BenchFolder() / ("full-" + std::to_string(side) + ".zqm");
  if (std::filesystem::exists(path)) return path;
  test::Bytes pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), '\0');
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) pixels[static_cast<std::size_t>(y) * side + x] = static_cast<char>(x ^ y);
  }
  test::ZqmBuilder().Texture(side, side, std::move(pixels), "texture0").WriteTo(path);
  return path;
}

std::filesystem::path BitmapFor(int side, bool topDown) {
  const auto path = BenchFolder() / ("texture-" + std::to_string(side) + (topDown ? "-td" : "-bu") + ".bmp");
  if (std::filesystem::exists(path)) return path;
  const TextureEntry entry = test::Entry(side, side);
  {
    CFile source(FullZqm(side), CFile::modeRead);
    CFile target(path, CFile::modeCreate | CFile::modeWrite);
    ExportTextureBitmap(source, entry, target);
  }
  if (!topDown) {
    // Marked bottom-up, as most editors store their rows: the write-back then
    // takes the rows from the end of the pixel data first.
    CFile bitmap(path, CFile::modeReadWrite);
    unsigned char height[4];
    StoreLE32(height, static_cast<std::uint32_t>(side));
    bitmap.Seek(22, CFile::begin);
    bitmap.Write(height, 4);
  }
  return path;
}

}  // namespace skinloft::bench
