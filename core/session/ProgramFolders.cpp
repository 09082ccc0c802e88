/*
 * Builds both paths from environment variables read anew at each call, falling back step by step
 * to the temporary folder; it creates nothing on disk.
 */
#include "session/ProgramFolders.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace skinloft {
namespace {

std::optional<std::filesystem::path> FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset; taken as a path, it would make the folders relative to the
  // current directory.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path TemporaryFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // The error_code overload reports failure without throwing, and the current directory then
  // stands in.
  return error ? std::filesystem::path(".") : folder;
}

}  // namespace

ProgramFolders DefaultProgramFolders() {
  ProgramFolders folders;
#ifdef _WIN32
  const auto local = FolderFromEnvironment("LOCALAPPDATA");
  const auto roaming = FolderFromEnvironment("APPDATA");
  folders.work = local.value_or(TemporaryFolder()) / "Skinloft" / "Work";
  // Without APPDATA the originals go under LOCALAPPDATA before the temporary folder is considered.
  folders.originals = roaming.value_or(local.value_or(TemporaryFolder())) / "Skinloft" / "Originals";
#else
  const auto home = FolderFromEnvironment("HOME");
  const std::filesystem::path cache = FolderFromEnvironment("XDG_CACHE_HOME")
                                          .value_or(home ? *home / ".cache" : TemporaryFolder());
  // With HOME=/home/u and XDG_DATA_HOME unset, originals becomes
  // /home/u/.local/share/skinloft/originals.
  const std::filesystem::path data = FolderFromEnvironment("XDG_DATA_HOME")
                                         .value_or(home ? *home / ".local" / "share" : TemporaryFolder());
  folders.work = cache / "skinloft";
  folders.originals = data / "skinloft" / "originals";
#endif
  return folders;
}

}  // namespace skinloft
