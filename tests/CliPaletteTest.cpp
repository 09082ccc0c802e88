// skinloft-cli's palettes and folders: palette, replace INDEX=palette:PALETTE
// and replace --from DIR, as scripts use them.
#include <gtest/gtest.h>

#include <sstream>

#include "Files.h"
#include "Processes.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;

// The command line with a cache of the test's own, so that what it leaves
// in its work folder can be seen.
class CliPalette : public testing::Test {
 protected:
  // Makes a fresh sample for each test and keeps its bytes as the reference. A failed assertion
  // here keeps the test body from running, so the tests can rely on before and offsets.
  void SetUp() override {
    ASSERT_EQ(Cli({"sample", demo}).exitCode, 0);
    before = test::ReadFileBytes(demo);
    std::istringstream list(Cli({"list", demo}).out);
    // The first four columns are read and the rest of the line is ignored. Lines are stored in the
    // order printed, so offsets[k] is texture k's only while list prints one line per texture, in
    // index order and without a heading.
    for (std::string line; std::getline(list, line);) {
      std::istringstream fields(line);
      std::size_t index = 0, width = 0, height = 0, offset = 0;
      fields >> index >> width >> height >> offset;
      offsets.push_back(offset);
    }
  }
  // Goes through env so that the cache folder is set for the child alone; this process's
  // environment stays as it was.
  test::ProcessResult Cli(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"XDG_CACHE_HOME=" + cache, SKINLOFT_CLI});
    return test::RunProgram("/usr/bin/env", arguments);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // 768 bytes are 256 colours of three bytes each; the pixels follow directly after them.
  Bytes PaletteOf(const Bytes& zqm, std::size_t row) const { return zqm.substr(offsets[row], 768); }
  // Whether the command line left a file in its work folders.
  bool LeftFiles() const {
    // The iterator below would throw on a folder that does not exist. Empty folders left behind do
    // not count, only regular files.
    if (!std::filesystem::exists(cache)) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache)) {
      if (entry.is_regular_file()) return true;
    }
    return false;
  }

  // Must stay declared before cache and demo, whose initialisers use it.
  TempDir dir;
  const std::string cache = (dir / "cache").string();
  const std::string demo = (dir / "demo.zqm").string();
  Bytes before;
  std::vector<std::size_t> offsets;
};

