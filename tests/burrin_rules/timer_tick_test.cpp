// The timer tick on small stages: the screens and Enter, jumps and their heights, head strikes on
// power boxes, walking and falling probes, the shot.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "burrin/timer_tick.h"
#include "fixtures.h"

namespace burrin::testing {
namespace {

// A floor across row 10 (the player stands at y 270 on it).
StageMap Floor() {
  StageMap m = ClosedMap();
  Put(m, 10, 1, std::string(23, '1'));
  return m;
}
constexpr int kOnFloor = 270;

TEST(EnterCheck, StepsTheScreensOncePerPressAfterTheGuard) {
  struct Step {
    std::uint32_t now;
    bool enter;
    ScreenState screen;  // after the tick
    bool invalidated;
  };
  struct Case {
    const char* name;
    std::uint32_t start;  // the clock at the first tick
    std::vector<Step> steps;
  };
  using enum ScreenState;
  const Case cases[] = {
      {"one short press each",
       0,
       {{25, true, ScreenExplanation, true}, {50, false, ScreenExplanation, false}, {600, true, ScreenPlay, false},
        {625, false, ScreenPlay, true}}},
      {"held from the title: play 300 ms later",
       0,
       {{25, true, ScreenExplanation, true}, {300, true, ScreenExplanation, false}, {324, true, ScreenExplanation, false},
        {325, true, ScreenPlay, false}, {350, true, ScreenPlay, false}, {375, false, ScreenPlay, true}}},
      {"the guard across the clock's wrap",
       4294967200u,
       {{4294967200u, true, ScreenExplanation, true}, {4294967295u, true, ScreenExplanation, false},
        {203, true, ScreenExplanation, false}, {204, true, ScreenPlay, false}}},
      {"no Enter, no change", 0, {{25, false, ScreenTitle, false}, {50, false, ScreenTitle, false}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameState s;
    StageMap map = Floor();
    for (const Step& step : k.steps) {
      const std::int32_t time = s.TimeTicks;
      const TickResult r = TimerTick(s, map, {.Enter = step.enter}, step.now);
      EXPECT_EQ(s.Screen, step.screen) << "at " << step.now;
      EXPECT_EQ(r.Invalidate, step.invalidated) << "at " << step.now;
      EXPECT_EQ(s.TimeTicks, time - 1) << "the time falls on every screen";
    }
  }
}

TEST(TimerTick, EnterHeldInPlayStopsEverythingButTheTime) {
  StageMap map = Floor();
  GameState s = Playing(60, 100);  // in the air
  s.ShotActive = 1;
  s.ShotX = 200;
  s.PowerLevel = 1;
  const GameState before = s;
  const TickResult r = TimerTick(s, map, {.Enter = true, .Z = true, .X = true, .Right = true}, 1000);
  EXPECT_FALSE(r.Invalidate);
  EXPECT_EQ(s.TimeTicks, before.TimeTicks - 1);
  EXPECT_EQ(s.PlayerY, 100);
  EXPECT_EQ(s.PlayerX, 60);
  EXPECT_EQ(s.ShotX, 200);
  // The time has no lower bound.
  s.TimeTicks = 0;
  TimerTick(s, map, {}, 1025);
  EXPECT_EQ(s.TimeTicks, -1);
}

// A jump from the floor with `keys` pressed at the first tick (and held with `holdKeys`).
struct JumpResult {
  int rise = 0;         // pixels above the floor at the top
  int ticksUp = 0;      // ticks of rising before the first fall
  int ticksToLand = 0;  // the tick back on the floor with no rise begun; 0 when it never is
};
JumpResult Jump(const TickKeys& keys, bool holdKeys) {
  StageMap map = Floor();
  GameState s = Playing(90, kOnFloor);
  JumpResult j;
  int top = kOnFloor;
  bool falling = false;
  for (int t = 1; t < 400; ++t) {
    const int y = s.PlayerY;
    TimerTick(s, map, holdKeys || t == 1 ? keys : TickKeys{}, 25u * t);
    falling = falling || s.PlayerY > y;
    if (!falling && s.PlayerY < y) ++j.ticksUp;
    top = std::min(top, s.PlayerY);
    if (falling && j.ticksToLand == 0 && s.PlayerY == kOnFloor && s.JumpCounter == 0) j.ticksToLand = t;
  }
  j.rise = kOnFloor - top;
  return j;
}

TEST(TimerTick, JumpHeights) {
  struct Case {
    const char* name;
    TickKeys keys;
    bool hold;
    int rise, ticksUp, ticksToLand;
  };
  const Case cases[] = {
      // Take-off at the first tick, 40 rising ticks of 3 pixels, the tick that finds 121 falls.
      {"Z pressed once", {.Z = true}, false, 120, 40, 81},
      {"Up pressed once", {.Up = true}, false, 120, 40, 81},
      // Up's probe 35 pixels below the top finds the floor for the first rising tick too.
      {"Up held rises higher", {.Up = true}, true, 123, 41, 0},
      {"Z held", {.Z = true}, true, 120, 40, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const JumpResult j = Jump(k.keys, k.hold);
    EXPECT_EQ(j.rise, k.rise);
    EXPECT_EQ(j.ticksUp, k.ticksUp);
    // Held keys jump again on landing, so the player is never back with the counter at 0.
    EXPECT_EQ(j.ticksToLand, k.ticksToLand);
  }
}

TEST(TimerTick, TakeOffNeedsGroundAndACeilingEndsTheRise) {
  StageMap map = Floor();
  Put(map, 7, 3, "1");  // a wall over x 90..119, three cells above the floor's top
  GameState s = Playing(90, kOnFloor);
  TimerTick(s, map, {.Z = true}, 25);
  ASSERT_EQ(s.JumpCounter, 1);
  int top = s.PlayerY, t = 2;
  while (s.JumpCounter != 0 && t < 100) {
    TimerTick(s, map, {}, 25u * t++);
    top = std::min(top, s.PlayerY);
  }
  EXPECT_EQ(top, 240) << "the head met the wall's underside";
  EXPECT_EQ(s.PlayerY, 243) << "and the fall began in the same tick";
  // In the air neither key takes off.
  GameState air = Playing(300, 100);
  TimerTick(air, map, {.Up = true, .Z = true}, 25);
  EXPECT_EQ(air.JumpCounter, 0);
  EXPECT_EQ(air.PlayerY, 103);
}

TEST(TimerTick, HeadStrikesOnPowerBoxes) {
  // The player's head at y 120, just under row 3; a floor under it in row 5. Cells are put from
  // column 1, so the third character is column 3 (x 90..119).
  struct Case {
    const char* name;
    int x;
    int jumpCounter;  // 0 walking, else rising
    std::vector<std::pair<int, const char*>> rows;
    std::vector<std::pair<int, const char*>> after;
  };
  const Case cases[] = {
      {"a box above a rising head", 90, 10, {{3, "004"}}, {{2, "005"}, {3, "001"}}},
      {"walking under a box strikes it too", 90, 0, {{3, "004"}}, {{2, "005"}, {3, "001"}}},
      // x + 26 in the next column: the right-hand strike writes at x + 30.
      {"a box above to the right", 105, 10, {{3, "0004"}}, {{2, "0005"}, {3, "0001"}}},
      {"a wall over the left of the head, a box over the right", 105, 10, {{3, "0014"}}, {{2, "0005"}, {3, "0011"}}},
      {"the cell above is overwritten", 90, 10, {{2, "009"}, {3, "004"}}, {{2, "005"}, {3, "001"}}},
      {"a wall ends the rise and changes nothing", 90, 10, {{3, "001"}}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StageMap map = ClosedMap();
    Put(map, 5, 1, std::string(23, '1'));
    for (auto [row, cells] : k.rows) Put(map, row, 1, cells);
    StageMap expected = map;
    for (auto [row, cells] : k.after) Put(expected, row, 1, cells);
    GameState s = Playing(k.x, 120);
    s.JumpCounter = k.jumpCounter;
    TimerTick(s, map, {}, 25);
    EXPECT_EQ(map.Cells, expected.Cells);
    EXPECT_EQ(s.JumpCounter, 0);
    EXPECT_EQ(s.PlayerY, 120);
  }
}

TEST(TimerTick, ABoxInTheTopRowBecomesAWallWithNothingWrittenAboveIt) {
  StageMap map;  // no border: the box stands in row 0
  Put(map, 0, 3, "4");
  Put(map, 2, 0, std::string(25, '1'));
  GameState s = Playing(90, 30);
  TimerTick(s, map, {}, 25);
  EXPECT_EQ(At(map, 0, 3), CellWall);
  StageMap expected;
  Put(expected, 0, 3, "1");
  Put(expected, 2, 0, std::string(25, '1'));
  EXPECT_EQ(map.Cells, expected.Cells);
}

TEST(TimerTick, WalkingAndFallingProbes) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> rows;  // row -> cells from column 1
    int x, y;
    TickKeys keys;
    int xAfter, yAfter;
  };
  const Case cases[] = {
      {"walks right", {}, 90, kOnFloor, {.Right = true}, 93, kOnFloor},
      {"walks left", {}, 90, kOnFloor, {.Left = true}, 87, kOnFloor},
      {"both arrows cancel", {}, 90, kOnFloor, {.Left = true, .Right = true}, 90, kOnFloor},
      {"a wall on the right", {{9, "0001"}}, 90, kOnFloor, {.Right = true}, 90, kOnFloor},
      {"a wall on the left", {{9, "01"}}, 90, kOnFloor, {.Left = true}, 90, kOnFloor},
      {"a power box blocks as a wall", {{9, "0004"}}, 90, kOnFloor, {.Right = true}, 90, kOnFloor},
      // The side probes are at the top and 25 pixels down: a wall 26 pixels down does not stop.
      // The side probes are at the top and 25 pixels down, after this tick's fall of 3.
      {"a wall just below the lower probe", {{9, "0001"}}, 90, kOnFloor - 29, {.Right = true}, 93, kOnFloor - 26},
      {"a wall at the lower probe", {{9, "0001"}}, 90, kOnFloor - 28, {.Right = true}, 90, kOnFloor - 25},
      {"spikes and coins do not block", {{9, "00039"}}, 90, kOnFloor, {.Right = true}, 93, kOnFloor},
      // Falling: x + 3 at y + 30 and x + 29 at y + 31.
      // Falling: x + 3 at y + 30 and x + 29 at y + 31; a gap of one cell in column 3.
      {"falls into a one-cell gap", {{10, "0101"}}, 90, kOnFloor, {}, 90, kOnFloor + 3},
      {"stands on the gap's right edge by x + 29", {{10, "0101"}}, 93, kOnFloor, {}, 93, kOnFloor},
      {"stands on the gap's left edge by x + 3", {{10, "0101"}}, 84, kOnFloor, {}, 84, kOnFloor},
      {"falls once both probes are over the gap", {{10, "0101"}}, 87, kOnFloor, {}, 87, kOnFloor + 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StageMap map = Floor();
    for (auto [row, cells] : k.rows) Put(map, row, 1, cells);
    GameState s = Playing(k.x, k.y);
    TimerTick(s, map, k.keys, 25);
    EXPECT_EQ(s.PlayerX, k.xAfter);
    EXPECT_EQ(s.PlayerY, k.yAfter);
  }
}

TEST(TimerTick, TheShot) {
  struct Case {
    const char* name;
    int powerLevel;
    int shotActive;
    bool fires;
  };
  const Case cases[] = {
      {"level 1 fires", 1, 0, true},   {"level 2 fires", 2, 0, true},    {"level -1 fires", -1, 0, true},
      {"level 0 does not", 0, 0, false}, {"one shot at a time", 1, 1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    StageMap map = Floor();
    GameState s = Playing(90, kOnFloor);
    s.PowerLevel = k.powerLevel;
    s.ShotActive = k.shotActive;
    s.ShotX = 400;
    s.ShotY = 33;
    TimerTick(s, map, {.X = true}, 25);
    if (k.fires) {
      EXPECT_EQ(s.ShotActive, 1);
      EXPECT_EQ(s.ShotX, 120);
      EXPECT_EQ(s.ShotY, kOnFloor);
      // It flies 6 pixels a tick to the right, whatever the player does.
      TimerTick(s, map, {.Left = true}, 50);
      EXPECT_EQ(s.ShotX, 126);
      EXPECT_EQ(s.ShotY, kOnFloor);
    } else {
      EXPECT_EQ(s.ShotActive, k.shotActive);
      EXPECT_EQ(s.ShotX, k.shotActive ? 406 : 400);
    }
  }
}

}  // namespace
}  // namespace burrin::testing
