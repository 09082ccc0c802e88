// The folders the program keeps files of its own in, away from the ZQM
// files' folders (a game may scan those): copies of textures out for
// editing and images made for staging, which may be lost, in the cache;
// the textures' originals, which must survive the program being
// reinstalled, in the user's data.
#pragma once

#include <filesystem>

namespace skinloft {

struct ProgramFolders {
  std::filesystem::path work;       // one sub-folder per ZQM file (WorkFolder.h)
  std::filesystem::path originals;  // the originals Save keeps (OriginalStore.h)
};

// The platform's folders for them: on POSIX $XDG_CACHE_HOME/skinloft and
// $XDG_DATA_HOME/skinloft/originals (~/.cache and ~/.local/share when those
// are not set); on Windows %LOCALAPPDATA%\Skinloft\Work and
// %APPDATA%\Skinloft\Originals. Where none of them is set, the system's
// temporary folder takes their place.
ProgramFolders DefaultProgramFolders();

}  // namespace skinloft
