// The commands of skinloft-cli.
#include <cerrno>
#include <charconv>
#include <iostream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "Cli.h"
#include "ExitCodes.h"
#include "Progress.h"
#include "SampleZqm.h"
#include "file/File.h"
#include "resource.h"
#include "session/TextureSession.h"
#include "texture/ReplacementCheck.h"
#include "texture/TextureExport.h"

namespace skinloft::cli {
namespace {

void RequireCount(Arguments args, std::size_t count) {
  if (args.size() != count) throw UsageError("wrong number of arguments");
}

// Opens the ZQM file; a save of it cut short before is put back first, and
// the user told, as of a file that looks damaged.
std::unique_ptr<TextureSession> OpenZqm(const std::string& zqmPath) {
  auto session = std::make_unique<TextureSession>();
  const std::filesystem::path path = ArgumentPath(zqmPath);
  const OpenOutcome outcome = session->Open(path);
  const std::string found = OpenOutcomeText(path, outcome);
  if (!outcome.IsOpened()) throw Refusal(found);
  if (!found.empty()) std::cerr << kProgram << ": " << found << '\n';
  return session;
}

// The decimal number text is, whole; none for anything else.
std::optional<int> ParseNumber(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// The options of a command, taken out of its arguments: take is handed each
// one with a way to read its value and says whether it knows it; what is
// left are the command's other arguments.
using OptionValue = std::function<std::string()>;
std::vector<std::string> TakeOptions(const std::vector<std::string>& args,
                                     const std::function<bool(const std::string&, const OptionValue&)>& take) {
  std::vector<std::string> rest;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const OptionValue value = [&] { return k + 1 < args.size() ? args[++k] : std::string(); };
    if (!args[k].starts_with("--")) {
      rest.push_back(args[k]);
    } else if (!take(args[k], value)) {
      throw UsageError("unknown option '" + args[k] + "'");
    }
  }
  return rest;
}

// The row an INDEX argument names; refused unless it is a row of the file.
int ParseRowIndex(std::string_view text, const TextureSession& session) {
  if (const std::optional<int> row = session.RowNumbered(text)) return *row;
  throw Refusal(session.NotARowText(text));
}

std::string Describe(const TextureEntry& entry, int row) {
  return "texture " + std::to_string(row) + " (" + entry.name + ", " + std::to_string(entry.width) +
         " x " + std::to_string(entry.height) + ")";
}

int RunList(Arguments args) {
  RequireCount(args, 1);
  const auto session = OpenZqm(args[0]);
  for (int k = 0; k < session->Textures().count; ++k) {
    const TextureEntry& row = session->Row(k);
    std::cout << k << '\t' << row.width << '\t' << row.height << '\t' << row.dataOffset << '\t';
    std::cout.write(row.name.data(), static_cast<std::streamsize>(row.name.size()));
    if (!session->RowLiesInFile(k)) std::cout << "\tpast-end";
    std::cout << '\n';
  }
  return kExitSuccess;
}

int RunExport(Arguments args) {
  RequireCount(args, 3);
  const std::string& zqmPath = args[0];
  const auto session = OpenZqm(zqmPath);
  const int row = ParseRowIndex(args[1], *session);
  const std::filesystem::path target = ArgumentPath(args[2]);
  const ExportRefusal refusal = session->Export(row, target);
  if (refusal != ExportRefusal::none) {
    throw Refusal(ExportRefusalText(refusal, session->Row(row), ExportFormatFor(target)));
  }
  return kExitSuccess;
}

std::string LastWrittenText(const std::filesystem::path& lastWritten) {
  return lastWritten.empty() ? "No file was written."
                             : "The last file written was " + PathText(lastWritten) + ".";
}

// The format export-all writes, from --format png|bmp.
ExportFormat TakeFormatOption(std::vector<std::string>& args) {
  ExportFormat chosen = ExportFormat::bmp;
  args = TakeOptions(args, [&](const std::string& option, const OptionValue& value) {
    if (option != "--format") return false;
    const std::string format = value();
    if (format != "png" && format != "bmp") throw UsageError("--format takes png or bmp");
    chosen = format == "png" ? ExportFormat::png : ExportFormat::bmp;
    return true;
  });
  return chosen;
}

int RunExportAll(Arguments given) {
  std::vector<std::string> args(given.begin(), given.end());
  const ExportFormat format = TakeFormatOption(args);
  RequireCount(args, 2);
  const std::string& zqmPath = args[0];
  const std::filesystem::path folder = ArgumentPath(args[1]);
  const auto session = OpenZqm(zqmPath);
  const TextureTable& table = session->Textures();

  std::filesystem::path lastWritten;
  ProgressBar progress("export-all", table.count);
  std::uint64_t bytes = 0;
  ExportAllOutcome outcome;
  try {
    outcome = session->ExportAll(folder, format, [&](const ExportedFile& file) {
      lastWritten = file.path;
      bytes += file.bytes;
      progress.Update(file.row + 1, bytes);
    });
  } catch (const CFileException& error) {
    std::cerr << '\n' << kProgram << ": " << error.Text() << '\n' << LastWrittenText(lastWritten) << '\n';
    return kExitFileFailure;
  }
  if (outcome.refusal != ExportRefusal::none) {
    const std::string why = ExportRefusalText(outcome.refusal, session->Row(outcome.row), format);
    if (lastWritten.empty()) throw Refusal(why + " Nothing was written.");
    std::cerr << '\n' << kProgram << ": " << why << '\n' << LastWrittenText(lastWritten) << '\n';
    return kExitUsage;
  }
  const auto exported = static_cast<std::size_t>(table.count) - outcome.skipped.size();
  std::cout << "Exported " << exported << (exported == 1 ? " texture" : " textures") << " to " << PathText(folder)
            << ".\n";
  for (const int row : outcome.skipped) {
    std::cerr << kProgram << ": " << Describe(session->Row(row), row)
              << " lies past the end of the file and was not exported.\n";
  }
  return kExitSuccess;
}

// Takes the options that say how images of colours become 256 (for check
// and replace) out of args; takeFlag is offered any other option, a flag of
// the command's own, and says whether it knows it.
Conversion TakeConversionOptions(std::vector<std::string>& args,
                                 const std::function<bool(const std::string&)>& takeFlag = {}) {
  Conversion conversion;
  args = TakeOptions(args, [&](const std::string& option, const OptionValue& value) {
    if (option == "--dither") {
      conversion.dither = true;
    } else if (option == "--palette") {
      const std::string palette = value();
      if (palette != "keep" && palette != "new") throw UsageError("--palette takes keep or new");
      conversion.palette = palette == "keep" ? PaletteChoice::keep : PaletteChoice::makeNew;
    } else if (option == "--transparent-index") {
      const std::optional<int> index = ParseNumber(value());
      if (!index || *index < 0 || *index > 255) {
        throw UsageError("--transparent-index takes a palette index from 0 to 255");
      }
      conversion.transparentIndex = *index;
    } else {
      return takeFlag && takeFlag(option);
    }
    return true;
  });
  return conversion;
}

// The refusal of an image names it and says what to do.
std::string ImageRefusal(const std::string& imagePath, const TextureEntry& entry, int row, const ImageCheck& check) {
  std::string message = imagePath + " cannot replace " + Describe(entry, row) + ": " + ImageCheckText(check, entry);
  if (check.fit == BitmapFit::needsConversion) {
    message += "\nGive --palette keep to match its colours to the texture's palette, or --palette new for a "
               "new palette; add --dither to spread the difference.";
  }
  return message;
}

std::string HowItFits(const ImageCheck& check, const Conversion& conversion) {
  if (check.facts.plainBitmap || check.facts.indexed) return "as it is";
  return conversion.palette == PaletteChoice::keep ? "once its colours are matched to the texture's palette"
                                                   : "once its colours are given a new palette";
}

int RunCheck(Arguments given) {
  std::vector<std::string> args(given.begin(), given.end());
  const Conversion conversion = TakeConversionOptions(args);
  RequireCount(args, 3);
  const auto session = OpenZqm(args[0]);
  const int row = ParseRowIndex(args[1], *session);
  const TextureEntry& entry = session->Row(row);
  const ImageCheck check = session->CheckBitmap(row, ArgumentPath(args[2]), conversion);
  if (check.fit != BitmapFit::fits) throw Refusal(ImageRefusal(args[2], entry, row, check));
  std::cout << args[2] << " fits " << Describe(entry, row) << " " << HowItFits(check, conversion) << ".\n";
  return kExitSuccess;
}

// The INDEX=IMAGE pairs, as given.
std::vector<NumberedImage> ParsePairs(Arguments pairs) {
  std::vector<NumberedImage> images;
  for (const std::string& pair : pairs) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) throw UsageError("'" + pair + "' is not INDEX=IMAGE");
    images.push_back({pair.substr(0, equals), ArgumentPath(pair.substr(equals + 1))});
  }
  return images;
}

