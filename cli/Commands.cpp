// The commands of skinloft-cli.
#include <charconv>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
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

// The options and their values as the user gives them. They are the
// program's interface, not prose: the texts that name them take them in.
constexpr std::string_view kFormatOption = "--format";
constexpr std::string_view kPngFormat = "png";
constexpr std::string_view kBmpFormat = "bmp";
constexpr std::string_view kPaletteOption = "--palette";
constexpr std::string_view kKeepPalette = "keep";
constexpr std::string_view kNewPalette = "new";
constexpr std::string_view kDitherOption = "--dither";
constexpr std::string_view kTransparentIndexOption = "--transparent-index";
constexpr std::string_view kNoJournalOption = "--no-journal";
constexpr std::string_view kForceOption = "--force";
constexpr std::string_view kAllOption = "--all";
constexpr std::string_view kFromOption = "--from";
// replace INDEX=palette:PALETTE gives the texture only the palette's colours.
constexpr std::string_view kPalettePrefix = "palette:";

// The mark list gives a row past the end of the file: a field scripts read.
constexpr std::string_view kPastEndField = "past-end";

void RequireCount(Arguments args, std::size_t count) {
  if (args.size() != count) throw UsageError(LoadResourceString(IDS_CLI_WRONG_ARGUMENT_COUNT));
}

// The text of a count's sentence: one for a single thing, another for any
// other number.
unsigned ForCount(std::size_t count, unsigned one, unsigned many) { return count == 1 ? one : many; }

// A command's session. Nothing stays staged once the command ends: what it
// staged and did not save goes, and with it the images the session made
// for it in its work folder.
struct EndStaging {
  void operator()(TextureSession* session) const {
    session->ClearAllStaging();
    delete session;
  }
};
using CommandSession = std::unique_ptr<TextureSession, EndStaging>;

// Opens the ZQM file; a save of it cut short before is put back first, and
// the user told, as of a file that looks damaged.
CommandSession OpenZqm(const std::string& zqmPath) {
  CommandSession session(new TextureSession());
  const std::filesystem::path path = ArgumentPath(zqmPath);
  const OpenOutcome outcome = session->Open(path);
  const std::string found = OpenOutcomeText(path, outcome);
  if (!outcome.IsOpened()) throw Refusal(found);
  if (!found.empty()) std::cerr << kProgram << ": " << found << '\n';
  return session;
}

// The decimal number text is, whole; none for anything else.
std::optional<int> ParseNumber(std::string_view text) {
  // from_chars takes a leading minus but no plus sign or space, and it stops at the first
  // character that is no digit. "12x" therefore fails on end, while empty text and a number too
  // large for int fail on error. "-1" does parse, so callers check the range themselves.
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
      throw UsageError(FormatResourceString(IDS_CLI_UNKNOWN_OPTION, {args[k]}));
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
  return FormatResourceString(IDS_CLI_TEXTURE, {std::to_string(row), entry.name, std::to_string(entry.width),
                                                std::to_string(entry.height)});
}

