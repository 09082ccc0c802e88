// Saves cut by a power failure at any moment: every call a Save makes to
// the file system is recorded, and every state of the disk a power cut
// may leave of it (PowerCut.h) is written into the folders, opened as the
// programs open a file, and checked: the ZQM file wholly as before or
// wholly as after, no journal left, the originals kept whole, and a second
// Open changing nothing.
//
// Where a cut leaves few states, all are checked; where it leaves many (a
// large texture: one choice per 4 KiB block), samples are drawn.
// SKINLOFT_POWER_CUT_SAMPLES (per moment, default 6) and
// SKINLOFT_POWER_CUT_SEED (default 2027) set them; scripts/power-cut.sh
// runs many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BitmapBuilder.h"
#include "Files.h"
#include "OwnFolders.h"
#include "PowerCut.h"
#include "ZqmBuilder.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"
#include "texture/Checksum.h"

namespace skinloft {
namespace {

using test::Bytes;
using test::DiskCall;
using test::DiskTree;

std::uint64_t Setting(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtoull(value, nullptr, 10) : fallback;
}

// The states of a small cut are all checked up to this many; a cut that
// leaves more is sampled.
constexpr std::uint64_t kEnumeratedUpTo = 4096;

struct SaveShape {
  const char* name;
  std::vector<test::ZqmTexture> textures;
  std::vector<int> staged;
  std::set<int> bottomUp;  // rows whose bitmaps store their bottom row first
};

void PrintTo(const SaveShape& shape, std::ostream* out) { *out << shape.name; }

const SaveShape kShapes[] = {
    {"OneRow", {{4, 2}, {8, 8}}, {0}, {}},
    {"ThreeRowsOneBottomUp", {{4, 2}, {64, 48}, {32, 16}, {8, 8}}, {0, 1, 2}, {1}},
    {"ALargeRow", {{4, 2}, {1500, 1400}}, {1}, {}},
};

// A first Save of the shape (no originals kept yet), recorded: the calls
// it made, the folders before it and the ZQM file before and after.
struct RecordedSave {
  explicit RecordedSave(const SaveShape& shape) {
    test::ZqmBuilder(shape.textures).WriteTo(zqm);
    before = test::ReadFileBytes(zqm);
    TextureSession session(own);
    EXPECT_TRUE(session.Open(zqm).IsOpened());
    for (const int row : shape.staged) {
      const test::ZqmTexture& texture = shape.textures[static_cast<std::size_t>(row)];
      test::BitmapBuilder bitmap(texture.width, texture.height);
      if (shape.bottomUp.count(row) != 0) bitmap.BottomUp();
      const std::filesystem::path path = images / ("edit" + std::to_string(row) + ".bmp");
      bitmap.WithNoise(static_cast<std::uint32_t>(row + 1)).WriteTo(path);
      EXPECT_EQ(session.Stage(row, path).fit, BitmapFit::fits);
    }
    {
      test::DiskRecorder recorder(Roots());
      EXPECT_EQ(session.Save(ChangedFile::ask).kind, SaveOutcome::saved);
      start = recorder.Start();
      calls = recorder.Calls();
    }
    after = test::ReadFileBytes(zqm);
    EXPECT_NE(after, before);
  }

  // The program's own folders, the store of originals among them.
  std::filesystem::path StoreRoot() const { return std::filesystem::weakly_canonical(own.dir.path()); }
  std::vector<std::filesystem::path> Roots() const {
    return {std::filesystem::weakly_canonical(dir.path()), StoreRoot()};
  }

