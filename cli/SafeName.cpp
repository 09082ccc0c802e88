/*
 * Turns texture names into file names one byte at a time and puts a row number in front.
 */
#include "SafeName.h"

#include <cstdio>

namespace skinloft::cli {
namespace {

bool IsSafe(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  if (name.empty()) return "texture";
  std::string safe;
  safe.reserve(name.size());
  bool leading = true;
  for (const char c : name) {
    // Stays true only through the opening run of dots, so "..a.b" becomes "__a.b".
    leading = leading && c == '.';
    safe.push_back(IsSafe(c) && !leading ? c : '_');
  }
  return safe;
}

std::string ExportFileName(int row, std::string_view textureName, std::string_view extension) {
  char index[16];
  // The width is a minimum: row 7 gives "007_", row 1234 gives "1234_".
  std::snprintf(index, sizeof index, "%03d_", row);
  return index + SafeFileName(textureName) + std::string(extension);
}

}  // namespace skinloft::cli