int RunList(Arguments args) {
  RequireCount(args, 1);
  const auto session = OpenZqm(args[0]);
  for (int k = 0; k < session->Textures().count; ++k) {
    const TextureEntry& row = session->Row(k);
    std::cout << k << '\t' << row.width << '\t' << row.height << '\t' << row.dataOffset << '\t';
    std::cout.write(row.name.data(), static_cast<std::streamsize>(row.name.size()));
    if (!session->RowLiesInFile(k)) std::cout << '\t' << kPastEndField;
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

int RunPalette(Arguments args) {
  RequireCount(args, 3);
  const auto session = OpenZqm(args[0]);
  const int row = ParseRowIndex(args[1], *session);
  const std::filesystem::path target = ArgumentPath(args[2]);
  const PaletteExportRefusal refusal = session->ExportPalette(row, target);
  if (refusal != PaletteExportRefusal::none) throw Refusal(session->PaletteExportRefusalText(refusal, row, target));
  return kExitSuccess;
}

std::string LastWrittenText(const std::filesystem::path& lastWritten) {
  return lastWritten.empty() ? LoadResourceString(IDS_CLI_NO_FILE_WRITTEN)
                             : FormatResourceString(IDS_CLI_LAST_FILE_WRITTEN, {PathText(lastWritten)});
}

// The format export-all writes, from --format png|bmp.
ExportFormat TakeFormatOption(std::vector<std::string>& args) {
  ExportFormat chosen = ExportFormat::bmp;
  args = TakeOptions(args, [&](const std::string& option, const OptionValue& value) {
    if (option != kFormatOption) return false;
    const std::string format = value();
    if (format != kPngFormat && format != kBmpFormat) {
      throw UsageError(FormatResourceString(IDS_CLI_OPTION_TAKES_EITHER, {kFormatOption, kPngFormat, kBmpFormat}));
    }
    chosen = format == kPngFormat ? ExportFormat::png : ExportFormat::bmp;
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
    if (lastWritten.empty()) throw Refusal(why + ' ' + LoadResourceString(IDS_CLI_NOTHING_WRITTEN));
    std::cerr << '\n' << kProgram << ": " << why << '\n' << LastWrittenText(lastWritten) << '\n';
    return kExitUsage;
  }
  const auto exported = static_cast<std::size_t>(table.count) - outcome.skipped.size();
  std::cout << FormatResourceString(ForCount(exported, IDS_CLI_EXPORTED_ONE, IDS_CLI_EXPORTED_MANY),
                                    {std::to_string(exported), PathText(folder)})
            << '\n';
  for (const int row : outcome.skipped) {
    std::cerr << kProgram << ": "
              << FormatResourceString(IDS_CLI_NOT_EXPORTED_PAST_END, {Describe(session->Row(row), row)}) << '\n';
  }
  return kExitSuccess;
}

// Takes the options that say how images of colours become 256 (for check
// and replace) out of args; takeOwn is offered any other option, one of the
// command's own, and says whether it knows it.
Conversion TakeConversionOptions(std::vector<std::string>& args,
                                 const std::function<bool(const std::string&, const OptionValue&)>& takeOwn = {}) {
  Conversion conversion;
  args = TakeOptions(args, [&](const std::string& option, const OptionValue& value) {
    if (option == kDitherOption) {
      conversion.dither = true;
    } else if (option == kPaletteOption) {
      const std::string palette = value();
      if (palette != kKeepPalette && palette != kNewPalette) {
        throw UsageError(
            FormatResourceString(IDS_CLI_OPTION_TAKES_EITHER, {kPaletteOption, kKeepPalette, kNewPalette}));
      }
      conversion.palette = palette == kKeepPalette ? PaletteChoice::keep : PaletteChoice::makeNew;
    } else if (option == kTransparentIndexOption) {
      const std::optional<int> index = ParseNumber(value());
      if (!index || *index < 0 || *index > 255) {
        throw UsageError(FormatResourceString(IDS_CLI_OPTION_TAKES_INDEX, {kTransparentIndexOption}));
      }
      conversion.transparentIndex = *index;
    } else {
      return takeOwn && takeOwn(option, value);
    }
    return true;
  });
  return conversion;
}

std::string OptionWithValue(std::string_view option, std::string_view value) {
  return std::string(option) + ' ' + std::string(value);
}

// The refusal of an image names it and says what to do.
std::string ImageRefusal(const std::string& imagePath, const TextureEntry& entry, int row, const ImageCheck& check) {
  std::string message =
      FormatResourceString(IDS_CLI_CANNOT_REPLACE, {imagePath, Describe(entry, row), ImageCheckText(check, entry)});
  if (check.fit == BitmapFit::needsConversion) {
    message += '\n' + FormatResourceString(IDS_CLI_GIVE_CONVERSION, {OptionWithValue(kPaletteOption, kKeepPalette),
                                                                     OptionWithValue(kPaletteOption, kNewPalette),
                                                                     kDitherOption});
  }
  return message;
}

// The text that says an image fits, and how.
unsigned HowItFits(const ImageCheck& check, const Conversion& conversion) {
  if (check.facts.plainBitmap || check.facts.indexed) return IDS_CLI_FITS_AS_IT_IS;
  return conversion.palette == PaletteChoice::keep ? IDS_CLI_FITS_PALETTE_KEPT : IDS_CLI_FITS_NEW_PALETTE;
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
  std::cout << FormatResourceString(HowItFits(check, conversion), {args[2], Describe(entry, row)}) << '\n';
  return kExitSuccess;
}

// The INDEX=IMAGE pair, as given; INDEX=palette:PALETTE gives the palette.
NumberedImage ParsePair(const std::string& pair) {
  const std::size_t equals = pair.find('=');
  if (equals == std::string::npos) throw UsageError(FormatResourceString(IDS_CLI_NOT_INDEX_IMAGE, {pair}));
  std::string_view image = std::string_view(pair).substr(equals + 1);
  const bool paletteOnly = image.starts_with(kPalettePrefix);
  if (paletteOnly) image.remove_prefix(kPalettePrefix.size());
  return {pair.substr(0, equals), ArgumentPath(image), paletteOnly};
}

// Reports every refusal but the last as it comes, and the last as the
// command's own: nothing is written.
void RefuseAll(const std::vector<std::string>& refusals) {
  if (refusals.empty()) return;
  for (std::size_t k = 0; k + 1 < refusals.size(); ++k) std::cerr << kProgram << ": " << refusals[k] << '\n';
  throw Refusal(refusals.back() + '\n' + LoadResourceString(IDS_CLI_NOTHING_WRITTEN));
}

// Stages every INDEX=IMAGE in turn, checking each image; the first pair that
// cannot be staged stops it, all refusals of images are reported and none
// is written. Says which palettes their textures have already.
void StageAll(TextureSession& session, Arguments pairs, const Conversion& conversion) {
  NumberedStaging staging;
  for (const std::string& pair : pairs) {
    session.StageNumbered(ParsePair(pair), conversion, staging);
    if (staging.kind == NumberedStaging::notARow) throw Refusal(session.NotARowText(staging.number));
    if (staging.kind == NumberedStaging::givenTwice) {
      throw UsageError(FormatResourceString(IDS_CLI_GIVEN_TWICE, {std::to_string(staging.row)}));
    }
  }
  std::vector<std::string> refusals;
  for (const NumberedStaging::Refused& refused : staging.refused) {
    const TextureEntry& entry = session.Row(refused.row);
    refusals.push_back(refused.paletteRefusal.empty()
                           ? ImageRefusal(PathText(refused.image), entry, refused.row, refused.check)
                           : FormatResourceString(IDS_CLI_CANNOT_REPLACE, {PathText(refused.image),
                                                                           Describe(entry, refused.row),
                                                                           refused.paletteRefusal}));
  }
  RefuseAll(refusals);
  for (const NumberedStaging::Unchanged& unchanged : staging.unchanged) {
    std::cout << FormatResourceString(IDS_CLI_PALETTE_UNCHANGED, {PathText(unchanged.palette),
                                                                  Describe(session.Row(unchanged.row), unchanged.row)})
              << '\n';
  }
}

// The names of the files, as a report lists them.
std::string FileNames(const std::vector<std::filesystem::path>& files) {
  std::string names;
  for (const std::filesystem::path& file : files) {
    if (!names.empty()) names += ", ";
    names += PathText(file.filename());
  }
  return names;
}

// Stages the images of folder named after rows, as the dialog's Import all
// does; any refusal is reported and nothing is written. Says which images
// were left out, and why.
void StageFolder(TextureSession& session, const std::filesystem::path& folder, const Conversion& conversion) {
  const RowImages found = session.FindRowImages(folder);
  if (found.images.empty()) {
    throw Refusal(FormatResourceString(IDS_CLI_FROM_NONE_FOUND, {PathText(folder), PathText(session.Path())}));
  }
  const BatchStaging result = session.StageImages(found.images, conversion);
  std::vector<std::string> refusals;
  for (const BatchStaging::Refused& refused : result.refused) {
    const TextureEntry& entry = session.Row(refused.image.row);
    const std::string image = PathText(refused.image.path);
    refusals.push_back(refused.check ? ImageRefusal(image, entry, refused.image.row, *refused.check)
                                     : FormatResourceString(IDS_CLI_CANNOT_REPLACE,
                                                            {image, Describe(entry, refused.image.row), refused.text}));
  }
  RefuseAll(refusals);
  for (const RowImages::PassedOver& passed : found.passedOver) {
    std::cout << FormatResourceString(IDS_PASSED_OVER,
                                      {PathText(passed.image.filename()), PathText(passed.laterOne.filename())})
              << '\n';
  }
  std::vector<std::filesystem::path> unchanged;
  for (const FolderImage& image : result.unchanged) unchanged.push_back(image.path);
  if (!unchanged.empty()) std::cout << FormatResourceString(IDS_CLI_FROM_UNCHANGED, {FileNames(unchanged)}) << '\n';
  if (!found.ignored.empty()) {
    std::cout << FormatResourceString(IDS_IMPORT_IGNORED, {FileNames(found.ignored)}) << '\n';
  }
}

// Takes --no-journal, which replace and revert know: whether their save is
// protected by a journal.
bool TakeProtectionOption(const std::string& option, Protection& protection) {
  if (option != kNoJournalOption) return false;
  protection = Protection::none;
  return true;
}

// Saves what the command staged, as replace and revert save, with a
// progress bar, and reports how many textures it wrote in the texts given.
int SaveStaged(TextureSession& session, const std::string& zqmPath, std::string_view command, Protection protection,
               unsigned one, unsigned many) {
  ProgressBar progress(std::string(command), session.Textures().count);
  std::uint64_t bytes = 0;
  // Nobody is there to ask whether a file changed by another program since
  // it was read should be written all the same: it is not.
  const SaveOutcome outcome = session.Save(ChangedFile::ask, protection, [&](int row) {
    if (session.IsStaged(row)) bytes += ReplacementBytes(session.Row(row));
    progress.Update(row + 1, bytes);
  });
  if (outcome.kind == SaveOutcome::fileTouched) {
    throw Refusal(FormatResourceString(IDS_ZQM_CHANGED_WHILE_SAVING, {zqmPath}));
  }
  if (outcome.kind == SaveOutcome::noPlaceForJournal) {
    throw Refusal(session.SaveOutcomeText(outcome) + ' ' + LoadResourceString(IDS_CLI_NOTHING_WRITTEN) + ' ' +
                  FormatResourceString(IDS_CLI_GIVE_NO_JOURNAL, {kNoJournalOption}));
  }
  if (outcome.kind != SaveOutcome::saved) throw Refusal(session.SaveOutcomeText(outcome));
  const auto written = outcome.savedRows.size();
  std::cout << FormatResourceString(ForCount(written, one, many), {std::to_string(written), zqmPath}) << '\n';
  return kExitSuccess;
}

int RunReplace(Arguments given) {
  std::vector<std::string> args(given.begin(), given.end());
  Protection protection = Protection::journal;
  std::optional<std::filesystem::path> folder;
  const Conversion conversion =
      TakeConversionOptions(args, [&](const std::string& option, const OptionValue& value) {
        if (TakeProtectionOption(option, protection)) return true;
        if (option != kFromOption) return false;
        const std::string given = value();
        if (given.empty()) throw UsageError(FormatResourceString(IDS_CLI_OPTION_TAKES_FOLDER, {kFromOption}));
        folder = ArgumentPath(given);
        return true;
      });
  if (args.empty() || (!folder && args.size() < 2)) throw UsageError(LoadResourceString(IDS_CLI_NO_INDEX_IMAGE));
  if (folder && args.size() > 1) throw UsageError(FormatResourceString(IDS_CLI_FROM_WITH_PAIRS, {kFromOption}));
  const std::string& zqmPath = args[0];
  const auto session = OpenZqm(zqmPath);
  // Said once, before any image is read.
  if (session->IsReadOnly()) throw Refusal(session->ReadOnlyText());
  if (folder) {
    StageFolder(*session, *folder, conversion);
  } else {
    StageAll(*session, Arguments(args).subspan(1), conversion);
  }
  if (session->StagedCount() == 0) {
    std::cout << FormatResourceString(IDS_CLI_REPLACED_NONE, {zqmPath}) << '\n';
    return kExitSuccess;
  }
  return SaveStaged(*session, zqmPath, "replace", protection, IDS_CLI_REPLACED_ONE, IDS_CLI_REPLACED_MANY);
}

// The refusal of a row's original, which the store holds but which does
// not fit the texture (a file of the store changed by hand, say).
std::string OriginalRefusal(const TextureSession& session, int row, const ImageCheck& check) {
  return ImageRefusal(PathText(session.OriginalPath(row)), session.Row(row), row, check);
}

// Stages the original of every row that has one kept, but of those that
// are their originals already; every refusal is reported, and then nothing
// is written.
void StageAllOriginals(TextureSession& session) {
  std::vector<std::string> refusals;
  for (int row = 0; row < session.Textures().count; ++row) {
    if (!session.HasOriginal(row)) continue;
    const RevertOutcome outcome = session.RevertToOriginal(row);
    if (outcome.kind == RevertOutcome::refused) refusals.push_back(OriginalRefusal(session, row, outcome.check));
  }
  RefuseAll(refusals);
}

int RunRevert(Arguments given) {
  Protection protection = Protection::journal;
  bool all = false;
  const std::vector<std::string> args =
      TakeOptions({given.begin(), given.end()}, [&](const std::string& option, const OptionValue&) {
        if (option != kAllOption) return TakeProtectionOption(option, protection);
        all = true;
        return true;
      });
  RequireCount(args, all ? 1 : 2);
  const std::string& zqmPath = args[0];
  const auto session = OpenZqm(zqmPath);
  if (session->IsReadOnly()) throw Refusal(session->ReadOnlyText());
  if (all) {
    StageAllOriginals(*session);
    if (session->StagedCount() == 0) {
      std::cout << FormatResourceString(IDS_CLI_NONE_TO_REVERT, {zqmPath}) << '\n';
      return kExitSuccess;
    }
  } else {
    const int row = ParseRowIndex(args[1], *session);
    const std::string texture = Describe(session->Row(row), row);
    const RevertOutcome outcome = session->RevertToOriginal(row);
    if (outcome.kind == RevertOutcome::noOriginal) {
      throw Refusal(FormatResourceString(IDS_CLI_NO_ORIGINAL, {texture}));
    }
    if (outcome.kind == RevertOutcome::refused) {
      throw Refusal(OriginalRefusal(*session, row, outcome.check) + '\n' + LoadResourceString(IDS_CLI_NOTHING_WRITTEN));
    }
    if (outcome.kind == RevertOutcome::unchanged) {
      std::cout << FormatResourceString(IDS_CLI_ORIGINAL_ALREADY, {texture}) << '\n';
      return kExitSuccess;
    }
  }
  return SaveStaged(*session, zqmPath, "revert", protection, IDS_CLI_REVERTED_ONE, IDS_CLI_REVERTED_MANY);
}

int RunSample(Arguments given) {
  bool force = false;
  const std::vector<std::string> args =
      TakeOptions({given.begin(), given.end()}, [&force](const std::string& option, const OptionValue&) {
        if (option != kForceOption) return false;
        force = true;
        return true;
      });
  RequireCount(args, 1);
  const std::filesystem::path out = ArgumentPath(args[0]);
  std::error_code unknown;
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(out, unknown))) {
    throw Refusal(FormatResourceString(IDS_CLI_ALREADY_EXISTS, {args[0], kForceOption}));
  }
  WriteSampleZqm(out);
  return kExitSuccess;
}

constexpr Command kCommands[] = {
    {"list", IDS_CLI_LIST_ARGUMENTS, IDS_CLI_LIST_SUMMARY, IDS_CLI_LIST_DETAILS, RunList},
    {"export", IDS_CLI_EXPORT_ARGUMENTS, IDS_CLI_EXPORT_SUMMARY, IDS_CLI_EXPORT_DETAILS, RunExport},
    {"palette", IDS_CLI_PALETTE_ARGUMENTS, IDS_CLI_PALETTE_SUMMARY, IDS_CLI_PALETTE_DETAILS, RunPalette},
    {"export-all", IDS_CLI_EXPORT_ALL_ARGUMENTS, IDS_CLI_EXPORT_ALL_SUMMARY, IDS_CLI_EXPORT_ALL_DETAILS,
     RunExportAll},
    {"check", IDS_CLI_CHECK_ARGUMENTS, IDS_CLI_CHECK_SUMMARY, IDS_CLI_CHECK_DETAILS, RunCheck},
    {"replace", IDS_CLI_REPLACE_ARGUMENTS, IDS_CLI_REPLACE_SUMMARY, IDS_CLI_REPLACE_DETAILS, RunReplace},
    {"revert", IDS_CLI_REVERT_ARGUMENTS, IDS_CLI_REVERT_SUMMARY, IDS_CLI_REVERT_DETAILS, RunRevert},
    {"sample", IDS_CLI_SAMPLE_ARGUMENTS, IDS_CLI_SAMPLE_SUMMARY, IDS_CLI_SAMPLE_DETAILS, RunSample},
};

}  // namespace

std::filesystem::path ArgumentPath(std::string_view argument) {
#ifdef _WIN32
  // A path made from char8_t text is read as UTF-8 and converted to wide characters; made from
  // plain char it would be read in the system's code page, and names outside that page would be
  // lost.
  return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
  // Here a path stores plain bytes, so the argument is taken over unchanged, even if it is not
  // valid UTF-8.
  return std::filesystem::path(argument);
#endif
}

// The table has static storage, so the span and the text in it stay valid for the whole run.
std::span<const Command> AllCommands() { return kCommands; }

}  // namespace skinloft::cli
