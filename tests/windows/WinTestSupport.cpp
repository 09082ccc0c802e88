// TestSupport.h on Windows, with the standard library and the Win32 API,
// and the holder process of WinTestSupport.h.
//
// Windows has no fork: RunInChild runs its body in this process. The shared
// tests use a child only to give up root before they check that a read-only
// file is refused; on Windows nothing like root overrides the read-only
// attribute, so there is nothing to give up. RunProgram and
// RunProgramOnTerminal are not provided: the command line tests are not
// built for Windows, and the command line's round trip under Windows runs
// from scripts/test-windows.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "File.h"
#include "TestSupport.h"
#include "WinTestSupport.h"

namespace skinloft::test {

TempDir::TempDir() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "skinloft-test-%08x", static_cast<unsigned>(random()));
    if (std::filesystem::create_directory(base / name)) {
      m_path = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  // Windows deletes no read-only file, and some tests leave one behind.
  std::error_code ignored;
  std::filesystem::recursive_directory_iterator entry(m_path, ignored);
  for (; !ignored && entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
    std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(m_path, ignored);
}

int RunInChild(const std::function<int()>& body) {
  try {
    return body();
  } catch (...) {
    return 98;
  }
}

bool DropRootPrivileges() { return true; }

namespace {

// The parent's ends of the pipes must not reach the child: a child holding
// the writing end of its own input would never see that input end.
void CreateChildPipe(HANDLE& parentEnd, HANDLE& childEnd, bool childReads) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  parentEnd = childReads ? writeEnd : readEnd;
  childEnd = childReads ? readEnd : writeEnd;
  ::SetHandleInformation(parentEnd, HANDLE_FLAG_INHERIT, 0);
}

std::wstring ThisProgram() {
  std::vector<wchar_t> name(32768);
  const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) throw std::runtime_error("GetModuleFileNameW failed");
  return std::wstring(name.data(), length);
}

}  // namespace

FileHolderProcess::FileHolderProcess(const std::filesystem::path& path) {
  HANDLE childInput = nullptr;
  HANDLE childOutput = nullptr;
  HANDLE fromChild = nullptr;
  CreateChildPipe(m_toChild, childInput, true);
  CreateChildPipe(fromChild, childOutput, false);

  std::wstring command = L"\"" + ThisProgram() + L"\" " + kHoldFileOption + L" \"" +
                         path.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = nullptr;
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
  ::CloseHandle(childInput);
  ::CloseHandle(childOutput);
  if (!started) {
    ::CloseHandle(fromChild);
    ::CloseHandle(m_toChild);
    throw std::runtime_error("CreateProcessW failed");
  }
  ::CloseHandle(process.hThread);
  m_process = process.hProcess;

  // The child says one byte once it holds the file; an end of its output
  // without it means it could not.
  char ready = 0;
  DWORD got = 0;
  const BOOL read = ::ReadFile(fromChild, &ready, 1, &got, nullptr);
  ::CloseHandle(fromChild);
  if (!read || got != 1) {
    const unsigned long code = Release();
    ::CloseHandle(m_process);
    throw std::runtime_error("the holder process could not hold the file (exit code " +
                             std::to_string(code) + ")");
  }
}

FileHolderProcess::~FileHolderProcess() {
  Release();
  ::CloseHandle(m_process);
}

unsigned long FileHolderProcess::Release() {
  if (m_toChild != nullptr) ::CloseHandle(std::exchange(m_toChild, nullptr));
  constexpr DWORD kHolderEndMs = 60000;  // far longer than ending a process takes
  if (::WaitForSingleObject(m_process, kHolderEndMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  if (!::GetExitCodeProcess(m_process, &code)) return STILL_ACTIVE;
  return code;
}

int HoldFileForParent(const std::filesystem::path& path) {
  try {
    CFile file(path, CFile::modeRead);
    DWORD count = 0;
    if (!::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "r", 1, &count, nullptr) || count != 1) {
      return 2;
    }
    // The parent releases the file by closing the pipe.
    char byte = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) && count > 0) {
    }
    file.Close();
    return 0;
  } catch (const CFileException&) {
    return 3;
  }
}

}  // namespace skinloft::test
