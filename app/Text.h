// Texts on screen: the string table as wxString, bytes from files shown as
// readable characters, and paths between the dialogs and the file object.
#pragma once

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "resource.h"

namespace skinloft {

// The string table's text with this number (loaded at each use).
wxString LoadText(unsigned id);

inline std::string FormatArgument(const wxString& text) { return text.utf8_string(); }
inline std::string FormatArgument(int number) { return std::to_string(number); }

// The string table's text with each "%s" and "%d" filled in by the next
// argument, a text or a number.
template <typename... Args>
wxString FormatText(unsigned id, const Args&... args) {
  return wxString::FromUTF8(FormatResourceString(id, {FormatArgument(args)...}));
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
