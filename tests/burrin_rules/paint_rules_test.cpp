// The paint rules on small stages, one paint at a time: the screens and the time-out, the goal and
// the stage flow, the shot against the map, spikes from the side and from above, coins, power-ups,
// the stage-10 enemy, pits, and the endings' bonuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "burrin/paint_rules.h"
#include "fixtures.h"
#include "simulation.h"

namespace burrin::testing {
namespace {

// One paint on a map, with the map files of the stages it may load.
struct OnePaint {
  MapSet maps;
  GameState s = Playing();
  StageMap map = ClosedMap();
  RecordingHooks hooks{maps, s, map};
  Ending Run() { return PaintFrame(s, map, hooks); }
};

// A map file: a closed box with `cells` put at (row, column).
std::string MapFile(int row = 0, int column = 0, const char* cells = "") {
  StageMap m = ClosedMap();
  if (*cells) Put(m, row, column, cells);
  std::string text;
  for (const auto& r : m.Cells) {
    for (std::int32_t c : r) text += static_cast<char>('0' + c);
    text += "\n";
  }
  return text;
}

TEST(PaintFrame, ScreensAndTheTimeOut) {
  struct Case {
    const char* name;
    ScreenState screen;
    std::int32_t timeTicks;
    Ending ending;
    int titles, explanations, frames;
  };
  using enum ScreenState;
  const Case cases[] = {
      {"the title", ScreenTitle, 100, Ending::None, 1, 0, 0},
      {"the explanation", ScreenExplanation, 100, Ending::None, 0, 1, 0},
      {"play", ScreenPlay, 100, Ending::None, 0, 0, 1},
      {"time out on the title", ScreenTitle, 0, Ending::TimeOut, 0, 0, 0},
      {"time out on the explanation", ScreenExplanation, -5, Ending::TimeOut, 0, 0, 0},
      {"time out in play, before the frame", ScreenPlay, 0, Ending::TimeOut, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    p.s.Screen = k.screen;
    p.s.TimeTicks = k.timeTicks;
    Put(p.map, 1, 1, "3");  // a spike under the player: no rule runs off the play screen
    p.s.PowerLevel = 1;
    EXPECT_EQ(p.Run(), k.ending);
    EXPECT_EQ(p.hooks.titles, k.titles);
    EXPECT_EQ(p.hooks.explanations, k.explanations);
    EXPECT_EQ(p.hooks.frames, k.frames);
    EXPECT_EQ(p.s.PowerLevel, k.screen == ScreenPlay && k.ending == Ending::None ? 0 : 1);
  }
}

TEST(PaintFrame, TheGoalAndTheStageFlow) {
  struct Case {
    const char* name;
    std::int32_t stage, coins;
    std::int32_t stageAfter;
    std::vector<std::uint32_t> waits;
    std::vector<std::int32_t> loads;
    Ending ending;
  };
  const Case cases[] = {
      {"stage 8 to 9", 8, 0, 9, {1000}, {9}, Ending::None},
      {"stage 12 to 13", 12, 300, 13, {1000}, {13}, Ending::None},
      {"stage 13 with 89 coins to 14", 13, 89, 14, {1000}, {14}, Ending::None},
      {"stage 13 with 90 coins to 15, two seconds", 13, 90, 15, {1000, 1000}, {15, 15}, Ending::None},
      {"the goal of 14 clears the game", 14, 0, 14, {}, {}, Ending::Clear},
      {"the goal of 15 clears the game", 15, 200, 15, {}, {}, Ending::Clear},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    for (std::int32_t stage = 9; stage <= 15; ++stage) p.maps[stage] = MapFile(5, 5, "9");
    p.s = Playing(300, 300);
    p.s.Stage = k.stage;
    p.s.Coins = k.coins;
    p.s.Lives = 3;
    p.s.BrokenSpikeCount = 2;
    p.s.PowerLevel = 2;
    Put(p.map, 10, 10, "2");
    EXPECT_EQ(p.Run(), k.ending);
    EXPECT_EQ(p.s.Stage, k.stageAfter);
    EXPECT_EQ(p.hooks.waits, k.waits);
    EXPECT_EQ(p.hooks.loadedStages, k.loads);
    if (k.ending == Ending::None) {
      EXPECT_EQ(p.s.PlayerX, 30);
      EXPECT_EQ(p.s.PlayerY, 30);
      EXPECT_EQ(p.s.BrokenSpikeCount, 0);
      EXPECT_EQ(At(p.map, 5, 5), CellCoin) << "the new stage's map";
      EXPECT_EQ(p.hooks.shown, 1) << "the paint goes on on the new stage";
    } else {
      EXPECT_EQ(p.hooks.shown, 0);
    }
    EXPECT_EQ(p.s.Lives, 3);
    EXPECT_EQ(p.s.PowerLevel, 2);
  }
}

TEST(PaintFrame, ANewStagesStartMeetsItsRulesInTheSamePaint) {
  OnePaint p;
  p.maps[9] = MapFile(1, 1, ":");  // a pit at the start
  p.s = Playing(300, 300);
  Put(p.map, 10, 10, "2");
  EXPECT_EQ(p.Run(), Ending::None);
  EXPECT_EQ(p.s.Stage, 9);
  EXPECT_EQ(p.s.Lives, 4) << "the pit took a life in the paint that changed the stage";
  EXPECT_EQ(p.hooks.loadedStages, (std::vector<std::int32_t>{9, 9}));
}

TEST(PaintFrame, TheShotAgainstTheMap) {
  struct Case {
    const char* name;
    const char* cells;  // put at row 5 from column 11: the shot's right-hand probes are in column 11
    int shotX;          // the shot's x (row 5)
    int brokenBefore;
    bool stillFlies;
    const char* after;  // the cells from column 11 after the paint
    int lives, broken;
  };
  const Case cases[] = {
      {"a wall stops it", "1", 300, 0, false, "1", 5, 0},
      {"a floor spike stops it", "3", 300, 0, false, "3", 5, 0},
      {"a power box stops it", "4", 300, 0, false, "4", 5, 0},
      {"a power-up is used up for two lives", "5", 300, 0, false, "0", 7, 0},
      {"a ceiling spike breaks", "6", 300, 0, false, "0", 5, 1},
      {"the fourth ceiling spike breaks", "6", 300, 3, false, "0", 5, 4},
      {"the fifth does not, and still stops it", "6", 300, 4, false, "6", 5, 4},
      {"coins and scenery let it pass", "978", 300, 0, true, "978", 5, 0},
      {"nothing in the way", "0", 300, 0, true, "0", 5, 0},
      // Off the canvas reads as wall: the shot stops at the right edge.
      {"the canvas's edge stops it", "0", 720, 0, false, "0", 5, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    p.map.Cells[5][24] = CellEmpty;  // the border wall out of the way of the edge case
    Put(p.map, 5, 11, k.cells);
    p.s.ShotActive = 1;
    p.s.ShotX = k.shotX;
    p.s.ShotY = 150;
    p.s.BrokenSpikeCount = k.brokenBefore;
    p.Run();
    EXPECT_EQ(p.s.ShotActive, k.stillFlies ? 1 : 0);
    StageMap expected = ClosedMap();
    expected.Cells[5][24] = CellEmpty;
    Put(expected, 5, 11, k.after);
    EXPECT_EQ(p.map.Cells, expected.Cells);
    EXPECT_EQ(p.s.Lives, k.lives);
    EXPECT_EQ(p.s.BrokenSpikeCount, k.broken);
  }
}

TEST(PaintFrame, AShotBreaksEveryCeilingSpikeItsProbesTouchUpToTheLimit) {
  OnePaint p;
  // The shot at (315, 165) touches columns 10 and 11 of rows 5 and 6; S2, S4, S1, S3 in that order.
  Put(p.map, 5, 10, "66");
  Put(p.map, 6, 10, "66");
  p.s.ShotActive = 1;
  p.s.ShotX = 315;
  p.s.ShotY = 165;
  p.s.BrokenSpikeCount = 2;
  p.Run();
  EXPECT_EQ(p.s.BrokenSpikeCount, 4);
  EXPECT_EQ(At(p.map, 5, 11), CellEmpty) << "S2";
  EXPECT_EQ(At(p.map, 6, 11), CellEmpty) << "S4";
  EXPECT_EQ(At(p.map, 5, 10), CellCeilingSpike) << "S1 came after the limit";
  EXPECT_EQ(At(p.map, 6, 10), CellCeilingSpike) << "S3";
}

TEST(PaintFrame, Spikes) {
  // A floor along row 11: standing on it the player is at y 300, in row 10. Floor spikes stand in
  // row 10, ceiling spikes hang in row 9 (y 270..299) and touch a player whose top is in it.
  struct Case {
    const char* name;
    int row, column;
    const char* cells;
    int x, y, level, lives;
    // After the paint:
    int livesAfter, levelAfter, yAfter, jumpAfter;
    Ending ending;
  };
  const Case cases[] = {
      // x + 26 reaches column 11 from x 304.
      {"walking into a floor spike at level 0 costs a life", 10, 11, "3", 304, 300, 0, 3, 2, 0, 30, 0, Ending::None},
      {"the last life: the floor-spike ending", 10, 11, "3", 304, 300, 0, 0, 0, 0, 300, 0, Ending::FloorSpike},
      {"at level 1 it costs the level and throws", 10, 11, "3", 304, 300, 1, 3, 3, 0, 280, 1, Ending::None},
      {"at level 2 the same", 10, 11, "3", 304, 300, 2, 3, 3, 1, 280, 1, Ending::None},
      {"below 0 it only throws and lowers further", 10, 11, "3", 304, 300, -1, 0, 0, -2, 280, 1, Ending::None},
      {"one pixel short of it", 10, 11, "3", 303, 300, 1, 3, 3, 1, 300, 0, Ending::None},
      // Falling onto it: the lower probes are 26 pixels down.
      {"coming down on it", 10, 10, "3", 300, 274, 1, 3, 3, 0, 254, 1, Ending::None},
      {"just above it", 10, 10, "3", 300, 273, 1, 3, 3, 1, 273, 0, Ending::None},
      {"rising into a ceiling spike at level 0 costs a life", 9, 10, "6", 300, 290, 0, 3, 2, 0, 30, 0, Ending::None},
      {"the last life: the ceiling-spike ending", 9, 10, "6", 300, 290, 0, 0, 0, 0, 290, 0, Ending::CeilingSpike},
      {"at level 1 it costs the level and pushes down", 9, 10, "6", 300, 290, 1, 3, 3, 0, 295, 0, Ending::None},
      // The death probes reach x + 29 at the top, the bounce probes only x + 26.
      {"x + 29 alone kills at level 0", 9, 11, "6", 301, 290, 0, 3, 2, 0, 30, 0, Ending::None},
      {"and does nothing at level 1", 9, 11, "6", 301, 290, 1, 3, 3, 1, 290, 0, Ending::None},
      {"under it, not touching", 9, 10, "6", 300, 300, 0, 3, 3, 0, 300, 0, Ending::None},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    p.maps[8] = MapFile();  // the stage as its file has it: no spike
    Put(p.map, 11, 1, std::string(23, '1'));
    Put(p.map, k.row, k.column, k.cells);
    p.s = Playing(k.x, k.y);
    p.s.PowerLevel = k.level;
    p.s.Lives = k.lives;
    EXPECT_EQ(p.Run(), k.ending);
    EXPECT_EQ(p.s.Lives, k.livesAfter);
    EXPECT_EQ(p.s.PowerLevel, k.levelAfter);
    EXPECT_EQ(p.s.PlayerY, k.yAfter);
    EXPECT_EQ(p.s.JumpCounter, k.jumpAfter);
    if (k.livesAfter < k.lives) {
      EXPECT_EQ(p.hooks.loadedStages, std::vector<std::int32_t>{8}) << "the stage starts again";
      EXPECT_EQ(At(p.map, k.row, k.column), CellEmpty);
    }
  }
}

TEST(PaintFrame, CoinsAndTheLifeEvery255Points) {
  struct Case {
    const char* name;
    int x, y;
    std::vector<std::pair<int, const char*>> cells;  // row -> from column 10
    int score, lives;
    int scoreAfter, coinsAfter, livesAfter;
  };
  const Case cases[] = {
      {"one coin", 300, 300, {{10, "9"}}, 0, 5, 1, 1, 5},
      {"four cells at once", 315, 315, {{10, "99"}, {11, "99"}}, 0, 5, 4, 4, 5},
      {"R1 and R2 in one cell count once", 300, 315, {{10, "9"}}, 10, 5, 11, 1, 5},
      {"the 255th point is a life", 300, 300, {{10, "9"}}, 254, 5, 0, 1, 6},
      {"and lives may pass 10", 300, 300, {{10, "9"}}, 254, 10, 0, 1, 11},
      {"no coin, no conversion", 300, 300, {}, 300, 5, 300, 0, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    for (auto [row, cells] : k.cells) Put(p.map, row, 10, cells);
    p.s = Playing(k.x, k.y);
    p.s.Score = k.score;
    p.s.Lives = k.lives;
    p.Run();
    EXPECT_EQ(p.s.Score, k.scoreAfter);
    EXPECT_EQ(p.s.Coins, k.coinsAfter);
    EXPECT_EQ(p.s.Lives, k.livesAfter);
    for (auto [row, cells] : k.cells)
      for (int c = 0; cells[c]; ++c) EXPECT_EQ(At(p.map, row, 10 + c), CellEmpty);
  }
}

TEST(PaintFrame, PowerUps) {
  struct Case {
    const char* name;
    int x, y;
    std::vector<std::pair<int, const char*>> cells;  // row -> from column 9
    int level, lives;
    int levelAfter, livesAfter;
    std::vector<std::pair<int, const char*>> after;
  };
  const Case cases[] = {
      {"level 0 to 1, no life", 300, 300, {{10, "050"}}, 0, 5, 1, 5, {{10, "000"}}},
      {"level 1 to 2 and a life", 300, 300, {{10, "050"}}, 1, 5, 2, 6, {{10, "000"}}},
      {"below 0: a life and one level up", 300, 300, {{10, "050"}}, -1, 5, 0, 6, {{10, "000"}}},
      {"two at level 0: up to 2", 315, 300, {{10, "055"}}, 0, 5, 2, 5, {{10, "000"}}},
      {"three at level 0: still 2", 315, 315, {{10, "055"}, {11, "050"}}, 0, 5, 2, 5, {{10, "000"}, {11, "000"}}},
      // At level 2 each touched power-up is a life, and the cells beside the player go too.
      {"level 2 clears the cells beside the player", 300, 300, {{10, "151"}}, 2, 5, 2, 6, {{10, "000"}}},
      {"level 2, two of them", 300, 315, {{10, "050"}, {11, "050"}}, 2, 5, 2, 7, {{10, "000"}, {11, "000"}}},
      {"the first one's clearing takes the one beside it", 315, 300, {{10, "0551"}}, 2, 5, 2, 6, {{10, "0001"}}},
      {"the cap lowers a higher count", 300, 300, {{10, "050"}}, 1, 12, 2, 10, {{10, "000"}}},
      {"level 0 leaves a higher count", 300, 300, {{10, "050"}}, 0, 12, 1, 12, {{10, "000"}}},
      {"what lies under the player's corner goes too", 303, 300, {{10, "0857"}}, 0, 5, 1, 5, {{10, "0007"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    for (auto [row, cells] : k.cells) Put(p.map, row, 9, cells);
    p.s = Playing(k.x, k.y);
    p.s.PowerLevel = k.level;
    p.s.Lives = k.lives;
    p.Run();
    EXPECT_EQ(p.s.PowerLevel, k.levelAfter);
    EXPECT_EQ(p.s.Lives, k.livesAfter);
    StageMap expected = ClosedMap();
    for (auto [row, cells] : k.after) Put(expected, row, 9, cells);
    EXPECT_EQ(p.map.Cells, expected.Cells);
  }
}

TEST(PaintFrame, TheEnemyWalksBetween450And555OnStage10Only) {
  OnePaint p;
  p.s = Playing(60, 60);
  p.s.Stage = EnemyStage;
  p.s.PowerLevel = 1;
  std::vector<std::int32_t> xs;
  for (int i = 0; i < 420; ++i) {
    p.Run();
    xs.push_back(p.s.EnemyX);
  }
  EXPECT_EQ(xs[0], 451);
  EXPECT_EQ(*std::min_element(xs.begin(), xs.end()), 450);
  EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 555);
  for (std::size_t i = 1; i < xs.size(); ++i) ASSERT_LE(std::abs(xs[i] - xs[i - 1]), 1) << i;
  // At the right end it steps to 556 and back in one paint, so 555 shows twice; at the left end
  // it turns without a stop.
  EXPECT_EQ(xs[104], 555);
  EXPECT_EQ(xs[105], 555);
  EXPECT_EQ(xs[106], 554);
  EXPECT_EQ(xs[210], 450);
  EXPECT_EQ(xs[211], 451);
  // Elsewhere it stands.
  OnePaint q;
  q.s.Stage = 11;
  q.Run();
  EXPECT_EQ(q.s.EnemyX, EnemyStartX);
}

TEST(PaintFrame, TheEnemy) {
  // The player on the enemy's floor (row 11) at the enemy's height; a pit under the player's
  // row shows whether the pit rule ran.
  struct Case {
    const char* name;
    int stage, alive, playerX, level, lives;
    bool shot;
    int shotX;
    // After:
    int aliveAfter, levelAfter, yAfter, livesAfter;
    Ending ending;
  };
  const Case cases[] = {
      {"the shot hits it and the paint's rules end", 10, 1, 300, 1, 3, true, 430, 0, 1, 300, 3, Ending::None},
      {"a shot beside it passes", 10, 1, 300, 1, 3, true, 400, 1, 1, 300, 3, Ending::None},
      {"contact at level 0 knocks down and hides", 10, 1, 440, 0, 3, false, 0, 1, -1, 330, 3, Ending::None},
      {"the last life: the enemy ending", 10, 1, 440, 0, 0, false, 0, 1, 0, 300, 0, Ending::Enemy},
      {"at level 1 it passes through", 10, 1, 440, 1, 3, false, 0, 1, 1, 300, 3, Ending::None},
      {"once dead it touches no one", 10, 0, 440, 0, 3, false, 0, 0, 0, 300, 3, Ending::None},
      {"it is on stage 10 only", 11, 1, 440, 0, 3, false, 0, 1, 0, 300, 3, Ending::None},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    Put(p.map, 11, 1, std::string(23, '1'));
    p.s = Playing(k.playerX, 300);
    p.s.Stage = k.stage;
    p.s.EnemyAlive = k.alive;
    p.s.PowerLevel = k.level;
    p.s.Lives = k.lives;
    p.s.ShotActive = k.shot ? 1 : 0;
    p.s.ShotX = k.shotX;
    p.s.ShotY = 300;
    EXPECT_EQ(p.Run(), k.ending);
    EXPECT_EQ(p.s.EnemyX, k.stage == EnemyStage ? 451 : 450);  // it walks first, on stage 10 only
    EXPECT_EQ(p.s.EnemyAlive, k.aliveAfter);
    EXPECT_EQ(p.s.PowerLevel, k.levelAfter);
    EXPECT_EQ(p.s.PlayerY, k.yAfter);
    EXPECT_EQ(p.s.Lives, k.livesAfter);
    if (k.shot) {
      EXPECT_EQ(p.s.ShotActive, k.aliveAfter);
    }
  }
}

TEST(PaintFrame, Pits) {
  struct Case {
    const char* name;
    int stage, alive, lives;
    bool shotHitsEnemy;
    int livesAfter;
    Ending ending;
  };
  const Case cases[] = {
      {"a pit costs a life", 8, 1, 3, false, 2, Ending::None},
      {"the last life: the pit ending", 8, 1, 0, false, 0, Ending::Pit},
      {"also once the enemy is dead", 12, 0, 3, false, 2, Ending::None},
      {"also on stage 10 with the enemy dead", 10, 0, 3, false, 2, Ending::None},
      {"a paint whose shot hits the enemy skips it", 10, 1, 3, true, 3, Ending::None},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OnePaint p;
    p.maps[k.stage] = MapFile();
    Put(p.map, 3, 2, ":");
    p.s = Playing(45, 75);  // the lower-right probe in the pit
    p.s.Stage = k.stage;
    p.s.EnemyAlive = k.alive;
    p.s.Lives = k.lives;
    p.s.PowerLevel = 1;
    if (k.shotHitsEnemy) {
      p.s.ShotActive = 1;
      p.s.ShotX = 440;
      p.s.ShotY = 300;
    }
    EXPECT_EQ(p.Run(), k.ending);
    EXPECT_EQ(p.s.Lives, k.livesAfter);
    if (k.livesAfter < k.lives) {
      EXPECT_EQ(p.s.PlayerX, 30);
      EXPECT_EQ(p.s.PlayerY, 30);
      EXPECT_EQ(p.hooks.loadedStages, std::vector<std::int32_t>{k.stage});
    }
  }
}

TEST(Bonuses, AsTheEndingsAddThem) {
  GameState s;
  EXPECT_EQ(TimeOutBonus(s), 1275) << "five lives";
  s.Stage = 12;
  s.TimeTicks = 8400;
  EXPECT_EQ(TimeBonus(s), 360) << "210 s x 12 / 7";
  s.TimeTicks = 8439;
  EXPECT_EQ(TimeBonus(s), 360) << "whole seconds";
  s.Stage = 14;
  s.Lives = 3;
  s.TimeTicks = 5600;
  s.PowerLevel = 2;
  EXPECT_EQ(ClearBonus(s), 4 * 255 + 20 + 255);
  s.PowerLevel = 1;
  EXPECT_EQ(ClearBonus(s), 4 * 255 + 20 + 100);
  s.PowerLevel = -1;
  EXPECT_EQ(ClearBonus(s), 4 * 255 + 20);
}

}  // namespace
}  // namespace burrin::testing
