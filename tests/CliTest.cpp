// skinloft-cli as scripts use it: its output, its exit codes, its messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Files.h"
#include "KilledSave.h"
#include "Processes.h"
#include "ZqmBuilder.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::RunProgram;
using test::TempDir;

// Runs the built skinloft-cli as a child process and checks what a script would see: standard
// output, error text, exit code and the files left behind. Most tests make a sample file, export
// bitmaps from it, feed these or altered ones back, and compare the ZQM file's bytes with those
// read before. Exit code 0 stands for success, 1 for a refusal or wrong usage, and 2 for a file
// that could not be found or written. Interrupted saves are staged in-process through
// TextureSession, and a later command then has to repair the file. Tests about permissions set up
// the folders first and do their checks in a child without root.
test::ProcessResult Cli(const std::vector<std::string>& arguments) {
  return RunProgram(SKINLOFT_CLI, arguments);
}

// An empty field between two tabs is kept, but one after a last tab is dropped, as getline finds
// nothing more to read: "a\t" gives one field. The newline that ends the text adds no extra line.
std::vector<std::vector<std::string>> TabSeparatedLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream fieldsIn(line);
    for (std::string field; std::getline(fieldsIn, field, '\t');) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

TEST(Cli, TheSampleFileListsItsTextures) {
  TempDir dir;
  const std::string demo = (dir / "demo.zqm").string();
  const auto sample = Cli({"sample", demo});
  ASSERT_EQ(sample.exitCode, 0) << sample.err;

  const auto list = Cli({"list", demo});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.err, "");
  const auto lines = TabSeparatedLines(list.out);
  ASSERT_GE(lines.size(), 3u);
  bool oddWidth = false;
  // A listed offset lies 40 bytes into its record, and the first record starts at byte 24, which
  // gives 64.
  std::uint64_t expectedOffset = 24 + 40;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Stops the test here if a field is missing, because the lines below index up to field 4. A
    // sixth field would mark a texture past the end of the file.
    ASSERT_EQ(lines[k].size(), 5u) << list.out;
    EXPECT_EQ(lines[k][0], std::to_string(k));
    const long width = std::stol(lines[k][1]);
    const long height = std::stol(lines[k][2]);
    EXPECT_GT(width * height, 0);
    EXPECT_EQ(lines[k][3], std::to_string(expectedOffset));
    EXPECT_FALSE(lines[k][4].empty());
    // An odd width gives bitmap rows that need padding to 4 bytes, so the sample file must hold at
    // least one for the round trips below to cover that.
    oddWidth = oddWidth || width % 2 == 1;
    // From one offset to the next lie 768 bytes, the pixels, 4 bytes and the next record's first
    // 40: 812 plus the pixels. After a 64 x 48 texture at 64 the next offset is 64 + 812 + 3072 =
    // 3948.
    expectedOffset += 812 + width * height;
  }
  EXPECT_TRUE(oddWidth);
  // The loop has already added the 40 bytes that would lead into a next record, and after the last
  // texture there is none.
  EXPECT_EQ(std::filesystem::file_size(demo), expectedOffset - 40);
}

// A script's demo file is never lost to a second run by mistake.
TEST(Cli, SampleReplacesAnExistingFileOnlyWhenForced) {
  TempDir dir;
  const std::string demo = (dir / "demo.zqm").string();
  // Four bytes, so a size above 4 at the end shows that the forced run replaced them.
  test::WriteFileBytes(demo, "mine");
  const auto refused = Cli({"sample", demo});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "skinloft-cli: " + demo + " already exists. Give --force to replace it.\n");
  EXPECT_EQ(test::ReadFileBytes(demo), "mine");
  ASSERT_EQ(Cli({"sample", demo, "--force"}).exitCode, 0);
  EXPECT_GT(std::filesystem::file_size(demo), 4u);
}

