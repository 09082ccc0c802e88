/*
 * Builds file names from texture names and recognises them again. RowNamedBy takes only the row
 * from the digits, then builds the name ExportFileName would give that row and compares, so a
 * change to SafeFileName holds in both directions.
 */
#include "texture/ExportNames.h"

#include <algorithm>
#include <cstdio>

namespace skinloft {
namespace {

bool IsSafe(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

bool SameLettersAnyCase(std::string_view a, std::string_view b) {
  // Folds A-Z only, whatever the locale.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  if (name.empty()) return "texture";
  std::string safe;
  safe.reserve(name.size());
  bool leading = true;
  for (const char c : name) {
    // Stays true only through the run of dots at the start: "..a.b" becomes "__a.b".
    leading = leading && c == '.';
    safe.push_back(IsSafe(c) && !leading ? c : '_');
  }
  return safe;
}

std::string ExportFileName(int row, std::string_view textureName, std::string_view extension) {
  char index[16];
  std::snprintf(index, sizeof index, "%03d_", row);
  return index + SafeFileName(textureName) + std::string(extension);
}

std::string ExportFileName(int row, std::string_view textureName, ExportFormat format) {
  return ExportFileName(row, textureName, format == ExportFormat::png ? ".png" : ".bmp");
}

std::optional<int> RowNamedBy(std::string_view fileName, const TextureTable& table) {
  constexpr std::size_t kIndexDigits = 3;
  // A row from 1000 on is written with four digits, so its name has no "_" here and gives none.
  if (fileName.size() <= kIndexDigits || fileName[kIndexDigits] != '_') return std::nullopt;
  int row = 0;
  for (const char digit : fileName.substr(0, kIndexDigits)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    row = row * 10 + (digit - '0');
  }
  if (row >= table.count) return std::nullopt;
  const std::string_view name = table.entries[row].name;
  for (const std::string_view extension : {".bmp", ".png"}) {
    if (SameLettersAnyCase(fileName, ExportFileName(row, name, extension))) return row;
  }
  return std::nullopt;
}

}  // namespace skinloft