// Stages every INDEX=IMAGE, checking each image; all refusals are reported
// and none is written.
void StageAll(TextureSession& session, Arguments pairs, const Conversion& conversion) {
  const std::vector<NumberedImage> images = ParsePairs(pairs);
  const NumberedStaging staging = session.StageNumbered(images, conversion);
  if (staging.kind == NumberedStaging::notARow) throw Refusal(session.NotARowText(staging.number));
  if (staging.kind == NumberedStaging::givenTwice) {
    throw UsageError("texture " + std::to_string(staging.row) + " is given twice");
  }
  std::vector<std::string> refusals;
  for (const NumberedStaging::Refused& refused : staging.refused) {
    refusals.push_back(ImageRefusal(PathText(refused.image), session.Row(refused.row), refused.row, refused.check));
  }
  if (!refusals.empty()) {
    for (std::size_t k = 0; k + 1 < refusals.size(); ++k) std::cerr << kProgram << ": " << refusals[k] << '\n';
    throw Refusal(refusals.back() + "\nNothing was written.");
  }
}

int RunReplace(Arguments given) {
  std::vector<std::string> args(given.begin(), given.end());
  Protection protection = Protection::journal;
  const Conversion conversion = TakeConversionOptions(args, [&protection](const std::string& option) {
    if (option != "--no-journal") return false;
    protection = Protection::none;
    return true;
  });
  if (args.size() < 2) throw UsageError("give the ZQM file and at least one INDEX=IMAGE");
  const std::string& zqmPath = args[0];
  const auto session = OpenZqm(zqmPath);
  // Said once, before any image is read.
  if (session->IsReadOnly()) throw Refusal(session->ReadOnlyText());
  StageAll(*session, Arguments(args).subspan(1), conversion);

  ProgressBar progress("replace", session->Textures().count);
  std::uint64_t bytes = 0;
  // Nobody is there to ask whether a file changed by another program since
  // it was read should be written all the same: it is not.
  const SaveOutcome outcome = session->Save(ChangedFile::ask, protection, [&](int row) {
    if (session->IsStaged(row)) bytes += ReplacementBytes(session->Row(row));
    progress.Update(row + 1, bytes);
  });
  if (outcome.kind == SaveOutcome::fileTouched) {
    throw Refusal(FormatResourceString(IDS_ZQM_CHANGED_WHILE_SAVING, {zqmPath}));
  }
  if (outcome.kind == SaveOutcome::noPlaceForJournal) {
    throw Refusal(session->SaveOutcomeText(outcome) +
                  " Nothing was written. Give --no-journal to save without this protection.");
  }
  if (outcome.kind != SaveOutcome::saved) throw Refusal(session->SaveOutcomeText(outcome));
  const auto replaced = outcome.savedRows.size();
  std::cout << "Replaced " << replaced << (replaced == 1 ? " texture" : " textures") << " in "
            << zqmPath << ".\n";
  return kExitSuccess;
}

