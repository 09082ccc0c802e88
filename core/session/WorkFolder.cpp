/*
 * Begin only works out the sub-folder's path; File makes the folder, finds a free name and records
 * it in m_handedOut, and End removes files from that set alone. The set outlives a further Begin,
 * so one End may clear several sub-folders.
 */
#include "session/WorkFolder.h"

#include <string>
#include <string_view>
#include <system_error>

#include "texture/ExportNames.h"

namespace skinloft {
void WorkFolder::Begin(const std::filesystem::path& zqm, const CFileStatus& identity) {
  const std::string name = SafeFileName(PathText(zqm.filename())) + "-" + IdentityName(identity);
  m_folder = m_base / name;
}

std::filesystem::path WorkFolder::File(std::string_view stem, std::string_view extension,
                                       const std::function<bool(const std::filesystem::path&)>& reusable) {
  CreateFolders(m_folder);
  // The folder holds finitely many files: one of these names is free.
  for (int k = 1;; ++k) {
    std::string name(stem);
    if (k > 1) name += '-' + std::to_string(k);
    name += extension;
    const std::filesystem::path path = m_folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
    if (Holds(path) && reusable && reusable(path)) return path;
    std::error_code unknown;
    // symlink_status looks at a link itself, so a link whose target is gone still counts as a
    // taken name.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, unknown))) continue;
    CFile(path, CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow).Close();
    // Recorded only once the file was made: when CFile raises, End has nothing to remove.
    m_handedOut.insert(path);
    return path;
  }
}

void WorkFolder::End(const std::function<bool(const std::filesystem::path&)>& keep) noexcept {
  std::set<std::filesystem::path> kept;
  std::set<std::filesystem::path> folders;
  for (const std::filesystem::path& path : m_handedOut) {
    if (keep && keep(path)) {
      kept.insert(path);
      continue;
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    folders.insert(path.parent_path());
  }
  for (const std::filesystem::path& folder : folders) {
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);  // only when it is empty
  }
  // Kept files remain the session's own, so a later End can still remove them.
  m_handedOut = std::move(kept);
}

}  // namespace skinloft
