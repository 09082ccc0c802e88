// TestSupport.h on Windows.
//
// Windows has no fork: RunInChild runs its body in this process. The shared
// tests use a child only to give up root before they check that a read-only
// file is refused; on Windows nothing like root overrides the read-only
// attribute, so there is nothing to give up. RunProgram and
// RunProgramOnTerminal are not provided: the command line tests are not
// built for Windows, and the command line's round trip under Windows runs
// from scripts/test-windows.sh.
#include <windows.h>

#include "TestSupport.h"

namespace skinloft::test {

int RunInChild(const std::function<int()>& body) {
  try {
    return body();
  } catch (...) {
    return 98;
  }
}

bool DropRootPrivileges() { return true; }

ReadOnlyFile::ReadOnlyFile(std::filesystem::path path) : m_path(std::move(path)) {
  ::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
}

ReadOnlyFile::~ReadOnlyFile() { ::SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL); }

// Wine keeps the attribute as Unix write bits, which root ignores.
bool ReadOnlyFile::Refused() const {
  const HANDLE probe = ::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) ::CloseHandle(probe);
  return probe == INVALID_HANDLE_VALUE;
}

}  // namespace skinloft::test
