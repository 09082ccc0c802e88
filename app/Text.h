// Texts on screen: the string table as wxString, bytes from files shown as
// readable characters, and paths between the dialogs and the file object.
#pragma once

#include <wx/string.h>

class wxWindow;

#include <cstddef>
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

// The text cut after its last whole word within longest characters, less
// the punctuation after it, and "\u2026" after it, when it is longer; a word
// longer than that is cut.
wxString ShortenedLine(const wxString& text, std::size_t longest);

// The text with a place to break the line after each path separator and
// every few characters of a long run without spaces (a zero-width space,
// which is not seen): a message box wraps its text only where it may break
// a line, and a long path would make it wider than the screen.
wxString BreakableText(const wxString& text);

// wxMessageBox for the program's texts, which may hold long paths: on GTK,
// which breaks lines only where a line may break, as BreakableText.
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* owner);

// Paths as the file dialogs give them, for the file object, and back.
std::filesystem::path ToPath(const wxString& path);
wxString FromPath(const std::filesystem::path& path);

}  // namespace skinloft
