// Loading a ZQM directory from small files built byte by byte.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Files.h"
#include "Processes.h"
#include "ZqmBuilder.h"
#include "file/File.h"
#include "format/TextureDirectory.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::TempDir;
using test::ZqmBuilder;

// Sizes are signed and go into the file as given, so a case can store zero, negative or
// overflowing ones.
struct Record {
  std::int32_t width;
  std::int32_t height;
  std::string nameField;  // up to 31 bytes, zero-filled
};

// A header with the given count byte and the records, each complete with
// palette, pixels and trailer.
Bytes Zqm(std::uint8_t count, const std::vector<Record>& records) {
  ZqmBuilder file;
  // The count byte is set apart from the number of records, so a case can claim fewer textures
  // than the file holds, or more.
  file.CountByte(count);
  for (const Record& record : records) file.Texture(record.width, record.height, {}, record.nameField);
  return file.Build();
}

// A row the loader is expected to produce. dataOffset is where the record's palette starts, 40
// bytes into the record: 24 + 40 = 64 for the first one.
struct Row {
  std::int32_t width;
  std::int32_t height;
  std::string name;
  std::uint64_t dataOffset;
};

// firstRows may hold fewer rows than count, and an absent lastRow is not compared, so a long
// directory needs only its two ends spelled out.
struct DirectoryCase {
  std::string title;
  Bytes file;
  int count;
  std::vector<Row> firstRows;  // compared with rows 0, 1, ...
  std::optional<Row> lastRow;  // compared with row count - 1
};

std::vector<DirectoryCase> DirectoryCases() {
  const std::string name31(31, 'N');
  std::vector<DirectoryCase> cases;
  cases.push_back({"count 0", Zqm(0, {{4, 4, "unread"}}), 0, {}, {}});
  // The count byte lies at offset 16, just past these 16 bytes. They are all 5, so a count taken
  // from one of them would show up as 5 instead of 0.
  cases.push_back({"file shorter than the count byte", test::Bytes(16, '\x05'), 0, {}, {}});
  // Record 0 takes 812 + 2 * 3 = 818 bytes, which puts the second palette at 64 + 818 = 882.
  cases.push_back({"two records of 2x3 and 4x4",
                   Zqm(2, {{2, 3, "first"}, {4, 4, "second"}}),
                   2,
                   {{2, 3, "first", 64}, {4, 4, "second", 882}},
                   {}});
  // The length 5 is passed because a plain literal would end at its zero, and "cd" would never
  // reach the file.
  cases.push_back({"names: all 31 bytes, cut at the first zero, empty",
                   Zqm(3, {{1, 1, name31}, {1, 1, std::string("ab\0cd", 5)}, {1, 1, ""}}),
                   3,
                   {{1, 1, name31, 64}, {1, 1, "ab", 64 + 813}, {1, 1, "", 64 + 2 * 813}},
                   {}});
  // 812 is what remains when width * height is 0: 40 bytes before the palette, 768 of palette and
  // 4 of trailer. The sizes still come back as stored, -3 included.
  cases.push_back({"zero and negative sizes occupy 812 bytes",
                   Zqm(3, {{0, 9, "a"}, {9, 0, "b"}, {-3, 0, "c"}}),
                   3,
                   {{0, 9, "a", 64}, {9, 0, "b", 64 + 812}, {-3, 0, "c", 64 + 2 * 812}},
                   {}});
  // 0x10000 * 0x10000 is 2^32, which is 0 in 32 bits, so the next record is looked for right after
  // 812 bytes.
  cases.push_back({"a product that wraps to 0 skips 812 bytes",
                   Zqm(2, {{0x10000, 0x10000, "wrap"}, {0, 0, "next"}}),
                   2,
                   {{0x10000, 0x10000, "wrap", 64}, {0, 0, "next", 64 + 812}},
                   {}});
  // width * height + 773 = -39 steps back to the record's own start.
  cases.push_back({"a skip that goes backwards reads the same record again",
                   Zqm(3, {{-812, 1, "loop"}}),
                   3,
                   {{-812, 1, "loop", 64}, {-812, 1, "loop", 64}, {-812, 1, "loop", 64}},
                   {}});
  {
    // The file ends inside record 1's name: 5 name bytes arrive over the
    // buffer still holding record 0's name.
    ZqmBuilder file;
    file.CountByte(4).Texture(2, 2, {}, "longname_zero").Texture(7, 8, {}, "short");
    const Bytes cut = file.CutAt(file.NameOffset(1) + 5).Build();
    const std::uint64_t end = cut.size();
    // "short" replaces "longn" and leaves "ame_zero" behind it. Row 1's read stops at end, so its
    // offset is end + 1; the skip of 7 * 8 + 773 then starts from end. Rows 2 and 3 read nothing:
    // their sizes are 0, the name stays, and each moves on by 773.
    cases.push_back({"a directory longer than its file",
                     cut,
                     4,
                     {{2, 2, "longname_zero", 64},
                      {7, 8, "shortame_zero", end + 1},
                      {0, 0, "shortame_zero", end + 7 * 8 + 773 + 1}},
                     Row{0, 0, "shortame_zero", end + 7 * 8 + 773 + 773 + 1}});
  }
  {
    // The file ends inside record 1's height: its missing bytes are zero,
    // whatever record 0's height was.
    ZqmBuilder file;
    // Row 0's height has its only nonzero byte at the top, and the cut removes the top two bytes
    // of row 1's height. Were old bytes kept there, row 1 would read 0x7F000003 instead of 3.
    file.CountByte(3).Texture(0, 0x7F000000, {}, "tall").Texture(5, 3);
    const Bytes cut = file.CutAt(file.NameOffset(1) - 2).Build();
    const std::uint64_t end = cut.size();
    cases.push_back({"a file that ends inside a height",
                     cut,
                     3,
                     {{0, 0x7F000000, "tall", 64},
                      {5, 3, "tall", end + 1},
                      {0, 0, "tall", end + 5 * 3 + 773 + 1}},
                     {}});
  }
  // With nothing to read after byte 24, each row is 0 x 0 and steps on by 773. Row 254 therefore
  // has its offset at 24 + 254 * 773 + 1 = 196367.
  cases.push_back({"count 255 over a bare header",
                   ZqmBuilder().CountByte(255).Build(),
                   255,
                   {{0, 0, "", 25}, {0, 0, "", 24 + 773 + 1}},
                   Row{0, 0, "", 24 + 254 * 773 + 1}});
  return cases;
}