  test::TempDir dir;
  test::TempDir images{"skinloft-images"};
  test::OwnFolders own;
  std::filesystem::path zqm = std::filesystem::weakly_canonical(dir.path()) / "game.zqm";
  Bytes before;
  Bytes after;
  DiskTree start;
  std::vector<DiskCall> calls;
};

// What tells one state from another, two sums of it together: at least 64
// bits on every platform (size_t is 32 on i386), so that no state is taken
// for one checked before.
using StateKey = std::pair<std::size_t, std::uint32_t>;
StateKey KeyOf(const DiskTree& tree) {
  std::size_t hash = 0;
  Checksum sum;
  const auto add = [&](const std::string& bytes) {
    hash = hash * 1000003u ^ std::hash<std::string>()(bytes);
    sum.Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  };
  for (const auto& [path, entry] : tree) {
    add(path.string());
    add(entry.folder ? "/" : entry.bytes);
  }
  return {hash, sum.Value()};
}

// The paths where two trees differ, for a failure's message.
std::string Differences(const DiskTree& a, const DiskTree& b) {
  std::string paths;
  for (const auto& [path, entry] : a) {
    const auto other = b.find(path);
    if (other == b.end() || other->second != entry) paths += " " + path.string();
  }
  for (const auto& [path, entry] : b) {
    if (a.count(path) == 0) paths += " " + path.string();
  }
  return paths;
}

// What the checks found over the moments of one recorded save.
struct CutReport {
  std::uint64_t moments = 0;
  std::uint64_t enumerated = 0;  // moments whose states were all checked
  std::uint64_t states = 0;      // distinct states checked
  std::uint64_t playedBack = 0;  // states whose Open put a save back
  std::uint64_t asBefore = 0;    // states that opened into the file as before
  std::uint64_t asAfter = 0;
  std::uint64_t failed = 0;
  std::string firstFailure;
};

class PowerCutChecker {
 public:
  PowerCutChecker(const RecordedSave& save, std::vector<DiskCall> calls)
      : m_save(save), m_calls(std::move(calls)), m_roots(save.Roots()) {
    test::PowerCutModel whole(save.start, m_roots);
    for (const DiskCall& call : m_calls) whole.Apply(call);
    m_final = whole.Current();
    m_onDisk = test::ReadTree(m_roots);
    // The recorder missed no call: what the model replayed is what the
    // save left.
    EXPECT_TRUE(m_final == m_onDisk) << "differing:" << Differences(m_final, m_onDisk);
  }

  CutReport Run(std::uint64_t samples, std::uint64_t seed) {
    CutReport report;
    std::mt19937_64 random(seed);
    std::set<StateKey> seen;
    test::PowerCutModel model(m_save.start, m_roots);
    for (std::size_t moment = 0; moment <= m_calls.size(); ++moment) {
      if (moment > 0) model.Apply(m_calls[moment - 1]);
      ++report.moments;
      ExpectEverythingKeptIsNow(model, moment);
      test::PowerCutStates states(model, kEnumeratedUpTo, samples, random);
      if (states.Exhaustive()) ++report.enumerated;
      std::vector<std::uint64_t> choice;
      while (states.Next(choice)) {
        const DiskTree state = model.StateOf(choice);
        if (!seen.insert(KeyOf(state)).second) continue;
        ++report.states;
        const std::string failure = Check(state, report);
        if (failure.empty()) continue;
        if (report.failed++ == 0) report.firstFailure = "after call " + std::to_string(moment) + ": " + failure;
      }
    }
    // The folders as the save left them, for whatever runs next.
    test::WriteTree(m_final, m_onDisk);
    return report;
  }

 private:
  // The model's own check: the state that keeps every change so far is
  // the disk as the calls so far left it.
  static void ExpectEverythingKeptIsNow(const test::PowerCutModel& model, std::size_t moment) {
    std::vector<std::uint64_t> newest;
    for (const auto& dimension : model.Dimensions()) newest.push_back(dimension.newest);
    const DiskTree kept = model.StateOf(newest);
    const DiskTree now = model.Current();
    EXPECT_TRUE(kept == now) << "after call " << moment << ", differing:" << Differences(kept, now);
  }