TEST(Cli, ListWritesNamesByteForByte) {
  TempDir dir;
  // The bytes E9 and FF are not valid UTF-8 here, so any conversion of the name would change the
  // output. The negative width is listed as stored, and does not make the command fail.
  test::ZqmBuilder().Texture(-2, 3, {}, "caf\xE9 \xFF").WriteTo(dir / "names.zqm");

  const auto list = Cli({"list", (dir / "names.zqm").string()});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "0\t-2\t3\t64\tcaf\xE9 \xFF\n");
}

TEST(Cli, AMissingFileIsAFileFailure) {
  TempDir dir;
  const std::string missing = (dir / "missing.zqm").string();
  const auto list = Cli({"list", missing});
  // A missing file gives 2, while a file that is there but refused gives 1.
  EXPECT_EQ(list.exitCode, 2);
  EXPECT_EQ(list.out, "");
  EXPECT_NE(list.err.find(missing + " was not found."), std::string::npos) << list.err;
}

TEST(Cli, ExportThenReplaceEveryTextureLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string demo = (dir / "demo.zqm").string();
  ASSERT_EQ(Cli({"sample", demo}).exitCode, 0);
  const test::Bytes before = test::ReadFileBytes(demo);
  const auto rows = TabSeparatedLines(Cli({"list", demo}).out);

  std::vector<std::string> replace = {"replace", demo};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::string bmp = (dir / ("t" + std::to_string(k) + ".bmp")).string();
    const auto exported = Cli({"export", demo, std::to_string(k), bmp});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const auto checked = Cli({"check", demo, std::to_string(k), bmp});
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, bmp + " fits texture " + std::to_string(k) + " (" + rows[k][4] + ", " + rows[k][1] +
                               " x " + rows[k][2] + ") as it is.\n");
    EXPECT_EQ(checked.err, "");
    // The pairs are gathered so that one replace writes every row in a single save.
    replace.push_back(std::to_string(k) + "=" + bmp);
  }
  const auto replaced = Cli(replace);
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(replaced.out, "Replaced " + std::to_string(rows.size()) + " textures in " + demo + ".\n");
  EXPECT_EQ(replaced.err, "");
  // Equal bytes show that neither export nor replace loses anything, the padding of odd widths
  // included.
  EXPECT_EQ(test::ReadFileBytes(demo), before);
}

// A texture whose record lies past 4 GiB, where the directory's skips add
// up past what 32 bits count: two records of the largest forward skip
// (1 x 2^31 - 774 pixels, left as holes of a sparse file) come before it.
TEST(Cli, ATexturePastFourGiBIsListedExportedAndReplacedInPlace) {
  TempDir dir;
  const std::string zqm = (dir / "far.zqm").string();
  // INT32_MAX - 773 is 2147482874 pixels. Each such record moves the offset on by 812 more, so the
  // third texture's lies at 64 + 2 x 2147483686 = 4294967436. Cut to 32 bits that would be 140, a
  // place inside the first record.
  test::ZqmTexture hole(1, INT32_MAX - 773);
  hole.unwritten = true;
  const test::ZqmBuilder builder({hole, hole, test::ZqmTexture(3, 2, {}, "far")});
  builder.WriteTo(zqm);
  const std::uint64_t far = builder.DataOffset(2);
  // Guards the premise: at a lower offset the test would pass without touching 64-bit arithmetic.
  ASSERT_GT(far, std::uint64_t{1} << 32);

  const auto list = Cli({"list", zqm});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const auto rows = TabSeparatedLines(list.out);
  ASSERT_EQ(rows.size(), 3u) << list.out;
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "3", "2", std::to_string(far), "far"}));

  // Record 2's pixels are i + 14, its rows each padded to 4 bytes.
  const std::string exported = (dir / "far.bmp").string();
  ASSERT_EQ(Cli({"export", zqm, "2", exported}).exitCode, 0);
  test::Bytes edit = test::ReadFileBytes(exported);
  // The length 8 is given because the literal holds zero bytes, at the first of which the string
  // would otherwise end.
  EXPECT_EQ(edit.substr(1078, 8), test::Bytes("\x0E\x0F\x10\0\x11\x12\x13\0", 8));
  // Skips 1081 and 1085, the padding of the two rows. Padding is not stored in the ZQM file and is
  // exported as zero, so a change to it would make the comparison with the second export fail.
  for (const std::size_t at : {1078, 1079, 1080, 1082, 1083, 1084}) edit[at] = static_cast<char>(~edit[at]);
  test::WriteFileBytes(dir / "edit.bmp", edit);

  const auto replaced = Cli({"replace", zqm, "2=" + (dir / "edit.bmp").string()});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  ASSERT_EQ(Cli({"export", zqm, "2", exported}).exitCode, 0);
  EXPECT_TRUE(test::ReadFileBytes(exported) == edit);
  EXPECT_EQ(Cli({"list", zqm}).out, list.out);
  // The last texture ends the file: 768 bytes, 3 x 2 pixels and 4 bytes after its offset. A
  // texture appended instead of written in place would make the file longer.
  EXPECT_EQ(std::filesystem::file_size(zqm), far + 768 + 6 + 4);
}

