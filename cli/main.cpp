// skinloft-cli: the texture operations for scripts and batch work.
//
// Results go to stdout: the listing, and what check, export-all and replace
// found or did. Diagnostics (warnings, refusals, failures) and progress go
// to stderr. Exit codes: see ExitCodes.h.
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "ExitCodes.h"
#include "file/File.h"
#include "resource.h"
#include "session/SessionOutcomes.h"

namespace skinloft::cli {
namespace {

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

const Command* FindCommand(std::string_view name) {
  for (const Command& command : AllCommands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void PrintProgramHelp(std::ostream& out) {
  out << FormatResourceString(IDS_CLI_PROGRAM_HELP, {kProgram, kProgram, kProgram});
  // The summaries in a column of their own; a name as wide as the column
  // keeps one space before its summary.
  constexpr std::size_t kNameColumn = 12;
  for (const Command& command : AllCommands()) {
    const std::size_t gap = command.name.size() < kNameColumn ? kNameColumn - command.name.size() : 1;
    out << "  " << command.name << std::string(gap, ' ') << LoadResourceString(command.summary) << '\n';
  }
  out << '\n' << LoadResourceString(IDS_CLI_EXIT_CODES);
}

void PrintCommandHelp(const Command& command) {
  std::cout << FormatResourceString(IDS_CLI_COMMAND_USAGE,
                                    {kProgram, command.name, LoadResourceString(command.arguments)})
            << "\n\n"
            << LoadResourceString(command.details);
}

// Says what is wrong and which help to read: helpFor is the program, or the
// program and a command.
int UsageFailure(std::string_view problem, std::string_view helpFor) {
  std::cerr << kProgram << ": " << FormatResourceString(IDS_CLI_TRY_HELP, {problem, helpFor}) << '\n';
  return kExitUsage;
}

int RunCommand(const Command& command, Arguments args) {
  try {
    return command.run(args);
  } catch (const UsageError& error) {
    const std::string name(command.name);
    return UsageFailure(name + ": " + error.what(), std::string(kProgram) + " " + name);
  } catch (const Refusal& refusal) {
    std::cerr << kProgram << ": " << refusal.what() << '\n';
    return kExitUsage;
  } catch (const CFileException& error) {
    std::cerr << kProgram << ": " << error.Text() << '\n';
    return kExitFileFailure;
  } catch (const std::bad_alloc& error) {
    std::cerr << kProgram << ": " << OutOfMemoryText(error) << '\n';
    return kExitFileFailure;
  }
}

int Main(Arguments args) {
  if (args.empty()) return UsageFailure(LoadResourceString(IDS_CLI_NO_COMMAND), kProgram);
  if (IsHelp(args[0])) {
    PrintProgramHelp(std::cout);
    return kExitSuccess;
  }
  if (args[0] == "--version") {
    std::cout << FormatResourceString(IDS_CLI_VERSION, {kProgram, SKINLOFT_VERSION});
    return kExitSuccess;
  }
  const Command* command = FindCommand(args[0]);
  if (command == nullptr) {
    return UsageFailure(FormatResourceString(IDS_CLI_UNKNOWN_COMMAND, {args[0]}), kProgram);
  }
  if (args.size() == 2 && IsHelp(args[1])) {
    PrintCommandHelp(*command);
    return kExitSuccess;
  }
  return RunCommand(*command, args.subspan(1));
}

}  // namespace
}  // namespace skinloft::cli

#ifdef _WIN32
// The narrow arguments Windows gives main lose every character outside the
// ANSI code page: the wide command line is read instead, as UTF-8.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int k = 1; wide != nullptr && k < count; ++k) {
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, wide[k], -1, utf8.data(), bytes, nullptr, nullptr);
    args.push_back(std::move(utf8));
  }
  if (wide != nullptr) ::LocalFree(wide);
  return args;
}

// The console is told that UTF-8 is what comes out, while the program runs:
// the code page is the console's, shared with the shell and what runs next.
class Utf8Console {
 public:
  Utf8Console() : m_previous(::GetConsoleOutputCP()) { ::SetConsoleOutputCP(CP_UTF8); }
  ~Utf8Console() {
    if (m_previous != 0) ::SetConsoleOutputCP(m_previous);
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT m_previous;
};
#else
std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }
struct Utf8Console {};  // POSIX consoles take the bytes as they come
#endif

int main(int argc, char** argv) {
  [[maybe_unused]] const Utf8Console console;
  const std::vector<std::string> args = Arguments(argc, argv);
  const int status = skinloft::cli::Main(args);
  std::cout.flush();
  return std::cout ? status : skinloft::kExitFileFailure;
}
