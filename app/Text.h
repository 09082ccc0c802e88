// Texts on screen: the string table as wxString, and bytes from files shown
// as readable characters.
#pragma once

#include <wx/string.h>

#include <string_view>

namespace skinloft {

// The string table's text with this number (loaded at each use).
wxString LoadText(unsigned id);

// Bytes of 8-bit text, such as texture names and paths, for display: as
// UTF-8 when they are valid UTF-8, otherwise as Windows-1252. The bytes
// themselves are never changed.
wxString DisplayText(std::string_view bytes);

// The string table's text filled in printf style.
template <typename... Args>
wxString FormatText(unsigned id, const Args&... args) {
  return wxString::Format(LoadText(id), args...);
}

}  // namespace skinloft
