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
#include <ostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "Files.h"
#include "OwnFolders.h"
#include "PowerCut.h"
#include "ZqmBuilder.h"
#include "session/SaveJournal.h"
#include "session/TextureSession.h"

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

  std::vector<std::filesystem::path> Roots() const {
    return {std::filesystem::weakly_canonical(dir.path()), std::filesystem::weakly_canonical(own.dir.path())};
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

std::size_t HashOf(const DiskTree& tree) {
  std::size_t hash = 0;
  for (const auto& [path, entry] : tree) {
    for (const std::size_t part :
         {std::hash<std::string>()(path.string()), std::hash<std::string>()(entry.bytes), std::size_t{entry.folder}}) {
      hash = hash * 1000003u ^ part;
    }
  }
  return hash;
}

// What the checks found over the moments of one recorded save.
struct CutReport {
  std::uint64_t moments = 0;
  std::uint64_t enumerated = 0;  // moments whose states were all checked
  std::uint64_t states = 0;      // distinct states checked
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
  }

  CutReport Run(std::uint64_t samples, std::uint64_t seed) {
    CutReport report;
    std::mt19937_64 random(seed);
    std::set<std::size_t> seen;
    test::PowerCutModel model(m_save.start, m_roots);
    for (std::size_t moment = 0; moment <= m_calls.size(); ++moment) {
      if (moment > 0) model.Apply(m_calls[moment - 1]);
      ++report.moments;
      test::PowerCutStates states(model, kEnumeratedUpTo, samples, random);
      if (states.Exhaustive()) ++report.enumerated;
      std::vector<std::uint64_t> choice;
      while (states.Next(choice)) {
        const DiskTree state = model.StateOf(choice);
        if (!seen.insert(HashOf(state)).second) continue;
        ++report.states;
        const std::string failure = Check(state);
        if (failure.empty()) continue;
        if (report.failed++ == 0) report.firstFailure = "after call " + std::to_string(moment) + ": " + failure;
      }
    }
    // The folders as the save left them, for whatever runs next.
    test::WriteTree(m_final, m_onDisk);
    return report;
  }

 private:
  // Empty when the state opens into the file wholly before or after.
  std::string Check(const DiskTree& state) {
    test::WriteTree(state, m_onDisk);
    m_onDisk = state;
    try {
      return CheckOpens(state);
    } catch (const CFileException& error) {
      m_onDisk = test::ReadTree(m_roots);
      return std::string("Open failed: ") + error.what();
    }
  }

  std::string CheckOpens(const DiskTree& state) {
    if (!TextureSession(m_save.own).Open(m_save.zqm).IsOpened()) return "not opened";
    m_onDisk = test::ReadTree(m_roots);
    const DiskTree& opened = m_onDisk;
    const Bytes& zqm = opened.at(m_save.zqm).bytes;
    const bool whollyAfter = zqm == m_save.after;
    if (!whollyAfter && zqm != m_save.before) return "the file is neither as before nor as after";
    if (opened.count(JournalPathFor(m_save.zqm)) != 0) return "a journal is left";
    if (std::string kept = CheckOriginals(state, whollyAfter); !kept.empty()) return kept;
    if (TextureSession(m_save.own).Open(m_save.zqm).kind != OpenOutcome::opened)
      return "the second Open put back a save";
    if (DiskTree again = test::ReadTree(m_roots); again != opened) {
      m_onDisk = std::move(again);
      return "the second Open changed the folders";
    }
    return {};
  }

  // The store of originals: a file the save made there is whole under its
  // name, or not there; once the ZQM file is as after, all of them are.
  std::string CheckOriginals(const DiskTree& state, bool whollyAfter) const {
    const std::filesystem::path store = m_roots[1];
    for (const auto& [path, entry] : m_final) {
      if (entry.folder || path.string().rfind(store.string(), 0) != 0) continue;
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
            << seed << "), " << report.states << " distinct states checked\n";
  RecordProperty("states", std::to_string(report.states));
  EXPECT_EQ(report.failed, 0u) << report.firstFailure;
  EXPECT_GT(report.states, report.moments);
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
