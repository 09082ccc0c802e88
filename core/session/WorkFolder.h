// The session's own files for one ZQM file: copies of textures out for
// editing and images made for staging (a palette applied, say), in a
// sub-folder of the program's work folder named after the ZQM file and
// its identity, so that two files of one name keep their files apart.
// The sub-folder is made when its first file is asked for. Only the
// files this session handed out are ever removed; those of another
// instance working on the same ZQM file are left alone.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string_view>

#include "file/File.h"

namespace skinloft {

class WorkFolder {
 public:
  explicit WorkFolder(std::filesystem::path base) : m_base(std::move(base)) {}
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  // The sub-folder for the ZQM file at zqm, whose identity is the status's
  // volume and index, from now on; the files handed out before stay the
  // session's own until End.
  void Begin(const std::filesystem::path& zqm, const CFileStatus& identity);
  // The sub-folder of the ZQM file begun last.
  const std::filesystem::path& Folder() const { return m_folder; }
  // A file of the session's own in the sub-folder (made when missing),
  // named stem + extension, or stem-2 + extension and so on where that
  // name is taken: by a file of another instance, or by one of this
  // session's that reusable does not take back. A new name is claimed at
  // once with an empty file, so that two files asked for in a row get two
  // names. Raises CFileException when the folder or the file cannot be
  // made.
  std::filesystem::path File(std::string_view stem, std::string_view extension,
                             const std::function<bool(const std::filesystem::path&)>& reusable = {});
  // Whether path is a file this session handed out.
  bool Holds(const std::filesystem::path& path) const { return m_handedOut.count(path) != 0; }
  // Removes each file handed out but those keep holds, and each sub-folder
  // left empty by that; a file or folder that cannot be removed is left.
  void End(const std::function<bool(const std::filesystem::path&)>& keep) noexcept;

 private:
  std::filesystem::path m_base;
  std::filesystem::path m_folder;
  std::set<std::filesystem::path> m_handedOut;
};

}  // namespace skinloft
