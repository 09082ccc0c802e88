// Small helpers the tests share: temporary folders, files as byte strings,
// little-endian byte building and child processes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "File.h"

namespace skinloft::test {

using Bytes = std::string;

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


// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::filesystem::path& path);

// Appends little-endian fields, for building files byte by byte.
class ByteBuilder {
 public:
  ByteBuilder& U8(std::uint8_t value);
  ByteBuilder& U16(std::uint16_t value);
  ByteBuilder& I32(std::int32_t value);
  ByteBuilder& U32(std::uint32_t value);
  ByteBuilder& Raw(std::string_view bytes);
  ByteBuilder& Fill(std::size_t count, std::uint8_t value);
  // A fixed-size text field: the text, then zero bytes up to size.
  ByteBuilder& Text(std::string_view text, std::size_t size);
  const Bytes& bytes() const { return m_bytes; }
  std::size_t size() const { return m_bytes.size(); }

 private:
  Bytes m_bytes;
};

// Runs body in a forked child and returns its exit status (or 128 + signal).
// Gives tests a process of their own: another lock holder, or an unprivileged
// user when the tests run as root.
int RunInChild(const std::function<int()>& body);

// In a child process: gives up root, if the process has it, for the user
// "nobody". Returns false when that fails.
bool DropRootPrivileges();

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
