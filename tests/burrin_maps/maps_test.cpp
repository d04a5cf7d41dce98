// The shipped maps: each passes the map checks, each stage can be finished from a fresh start
// with no power, and the whole game can be played to the goal of stage 14 and, taking the coins,
// of stage 15 - all through the rules as the program runs them. The checks themselves are shown
// to catch broken maps.
#include <gtest/gtest.h>

#include <string>

#include "map_rules.h"
#include "route.h"
#include "simulation.h"

namespace burrin::testing {
namespace {

// Reads the map folder again on each call and returns a set by value, so no test shares map data
// with another.
MapSet Shipped() { return ReadShippedMaps(BURRIN_MAP_DIR); }

TEST(ShippedMaps, PassEveryCheck) {
  const MapSet maps = Shipped();
  // A wrong number of maps stops the test here; past this point each problem is a failure of its
  // own, so one run lists them all.
  ASSERT_EQ(maps.size(), 8u);
  for (const std::string& problem : MapProblems(maps)) ADD_FAILURE() << problem;
}

TEST(ShippedMaps, EveryStageCanBeFinishedFromAFreshStart) {
  const MapSet maps = Shipped();
  for (std::int32_t stage = StartStage; stage <= BonusStage; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    Simulation sim(maps);
    // The stage is chosen after the simulation is built, so its map has to be loaded again before
    // play starts; otherwise the state would name one stage and hold another's map.
    sim.state.Stage = stage;
    sim.hooks.LoadStageMap();
    sim.StartPlay();
    std::string why;
    EXPECT_TRUE(PlayStage(sim, false, &why)) << why;
    // Finishing is not enough: a route that loses a life on the way fails too.
    EXPECT_EQ(sim.state.Lives, StartLives);
    if (stage >= LastStage) {
      EXPECT_EQ(sim.ending, Ending::Clear);
    } else {
      // The route is played without going for every coin, so BonusRouteStage must lead to
      // LastStage and not to the bonus stage.
      EXPECT_EQ(sim.state.Stage, stage == BonusRouteStage ? LastStage : stage + 1);
    }
  }
}

// The whole game, stage by stage.
void PlayWholeGame(Simulation& sim, bool allCoins) {
  // Play is started once only; each PlayStage call then carries on from the state the last one
  // left, so coins, lives and time add up over the whole game.
  sim.StartPlay();
  std::string why;
  while (sim.ending == Ending::None) {
    if (!PlayStage(sim, allCoins, &why)) {
      ADD_FAILURE() << why;
      // A failed stage leaves the ending at None, so without this break the loop would go on
      // trying.
      break;
    }
  }
}

TEST(ShippedMaps, TheWholeGameEndsAtStage14StraightAndAt15WithTheCoins) {
  struct Case {
    bool allCoins;
    std::vector<std::int32_t> stages;
  };
  // Stage 15 takes the place of 14 and does not follow it: both routes are seven stages long and
  // part after 13.
  for (const Case& k : {Case{false, {8, 9, 10, 11, 12, 13, 14}}, Case{true, {8, 9, 10, 11, 12, 13, 15}}}) {
    SCOPED_TRACE(k.allCoins ? "every coin" : "straight");
    Simulation sim(Shipped());
    PlayWholeGame(sim, k.allCoins);
    EXPECT_EQ(sim.ending, Ending::Clear);
    EXPECT_EQ(sim.stagesSeen, k.stages);
    // Checked both ways: the full route must reach BonusRouteCoins, and the straight one must stay
    // below it.
    EXPECT_EQ(sim.state.Coins >= BonusRouteCoins, k.allCoins) << sim.state.Coins << " coins";
    EXPECT_GT(sim.state.TimeTicks, 0);
    EXPECT_EQ(sim.state.Lives, StartLives);
  }
}

// ---- The checks on broken maps -----------------------------------------------------------------

// A good map set: every stage a closed box with a floor, a goal and a coin row; stage 10 with the
// enemy's floor; every code used somewhere.
MapSet GoodSet() {
  MapSet maps;
  for (std::int32_t stage = StartStage; stage <= BonusStage; ++stage) {
    std::vector<std::string> rows(20, "1000000000000000000000001");
    rows[0] = rows[19] = std::string(25, '1');
    rows[19][5] = ':';
    rows[11] = "1000000000000000000000001";
    // Columns 1 to 23 are coins, so a stage holds 23 and stages 8 to 13 together 6 * 23 = 138,
    // above the 90 the checks ask for.
    rows[17] = "1999999999999999999999991";
    rows[18] = "1000040000000000000000021";
    rows[16] = "1000000000000000000000001";
    rows[14] = "1000003678500000000000001";
    // The floor spans columns 14 to 19 of row 11; the broken cases below open it at column 17 and
    // block the row above it at column 15.
    if (stage == EnemyStage) rows[11] = "1000000000000011111100001";
    maps[stage] = MapText(rows);
  }
  return maps;
}

TEST(MapChecks, FindWhatIsWrong) {
  // The unbroken set must pass first, or a problem found below might not come from the edit. The
  // message calls front() only on failure, when the list is not empty.
  ASSERT_TRUE(MapProblems(GoodSet()).empty()) << MapProblems(GoodSet()).front();
  // One cell to overwrite in an otherwise good set, and the complaint it must cause.
  struct Case {
    const char* name;
    std::int32_t stage;
    int row, column;
    char cell;
    const char* problem;  // part of the problem's text
  };
  const Case cases[] = {
      {"an open left side", 9, 5, 0, '0', "stage 9 row 5 column 0: the border is not a wall"},
      {"an open top", 9, 0, 7, '0', "the border is not a wall"},
      {"a pit in the side wall", 9, 5, 24, ':', "the border is not a wall"},
      {"a coin in the bottom row", 9, 19, 7, '9', "the bottom row is neither wall nor pit"},
      {"a blocked start", 12, 1, 1, '1', "stage 12: the start cell is not free"},
      {"a coin at the start", 12, 1, 1, '9', "the start cell is not free"},
      {"a power box beside the wall", 8, 10, 2, '4', "too near the side walls"},
      {"a power-up beside the wall", 8, 10, 22, '5', "too near the side walls"},
      {"a wall above a power box", 8, 17, 5, '1', "no free cell above the power box"},
      {"the enemy's floor with a gap", 10, 11, 17, '0', "stage 10 row 11 column 17: the enemy's floor is missing"},
      {"a wall in the enemy's way", 10, 10, 15, '1', "the enemy's way is not free"},
      {"a character that is no code", 13, 5, 5, 'x', "a character that is no cell code"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MapSet maps = GoodSet();
    std::vector<std::string> rows = SplitMapRows(maps[k.stage]);
    rows[static_cast<std::size_t>(k.row)][static_cast<std::size_t>(k.column)] = k.cell;
    maps[k.stage] = MapText(rows);
    const auto problems = MapProblems(maps);
    bool found = false;
    // One edit may break several rules, so the expected text may be in any of the problems, not
    // just the first.
    for (const std::string& p : problems) found = found || p.find(k.problem) != std::string::npos;
    EXPECT_TRUE(found) << "problems found: " << (problems.empty() ? "none" : problems.front());
  }
}

TEST(MapChecks, FindWhatIsMissing) {
  const auto has = [](const MapSet& maps, const std::string& text) {
    for (const std::string& p : MapProblems(maps))
      if (p.find(text) != std::string::npos) return true;
    return false;
  };
  MapSet noFile = GoodSet();
  noFile.erase(11);
  EXPECT_TRUE(has(noFile, "stage 11: no map file"));
  MapSet shortLine = GoodSet();
  // Dropping one character leaves the first line at 24 while the other lines keep their length.
  shortLine[14] = shortLine[14].substr(1);
  EXPECT_TRUE(has(shortLine, "stage 14: not 20 lines of 25 characters"));
  MapSet noGoal = GoodSet();
  std::vector<std::string> rows = SplitMapRows(noGoal[15]);
  rows[18][23] = '0';
  noGoal[15] = MapText(rows);
  EXPECT_TRUE(has(noGoal, "stage 15: no goal"));
  MapSet fewCoins = GoodSet();
  rows = SplitMapRows(fewCoins[13]);
  rows[17] = "1000000000000000000000001";
  fewCoins[13] = MapText(rows);
  // Stage 13 has just lost its coin row; copying it over four more leaves only stage 12's 23
  // coins. Stage 10 loses the enemy's floor as well, which does not matter because only the coin
  // message is looked for.
  for (std::int32_t stage : {8, 9, 10, 11}) fewCoins[stage] = fewCoins[13];
  EXPECT_TRUE(has(fewCoins, "stages 8 to 13 hold 23 coins, fewer than 90"));
  MapSet noPit = GoodSet();
  // A code counts as used if any map has it, so the pit must go from every stage before the check
  // can complain.
  for (auto& [stage, text] : noPit) {
    rows = SplitMapRows(text);
    rows[19][5] = '1';
    text = MapText(rows);
  }
  EXPECT_TRUE(has(noPit, "no map uses the cell code ':'"));
  // CR LF line ends are as good as LF.
  MapSet crlf = GoodSet();
  for (auto& [stage, text] : crlf) {
    std::string withCr;
    for (char c : text) withCr += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = withCr;
  }
  EXPECT_TRUE(MapProblems(crlf).empty());
}

}  // namespace
}  // namespace burrin::testing