  // Empty when the state opens into the file wholly before or after.
  std::string Check(const DiskTree& state, CutReport& report) {
    test::WriteTree(state, m_onDisk);
    std::string failure;
    try {
      failure = CheckOpens(state, report);
    } catch (const CFileException& error) {
      failure = std::string("Open failed: ") + error.what();
    }
    m_onDisk = test::ReadTree(m_roots);
    return failure;
  }

  std::string CheckOpens(const DiskTree& state, CutReport& report) {
    const OpenOutcome first = TextureSession(m_save.own).Open(m_save.zqm);
    if (!first.IsOpened()) return "not opened";
    if (first.kind == OpenOutcome::openedAfterUndoingSave) ++report.playedBack;
    const DiskTree opened = test::ReadTree(m_roots);
    const Bytes& zqm = opened.at(m_save.zqm).bytes;
    const bool whollyAfter = zqm == m_save.after;
    if (!whollyAfter && zqm != m_save.before) return "the file is neither as before nor as after";
    ++(whollyAfter ? report.asAfter : report.asBefore);
    if (opened.count(JournalPathFor(m_save.zqm)) != 0) return "a journal is left";
    if (std::string kept = CheckOriginals(state, whollyAfter); !kept.empty()) return kept;
    if (TextureSession(m_save.own).Open(m_save.zqm).kind != OpenOutcome::opened) {
      return "the second Open put back a save";
    }
    if (test::ReadTree(m_roots) != opened) return "the second Open changed the folders";
    return {};
  }

  // The store of originals: a file the save made there is whole under its
  // name, or not there; once the ZQM file is as after, all of them are.
  std::string CheckOriginals(const DiskTree& state, bool whollyAfter) const {
    const std::filesystem::path& store = m_save.StoreRoot();
    for (const auto& [path, entry] : m_final) {
      if (entry.folder || !test::IsBelow(path, store)) continue;
      const auto started = m_save.start.find(path);
      if (started != m_save.start.end() && started->second == entry) continue;
      const auto left = state.find(path);
      if (left == state.end()) {
        if (whollyAfter) return "the file is as after, but " + path.string() + " is missing";
        continue;
      }
      const bool asBefore = started != m_save.start.end() && started->second == left->second;
      if (left->second != entry && !asBefore) return path.string() + " is there, but not whole";
    }
    return {};
  }

