// What the tests share beyond the fixtures (tests/fixtures): catching a
// file failure, child processes, programs run and read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Bytes.h"
#include "Files.h"
#include "file/File.h"
#include "session/TextureSession.h"

namespace skinloft::test {

// Runs action, expecting a CFileException, and returns it.
template <typename Action>
CFileException CatchFileException(Action action) {
  try {
    action();
  } catch (const CFileException& error) {
    return error;
  }
  ADD_FAILURE() << "no CFileException was raised";
  return CFileException(CFileException::none, 0, {});
}

// Makes folder the current one while it lives, for tests of relative paths
// (the temporary folder may be on another drive than the current one).
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path m_previous;
};

// Runs body in a forked child and returns its exit status (or 128 + signal).
// Gives tests a process of their own: another lock holder, or an unprivileged
// user when the tests run as root.
int RunInChild(const std::function<int()>& body);

// Saves the session's staged rows in a child process that kills itself
// with SIGKILL once it has written bytes bytes (the journal's first), as a
// crash or a kill stops the program. Returns the child's exit status, 128 +
// SIGKILL when it was killed; the session itself is as it was.
int SaveKilledAfter(TextureSession& session, std::uint64_t bytes);

// The bytes a Save of staged rows of these sizes (768 + W x H each)
// writes into the journal: a header, each row's offset, length and old
// bytes, a checksum.
std::uint64_t JournalBytes(const std::vector<std::uint64_t>& rowBytes);

// In a child process: gives up root, if the process has it, for the user
// "nobody". Returns false when that fails.
bool DropRootPrivileges();

// While it lives, the file is one its user may read but not write: its
// write permission is taken away (on Windows, the read-only attribute set)
// and, for root, whom no permission stops, it is made immutable where the
// file system lets it. Refused() says whether writing it is refused now,
// for a test that can only run in the same process.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::filesystem::path path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool Refused() const;

 private:
  std::filesystem::path m_path;
  bool m_immutable = false;
};

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program with arguments (no shell) and collects what it prints.
ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments);

// Runs a program with its standard streams on a pseudo-terminal, as from an
// interactive shell; out holds everything it printed, err stays empty.
ProcessResult RunProgramOnTerminal(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments);

}  // namespace skinloft::test