void ExpectRow(const TextureEntry& entry, const Row& row, const std::string& where) {
  EXPECT_EQ(entry.width, row.width) << where;
  EXPECT_EQ(entry.height, row.height) << where;
  EXPECT_EQ(entry.name, row.name) << where;
  EXPECT_EQ(entry.dataOffset, row.dataOffset) << where;
}

TextureEntry MarkerRow() {
  TextureEntry marker;
  marker.name = "from an earlier file";
  marker.width = 99;
  marker.height = 98;
  marker.dataOffset = 12345;
  return marker;
}

// Returns a bool instead of raising a failure itself, so callers can name the row and the case in
// their own message.
bool SameRow(const TextureEntry& a, const TextureEntry& b) {
  return a.name == b.name && a.width == b.width && a.height == b.height && a.dataOffset == b.dataOffset;
}

TEST(TextureDirectory, LoadsEachCaseOfTheTable) {
  TempDir dir;
  for (const DirectoryCase& c : DirectoryCases()) {
    test::WriteFileBytes(dir / "case.zqm", c.file);
    auto table = std::make_unique<TextureTable>();
    // Every row starts as the marker, so a row the load should not touch can be told from one it
    // filled.
    table->entries.fill(MarkerRow());
    LoadTextureDirectory(dir / "case.zqm", *table);

    // Stops the test on a wrong count, since the checks below index rows by the expected one.
    ASSERT_EQ(table->count, c.count) << c.title;
    for (std::size_t k = 0; k < c.firstRows.size(); ++k) {
      ExpectRow(table->entries[k], c.firstRows[k], c.title + ", row " + std::to_string(k));
    }
    if (c.lastRow) ExpectRow(table->entries[c.count - 1], *c.lastRow, c.title + ", last row");
    for (int k = c.count; k < kMaxTextures; ++k) {
      EXPECT_TRUE(SameRow(table->entries[k], MarkerRow())) << c.title << ", row " << k;
    }
  }
}

