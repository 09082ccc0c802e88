// skinloft-cli: the texture operations for scripts and batch work.
//
// Output that scripts read goes to stdout; everything for people goes to
// stderr. Exit codes: see ExitCodes.h.
#include <cstdio>
#include <iostream>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ExitCodes.h"
#include "File.h"
#include "SampleZqm.h"
#include "TextureDirectory.h"
#include "resource.h"

namespace skinloft {
namespace {

constexpr std::string_view kProgram = "skinloft-cli";

// Wrong arguments; main prints the message and the command's usage.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Arguments = std::span<const std::string>;

struct Command {
  std::string_view name;
  std::string_view arguments;
  std::string_view summary;
  int (*run)(Arguments);
};

void RequireCount(Arguments args, std::size_t count) {
  if (args.size() != count) throw UsageError("wrong number of arguments");
}

int RunList(Arguments args) {
  RequireCount(args, 1);
  TextureTable table;
  LoadTextureDirectory(args[0], table);
  for (int k = 0; k < table.count; ++k) {
    const TextureEntry& row = table.entries[k];
    std::cout << k << '\t' << row.width << '\t' << row.height << '\t' << row.dataOffset << '\t';
    std::cout.write(row.name.data(), static_cast<std::streamsize>(row.name.size()));
    std::cout << '\n';
  }
  return kExitSuccess;
}

int RunSample(Arguments args) {
  RequireCount(args, 1);
  WriteSampleZqm(args[0]);
  return kExitSuccess;
}

constexpr Command kCommands[] = {
    {"list", "FILE", "list the textures of a ZQM file: index, width, height, data offset, name",
     RunList},
    {"sample", "OUT.zqm", "write a demo ZQM file of four small textures", RunSample},
};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void PrintUsage(std::ostream& out) {
  out << "usage: " << kProgram << " COMMAND ARGUMENTS\n\ncommands:\n";
  for (const Command& command : kCommands) {
    out << "  " << command.name << ' ' << command.arguments << "\n      " << command.summary
        << '\n';
  }
}

int Main(std::span<const std::string> args) {
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const Command* command = FindCommand(args[0]);
  if (command == nullptr) {
    std::cerr << kProgram << ": unknown command '" << args[0] << "'\n";
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  try {
    return command->run(args.subspan(1));
  } catch (const UsageError& error) {
    std::cerr << kProgram << ' ' << command->name << ": " << error.what() << "\nusage: "
              << kProgram << ' ' << command->name << ' ' << command->arguments << '\n';
    return kExitUsage;
  } catch (const CFileException& error) {
    std::cerr << kProgram << ": " << error.Text() << '\n';
    return kExitFileFailure;
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": " << LoadResourceString(IDS_OUT_OF_MEMORY) << '\n';
    return kExitFileFailure;
  }
}

}  // namespace
}  // namespace skinloft

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = skinloft::Main(args);
  std::cout.flush();
  return std::cout ? status : skinloft::kExitFileFailure;
}
