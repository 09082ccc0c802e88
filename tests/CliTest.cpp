// skinloft-cli as scripts use it: its output, its exit codes, its messages.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"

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
  test::ByteBuilder file;
  file.Fill(16, 0).U8(1).Fill(7, 0).I32(-2).I32(3).Text("caf\xE9 \xFF", 31).U8(0).Fill(768 + 4, 0);
  test::WriteFileBytes(dir / "names.zqm", file.bytes());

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

TEST(Cli, WrongArgumentsAreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"frobnicate"}, {"list"}, {"list", "a.zqm", "b.zqm"}, {"sample"}};
  for (const auto& arguments : wrong) {
    const auto result = Cli(arguments);
    EXPECT_EQ(result.exitCode, 1) << testing::PrintToString(arguments);
    EXPECT_NE(result.err.find("usage:"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace skinloft