int RunSample(Arguments given) {
  bool force = false;
  const std::vector<std::string> args =
      TakeOptions({given.begin(), given.end()}, [&force](const std::string& option, const OptionValue&) {
        if (option != "--force") return false;
        force = true;
        return true;
      });
  RequireCount(args, 1);
  const std::filesystem::path out = ArgumentPath(args[0]);
  std::error_code unknown;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(out, unknown))) {
    throw Refusal(args[0] + " already exists. Give --force to replace it.");
  }
  WriteSampleZqm(out);
  return kExitSuccess;
}

constexpr Command kCommands[] = {
    {"list", "FILE", "list the textures of a ZQM file",
     "Prints one line per texture, fields separated by tabs:\n"
     "  INDEX  WIDTH  HEIGHT  DATAOFFSET  NAME\n"
     "INDEX counts from 0 and is what the other commands take. The name's\n"
     "bytes are printed exactly as the file stores them. A texture whose\n"
     "colours and pixels run past the end of a damaged file has a sixth\n"
     "field, past-end; it cannot be exported or replaced.\n",
     RunList},
    {"export", "FILE INDEX OUT.bmp|OUT.png", "write one texture to an 8-bit BMP or PNG",
     "Writes texture INDEX of the ZQM file FILE to OUT: an 8-bit PNG when its\n"
     "name ends in .png, an uncompressed 8-bit BMP otherwise, with all 256\n"
     "entries of the texture's palette in order, which any image editor opens.\n"
     "OUT is replaced if it exists; it cannot be FILE itself.\n",
     RunExport},
    {"export-all", "FILE DIR [--format png|bmp]", "write every texture to DIR/NNN_NAME.bmp or .png",
     "Writes each texture of FILE to DIR/NNN_NAME.bmp (or .png with --format\n"
     "png), where NNN is its index in three digits and NAME its name with\n"
     "every character outside A-Z a-z 0-9 . _ - replaced by _ (\"texture\"\n"
     "when it has none). DIR is created when missing; no file is written\n"
     "outside it, and symbolic links already in it are not followed. On a\n"
     "failure it stops and says which file was written last.\n",
     RunExportAll},
    {"check", "FILE INDEX IMAGE [CONVERSION]", "tell whether an image can replace a texture",
     "Exits 0 when IMAGE can replace texture INDEX of FILE, and says whether it\n"
     "is taken as it is or converted. IMAGE must have the texture's width and\n"
     "height; it may be a BMP (1, 4, 8, 16, 24 or 32 bits, RLE8 and RLE4 too)\n"
     "or a PNG of any kind. Palette images are taken as they are: indices and\n"
     "palette. Images of colours need a CONVERSION (see replace). Otherwise\n"
     "exits 1 and says why and what to do.\n",
     RunCheck},
    {"replace", "FILE INDEX=IMAGE [INDEX=IMAGE ...] [CONVERSION] [--no-journal]",
     "write edited images back into their textures",
     "Checks every IMAGE against its texture first; if any is refused or cannot\n"
     "be read, nothing is written. Nothing is written either when FILE changes\n"
     "while it is being read. Then writes each image's colours and pixels into\n"
     "FILE, in place, and nothing else.\n\n"
     "A save is all or nothing: the bytes it overwrites are first kept in\n"
     "FILE-journal beside FILE, and removed once the save is whole. A failure\n"
     "puts them back at once; a save cut short by a crash, a kill or a power\n"
     "cut is put back by the next command that opens FILE. Where FILE's folder\n"
     "takes no new file, replace refuses unless given\n"
     "  --no-journal           save without this protection\n\n"
     "An image of colours (true-colour or grey PNG, 16-, 24- or 32-bit BMP)\n"
     "is brought into 256 colours only as CONVERSION says:\n"
     "  --palette keep         each pixel takes the nearest colour of the\n"
     "                         texture's palette, which stays as it is\n"
     "  --palette new          a new palette of at most 256 colours is made;\n"
     "                         an image of 256 colours or fewer keeps them\n"
     "  --dither               spread each pixel's difference to its neighbours\n"
     "  --transparent-index N  pixels under 50% opacity take index N, which no\n"
     "                         other pixel takes (opacity is ignored otherwise)\n",
     RunReplace},
    {"sample", "OUT.zqm [--force]", "write a demo ZQM file of four small textures",
     "Writes a ZQM file of four textures made by Skinloft itself: a gradient,\n"
     "a checkerboard of odd width, the program's name and a plasma, each with\n"
     "its own palette. An existing OUT.zqm is refused unless --force is given,\n"
     "which replaces it.\n",
     RunSample},
};

}  // namespace

std::filesystem::path ArgumentPath(std::string_view argument) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
  return std::filesystem::path(argument);
#endif
}

std::span<const Command> AllCommands() { return kCommands; }

}  // namespace skinloft::cli
