// skinloft-cli as scripts use it: its output, its exit codes, its messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "ZqmBuilder.h"

namespace skinloft {
namespace {

using test::RunProgram;
using test::TempDir;

test::ProcessResult Cli(const std::vector<std::string>& arguments) {
  return RunProgram(SKINLOFT_CLI, arguments);
}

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
  std::uint64_t expectedOffset = 24 + 40;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].size(), 5u) << list.out;
    EXPECT_EQ(lines[k][0], std::to_string(k));
    const long width = std::stol(lines[k][1]);
    const long height = std::stol(lines[k][2]);
    EXPECT_GT(width * height, 0);
    EXPECT_EQ(lines[k][3], std::to_string(expectedOffset));
    EXPECT_FALSE(lines[k][4].empty());
    oddWidth = oddWidth || width % 2 == 1;
    expectedOffset += 812 + width * height;
  }
  EXPECT_TRUE(oddWidth);
  EXPECT_EQ(std::filesystem::file_size(demo), expectedOffset - 40);
}

TEST(Cli, ListWritesNamesByteForByte) {
  TempDir dir;
  test::ZqmBuilder().Texture(-2, 3, {}, "caf\xE9 \xFF").WriteTo(dir / "names.zqm");

  const auto list = Cli({"list", (dir / "names.zqm").string()});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out, "0\t-2\t3\t64\tcaf\xE9 \xFF\n");
}

TEST(Cli, AMissingFileIsAFileFailure) {
  TempDir dir;
  const std::string missing = (dir / "missing.zqm").string();
  const auto list = Cli({"list", missing});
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
    replace.push_back(std::to_string(k) + "=" + bmp);
  }
  const auto replaced = Cli(replace);
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(replaced.err, "Replaced " + std::to_string(rows.size()) + " textures in " + demo + ".\n");
  EXPECT_EQ(test::ReadFileBytes(demo), before);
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

  for (const char* index : {"4", "-1", "x", "1x", ""}) {
    const auto result = Cli({"export", demo, index, (dir / "x.bmp").string()});
    EXPECT_EQ(result.exitCode, 1) << index;
    EXPECT_NE(result.err.find("holds 4 textures, numbered 0 to 3"), std::string::npos) << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));

  const auto overSource = Cli({"export", demo, "0", (dir / "." / "demo.zqm").string()});
  EXPECT_EQ(overSource.exitCode, 1);
  EXPECT_NE(overSource.err.find("cannot be saved over the open ZQM file"), std::string::npos);

  const auto oneRefused = Cli({"replace", demo, "0=" + t0, "1=" + t0});
  EXPECT_EQ(oneRefused.exitCode, 1);
  EXPECT_NE(oneRefused.err.find("Nothing was written."), std::string::npos) << oneRefused.err;

  const std::string missing = (dir / "gone.bmp").string();
  const auto oneMissing = Cli({"replace", demo, "0=" + t0, "1=" + missing});
  EXPECT_EQ(oneMissing.exitCode, 2);
  EXPECT_NE(oneMissing.err.find(missing + " was not found."), std::string::npos) << oneMissing.err;

  EXPECT_EQ(Cli({"replace", demo, "0=" + t0, "0=" + t0}).exitCode, 1);
  EXPECT_EQ(Cli({"replace", demo, t0}).exitCode, 1);
  EXPECT_EQ(test::ReadFileBytes(demo), before);
}

TEST(Cli, WrongArgumentsAreUsageErrors) {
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
    for (const char* command : {"list", "export", "export-all", "check", "replace", "sample"}) {
      EXPECT_NE(program.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    }
    EXPECT_NE(program.out.find("exit codes"), std::string::npos);
    const auto command = Cli({"export-all", help});
    EXPECT_EQ(command.exitCode, 0);
    EXPECT_EQ(command.out.rfind("usage: skinloft-cli export-all FILE DIR [--format png|bmp]\n", 0), 0u) << command.out;
  }
  const auto version = Cli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), "skinloft-cli " SKINLOFT_VERSION "\n");
  EXPECT_NE(version.out.find("License GPL-3.0-or-later"), std::string::npos) << version.out;
}

// A ZQM file of 2 x 2 textures with the given names.
test::Bytes NamedZqm(const std::vector<std::string>& names) {
  test::ZqmBuilder file;
  for (const std::string& name : names) file.Texture(2, 2, "wxyz", name);
  return file.Build();
}

TEST(Cli, ExportAllKeepsEveryFileInsideTheFolderOnePerRow) {
  TempDir dir;
  const std::vector<std::string> names = {"../x", "/abs", "", "dup", "dup", std::string("a\x01\nb"),
                                          ".hidden", "..", "ok-name_1.2"};
  test::WriteFileBytes(dir / "hostile.zqm", NamedZqm(names));
  const auto out = dir / "out" / "deeper";  // created, parents too
  const auto result = Cli({"export-all", (dir / "hostile.zqm").string(), out.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "Exported 9 textures to " + out.string() + ".\n");

  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    files.insert(entry.path().filename().string());
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 1080u + 4 * 2);
  }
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
  std::filesystem::create_symlink(dir / "precious", dir / "out" / "001_second.bmp");

  const auto result = Cli({"export-all", (dir / "t.zqm").string(), (dir / "out").string()});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(test::ReadFileBytes(dir / "precious"), "keep");
  EXPECT_NE(result.err.find("The last file written was " + (dir / "out" / "000_first.bmp").string()),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "002_third.bmp"));
}

TEST(Cli, ProgressIsDrawnOnlyOnATerminal) {
  TempDir dir;
  test::WriteFileBytes(dir / "t.zqm", NamedZqm({"a", "b", "c"}));
  const std::vector<std::string> exportAll = {"export-all", (dir / "t.zqm").string(),
                                              (dir / "out").string()};
  const auto piped = Cli(exportAll);
  ASSERT_EQ(piped.exitCode, 0);
  EXPECT_EQ(piped.err.find('\r'), std::string::npos);

  const auto terminal = test::RunProgramOnTerminal(SKINLOFT_CLI, exportAll);
  ASSERT_EQ(terminal.exitCode, 0) << terminal.out;
  EXPECT_NE(terminal.out.find("\rexport-all ["), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find("3/3 textures"), std::string::npos) << terminal.out;

  const std::string bmp = (dir / "out" / "001_b.bmp").string();
  const auto replaced = test::RunProgramOnTerminal(SKINLOFT_CLI, {"replace", (dir / "t.zqm").string(), "1=" + bmp});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.out;
  EXPECT_NE(replaced.out.find("\rreplace ["), std::string::npos) << replaced.out;
}

}  // namespace
}  // namespace skinloft
