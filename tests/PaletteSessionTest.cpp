// Palettes through the session, on real files: a palette taken from a file,
// an image or another row is staged as the texture's own pixels with it, and
// Save writes it into the texture's palette alone.
#include <gtest/gtest.h>

#include "BitmapBuilder.h"
#include "Files.h"
#include "Processes.h"
#include "ZqmBuilder.h"
#include "session/TextureSession.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;
using test::ZqmBuilder;
using test::ZqmTexture;

const std::vector<ZqmTexture> kThree = {{4, 2, "abcdefgh"}, {2, 2, "ijkl"}, {4, 2, "mnopqrst"}};

// The palette these colours start, the rest black, as its 768 bytes.
Bytes Palette(const Bytes& first) {
  Bytes palette = first;
  palette.resize(768, '\0');
  return palette;
}

class SessionPalette : public testing::Test {
 protected:
  void SetUp() override {
    ZqmBuilder(kThree).WriteTo(zqm);
    before = ReadFileBytes(zqm);
    m_session.Open(zqm);
  }
  // Staged images the session made would be kept as the user's work.
  void TearDown() override {
    for (int row = 0; row < m_session.Textures().count; ++row) m_session.ClearStaging(row);
  }
  std::filesystem::path File(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(m_dir / name, bytes);
    return m_dir / name;
  }
  // The texture's palette in the file as it is now.
  Bytes PaletteInFile(std::size_t k) const {
    return ReadFileBytes(zqm).substr(ZqmBuilder(kThree).DataOffset(k), 768);
  }
  // The file as it was opened, with these palettes in place of the rows' own.
  Bytes BeforeWith(const std::vector<std::pair<std::size_t, Bytes>>& palettes) const {
    Bytes file = before;
    for (const auto& [k, palette] : palettes) file.replace(ZqmBuilder(kThree).DataOffset(k), 768, palette);
    return file;
  }

  test::TempDir m_dir;
  std::filesystem::path zqm = m_dir / "t.zqm";
  Bytes before;
  TextureSession m_session;
};

TEST_F(SessionPalette, AnImportedPaletteIsSavedIntoThePaletteAndThePixelsStay) {
  const auto gpl = File("fix.gpl", "GIMP Palette\nName: fix\n1 2 3\n4 5 6\n7 8 9\n");
  const PaletteStaging staging = m_session.StagePalette(1, gpl);
  ASSERT_EQ(staging.kind, PaletteStaging::staged) << staging.text;
  ASSERT_TRUE(m_session.IsStaged(1));
  const std::filesystem::path image = m_session.Staged(1)->image;
  // Named after the row; a file of that name left by another copy of the
  // program is not written over.
  EXPECT_TRUE(image.filename().string().starts_with("001_t.palette")) << image;
  EXPECT_EQ(image.parent_path().parent_path(), m_session.Folders().work);
  ImageCheck check;
  EXPECT_NE(m_session.StagedPictureOf(1, check), nullptr);
  EXPECT_EQ(check.fit, BitmapFit::fits);

  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_TRUE(ReadFileBytes(zqm) == BeforeWith({{1, Palette("\x01\x02\x03\x04\x05\x06\x07\x08\x09")}}));
  // Its staging ended by the Save, the image goes when the file is closed.
  EXPECT_TRUE(std::filesystem::exists(image));
  m_session.Open(zqm);
  EXPECT_FALSE(std::filesystem::exists(image));

  // Another copy of the program working on the file keeps its images.
  const std::filesystem::path anothers = image.parent_path() / "000_t.palette.bmp";
  std::filesystem::create_directories(anothers.parent_path());
  WriteFileBytes(anothers, "another's");
  ASSERT_EQ(m_session.StagePalette(0, gpl).kind, PaletteStaging::staged);
  EXPECT_NE(m_session.Staged(0)->image, anothers);
  m_session.ClearStaging(0);
  m_session.Open(zqm);
  EXPECT_EQ(ReadFileBytes(anothers), "another's");
  std::filesystem::remove(anothers);
}

