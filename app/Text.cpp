#include "Text.h"

#include <wx/strconv.h>

#include "TextureDirectory.h"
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