TEST(Cli, RefusalsExitWithOneAndWriteNothing) {
  TempDir dir;
  const std::string demo = (dir / "demo.zqm").string();
  const std::string t0 = (dir / "t0.bmp").string();
  const std::string t1 = (dir / "t1.bmp").string();
  ASSERT_EQ(Cli({"sample", demo}).exitCode, 0);
  ASSERT_EQ(Cli({"export", demo, "0", t0}).exitCode, 0);
  ASSERT_EQ(Cli({"export", demo, "1", t1}).exitCode, 0);
  const test::Bytes before = test::ReadFileBytes(demo);

  const auto wrongSize = Cli({"check", demo, "0", t1});
  EXPECT_EQ(wrongSize.exitCode, 1);
  EXPECT_NE(wrongSize.err.find("must match the dimensions"), std::string::npos) << wrongSize.err;

  // One past the last row, a negative number, no number, a number with trailing text, and nothing
  // at all. Reading "1x" as 1 would export the wrong texture without a word.
  for (const char* index : {"4", "-1", "x", "1x", ""}) {
    const auto result = Cli({"export", demo, index, (dir / "x.bmp").string()});
    EXPECT_EQ(result.exitCode, 1) << index;
    EXPECT_NE(result.err.find("holds 4 textures, numbered 0 to 3"), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));

  // The extra "." spells the path of the open file differently, so comparing the two paths as text
  // would not find that they are the same file.
  const auto overSource = Cli({"export", demo, "0", (dir / "." / "demo.zqm").string()});
  EXPECT_EQ(overSource.exitCode, 1);
  EXPECT_NE(overSource.err.find("cannot be saved over the open ZQM file"), std::string::npos);

  // Row 0 fits and row 1 does not, and one refused pair stops the whole command.
  const auto oneRefused = Cli({"replace", demo, "0=" + t0, "1=" + t0});
  EXPECT_EQ(oneRefused.exitCode, 1);
  EXPECT_NE(oneRefused.err.find("Nothing was written."), std::string::npos) << oneRefused.err;

  const std::string missing = (dir / "gone.bmp").string();
  const auto oneMissing = Cli({"replace", demo, "0=" + t0, "1=" + missing});
  // An image that is missing gives 2, unlike one that was read and refused.
  EXPECT_EQ(oneMissing.exitCode, 2);
  EXPECT_NE(oneMissing.err.find(missing + " was not found."), std::string::npos) << oneMissing.err;

  // The same row twice is refused rather than letting the later pair win, and so is an argument
  // without a row number.
  EXPECT_EQ(Cli({"replace", demo, "0=" + t0, "0=" + t0}).exitCode, 1);
  EXPECT_EQ(Cli({"replace", demo, t0}).exitCode, 1);
  EXPECT_EQ(test::ReadFileBytes(demo), before);
}