// The texture's own palette changes nothing for a row with nothing staged;
// on a staged row a palette goes onto the staged pixels, so that a palette
// fix never drops an edit.
TEST_F(SessionPalette, APaletteTheTextureHasStagesNothingAndAStagedRowKeepsItsPixels) {
  ASSERT_EQ(m_session.ExportPalette(0, m_dir / "own.act"), PaletteExportRefusal::none);
  EXPECT_TRUE(ReadFileBytes(m_dir / "own.act") == PaletteInFile(0));
  const PaletteStaging unchanged = m_session.StagePalette(0, m_dir / "own.act");
  EXPECT_EQ(unchanged.kind, PaletteStaging::unchanged);
  const std::string own = (m_dir / "own.act").string();
  EXPECT_EQ(unchanged.text, "The palette of " + own + " is the palette of t already: nothing was staged.");
  EXPECT_FALSE(m_session.IsStaged(0));

  const auto bitmap = File("a.bmp", test::BitmapBuilder(4, 2).Rows("ABCDEFGH").Build());
  ASSERT_EQ(m_session.Stage(0, bitmap).fit, BitmapFit::fits);
  EXPECT_EQ(m_session.StagePalette(0, m_dir / "own.act").kind, PaletteStaging::staged);
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  Bytes after = before;
  after.replace(ZqmBuilder(kThree).DataOffset(0) + 768, 8, "ABCDEFGH");
  EXPECT_EQ(ReadFileBytes(zqm), after);
}

TEST_F(SessionPalette, ARefusedPaletteSaysWhyAndKeepsTheStaging) {
  const auto bitmap = File("a.bmp", test::BitmapBuilder(2, 2).Rows(test::PaddedRows("ABCD", 2, 2)).Build());
  ASSERT_EQ(m_session.Stage(1, bitmap).fit, BitmapFit::fits);
  const auto junk = File("junk.pal", "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\nred green blue\r\n");
  const PaletteStaging staging = m_session.StagePalette(1, junk);
  EXPECT_EQ(staging.kind, PaletteStaging::refused);
  EXPECT_EQ(staging.fault, PaletteFault::badColour);
  const std::string line5 = "Line 5 of " + PathText(junk) + " is not a colour";
  EXPECT_EQ(staging.text.rfind(line5, 0), 0u) << staging.text;
  EXPECT_EQ(m_session.Staged(1)->image, bitmap);

  const BatchPaletteStaging batch = m_session.StagePaletteForAll(junk);
  EXPECT_EQ(batch.refusal.fault, PaletteFault::badColour);
  EXPECT_TRUE(batch.staged.empty() && batch.unchanged.empty() && batch.refused.empty());
  EXPECT_EQ(m_session.StagedCount(), 1);
}

TEST_F(SessionPalette, AnExportIsRefusedWhereItWouldLoseWork) {
  const auto bitmap = File("c.bmp", test::BitmapBuilder(4, 2).Rows("ABCDEFGH").Build());
  ASSERT_EQ(m_session.Stage(2, bitmap).fit, BitmapFit::fits);
  ASSERT_EQ(m_session.StagePalette(0, File("p.gpl", "GIMP Palette\n1 2 3\n")).kind, PaletteStaging::staged);
  const std::filesystem::path madeImage = m_session.Staged(0)->image;

  EXPECT_EQ(m_session.ExportPalette(1, m_dir / "p.txt"), PaletteExportRefusal::formatUnknown);
  EXPECT_EQ(m_session.ExportPalette(1, m_dir / "." / "t.zqm", PaletteFormat::act), PaletteExportRefusal::targetIsSource);
  EXPECT_EQ(m_session.ExportPalette(1, bitmap, PaletteFormat::gimp), PaletteExportRefusal::targetIsStaged);
  EXPECT_EQ(m_session.ExportPalette(1, madeImage, PaletteFormat::jasc), PaletteExportRefusal::targetIsStaged);
  const std::string txt = (m_dir / "p.txt").string();
  EXPECT_EQ(m_session.PaletteExportRefusalText(PaletteExportRefusal::formatUnknown, 1, m_dir / "p.txt"),
            txt + " names no palette format: its name must end in .gpl (GIMP palette), .pal (JASC palette) or .act "
                  "(Adobe colour table).");
  EXPECT_EQ(m_session.PaletteExportRefusalText(PaletteExportRefusal::targetIsSource, 1, m_dir / "t.zqm"),
            "The palette cannot be saved over the open ZQM file. Choose another file name.");
  EXPECT_EQ(m_session.PaletteExportRefusalText(PaletteExportRefusal::targetIsStaged, 1, bitmap),
            "The palette cannot be saved over an image that is staged to replace a texture: that edit would be "
            "lost. Choose another file name.");
  EXPECT_TRUE(ReadFileBytes(zqm) == before);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "p.txt"));
  EXPECT_TRUE(ReadFileBytes(bitmap) == test::BitmapBuilder(4, 2).Rows("ABCDEFGH").Build());
}

