// skinloft-cli revert: the originals the first saves kept, written back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Files.h"
#include "Processes.h"

namespace skinloft {
namespace {

using test::TempDir;

// Checks that revert brings a ZQM file back byte for byte after replace has changed it. The
// fixture first points the program's data and cache folders at a temporary one, then makes a
// sample file and remembers its bytes. Each test edits rows through export and replace, runs
// revert, and compares the file with those bytes. Every command is a process of its own, so what
// revert knows comes from the files that earlier commands left on disk.
test::ProcessResult Cli(const std::vector<std::string>& arguments) {
  return test::RunProgram(SKINLOFT_CLI, arguments);
}

// The commands the test runs keep the program's own folders in a folder of
// the test's while it lives.
class OwnDataFolders {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. An
  // unset variable is kept as nullopt, apart from one that is set but empty.
  OwnDataFolders() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
      const char* value = std::getenv(name);
      m_before.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::setenv(name, (m_dir / name).c_str(), 1);
    }
  }
  // Entry k of m_before belongs to names[k], so this list must keep the constructor's order. A
  // variable that was unset is removed again, not left empty.
  ~OwnDataFolders() {
    const char* names[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME"};
    for (std::size_t k = 0; k < m_before.size(); ++k) {
      if (m_before[k]) {
        ::setenv(names[k], m_before[k]->c_str(), 1);
      } else {
        ::unsetenv(names[k]);
      }
    }
  }
  OwnDataFolders(const OwnDataFolders&) = delete;
  OwnDataFolders& operator=(const OwnDataFolders&) = delete;

  std::filesystem::path Originals() const { return m_dir / "XDG_DATA_HOME" / "skinloft" / "originals"; }

 private:
  TempDir m_dir;
  std::vector<std::optional<std::string>> m_before;
};

class CliRevert : public testing::Test {
 protected:
  // EXPECT_EQ stands here because ASSERT_EQ returns from its function, which a constructor does
  // not allow.
  CliRevert() {
    EXPECT_EQ(Cli({"sample", m_demo}).exitCode, 0);
    m_before = test::ReadFileBytes(m_demo);
  }
  // Texture row exported, its pixels changed by key, written back.
  void ReplaceWithEdit(const std::string& row, char key) {
    // The key becomes a character of the name, so two edits of one row get different files: row 3
    // with 0x55 gives edit3U.bmp.
    const std::string edit = (m_dir / ("edit" + row + key + ".bmp")).string();
    ASSERT_EQ(Cli({"export", m_demo, row, edit}).exitCode, 0);
    test::Bytes bytes = test::ReadFileBytes(edit);
    for (std::size_t k = 1078; k < bytes.size(); ++k) bytes[k] = static_cast<char>(bytes[k] ^ key);
    test::WriteFileBytes(edit, bytes);
    const auto replaced = Cli({"replace", m_demo, row + "=" + edit});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  }

  // Declared first, so the environment is set before the constructor body runs its first command.
  // m_demo likewise needs m_dir above it.
  OwnDataFolders m_folders;
  TempDir m_dir;
  std::string m_demo = (m_dir / "demo.zqm").string();
  test::Bytes m_before;
};

TEST_F(CliRevert, ARowIsWrittenBackAsItWasBeforeItsFirstSave) {
  ReplaceWithEdit("3", 0x55);
  // Exports the row as the first edit left it, so its pixels now differ from the sample's by 0x55
  // ^ 0x0F = 0x5A.
  ReplaceWithEdit("3", 0x0F);

  const auto none = Cli({"revert", m_demo, "0"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err,
            "skinloft-cli: No original of texture 0 (sky_gradient, 64 x 48) is kept: Skinloft keeps a texture's "
            "original when it first saves over it, and it has not saved over this one.\n");

  const auto reverted = Cli({"revert", m_demo, "3"});
  ASSERT_EQ(reverted.exitCode, 0) << reverted.err;
  EXPECT_EQ(reverted.out, "Reverted 1 texture of " + m_demo + " to its original.\n");
  EXPECT_EQ(reverted.err, "");
  // Had the second save replaced the original kept, the pixels would still differ by 0x55 here.
  EXPECT_TRUE(test::ReadFileBytes(m_demo) == m_before);

  const auto again = Cli({"revert", m_demo, "3"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "Nothing was written: texture 3 (plasma, 128 x 128) is its original already.\n");
  // One folder for the file, with its note and the one original.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folders.Originals())) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 2u);
}

TEST_F(CliRevert, AllWritesBackEveryTextureThatHasAnOriginal) {
  ReplaceWithEdit("0", 0x55);
  ReplaceWithEdit("3", 0x55);
  ReplaceWithEdit("3", 0x0F);

  const auto reverted = Cli({"revert", m_demo, "--all", "--no-journal"});
  ASSERT_EQ(reverted.exitCode, 0) << reverted.err;
  // Three replaces touched two rows, and the count is of rows.
  EXPECT_EQ(reverted.out, "Reverted 2 textures of " + m_demo + " to their originals.\n");
  EXPECT_TRUE(test::ReadFileBytes(m_demo) == m_before);

  const auto again = Cli({"revert", m_demo, "--all"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "No texture of " + m_demo + " differs from an original kept. Nothing was written.\n");

  // A row and --all exclude each other, and one of them must be given.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"revert", m_demo}, {"revert", m_demo, "3", "--all"}}) {
    const auto usage = Cli(wrong);
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.err, "skinloft-cli: revert: wrong number of arguments. Try 'skinloft-cli revert --help'.\n");
  }
}

}  // namespace
}  // namespace skinloft
