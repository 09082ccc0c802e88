#include "Text.h"

#include <wx/strconv.h>

#include <array>

#include "resource.h"

namespace skinloft {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
// Bytes the code page leaves undefined keep their own code points, as the
// system's conversion does.
constexpr std::array<wchar_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wxString FromWindows1252(std::string_view bytes) {
  wxString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const unsigned int codePoint =
        (byte >= 0x80 && byte < 0xA0) ? static_cast<unsigned int>(kCp1252High[byte - 0x80]) : byte;
    text += wxUniChar(codePoint);
  }
  return text;
}

}  // namespace

wxString LoadText(unsigned id) { return wxString::FromUTF8(LoadResourceString(id)); }

wxString DisplayText(std::string_view bytes) {
  if (bytes.empty()) return {};
  const wxString utf8 = wxString::FromUTF8(bytes.data(), bytes.size());
  return utf8.empty() ? FromWindows1252(bytes) : utf8;
}

wxString DisplayName(const wxString& fileName) {
  constexpr std::size_t kLongest = 11;
  constexpr std::size_t kKept = 9;
  const wxScopedCharBuffer bytes = fileName.utf8_str();
  if (bytes.length() <= kLongest) return fileName;
  std::size_t cut = kKept;
  while (cut > 0 && (static_cast<unsigned char>(bytes.data()[cut]) & 0xC0) == 0x80) --cut;
  return wxString::FromUTF8(bytes.data(), cut) + "...";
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