  const RecordedSave& m_save;
  std::vector<DiskCall> m_calls;
  std::vector<std::filesystem::path> m_roots;
  DiskTree m_final;
  DiskTree m_onDisk;
};

class PowerCut : public testing::TestWithParam<SaveShape> {};

TEST_P(PowerCut, ASaveCutAtAnyMomentOpensWhollyBeforeOrAfter) {
  const RecordedSave save(GetParam());
  const std::uint64_t samples = Setting("SKINLOFT_POWER_CUT_SAMPLES", 6);
  const std::uint64_t seed = Setting("SKINLOFT_POWER_CUT_SEED", 2027);
  const CutReport report = PowerCutChecker(save, save.calls).Run(samples, seed);
  std::cout << GetParam().name << ": " << save.calls.size() << " calls, " << report.moments << " moments ("
            << report.enumerated << " with every state checked, the others " << samples << " samples each, seed "
            << seed << "), " << report.states << " distinct states checked: " << report.asBefore
            << " opened as before (" << report.playedBack << " of them put back), " << report.asAfter << " as after\n";
  RecordProperty("states", std::to_string(report.states));
  EXPECT_EQ(report.failed, 0u) << report.firstFailure;
  // Not a check of nothing: some cuts left a save to put back, and the
  // states opened into the file as before and as after alike.
  EXPECT_GT(report.playedBack, 0u);
  EXPECT_GT(report.asBefore, report.playedBack);
  EXPECT_GT(report.asAfter, 0u);
}

// The model itself, on calls no save makes: a file cut and extended again
// holds zeros where it was cut, at every moment that keeps the cut, and its
// flushed bytes at the moment before.
TEST(PowerCut, AFileCutAndWrittenAgainHoldsZerosWhereItWasCut) {
  const test::TempDir dir;
  const std::filesystem::path root = std::filesystem::weakly_canonical(dir.path());
  const std::filesystem::path file = root / "f";
  test::PowerCutModel model({{file, {false, "AAAAAAAA"}}}, {root});
  model.Apply({FileEvent::setLength, file, {}, 2, {}});
  model.Apply({FileEvent::setLength, file, {}, 8, {}});
  model.Apply({FileEvent::write, file, {}, 6, "x"});
  const std::vector<test::PowerCutModel::Dimension> dimensions = model.Dimensions();
  ASSERT_EQ(dimensions.size(), 2u);  // the length, and the one block
  std::vector<std::uint64_t> newest;
  for (const auto& dimension : dimensions) newest.push_back(dimension.newest);
  EXPECT_EQ(model.StateOf(newest).at(file).bytes, Bytes("AA\0\0\0\0x\0", 8));
  EXPECT_EQ(model.StateOf({0, 0}).at(file).bytes, "AAAAAAAA");
  EXPECT_EQ(model.StateOf({newest[0], 1}).at(file).bytes, Bytes("AA\0\0\0\0\0\0", 8));
}

// The save's calls with the first that pick finds left out.
std::vector<DiskCall> Without(std::vector<DiskCall> calls, const std::function<bool(const DiskCall&)>& pick) {
  const auto found = std::find_if(calls.begin(), calls.end(), pick);
  EXPECT_NE(found, calls.end());
  if (found != calls.end()) calls.erase(found);
  return calls;
}

// The save's calls with its writes into the ZQM file made before the
// journal is flushed.
std::vector<DiskCall> RowsBeforeTheJournalsFlush(const std::vector<DiskCall>& calls, const std::filesystem::path& zqm,
                                                 const std::filesystem::path& journal) {
  std::vector<DiskCall> rows;
  std::vector<DiskCall> others;
  for (const DiskCall& call : calls)
    (call.event == FileEvent::write && call.path == zqm ? rows : others).push_back(call);
  const auto flush = std::find_if(others.begin(), others.end(), [&](const DiskCall& call) {
    return call.event == FileEvent::flush && call.path == journal;
  });
  others.insert(flush, rows.begin(), rows.end());
  return others;
}

// The checker can fail: a save that skips one of its barriers leaves
// states that open into neither the file before nor the file after, or
// into the file after without its originals.
TEST(PowerCut, FindsASaveThatSkipsABarrier) {
  const RecordedSave save(kShapes[1]);
  const std::filesystem::path zqm = save.zqm;
  const std::filesystem::path journal = JournalPathFor(zqm);
  const auto is = [](FileEvent event, const std::filesystem::path& path) {
    return [event, path](const DiskCall& call) { return call.event == event && call.path == path; };
  };
  const std::filesystem::path note = [&] {
    for (const DiskCall& call : save.calls) {
      if (call.event == FileEvent::rename) return call.to;
    }
    return std::filesystem::path();
  }();
  const struct {
    const char* fault;
    std::vector<DiskCall> calls;
  } planted[] = {
      {"the journal not flushed", Without(save.calls, is(FileEvent::flush, journal))},
      {"the journal's folder not flushed", Without(save.calls, is(FileEvent::flushFolder, journal))},
      {"the rows written before the journal is flushed", RowsBeforeTheJournalsFlush(save.calls, zqm, journal)},
      {"the file not flushed before the journal is removed", Without(save.calls, is(FileEvent::flush, zqm))},
      {"the originals' folder not flushed", Without(save.calls, is(FileEvent::flushFolder, note))},
  };
  for (const auto& [fault, calls] : planted) {
    const CutReport report = PowerCutChecker(save, calls).Run(6, 2027);
    EXPECT_GT(report.failed, 0u) << fault;
    std::cout << fault << ": " << report.failed << " of " << report.states << " states fail, the first "
              << report.firstFailure << "\n";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PowerCut, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<SaveShape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skinloft
