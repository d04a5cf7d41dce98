/*
 * Feeds the same scores to RankingTable and to a plain vector model, and checks that both give the
 * same ranks and end in the same order. InsertRanked is the call under test, while Append puts an
 * entry at the end whatever its score, as loading a file does. Ranks are compared as entries go
 * in; ExpectSameOrder then reads the finished table from the top, from the bottom and through
 * ForEach. The closing test turns to RankingStore, whose WithTables has to block until Load has
 * run.
 */
#include "rankhall/store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using rankhall::RankingEntry;
using rankhall::RankingTable;
using rankhall::WireName;

// The plain list of the ranking order: a walk from the top to the first score <= the new one.
struct ListModel {
  std::vector<RankingEntry> entries;
  // Returns the index where the entry lands, 0 being the top. The comparison is strict, so a new
  // score stops at the first equal one and goes above it: 200 into 300, 200, 200, 100 gives 1.
  std::uint32_t Insert(std::int32_t score, const WireName& name) {
    std::size_t i = 0;
    while (i < entries.size() && score < entries[i].score) ++i;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(i), RankingEntry{score, name});
    return static_cast<std::uint32_t>(i);
  }
};

void ExpectSameOrder(const RankingTable& table, const ListModel& model) {
  // A size mismatch leaves this helper at once, because the index loops below rely on both sides
  // holding n entries.
  ASSERT_EQ(table.Size(), model.entries.size());
  const auto n = static_cast<std::uint32_t>(model.entries.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(table.EntryFromTop(i).score, model.entries[i].score) << i;
    EXPECT_EQ(table.EntryFromTop(i).name.Text(), model.entries[i].name.Text()) << i;
    // Bottom index i is top index n - 1 - i, so with n = 5 the bottom entry 0 must be the model's
    // entry 4.
    EXPECT_EQ(table.EntryFromBottom(i).name.Text(), model.entries[n - 1 - i].name.Text()) << i;
  }
  std::vector<std::string> walked;
  table.ForEach([&](const RankingEntry& e) { walked.push_back(e.name.Text()); });
  ASSERT_EQ(walked.size(), n);
  for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(walked[i], model.entries[i].name.Text());
}

struct RankCase {
  const char* what;
  std::vector<std::int32_t> scores;
  // ranks[i] is the rank returned at the moment scores[i] goes in, not its final place; later
  // inserts can push it down.
  std::vector<std::uint32_t> ranks;
};

TEST(RankingTable, RanksAndOrderOfTheList) {
  const RankCase cases[] = {
      {"empty table gives 0", {42}, {0}},
      {"equal scores each go to the top", {100, 100, 100}, {0, 0, 0}},
      {"300 200 200 100 then 200", {300, 200, 200, 100, 200}, {0, 1, 1, 3, 1}},
      {"lower than all goes last", {5, 4, 3, 2}, {0, 1, 2, 3}},
      {"signed order and extremes", {0, -1, INT32_MIN, INT32_MAX, -5, INT32_MIN, 0}, {0, 1, 2, 0, 3, 4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankingTable table;
    ListModel model;
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      const auto name = WireName::From("e" + std::to_string(i));
      EXPECT_EQ(table.InsertRanked(c.scores[i], name), c.ranks[i]) << i;
      model.Insert(c.scores[i], name);
    }
    ExpectSameOrder(table, model);
  }
}

TEST(RankingTable, EqualScoresReadNewestFromTopAndOldestFromBottom) {
  RankingTable table;
  for (const char* n : {"first", "second", "third"}) table.InsertRanked(100, WireName::From(n));
  EXPECT_EQ(table.EntryFromTop(0).name.Text(), "third");
  EXPECT_EQ(table.EntryFromBottom(0).name.Text(), "first");
}

// Loaded files keep their order even when it is not sorted; later saves then stop where a walk
// from the top would stop.
TEST(RankingTable, UnsortedLoadKeepsFileOrderAndWalkPosition) {
  RankingTable table;
  ListModel model;
  for (std::int32_t s : {100, 300, 200, 300, 50}) {
    const auto name = WireName::From("f" + std::to_string(s));
    table.Append({s, name});
    model.entries.push_back({s, name});
  }
  // 250 gets rank 0 although two 300s follow, because the top entry, 100, is already not greater.
  // The closing 100 passes 400, 300 and 250 and stops at the loaded 100, giving rank 3.
  for (std::int32_t s : {250, 300, 400, 10, 100}) {
    const auto name = WireName::From("s" + std::to_string(s));
    EXPECT_EQ(table.InsertRanked(s, name), model.Insert(s, name)) << s;
  }
  ExpectSameOrder(table, model);
}

TEST(RankingTable, MatchesTheListOverManyRandomSavesAndAppends) {
  // The fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937 random(7);
  RankingTable table;
  ListModel model;
  std::uniform_int_distribution<int> op(0, 9);
  std::uniform_int_distribution<std::int32_t> score(-20, 20);  // many ties
  for (int i = 0; i < 20000; ++i) {  // deep enough for splits three levels up
    const auto name = WireName::From(std::to_string(i));
    const std::int32_t s = score(random);
    // About one operation in ten appends a random score at the end, so the table soon stops being
    // sorted and ranks must still match the linear walk.
    if (op(random) == 0) {
      table.Append({s, name});
      model.entries.push_back({s, name});
    } else {
      ASSERT_EQ(table.InsertRanked(s, name), model.Insert(s, name)) << i;
    }
  }
  ExpectSameOrder(table, model);
}

TEST(RankingTable, TwentyByteNameIsKeptWhole) {
  RankingTable table;
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  table.InsertRanked(1, WireName::From(twenty));
  EXPECT_EQ(table.EntryFromTop(0).name.Text(), twenty);
}

TEST(RankingStore, RequestsWaitForTheLoad) {
  rankhall::RankingStore store;
  std::atomic<bool> served{false};
  std::thread request([&] {
    // served is set only after WithTables returns, so it stays false while the call is blocked.
    store.WithTables([](rankhall::RankingTables& t) { return t[12].Size(); });
    served = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(served.load());
  store.Load([](rankhall::RankingTables& t) { t[12].Append({1, WireName::From("x")}); });
  // Joining first guarantees that the request has finished before served is read again.
  request.join();
  EXPECT_TRUE(served.load());
  EXPECT_EQ(store.WithTables([](rankhall::RankingTables& t) { return t[12].Size(); }), 1u);
}

}  // namespace