TEST(TextureDirectory, ALoadReplacesTheRowsItFillsOnly) {
  TempDir dir;
  std::vector<Record> ten(10, Record{1, 1, "t"});
  test::WriteFileBytes(dir / "ten.zqm", Zqm(10, ten));
  test::WriteFileBytes(dir / "five.zqm", Zqm(5, {ten.begin(), ten.begin() + 5}));
  test::WriteFileBytes(dir / "eight.zqm", Zqm(8, {ten.begin(), ten.begin() + 8}));

  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "ten.zqm", *table);
  // Row 7 lies beyond a load of five and within a load of eight, so the same marker must survive
  // the first and be replaced by the second.
  table->entries[7] = MarkerRow();

  LoadTextureDirectory(dir / "five.zqm", *table);
  EXPECT_EQ(table->count, 5);
  EXPECT_TRUE(SameRow(table->entries[7], MarkerRow()));

  LoadTextureDirectory(dir / "eight.zqm", *table);
  EXPECT_EQ(table->count, 8);
  EXPECT_EQ(table->entries[7].name, "t");
}

TEST(TextureDirectory, AFailedLoadLeavesNoRowOfTheEarlierFileCounted) {
  TempDir dir;
  test::WriteFileBytes(dir / "good.zqm", Zqm(3, {{1, 1, "a"}, {1, 1, "b"}, {1, 1, "c"}}));
  // Record 1's skip is -1000 + 773: back past the start of the file.
  test::WriteFileBytes(dir / "bad.zqm", Zqm(3, {{1, 1, "ok"}, {-1, 1000, "back"}}));

  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "good.zqm", *table);
  table->entries[3] = MarkerRow();
  // Copied after the marker went in, so the comparison covers the three loaded rows and one that
  // no load filled.
  const auto before = std::make_unique<TextureTable>(*table);

  try {
    LoadTextureDirectory(dir / "bad.zqm", *table);
    FAIL() << "the backward skip did not fail";
  } catch (const CFileException& error) {
    EXPECT_EQ(error.m_cause, CFileException::badSeek);
    EXPECT_EQ(error.Text(), "Seek failed on " + (dir / "bad.zqm").string());
  }
  EXPECT_EQ(table->count, 0);
  for (int k = 0; k < kMaxTextures; ++k) {
    EXPECT_TRUE(SameRow(table->entries[k], before->entries[k])) << "row " << k;
  }
}

TEST(TextureDirectory, FailuresToOpenLeaveCountZeroAndTheRowsAsTheyWere) {
  TempDir dir;
  test::WriteFileBytes(dir / "good.zqm", Zqm(1, {{2, 2, "kept"}}));
  auto table = std::make_unique<TextureTable>();
  LoadTextureDirectory(dir / "good.zqm", *table);

  try {
    LoadTextureDirectory(dir / "missing.zqm", *table);
    FAIL();
  } catch (const CFileException& error) {
    EXPECT_EQ(error.Text(), (dir / "missing.zqm").string() + " was not found.");
  }
  EXPECT_EQ(table->count, 0);
  // Only the count drops to 0; the old row is still in the array, so readers must go by count.
  EXPECT_EQ(table->entries[0].name, "kept");

  {
    // Even a handle open only for reading makes the load fail, and it must stay open until the
    // load has been tried.
    CFile holder(dir / "good.zqm", CFile::modeRead);
    try {
      LoadTextureDirectory(dir / "good.zqm", *table);
      FAIL();
    } catch (const CFileException& error) {
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    }
  }
}

TEST(TextureDirectory, AFileThatMayBeReadButNotWrittenIsAccessDenied) {
  TempDir dir;
  // The child runs as another user, who needs execute permission on the folder to reach the file
  // in it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  test::WriteFileBytes(dir / "ro.zqm", Zqm(1, {{1, 1, "a"}}));
  std::filesystem::permissions(dir / "ro.zqm", std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::others_read);
  const int status = test::RunInChild([&] {
    if (!test::DropRootPrivileges()) return 10;
    // Shows that reading is permitted, so the refusal below comes from the missing write
    // permission. It is closed first because an open handle would give a sharing violation
    // instead.
    CFile readable(dir / "ro.zqm", CFile::modeRead);
    readable.Close();
    TextureTable table;
    try {
      LoadTextureDirectory(dir / "ro.zqm", table);
    } catch (const CFileException& error) {
      // The exit status carries the result to the parent: 10 means root was not given up, 11 a
      // wrong cause or count, 12 a load that succeeded.
      return error.m_cause == CFileException::accessDenied && table.count == 0 ? 0 : 11;
    }
    return 12;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace skinloft
