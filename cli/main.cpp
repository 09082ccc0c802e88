// skinloft-cli: the texture operations for scripts and batch work.
//
// Output that scripts read goes to stdout; everything for people goes to
// stderr. Exit codes: see ExitCodes.h.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <set>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ExitCodes.h"
#include "File.h"
#include "ReplacementCheck.h"
#include "SampleZqm.h"
#include "TextureDirectory.h"
#include "TextureExport.h"
#include "WriteBack.h"
#include "resource.h"

namespace skinloft {
namespace {

constexpr std::string_view kProgram = "skinloft-cli";

// Wrong arguments; main prints the message and the command's usage.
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

// The row an INDEX argument names; refused unless it is a row of the file.
int ParseRowIndex(std::string_view text, const TextureTable& table, const std::string& file) {
  int row = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
  if (error == std::errc() && end == text.data() + text.size() && row >= 0 && row < table.count) {
    return row;
  }
  const std::string holds = table.count == 0 ? file + " holds no textures"
                                             : file + " holds " + std::to_string(table.count) +
                                                   " textures, numbered 0 to " +
                                                   std::to_string(table.count - 1);
  throw Refusal("'" + std::string(text) + "' is not a texture of " + file + ": " + holds + ".");
}

std::string Describe(const TextureEntry& entry, int row) {
  return "texture " + std::to_string(row) + " (" + entry.name + ", " + std::to_string(entry.width) +
         " x " + std::to_string(entry.height) + ")";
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

int RunExport(Arguments args) {
  RequireCount(args, 3);
  const std::string& zqmPath = args[0];
  const std::string& bitmapPath = args[2];
  TextureTable table;
  LoadTextureDirectory(zqmPath, table);
  const TextureEntry& entry = table.entries[ParseRowIndex(args[1], table, zqmPath)];
  const ExportRefusal refusal = CheckExport(entry, zqmPath, bitmapPath);
  if (refusal != ExportRefusal::none) throw Refusal(ExportRefusalText(refusal, entry));

  CFile target(bitmapPath, CFile::modeCreate | CFile::modeWrite);
  CFile source(zqmPath, CFile::modeRead);
  ExportTextureBitmap(source, entry, target);
  target.Close();
  source.Close();
  return kExitSuccess;
}

// Opens and checks a bitmap against a texture; the refusal names the bitmap.
void RequireFittingBitmap(const std::string& bitmapPath, const TextureEntry& entry, int row) {
  CFile bitmap(bitmapPath, CFile::modeRead);
  const BitmapFit fit = CheckReplacementBitmap(bitmap, entry);
  bitmap.Close();
  if (fit != BitmapFit::fits) {
    throw Refusal(bitmapPath + " cannot replace " + Describe(entry, row) + ": " + BitmapFitText(fit));
  }
}

int RunCheck(Arguments args) {
  RequireCount(args, 3);
  TextureTable table;
  LoadTextureDirectory(args[0], table);
  const int row = ParseRowIndex(args[1], table, args[0]);
  RequireFittingBitmap(args[2], table.entries[row], row);
  std::cerr << args[2] << " fits " << Describe(table.entries[row], row) << ".\n";
  return kExitSuccess;
}

int RunReplace(Arguments args) {
  if (args.size() < 2) throw UsageError("give the ZQM file and at least one INDEX=BMP");
  const std::string& zqmPath = args[0];
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(zqmPath, *table);

  // Every bitmap is checked before anything is written.
  std::set<int> rows;
  std::vector<std::string> refusals;
  for (const std::string& pair : args.subspan(1)) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) throw UsageError("'" + pair + "' is not INDEX=BMP");
    const int row = ParseRowIndex(std::string_view(pair).substr(0, equals), *table, zqmPath);
    if (!rows.insert(row).second) throw UsageError("texture " + std::to_string(row) + " is given twice");
    TextureEntry& entry = table->entries[row];
    try {
      RequireFittingBitmap(pair.substr(equals + 1), entry, row);
    } catch (const Refusal& refusal) {
      refusals.push_back(refusal.what());
    }
    entry.replace = true;
    entry.replacementPath = pair.substr(equals + 1);
  }
  if (!refusals.empty()) {
    for (std::size_t k = 0; k + 1 < refusals.size(); ++k) std::cerr << kProgram << ": " << refusals[k] << '\n';
    throw Refusal(refusals.back() + "\nNothing was written.");
  }

  WriteBackReplacements(zqmPath, *table);
  std::cerr << "Replaced " << rows.size() << (rows.size() == 1 ? " texture" : " textures") << " in "
            << zqmPath << ".\n";
  return kExitSuccess;
}

constexpr Command kCommands[] = {
    {"list", "FILE", "list the textures of a ZQM file: index, width, height, data offset, name",
     RunList},
    {"export", "FILE INDEX OUT.bmp", "write texture INDEX to an 8-bit BMP file", RunExport},
    {"check", "FILE INDEX BMP",
     "tell whether an 8-bit BMP can replace texture INDEX (exit 0) or why not (exit 1)", RunCheck},
    {"replace", "FILE INDEX=BMP [INDEX=BMP ...]",
     "write the palettes and pixels of the bitmaps into their textures; nothing is written "
     "unless every bitmap fits",
     RunReplace},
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
  } catch (const Refusal& refusal) {
    std::cerr << kProgram << ": " << refusal.what() << '\n';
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