// Damaged inputs as a script meets them: a bitmap cut short is refused by
// check and replace, which wrote garbage before; a ZQM file cut short lists
// what it holds, marks the rows past its end and warns, and is never
// exported from past its end or grown; an empty one is not a ZQM file.
TEST(Cli, DamagedFilesAreNamedAndNeverWritten) {
  TempDir dir;
  const std::string demo = (dir / "demo.zqm").string();
  const std::string plasma = (dir / "plasma.bmp").string();
  ASSERT_EQ(Cli({"sample", demo}).exitCode, 0);
  ASSERT_EQ(Cli({"export", demo, "3", plasma}).exitCode, 0);
  const test::Bytes before = test::ReadFileBytes(demo);
  // The pixels start at byte 1078. A file of 54 bytes ends before the palette, and one of 1500
  // bytes holds 422 of the 16384 pixel bytes.
  for (const std::size_t length : {std::size_t{54}, std::size_t{1500}}) {
    SCOPED_TRACE(length);
    const std::string cut = (dir / "cut.bmp").string();
    test::WriteFileBytes(cut, test::ReadFileBytes(plasma).substr(0, length));
    const auto checked = Cli({"check", demo, "3", cut});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.err.find("cut.bmp ends before its pixels do: it is damaged or was not saved whole."),
              std::string::npos)
        << checked.err;
    const auto replaced = Cli({"replace", demo, "3=" + cut});
    EXPECT_EQ(replaced.exitCode, 1);
    EXPECT_NE(replaced.err.find("Nothing was written."), std::string::npos) << replaced.err;
    EXPECT_EQ(test::ReadFileBytes(demo), before);
  }

  const std::string cutZqm = (dir / "cut.zqm").string();
  // Plasma is the last record: its data starts at 8933 and the file ends at 8933 + 768 + 16384 + 4
  // = 26089. Without the last 100 bytes it lacks 96 of its pixels, while the three textures before
  // it stay whole.
  const std::size_t cutAt = before.size() - 100;
  test::WriteFileBytes(cutZqm, before.substr(0, cutAt));
  const auto list = Cli({"list", cutZqm});
  EXPECT_EQ(list.exitCode, 0);
  const auto lines = TabSeparatedLines(list.out);
  ASSERT_EQ(lines.size(), 4u);
  // Five fields mean no past-end mark, so the damage is reported for the last row and not for its
  // neighbour.
  EXPECT_EQ(lines[2].size(), 5u);
  EXPECT_EQ(lines[3], (std::vector<std::string>{"3", "128", "128", "8933", "plasma", "past-end"}));
  EXPECT_NE(list.err.find("cut.zqm is shorter than its directory says (textures past its end: 1 of 4)"),
            std::string::npos)
      << list.err;
  const auto exported = Cli({"export", cutZqm, "3", (dir / "x.bmp").string()});
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));
  for (const std::string command : {"check", "replace"}) {
    const auto refused = command == "check" ? Cli({"check", cutZqm, "3", plasma}) : Cli({"replace", cutZqm, "3=" + plasma});
    EXPECT_EQ(refused.exitCode, 1) << command;
    EXPECT_NE(refused.err.find("The texture plasma lies past the end of the ZQM file"), std::string::npos)
        << refused.err;
  }
  // Writing the whole texture would have grown the file back to its full size.
  EXPECT_EQ(std::filesystem::file_size(cutZqm), cutAt);
  // Unlike export of that one row, export-all leaves the texture out, warns and still exits with
  // 0.
  const auto all = Cli({"export-all", cutZqm, (dir / "all").string()});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out, "Exported 3 textures to " + (dir / "all").string() + ".\n");
  EXPECT_NE(all.err.find("skinloft-cli: texture 3 (plasma, 128 x 128) lies past the end of the file and was not "
                         "exported."),
            std::string::npos)
      << all.err;
  // The empty braces make the end iterator, so this counts the entries in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "all"), {}), 3);

  test::WriteFileBytes(dir / "empty.zqm", "");
  const auto empty = Cli({"list", (dir / "empty.zqm").string()});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.err.find("It is empty or not a ZQM file."), std::string::npos) << empty.err;
}

