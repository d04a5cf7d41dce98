// The movement step of each character as a table: a key script from rest on a small stage, and
// where the player and its counters end; then the camera and the clamps.
#include <gtest/gtest.h>

#include <set>
#include <ostream>
#include <string>

#include "lumaro/kit_keys.h"
#include "lumaro/movement.h"
#include "scripted_host.h"

namespace lumaro {
namespace {

using testing::MapOf;

// An open floor of rows 150-189 with walls around it, a wall row at 160 (columns 1-18) and a
// hidden wall at row 175, column 12.
TileMap Field() {
  std::vector<std::string> rows;
  for (int r = 150; r < 190; ++r) rows.push_back(r == 160 ? "22222222222222222222" : "21111111111111111112");
  TileMap map = MapOf(150, rows);
  map.Set({175, 12}, kHiddenWall);
  return map;
}

struct Frames {
  std::set<int> keys;
  int count;
};

struct MoveCase {
  const char* name;
  int character;
  std::int32_t x, y;  // start position, at rest
  std::vector<Frames> script;
  std::int32_t endX, endY, velX, velY;
};
void PrintTo(const MoveCase& s, std::ostream* os) { *os << s.name; }


// Runs the script frame by frame, the frame counter counting as the game's does.
GameRun Play(const MoveCase& c, const TileMap& map) {
  GameRun run;
  run.PosX = c.x;
  run.PosY = c.y;
  const MoveProfile p = ProfileOf(c.character);
  for (const Frames& f : c.script)
    for (int i = 0; i < f.count; ++i) {
      ++run.FrameCounter;
      MovementStep(run, map, p, [&](int key) { return f.keys.count(key) > 0; });
    }
  return run;
}

class Movement : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Movement, EndsWhereTheRulesPutIt) {
  const MoveCase& c = GetParam();
  const GameRun run = Play(c, Field());
  EXPECT_EQ(run.PosX, c.endX);
  EXPECT_EQ(run.PosY, c.endY);
  EXPECT_EQ(run.VelX, c.velX);
  EXPECT_EQ(run.VelY, c.velY);
}

constexpr int U = keys::kUp, D = keys::kDown, L = keys::kLeft, R = keys::kRight;

INSTANTIATE_TEST_SUITE_P(
    Characters, Movement,
    ::testing::Values(
        // Divisor 4: one frame of Up raises the counter to 1 and moves nothing.
        MoveCase{"OneFrameMovesNothing", 0, 316, 5800, {{{U}, 1}}, 316, 5800, 0, -1},
        // On the fourth frame the counter reaches -4: the first pixel; friction (every fourth
        // frame) then takes one unit back.
        MoveCase{"FirstPixelAtTheDivisor", 0, 316, 5800, {{{U}, 4}}, 316, 5799, 0, -3},
        // Up and Down together: no change.
        MoveCase{"BothVerticalKeys", 0, 316, 5800, {{{U, D}, 10}}, 316, 5800, 0, 0},
        // Character 1 (divisor 2, friction every third frame, before the horizontal move):
        // counters 1, 2, 3-1, 3, 4, 5-1 move 0, 1, 1, 1, 2, 2 pixels.
        MoveCase{"CharacterOneAccelerates", 1, 40, 5800, {{{R}, 6}}, 47, 5800, 4, 0},
        // Character 2: divisor 5, friction every 5.
        MoveCase{"CharacterTwoAccelerates", 2, 40, 5800, {{{R}, 5}}, 40, 5800, 4, 0},
        // The hidden character grows by one pixel a frame: 1 + 2 + 3 + 4 + 5.
        MoveCase{"HiddenCharacterGrows", 3, 40, 5800, {{{R}, 5}}, 40 + 15, 5800, 5, 0},
        // ... up to 10 pixels a frame.
        MoveCase{"HiddenCharacterTopSpeed", 3, 40, 5800, {{{R}, 14}}, 40 + 55 + 40, 5800, 10, 0},
        // Let go: its horizontal move is 0 in the first frame without Left or Right.
        MoveCase{"HiddenCharacterStopsAtOnce", 3, 40, 5800, {{{R}, 3}, {{}, 1}}, 40 + 6, 5800, 0, 0},
        // Its vertical move still uses the old counter in that frame, and is 0 after.
        MoveCase{"HiddenCharacterVerticalStopsAFrameLater", 3, 316, 5800, {{{U}, 3}, {{}, 1}}, 316, 5800 - 6 - 3, 0, 0},
        MoveCase{"HiddenCharacterVerticalThenStill", 3, 316, 5800, {{{U}, 3}, {{}, 2}}, 316, 5800 - 6 - 3, 0, 0},
        // A step onto a wall is not taken: the wall row 160 takes player y 4864-4895, so from
        // 4917 (top corner 4897) the second step up (to 4915) stays at 4917 with its counter
        // 0, while the horizontal move goes on.
        MoveCase{"WallStopsOnlyItsAxis", 3, 316, 4918, {{{U, R}, 2}}, 319, 4917, 2, 0},
        // The hidden wall at row 175, column 12 (x 384-415) blocks although nothing shows it:
        // 1 + 2 + ... + 6 to x 361, the 7-pixel step not taken, then 1 more, a blocked 2, and 1.
        MoveCase{"HiddenWallBlocks", 3, 340, 5360, {{{R}, 10}}, 363, 5360, 1, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

TEST(Movement, AGlideFromTopSpeedTakesCharacterZero128To140Frames) {
  const TileMap map = Field();
  GameRun run;
  run.PosX = 40;
  run.PosY = 5500;
  run.VelX = 32;  // 8 px a frame
  const MoveProfile p = ProfileOf(0);
  int frames = 0;
  while (run.VelX != 0 && frames < 1000) {
    ++run.FrameCounter;
    ++frames;
    MovementStep(run, map, p, [](int) { return false; });
    if (run.PosX > 560) run.PosX = 40;  // keep it on the floor
  }
  EXPECT_GE(frames, 125);
  EXPECT_LE(frames, 140);
}

// At top speed a held key moves MaxStep pixels a frame, one less in a frame whose friction
// comes right after the limit, never more; the counter never passes one move beyond the limit.
TEST(Movement, AHeldKeyKeepsTheMoveAtTheTopSpeed) {
  const TileMap map = Field();
  for (int character = 0; character < 4; ++character) {
    const MoveProfile p = ProfileOf(character);
    GameRun run;
    run.PosX = 40;
    run.PosY = 5500;
    for (int f = 0; f < 80; ++f) {
      ++run.FrameCounter;
      const std::int32_t before = run.PosX;
      MovementStep(run, map, p, [](int key) { return key == keys::kRight; });
      if (f >= 50) {
        EXPECT_LE(run.PosX - before, p.MaxStep) << "character " << character;
        EXPECT_GE(run.PosX - before, p.MaxStep - 1) << "character " << character;
        EXPECT_LE(run.VelX, p.MaxStep * p.Divisor + p.Divisor - 1);
      }
      if (run.PosX > 500) run.PosX = 40;
    }
  }
}

TEST(Movement, TheWallRowStopsTheClimbAndTheCounter) {
  const TileMap map = Field();
  GameRun run;
  run.PosX = 316;
  run.PosY = 5000;
  const MoveProfile p = ProfileOf(0);
  for (int f = 0; f < 200; ++f) {
    ++run.FrameCounter;
    MovementStep(run, map, p, [](int key) { return key == keys::kUp; });
  }
  // The wall row 160 spans world y 5120 to 5151; the top corner (PosY - 20 + 256) stays below.
  EXPECT_GE(run.PosY - 20 + 256, 5152);
  EXPECT_LT(run.PosY - 20 + 256, 5152 + p.MaxStep);
  EXPECT_FALSE(Blocked(map, run.PosX, run.PosY));
  EXPECT_GE(run.VelY, -p.Divisor);  // zeroed at every blocked step
}

TEST(ClampPosition, KeepsThePlayerOnTheStage) {
  struct Case {
    std::int32_t x, y, endX, endY;
  } cases[] = {
      {621, 100, 614, 100}, {620, 100, 614, 100}, {619, 100, 619, 100}, {-3, 100, 0, 100},
      {0, 100, 0, 100},     {300, 0, 300, 1},     {300, -7, 300, 1},    {300, 9000, 300, 9000},
  };
  for (const Case& c : cases) {
    std::int32_t x = c.x, y = c.y;
    ClampPosition(x, y);
    EXPECT_EQ(x, c.endX) << c.x;
    EXPECT_EQ(y, c.endY) << c.y;
  }
}

TEST(FollowCamera, FollowsOnlyWithinTheBand) {
  struct Case {
    std::int32_t posY, cameraBefore, cameraAfter;
  } cases[] = {{300, 5, 300}, {6060, 5, 6060}, {299, 5, 5}, {6061, 5, 5}, {5800, 0, 5800}};
  for (const Case& c : cases) {
    GameRun run;
    run.PosY = c.posY;
    run.CameraY = c.cameraBefore;
    FollowCamera(run);
    EXPECT_EQ(run.CameraY, c.cameraAfter) << c.posY;
  }
}

TEST(Profiles, AreTheCharactersOwn) {
  EXPECT_EQ(ProfileOf(0).MaxStep, 8);
  EXPECT_EQ(ProfileOf(1).Divisor, 2);
  EXPECT_EQ(ProfileOf(2).FrictionPeriod, 5);
  EXPECT_EQ(ProfileOf(3).FrictionPeriod, 0);
  EXPECT_EQ(ProfileOf(3).Divisor, 1);
}

}  // namespace
}  // namespace lumaro
