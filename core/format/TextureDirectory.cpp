#include "format/TextureDirectory.h"

#include <algorithm>
#include <vector>

#include "file/File.h"
#include "file/LittleEndian.h"

namespace skinloft {
namespace {

// Bytes from the width field's start that the skip to the next record counts
// from: the rest of the name's byte, the palette and the trailing four bytes
// after the pixels (1 + 768 + 4).
constexpr std::uint32_t kSkipAfterName = 773;

// A record's fields before its pixels: width, height and the name field.
constexpr std::size_t kRecordFieldBytes = 4 + 4 + kNameFieldBytes;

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

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
// Bytes the code page leaves undefined keep their own code points, as the
// system's conversion does.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[at + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kShortest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

std::string NameAsUtf8(std::string_view name) {
  if (IsUtf8(name)) return std::string(name);
  std::string text;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(text, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char32_t{byte});
  }
  return text;
}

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
  std::uint64_t position =
      file.Seek(static_cast<std::int64_t>(kZqmHeaderBytes - kCountOffset - 1), CFile::current);

  // One name buffer serves every record: a record cut short by the end of the
  // file keeps the previous record's name bytes.
  std::array<char, kNameFieldBytes> nameField{};
  std::vector<TextureEntry> rows(countByte);
  for (TextureEntry& row : rows) {
    // A short read at the end of the file leaves the missing bytes of the
    // sizes zero, and the rest of the name field as it was.
    std::array<unsigned char, kRecordFieldBytes> fields{};
    const std::size_t got = file.Read(fields.data(), fields.size());
    row.width = static_cast<std::int32_t>(LoadLE32(&fields[0]));
    row.height = static_cast<std::int32_t>(LoadLE32(&fields[4]));
    std::copy_n(fields.begin() + 8, got > 8 ? got - 8 : 0, nameField.begin());
    row.name = NameFromField(nameField);
    position += got;
    row.dataOffset = position + 1;
    position = file.Seek(RecordSkip(row.width, row.height), CFile::current);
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