// A replace of both textures of demo.zqm killed just before the last byte
// of the second row: the journal of the save stays beside the file.
void KillReplaceMidway(const std::filesystem::path& demo, const std::filesystem::path& edit0,
                       const std::filesystem::path& edit1) {
  TextureSession session;
  session.Open(demo);
  // A failed ASSERT in a helper returns from the helper and not from the test that called it. The
  // test sees it through its own checks on the file.
  ASSERT_EQ(session.Stage(0, edit0).fit, BitmapFit::fits);
  ASSERT_EQ(session.Stage(1, edit1).fit, BitmapFit::fits);
  const std::vector<std::uint64_t> rows = {ReplacementBytes(session.Textures().entries[0]),
                                           ReplacementBytes(session.Textures().entries[1])};
  // The originals the first save keeps come before the journal.
  const std::uint64_t originals = test::OriginalsBytes(session);
  // The limit counts the bytes written, in the order originals, journal, row 0, row 1. One byte
  // less than their sum leaves row 0 whole and row 1 without its last byte. A process ended by a
  // signal is reported as 128 plus its number, 137 for SIGKILL.
  ASSERT_EQ(test::SaveKilledAfter(session, originals + test::JournalBytes(rows) + rows[0] + rows[1] - 1), 128 + SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(JournalPathFor(demo)));
}