TEST_F(CliPalette, PaletteWritesTheFormatItsNameSays) {
  // The upper-case ending also covers that case is ignored. An .act file is compared whole: it
  // holds the 768 palette bytes and nothing else.
  const auto act = Cli({"palette", demo, "1", Path("p.ACT")});
  ASSERT_EQ(act.exitCode, 0) << act.err;
  EXPECT_EQ(act.out, "");
  EXPECT_TRUE(test::ReadFileBytes(Path("p.ACT")) == PaletteOf(before, 1));
  ASSERT_EQ(Cli({"palette", demo, "1", Path("p.gpl")}).exitCode, 0);
  // rfind with position 0 can match only at the start, so this checks the heading and leaves the
  // colours after it unchecked.
  EXPECT_EQ(test::ReadFileBytes(Path("p.gpl")).rfind("GIMP Palette\nName: checker_37x29\nColumns: 16\n#\n", 0), 0u);
  ASSERT_EQ(Cli({"palette", demo, "1", Path("p.pal")}).exitCode, 0);
  EXPECT_EQ(test::ReadFileBytes(Path("p.pal")).rfind("JASC-PAL\r\n0100\r\n256\r\n", 0), 0u);

  const auto refused = Cli({"palette", demo, "1", Path("p.txt")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "skinloft-cli: " + Path("p.txt") +
                             " names no palette format: its name must end in .gpl (GIMP palette), .pal (JASC "
                             "palette) or .act (Adobe colour table).\n");
  EXPECT_FALSE(std::filesystem::exists(Path("p.txt")));
  // The sample's textures are 0 to 3, so 4 is the first index past the end.
  EXPECT_EQ(Cli({"palette", demo, "4", Path("q.gpl")}).exitCode, 1);
  EXPECT_TRUE(test::ReadFileBytes(demo) == before);
}

TEST_F(CliPalette, ReplaceWithAPaletteWritesThePaletteAlone) {
  test::WriteFileBytes(Path("fix.gpl"), "GIMP Palette\n1 2 3\n4 5 6\n");
  test::WriteFileBytes(Path("junk.pal"), "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n");
  ASSERT_EQ(Cli({"palette", demo, "3", Path("own.pal")}).exitCode, 0);

  // The first replacement is valid and the second is not: the unchanged file below shows that one
  // refusal holds back both.
  const auto junk = Cli({"replace", demo, "0=palette:" + Path("fix.gpl"), "2=palette:" + Path("junk.pal")});
  EXPECT_EQ(junk.exitCode, 1);
  EXPECT_EQ(junk.err, "skinloft-cli: " + Path("junk.pal") + " cannot replace texture 2 (skinloft_logo, 104 x 22): " +
                          Path("junk.pal") +
                          " ends after 1 of the 2 colours it says it holds: it is damaged or was not saved whole.\n"
                          "Nothing was written.\n");
  EXPECT_TRUE(test::ReadFileBytes(demo) == before);
  EXPECT_FALSE(LeftFiles());

  // own.pal was taken from texture 3 itself, so it changes nothing: it is reported but not
  // counted, and two arguments give "Replaced 1 texture".
  const auto replaced = Cli({"replace", demo, "0=palette:" + Path("fix.gpl"), "3=palette:" + Path("own.pal")});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(replaced.out, Path("own.pal") + " is the palette of texture 3 (plasma, 128 x 128) already: it is left as "
                                            "it is.\nReplaced 1 texture in " + demo + ".\n");
  Bytes expected = before;
  // The file gives two colours, 6 bytes; the other 762 bytes of the palette are expected to become
  // zero, not to keep their old colours.
  Bytes palette("\x01\x02\x03\x04\x05\x06", 6);
  palette.resize(768, '\0');
  expected.replace(offsets[0], 768, palette);
  EXPECT_TRUE(test::ReadFileBytes(demo) == expected);
  EXPECT_FALSE(LeftFiles());
}

TEST_F(CliPalette, ReplaceFromAFolderWritesTheImagesThatChanged) {
  const std::string folder = Path("edits");
  ASSERT_EQ(Cli({"export-all", demo, folder}).exitCode, 0);
  // Texture 1's first pixel painted with index 7; a file named after no texture.
  const std::string checker = (dir / "edits" / "001_checker_37x29.bmp").string();
  Bytes edited = test::ReadFileBytes(checker);
  // 1078 = 14 (file header) + 40 (info header) + 256 * 4 (palette), so this is the first pixel
  // byte. The texture counts as changed only because the sample has another index there.
  edited[1078] = '\x07';
  test::WriteFileBytes(checker, edited);
  test::WriteFileBytes(dir / "edits" / "notes.bmp", "x");

  const auto replaced = Cli({"replace", demo, "--from", folder});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(replaced.out,
            "Left as they are, as they equal their textures already: 000_sky_gradient.bmp, 002_skinloft_logo.bmp, "
            "003_plasma.bmp.\nIgnored, as their names name no texture of this file: notes.bmp.\n"
            "Replaced 1 texture in " + demo + ".\n");
  Bytes expected = before;
  // The same pixel in the ZQM file: the first byte after texture 1's 768-byte palette.
  expected[offsets[1] + 768] = '\x07';
  EXPECT_TRUE(test::ReadFileBytes(demo) == expected);

  // One image that cannot replace its texture keeps the others out too.
  const std::string logo = (dir / "edits" / "002_skinloft_logo.bmp").string();
  // Cuts the image to 1100 bytes, which leaves 22 of its 104 x 22 pixels.
  test::WriteFileBytes(logo, test::ReadFileBytes(logo).substr(0, 1100));
  // Gives texture 1 a new, valid change. With 7 it would equal the file already, and the
  // comparison below could not show that it was held back.
  edited[1078] = '\x08';
  test::WriteFileBytes(checker, edited);
  const auto refused = Cli({"replace", demo, "--from", folder});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find(logo + " cannot replace texture 2"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("Nothing was written."), std::string::npos) << refused.err;
  EXPECT_TRUE(test::ReadFileBytes(demo) == expected);
  EXPECT_EQ(Cli({"replace", demo, "--from", folder, "1=" + checker}).exitCode, 1);
}

}  // namespace
}  // namespace skinloft
