// Helpers that only the Windows tests have, beside those of TestSupport.h.
#pragma once

#include <filesystem>

namespace skinloft::test {

// A second process of this test program that holds a file open for
// reading, through the file object, until it is released. The constructor
// returns once the file is held, and throws when the process could not
// start or could not open the file.
class FileHolderProcess {
 public:
  explicit FileHolderProcess(const std::filesystem::path& path);
  ~FileHolderProcess();
  FileHolderProcess(const FileHolderProcess&) = delete;
  FileHolderProcess& operator=(const FileHolderProcess&) = delete;

  // Lets the process close the file and end; returns its exit code.
  unsigned long Release();

 private:
  void* m_process = nullptr;
  void* m_toChild = nullptr;
};

// The holder's side, run by the entry point when the program was started
// as a holder: holds the file until standard input ends. Returns the exit
// code.
int HoldFileForParent(const std::filesystem::path& path);

// The option that starts this program as a holder, followed by the path.
inline constexpr wchar_t kHoldFileOption[] = L"--hold-file";

}  // namespace skinloft::test
