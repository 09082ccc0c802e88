#include "Text.h"

#include <wx/msgdlg.h>
#include <wx/strconv.h>

#include "format/TextureDirectory.h"
#include "resource.h"

namespace skinloft {

wxString LoadText(unsigned id) { return wxString::FromUTF8(LoadResourceString(id)); }

wxString DisplayText(std::string_view bytes) { return wxString::FromUTF8(NameAsUtf8(bytes)); }

wxString DisplayName(const wxString& fileName) {
  constexpr std::size_t kLongest = 11;
  constexpr std::size_t kKept = 9;
  const wxScopedCharBuffer bytes = fileName.utf8_str();
  if (bytes.length() <= kLongest) return fileName;
  std::size_t cut = kKept;
  while (cut > 0 && (static_cast<unsigned char>(bytes.data()[cut]) & 0xC0) == 0x80) --cut;
  return wxString::FromUTF8(bytes.data(), cut) + "...";
}

wxString ShortenedLine(const wxString& text, std::size_t longest) {
  if (text.length() <= longest) return text;
  const wxString start = text.Left(longest - 1);
  const std::size_t space = start.find_last_of(' ');
  wxString kept = space == wxString::npos ? start : start.Left(space);
  // "cancelled." would read "cancelled.…"
  while (!kept.empty() && wxString(".,;:").Find(kept.Last()) != wxNOT_FOUND) kept.RemoveLast();
  return kept + wxString::FromUTF8("\u2026");
}

wxString BreakableText(const wxString& text) {
  // Runs up to this long are left as they are: words, and most paths.
  constexpr std::size_t kLongestRun = 48;
  constexpr std::size_t kPiece = 32;
  const wxUniChar kZeroWidthSpace(0x200B);
  wxString broken;
  std::size_t runStart = 0;
  while (runStart < text.length()) {
    std::size_t runEnd = runStart;
    while (runEnd < text.length() && !wxIsspace(text[runEnd])) ++runEnd;
    const wxString run = text.Mid(runStart, runEnd - runStart);
    if (run.length() <= kLongestRun) {
      broken += run;
    } else {
      std::size_t sinceBreak = 0;
      for (const wxUniChar c : run) {
        broken += c;
        ++sinceBreak;
        // Never between the halves of a UTF-16 surrogate pair, as a
        // wxString of UTF-16 units holds a character beyond U+FFFF.
        const bool firstHalf = c.GetValue() >= 0xD800 && c.GetValue() <= 0xDBFF;
        if (!firstHalf && (c == '/' || c == '\\' || sinceBreak >= kPiece)) {
          broken += kZeroWidthSpace;
          sinceBreak = 0;
        }
      }
    }
    std::size_t next = runEnd;
    while (next < text.length() && wxIsspace(text[next])) broken += text[next++];
    runStart = next;
  }
  return broken;
}

// Windows' message box breaks a word too long for a line itself, and a
// path copied from it (Ctrl+C) would take the hidden breaks along.
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* owner) {
#ifdef __WXGTK__
  return wxMessageBox(BreakableText(text), caption, style, owner);
#else
  return wxMessageBox(text, caption, style, owner);
#endif
}

std::filesystem::path ToPath(const wxString& path) {
#ifdef _WIN32
  return std::filesystem::path(path.ToStdWstring());
#else
  const wxCharBuffer bytes = path.fn_str();
  return std::filesystem::path(std::string(bytes.data(), bytes.length()));
#endif
}

wxString FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return wxString(path.wstring());
#else
  const wxString text(path.c_str(), *wxConvFileName);
  return text.empty() ? DisplayText(path.native()) : text;
#endif
}

}  // namespace skinloft
