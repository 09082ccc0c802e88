#include "TextureDirectory.h"

#include <algorithm>
#include <vector>

#include "File.h"
#include "LittleEndian.h"

namespace skinloft {
namespace {

// Bytes from the width field's start that the skip to the next record counts
// from: the rest of the name's byte, the palette and the trailing four bytes
// after the pixels (1 + 768 + 4).
constexpr std::uint32_t kSkipAfterName = 773;

std::int32_t ReadInt32(CFile& file) {
  // A short read at the end of the file leaves the missing high-order
  // bytes zero.
  std::array<unsigned char, 4> bytes{};
  file.Read(bytes.data(), bytes.size());
  return static_cast<std::int32_t>(LoadLE32(bytes.data()));
}

std::string NameFromField(const std::array<char, kNameFieldBytes>& field) {
  std::size_t length = 0;
  while (length < field.size() && field[length] != '\0') ++length;
  return std::string(field.data(), length);
}

// The relative seek from the end of the name field to the next record. The
// file format computes width * height + 773 in 32-bit arithmetic that wraps,
// and the 32-bit result is taken as signed; unsigned arithmetic does the
// wrap without overflow.
std::int64_t RecordSkip(std::int32_t width, std::int32_t height) {
  const std::uint32_t amount =
      static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) + kSkipAfterName;
  return static_cast<std::int32_t>(amount);
}

}  // namespace

void LoadTextureDirectory(const std::filesystem::path& path, TextureTable& table) {
  table.count = 0;
  CFile file(path, CFile::modeReadWrite);
  LoadTextureDirectory(file, table);
  file.Close();
}

void LoadTextureDirectory(CFile& file, TextureTable& table) {
  table.count = 0;
  file.Seek(static_cast<std::int64_t>(kCountOffset), CFile::begin);
  unsigned char countByte = 0;  // stays 0 for a file shorter than 17 bytes
  file.Read(&countByte, 1);
  file.Seek(static_cast<std::int64_t>(kHeaderBytes - kCountOffset - 1), CFile::current);

  // One name buffer serves every record: a record cut short by the end of the
  // file keeps the previous record's name bytes.
  std::array<char, kNameFieldBytes> nameField{};
  std::vector<TextureEntry> rows(countByte);
  for (TextureEntry& row : rows) {
    row.width = ReadInt32(file);
    row.height = ReadInt32(file);
    file.Read(nameField.data(), nameField.size());
    row.name = NameFromField(nameField);
    row.dataOffset = file.GetPosition() + 1;
    file.Seek(RecordSkip(row.width, row.height), CFile::current);
  }

  // Committed only now, so a failed load never leaves rows of two files.
  for (std::size_t k = 0; k < rows.size(); ++k) table.entries[k] = std::move(rows[k]);
  table.count = countByte;
}

bool SameDirectory(const TextureTable& a, const TextureTable& b) {
  if (a.count != b.count) return false;
  for (int row = 0; row < std::clamp(a.count, 0, kMaxTextures); ++row) {
    const TextureEntry& x = a.entries[row];
    const TextureEntry& y = b.entries[row];
    if (x.name != y.name || x.width != y.width || x.height != y.height || x.dataOffset != y.dataOffset) {
      return false;
    }
  }
  return true;
}

}  // namespace skinloft
