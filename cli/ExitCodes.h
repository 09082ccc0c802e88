// Exit codes of skinloft-cli, in one place; the manual page lists them too.
#pragma once

namespace skinloft {

enum ExitCode : int {
  kExitSuccess = 0,
  kExitUsage = 1,        // wrong arguments, or a refused bitmap, row or target
  kExitFileFailure = 2,  // the file object failed; its text goes to stderr
};

}  // namespace skinloft