// Whichever command opens the file next puts it back and says so. A
// journal of another file (the file was replaced since) stops every
// command, and both files stay as they are.
TEST(Cli, ASaveCutShortIsPutBackByTheNextCommandThatOpensTheFile) {
  TempDir dir;
  const auto demo = dir / "demo.zqm";
  ASSERT_EQ(Cli({"sample", demo.string()}).exitCode, 0);
  // The edits: textures 0 and 1 exported, their pixels changed.
  for (const char* row : {"0", "1"}) {
    const auto exported = dir / ("t" + std::string(row) + ".bmp");
    ASSERT_EQ(Cli({"export", demo.string(), row, exported.string()}).exitCode, 0);
    test::Bytes edit = test::ReadFileBytes(exported);
    for (std::size_t k = 1078; k < edit.size(); ++k) edit[k] = static_cast<char>(edit[k] ^ 0x55);
    test::WriteFileBytes(dir / ("e" + std::string(row) + ".bmp"), edit);
  }
  const test::Bytes before = test::ReadFileBytes(demo);
  // Each round must end with the file as it was in before, since the next one starts its
  // interrupted save from there.
  for (const char* command : {"list", "export", "check", "replace"}) {
    SCOPED_TRACE(command);
    KillReplaceMidway(demo, dir / "e0.bmp", dir / "e1.bmp");
    // Makes sure the kill left a changed file, without which a command that repairs nothing would
    // pass.
    ASSERT_FALSE(test::ReadFileBytes(demo) == before);
    // The images for check and replace are the unedited exports. Replace therefore writes the
    // bytes that are there already, and the comparison with before holds for it too.
    const std::map<std::string, std::vector<std::string>> arguments = {
        {"list", {"list", demo.string()}},
        {"export", {"export", demo.string(), "0", (dir / "x.bmp").string()}},
        {"check", {"check", demo.string(), "0", (dir / "t0.bmp").string()}},
        {"replace", {"replace", demo.string(), "0=" + (dir / "t0.bmp").string()}},
    };
    const auto result = Cli(arguments.at(command));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Compares the first line alone, so the notice about the repair has to come ahead of anything
    // else the command reports.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              "skinloft-cli: A save of demo.zqm was interrupted. The file was put back as it was before that save.");
    EXPECT_TRUE(test::ReadFileBytes(demo) == before);
    EXPECT_FALSE(std::filesystem::exists(JournalPathFor(demo)));
  }

  KillReplaceMidway(demo, dir / "e0.bmp", dir / "e1.bmp");
  const test::Bytes halfSaved = test::ReadFileBytes(demo);
  const test::Bytes journal = test::ReadFileBytes(JournalPathFor(demo));
  // Another file under the same name, as a program that saves a copy and
  // renames it over the old file leaves it.
  test::WriteFileBytes(dir / "copy.zqm", before);
  // The new file holds the very bytes the journal would restore, so its contents give no sign of
  // the swap. The journal must be refused because the file itself is another one.
  std::filesystem::rename(dir / "copy.zqm", demo);
  const auto refused = Cli({"list", demo.string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("skinloft-cli: " + demo.string() + " was not opened: beside it lies " +
                             JournalPathFor(demo).string() + ", the journal of an interrupted save, but of another file."),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(test::ReadFileBytes(demo) == before);
  // The journal is left byte for byte too: a command that refuses must not delete what it did not
  // use.
  EXPECT_TRUE(test::ReadFileBytes(JournalPathFor(demo)) == journal);
  EXPECT_FALSE(halfSaved == before);
}

// A game file the user may only read is listed and exported; replace
// refuses it at once, before any image is read. Run as root this would
// prove nothing: the child gives root up first.
TEST(Cli, AZqmFileThatMayOnlyBeReadIsListedAndExportedNotChanged) {
  TempDir dir;
  const auto demo = dir / "demo.zqm";
  const auto out = dir / "out";
  ASSERT_EQ(Cli({"sample", demo.string()}).exitCode, 0);
  std::filesystem::create_directory(out);
  const test::Bytes before = test::ReadFileBytes(demo);
  // Lets a user who is not the owner pass through the temporary folder to the paths inside it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  ASSERT_EQ(::chmod(demo.c_str(), 0444), 0);
  // Without root the child is not the owner of this folder, yet it has to create the exported
  // bitmap in it.
  ASSERT_EQ(::chmod(out.c_str(), 0777), 0);

  // A failed EXPECT in a child process would not reach the parent's results. Each step returns a
  // number of its own instead, and the status tells which one failed.
  const int status = test::RunInChild([&] {
    if (!test::DropRootPrivileges()) return 10;
    if (TabSeparatedLines(Cli({"list", demo.string()}).out).size() != 4) return 11;
    if (Cli({"export", demo.string(), "3", (out / "t3.bmp").string()}).exitCode != 0) return 12;
    const auto refused = Cli({"replace", demo.string(), "3=" + (out / "t3.bmp").string()});
    if (refused.exitCode != 1) return 13;
    if (refused.err != "skinloft-cli: " + demo.string() + " is read-only: it can be viewed and exported, not changed.\n") {
      return 14;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(test::ReadFileBytes(demo) == before);
  EXPECT_TRUE(std::filesystem::exists(out / "t3.bmp"));
  EXPECT_FALSE(std::filesystem::exists(JournalPathFor(demo)));
}

// The folder takes no journal while the file itself is writable: replace
// refuses and says how to save all the same. Run as root this would prove
// nothing: the child gives root up first.
TEST(Cli, AFolderWithoutWriteAccessTakesNoJournalUnlessTheUserSaysSo) {
  TempDir dir;
  const auto folder = dir / "read-only";
  std::filesystem::create_directory(folder);
  const auto demo = folder / "demo.zqm";
  const auto edit = folder / "plasma.bmp";
  ASSERT_EQ(Cli({"sample", demo.string()}).exitCode, 0);
  // The plasma (128 x 128: rows without padding) exported, its pixels changed.
  ASSERT_EQ(Cli({"export", demo.string(), "3", edit.string()}).exitCode, 0);
  test::Bytes edited = test::ReadFileBytes(edit);
  // Stops at the last pixel, as the bitmap has two more bytes behind them. Those must stay as
  // exported for the comparison with a fresh export at the end.
  for (std::size_t k = 1078; k < 1078 + 128 * 128; ++k) edited[k] = static_cast<char>(edited[k] ^ 0x55);
  test::WriteFileBytes(edit, edited);
  const test::Bytes before = test::ReadFileBytes(demo);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  for (const auto& path : {demo, edit}) ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Comes after the sample and the export, which create files in this folder. Mode 0555 forbids
  // new files there, while the existing demo.zqm can still be written. The write permission is
  // given back after the child ends, since without root the folder could not be emptied otherwise.
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The user's own data folder, where the save keeps the texture's original.
  const auto data = dir / "data";
  std::filesystem::create_directory(data);
  ASSERT_EQ(::chmod(data.c_str(), 0777), 0);

  const int status = test::RunInChild([&] {
    // Set inside the child, so the environment of the test program itself stays as it was.
    if (::setenv("XDG_DATA_HOME", data.c_str(), 1) != 0) return 9;
    if (!test::DropRootPrivileges()) return 10;
    const auto refused = Cli({"replace", demo.string(), "3=" + edit.string()});
    if (refused.exitCode != 1) return 11;
    const std::string expected = "skinloft-cli: " + demo.string() + " cannot be saved with protection: its folder " +
                                 folder.string() +
                                 " does not take the journal that puts the file back if the save is cut short by a "
                                 "crash or a power cut. Nothing was written. Give --no-journal to save without this "
                                 "protection.\n";
    if (refused.err != expected) return 12;
    if (!(test::ReadFileBytes(demo) == before)) return 13;
    // The same command with one more argument, so the journal is what had stopped the first.
    const auto saved = Cli({"replace", demo.string(), "3=" + edit.string(), "--no-journal"});
    if (saved.exitCode != 0) return 14;
    return 0;
  });
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(std::filesystem::exists(JournalPathFor(demo)));
  // The texture now holds the edit: exported again, it is the edited bitmap.
  ASSERT_EQ(Cli({"export", demo.string(), "3", (dir / "again.bmp").string()}).exitCode, 0);
  EXPECT_TRUE(test::ReadFileBytes(dir / "again.bmp") == edited);
}

TEST(Cli, WrongArgumentsAreUsageErrors) {
  // No command, an unknown one, too few arguments and too many. The files named need not exist:
  // the arguments are counted before a file is opened, or the exit code would be 2.
  const std::vector<std::vector<std::string>> wrong = {
      {},         {"frobnicate"},           {"list"},           {"list", "a.zqm", "b.zqm"},
      {"sample"}, {"export", "a.zqm", "0"}, {"check", "a.zqm"}, {"replace", "a.zqm"}};
  for (const auto& arguments : wrong) {
    const auto result = Cli(arguments);
    EXPECT_EQ(result.exitCode, 1) << testing::PrintToString(arguments);
    // One line: the problem and where to read more.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("--help'."), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(Cli, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    const auto program = Cli({help});
    EXPECT_EQ(program.exitCode, 0);
    for (const char* command : {"list", "export", "palette", "export-all", "check", "replace", "sample"}) {
      // The spaces around the name keep "export" from being found in "export-all", and "list" from
      // being found inside a sentence.
      EXPECT_NE(program.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    }
    EXPECT_NE(program.out.find("exit codes"), std::string::npos);
    const auto command = Cli({"export-all", help});
    EXPECT_EQ(command.exitCode, 0);
    // With position 0, rfind can match nowhere but at the start, so the usage line must come
    // first.
    EXPECT_EQ(command.out.rfind("usage: skinloft-cli export-all FILE DIR [--format png|bmp]\n", 0), 0u) << command.out;
  }
  const auto version = Cli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // SKINLOFT_VERSION has to be a string literal, since it is joined with its neighbours at compile
  // time. With no newline in the output, npos + 1 is 0 and the empty string fails the comparison.
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), "skinloft-cli " SKINLOFT_VERSION "\n");
  EXPECT_NE(version.out.find("License GPL-3.0-or-later"), std::string::npos) << version.out;
}

// A ZQM file of 2 x 2 textures with the given names.
test::Bytes NamedZqm(const std::vector<std::string>& names) {
  test::ZqmBuilder file;
  // Four pixels each, so the files differ in size and contents by their names and number alone.
  for (const std::string& name : names) file.Texture(2, 2, "wxyz", name);
  return file.Build();
}

TEST(Cli, ExportAllKeepsEveryFileInsideTheFolderOnePerRow) {
  TempDir dir;
  // Names that would climb out of the folder, start at the root, be empty, collide, hold control
  // characters or hide the file.
  const std::vector<std::string> names = {"../x", "/abs", "", "dup", "dup", std::string("a\x01\nb"),
                                          ".hidden", "..", "ok-name_1.2"};
  test::WriteFileBytes(dir / "hostile.zqm", NamedZqm(names));
  const auto out = dir / "out" / "deeper";  // created, parents too
  const auto result = Cli({"export-all", (dir / "hostile.zqm").string(), out.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Exported 9 textures to " + out.string() + ".\n");

  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    files.insert(entry.path().filename().string());
    // Two rows of 2 pixels, each padded to 4 bytes, make 8 bytes of pixels and 1088 in all.
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 1080u + 4 * 2);
  }
  // The row number in front keeps equal names apart. A character that does not fit becomes an
  // underscore, as does a leading dot: "../x" turns into "___x" and the file into 000____x.bmp.
  // Dots further in stay, and an empty name becomes "texture".
  const std::set<std::string> expected = {
      "000____x.bmp", "001__abs.bmp", "002_texture.bmp", "003_dup.bmp",        "004_dup.bmp",
      "005_a__b.bmp", "006__hidden.bmp", "007___.bmp",   "008_ok-name_1.2.bmp"};
  EXPECT_EQ(files, expected);
  // Nothing beside the folder, nothing above it.
  std::set<std::string> top;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    top.insert(entry.path().filename().string());
  }
  EXPECT_EQ(top, (std::set<std::string>{"hostile.zqm", "out"}));
}

TEST(Cli, ExportAllDoesNotFollowALinkInTheFolderAndSaysWhatItWrote) {
  TempDir dir;
  test::WriteFileBytes(dir / "t.zqm", NamedZqm({"first", "second", "third"}));
  std::filesystem::create_directory(dir / "out");
  test::WriteFileBytes(dir / "precious", "keep");
  // Takes the place of the second file to be written. Following the link would overwrite the file
  // it points to, outside the folder.
  std::filesystem::create_symlink(dir / "precious", dir / "out" / "001_second.bmp");

  const auto result = Cli({"export-all", (dir / "t.zqm").string(), (dir / "out").string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(test::ReadFileBytes(dir / "precious"), "keep");
  EXPECT_NE(result.err.find("The last file written was " + (dir / "out" / "000_first.bmp").string()),
            std::string::npos)
      << result.err;
  // The export stops at the row that failed, so row 0 is written and row 2 is not, which is why
  // the message names the last file written.
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "002_third.bmp"));
}

TEST(Cli, ProgressIsDrawnOnlyOnATerminal) {
  TempDir dir;
  test::WriteFileBytes(dir / "t.zqm", NamedZqm({"a", "b", "c"}));
  const std::vector<std::string> exportAll = {"export-all", (dir / "t.zqm").string(),
                                              (dir / "out").string()};
  const auto piped = Cli(exportAll);
  ASSERT_EQ(piped.exitCode, 0);
  // The bar is redrawn by returning to the start of the line, so a single carriage return in the
  // piped output would betray it.
  EXPECT_EQ(piped.err.find('\r'), std::string::npos);

  // Runs into the same folder again, so regular files left by the piped run must be replaced
  // without an error.
  const auto terminal = test::RunProgramOnTerminal(SKINLOFT_CLI, exportAll);
  ASSERT_EQ(terminal.exitCode, 0) << terminal.out;
  EXPECT_NE(terminal.out.find("\rexport-all ["), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("3/3 textures"), std::string::npos) << terminal.out;

  const std::string bmp = (dir / "out" / "001_b.bmp").string();
  // Uses a bitmap from the export above, so this step has to come after it.
  const auto replaced = test::RunProgramOnTerminal(SKINLOFT_CLI, {"replace", (dir / "t.zqm").string(), "1=" + bmp});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.out;
  EXPECT_NE(replaced.out.find("\rreplace ["), std::string::npos) << replaced.out;
}

}  // namespace
}  // namespace skinloft
