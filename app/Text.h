// Texts on screen: the string table as wxString, bytes from files shown as
// readable characters, and paths between the dialogs and the file object.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string_view>

namespace skinloft {

// The string table's text with this number (loaded at each use).
wxString LoadText(unsigned id);

// The string table's text filled in printf style. A "%" at the very end of
// a text is a percent sign of its own, as in "Skinloft %s %d%".
template <typename... Args>
wxString FormatText(unsigned id, const Args&... args) {
  wxString format = LoadText(id);
  if (format.EndsWith("%") && !format.EndsWith("%%")) format += "%";
  return wxString::Format(format, args...);
}

// Bytes of 8-bit text, such as texture names, for display: as UTF-8 when
// they are valid UTF-8, otherwise as Windows-1252. The bytes themselves are
// never changed.
wxString DisplayText(std::string_view bytes);

// The name of a file for the window title: at most 11 bytes, longer names cut
// to their first 9 bytes (never inside a character) followed by "...".
wxString DisplayName(const wxString& fileName);

// Paths as the file dialogs give them, for the file object, and back.
std::filesystem::path ToPath(const wxString& path);
wxString FromPath(const std::filesystem::path& path);

}  // namespace skinloft