TEST_F(SessionPalette, AnotherRowsPaletteOrOneForEveryRow) {
  const Bytes palette0 = PaletteInFile(0);
  const Bytes palette1 = PaletteInFile(1);
  ASSERT_EQ(m_session.StagePaletteOfRow(2, 0).kind, PaletteStaging::staged);
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_TRUE(ReadFileBytes(zqm) == BeforeWith({{2, palette0}}));

  // Row 1's export, an 8-bit BMP, gives its palette to the others.
  ASSERT_EQ(m_session.Export(1, m_dir / "b.bmp"), ExportRefusal::none);
  const BatchPaletteStaging batch = m_session.StagePaletteForAll(m_dir / "b.bmp");
  EXPECT_EQ(batch.refusal.kind, PaletteStaging::staged);
  EXPECT_EQ(batch.staged, (std::vector<int>{0, 2}));
  EXPECT_EQ(batch.unchanged, (std::vector<int>{1}));
  EXPECT_TRUE(batch.refused.empty());
  ASSERT_EQ(m_session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
  EXPECT_TRUE(ReadFileBytes(zqm) == BeforeWith({{0, palette1}, {2, palette1}}));
}

TEST_F(SessionPalette, ATexturePastTheEndTakesNoPaletteAndKeepsNoneFromTheOthers) {
  test::WriteFileBytes(zqm, before.substr(0, before.size() - 10));
  m_session.Open(zqm);
  const auto gpl = File("p.gpl", "GIMP Palette\n1 2 3\n");
  EXPECT_EQ(m_session.StagePalette(2, gpl).fit, BitmapFit::texturePastEnd);
  const PaletteStaging fromCutRow = m_session.StagePaletteOfRow(0, 2);
  EXPECT_EQ(fromCutRow.kind, PaletteStaging::refused);
  EXPECT_TRUE(fromCutRow.text.ends_with("its palette is not in the file.")) << fromCutRow.text;
  EXPECT_EQ(m_session.ExportPalette(2, m_dir / "c.gpl"), PaletteExportRefusal::dataPastEnd);

  const BatchPaletteStaging batch = m_session.StagePaletteForAll(gpl);
  EXPECT_EQ(batch.staged, (std::vector<int>{0, 1}));
  ASSERT_EQ(batch.refused.size(), 1u);
  EXPECT_EQ(batch.refused[0].row, 2);
}

// Cut short by another program after it was opened: the row that now runs
// past the end is refused, and no staging is made from what is missing.
TEST_F(SessionPalette, AFileCutShortSinceItWasOpenedIsRefusedAPalette) {
  const auto gpl = File("p.gpl", "GIMP Palette\n1 2 3\n");
  test::WriteFileBytes(zqm, before.substr(0, before.size() - 10));
  const PaletteStaging staging = m_session.StagePalette(2, gpl);
  EXPECT_EQ(staging.kind, PaletteStaging::refused);
  EXPECT_EQ(staging.fit, BitmapFit::texturePastEnd);
  EXPECT_FALSE(m_session.IsStaged(2));
  const BatchPaletteStaging batch = m_session.StagePaletteForAll(gpl);
  ASSERT_EQ(batch.refused.size(), 1u);
  EXPECT_EQ(batch.refused[0].row, 2);
}

TEST_F(SessionPalette, AFileThatMayOnlyBeReadExportsItsPalettesAndTakesNone) {
  using std::filesystem::perms;
  std::filesystem::permissions(m_dir.path(), perms::all);
  std::filesystem::permissions(zqm, perms::owner_read | perms::group_read | perms::others_read);
  const auto gpl = File("p.gpl", "GIMP Palette\n1 2 3\n");
  const int status = test::RunInChild([&] {
    if (!test::DropRootPrivileges()) return 10;
    if (!m_session.Open(zqm).readOnly) return 11;
    if (m_session.ExportPalette(0, m_dir / "out.pal") != PaletteExportRefusal::none) return 12;
    if (m_session.StagePalette(0, gpl).fit != BitmapFit::zqmReadOnly) return 13;
    if (m_session.StagePaletteOfRow(0, 1).fit != BitmapFit::zqmReadOnly) return 14;
    if (m_session.StagePaletteForAll(gpl).refusal.fit != BitmapFit::zqmReadOnly) return 15;
    return m_session.StagedCount() == 0 ? 0 : 16;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ReadFileBytes(zqm) == before);
  EXPECT_EQ(ReadFileBytes(m_dir / "out.pal").rfind("JASC-PAL\r\n0100\r\n256\r\n", 0), 0u);
}

}  // namespace
}  // namespace skinloft
