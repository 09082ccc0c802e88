// What the commands of skinloft-cli share: their table, their arguments and
// the two ways a command turns a request down.
#pragma once

#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace skinloft::cli {

inline constexpr std::string_view kProgram = "skinloft-cli";

// Wrong arguments: main prints the message and a hint to the command's help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A request the program turns down: a row the file does not hold, a bitmap
// that does not fit, a target it must not write. main prints the message.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments as UTF-8 on Windows (read from the wide command line, so
// that any name survives), as the system's bytes elsewhere.
using Arguments = std::span<const std::string>;

// The file an argument names.
std::filesystem::path ArgumentPath(std::string_view argument);

// A command and the texts of its help, by their numbers in the string table.
struct Command {
  std::string_view name;
  unsigned arguments;  // what its usage line gives after its name
  unsigned summary;    // its line in the program's --help
  unsigned details;    // the rest of its own --help
  int (*run)(Arguments);
};

std::span<const Command> AllCommands();

}  // namespace skinloft::cli
