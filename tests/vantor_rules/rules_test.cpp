// The rules of one tick and one game step, as tables over a state set up by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "hosts.h"
#include "vantor/rules.h"

namespace vantor {
namespace {

using testing::ClearTheSky;
using testing::RecordingStepHost;

// ---- Levels, speeds and waves ------------------------------------------------------------------

struct LevelCase {
  // The level before the call. UpdateLevel works on the level stored in the state, so each row has
  // to supply where it starts from as well as the seconds.
  int previous;
  double seconds;
  int level;
};

// A level begins one second after the round number: 20 s is still level 1 and 21 s is level 2.
// Levels 1, 5 and 6 last about 20 seconds and levels 2, 3, 4 and 7 about 10, which is why 60 and
// 70 s both stay at level 5. After 101 s the level stays 8 however long the game goes on.
TEST(Levels, FollowTheSecondsWithTheirGaps) {
  const LevelCase cases[] = {
      {1, 0, 1},  {1, 19, 1}, {1, 20, 1}, {1, 21, 2}, {2, 30, 2}, {2, 31, 3}, {3, 40, 3},
      {3, 41, 4}, {4, 50, 4}, {4, 51, 5}, {5, 60, 5}, {5, 70, 5}, {5, 71, 6}, {6, 80, 6},
      {6, 90, 6}, {6, 91, 7}, {7, 100, 7}, {7, 101, 8}, {8, 5000, 8},
  };
  for (const LevelCase& c : cases) {
    ViewState v;
    v.m_nLevel = c.previous;
    UpdateLevel(v, c.seconds);
    EXPECT_EQ(v.m_nLevel, c.level) << c.seconds << " s";
  }
}

// Thirty play ticks make a second, and RunTick counts its own tick before it looks at the level.
// With 629 ticks before, the tick makes 630 / 30 = 21 s and level 2; with 628 it makes 629 / 30,
// just under 21 s, and level 1 stays. In the same way 1530 ticks are 51 s and 2130 are 71 s.
TEST(Levels, PlayTicksGiveTheSecond) {
  struct Case {
    double ticksBefore;
    int level;
  } const cases[] = {{628, 1}, {629, 2} /* the 630th tick is second 21 */, {1529, 5}, {2129, 6}};
  for (const Case& c : cases) {
    ViewState v;
    ClearTheSky(v);
    RecordingStepHost host;
    v.m_bPlaying = 1;
    v.m_dPlayTicks = c.ticksBefore;
    // Puts the state one level below the expected one, so that the tick itself has to make the
    // change; the row that expects level 1 starts at 1.
    v.m_nLevel = c.level == 6 ? 5 : (c.level == 5 ? 4 : 1);
    RunTick(v, host);
    EXPECT_EQ(v.m_nLevel, c.level) << c.ticksBefore;
  }
}

TEST(Movement, SpeedsByLevel) {
  // One row per level. The columns are the pixels moved in one call: first the speed shared by
  // Su25, Su27 and Mig21 (the one EnemySpeed returns), then Mig23, Mig29 and Mi8.
  const int speeds[8][4] = {{5, 7, 17, 4},    {7, 10, 19, 6},   {10, 13, 21, 8},  {12, 16, 23, 10},
                            {15, 19, 25, 12}, {20, 22, 27, 14}, {25, 25, 29, 16}, {30, 28, 31, 18}};
  for (int level = 1; level <= 8; ++level) {
    ViewState v;
    ClearTheSky(v);
    // Only slot 0 of each kind is brought into the field; the other slots stay where ClearTheSky
    // put them.
    for (PlaneKind kind : AllPlaneKinds) v.PlanesOf(kind)[0].m_pos = {600, 200};
    v.m_nLevel = level;
    RecordingStepHost host;
    MoveEnemiesAndItems(v, host);
    const int* s = speeds[level - 1];
    EXPECT_EQ(EnemySpeed(level), s[0]);
    EXPECT_EQ(600 - v.m_aSu25[0].m_pos.x, s[0]) << level;
    EXPECT_EQ(600 - v.m_aSu27[0].m_pos.x, s[0]) << level;
    EXPECT_EQ(600 - v.m_aMig21[0].m_pos.x, s[0]) << level;
    EXPECT_EQ(600 - v.m_aMig23[0].m_pos.x, s[1]) << level;
    EXPECT_EQ(600 - v.m_aMig29[0].m_pos.x, s[2]) << level;
    EXPECT_EQ(600 - v.m_aMi8[0].m_pos.x, s[3]) << level;
  }
}

// The offset is a height times the sine of the wave ticks over a divisor. Level 1 has no wave. In
// levels 2 to 4 the divisor grows with the slot, 10 + 5 * slot, so slot 3 uses 25 and the planes
// of a kind drift apart. From level 5 on, the slots tested share one divisor, 10 at level 5 and 11
// at levels 6 and 8.
TEST(Movement, WaveOffsetsByLevelAndSlot) {
  ViewState v;
  v.m_dWaveTicks = 7.0;
  struct Case {
    int level, slot;
    double offset;
  } const cases[] = {
      {1, 0, 0.0},
      {2, 0, 4 * std::sin(7.0 / 10)},
      {2, 3, 4 * std::sin(7.0 / 25)},
      {3, 1, 10 * std::sin(7.0 / 15)},
      {4, 4, 10 * std::sin(7.0 / 30)},
      {5, 0, 20 * std::sin(7.0 / 10)},
      {5, 4, 20 * std::sin(7.0 / 10)},
      {6, 2, 20 * std::sin(7.0 / 11)},
      {8, 0, 20 * std::sin(7.0 / 11)},
  };
  // The tolerance is for floating point only; the rounding to whole pixels happens later, when the
  // offset is added to y.
  for (const Case& c : cases) EXPECT_NEAR(WaveOffset(v, c.level, c.slot), c.offset, 1e-9) << c.level << "/" << c.slot;
}

// y = (int)(offset + y): truncation toward zero, so a rise moves one pixel more than a fall.
TEST(Movement, WaveTruncatesTowardZero) {
  // At level 5 the offset is 20 * sin(t / 10), so t = 10 * asin(3.7 / 20) gives 3.7. Then 200 +
  // 3.7 = 203.7 becomes 203, a change of 3, while 200 - 3.7 = 196.3 becomes 196, a change of -4.
  struct Case {
    double wave;  // t such that the level 5 offset is as wanted
    int dy;
  } const cases[] = {
      {10 * std::asin(3.7 / 20), 3},
      {-10 * std::asin(3.7 / 20), -4},
  };
  for (const Case& c : cases) {
    ViewState v;
    ClearTheSky(v);
    v.m_nLevel = 5;
    v.m_dWaveTicks = c.wave;
    v.m_aSu25[0].m_pos = {600, 200};
    v.m_aMig23[0].m_pos = {600, 200};
    RecordingStepHost host;
    MoveEnemiesAndItems(v, host);
    EXPECT_EQ(v.m_aSu25[0].m_pos.y - 200, c.dy);
    EXPECT_EQ(v.m_aMig23[0].m_pos.y, 200);  // flies straight
  }
}

// A Mig23 at level 1 moves 7 pixels, so from -995 it passes -1000 in this one call and is placed
// again. The place is random within limits that depend on the slot: slot 2 comes back at x 1000 to
// 1198 and y 240 to 259. Slot 0 has no spread in x, so its x is exact.
TEST(Movement, PlanesComeBackAtTheRightAndCostAUnit) {
  for (int slot = 0; slot < SlotCount; ++slot) {
    ViewState v;
    ClearTheSky(v);
    v.m_aMig23[slot].m_pos = {-995, 10};
    RecordingStepHost host;
    host.random.Seed(77);
    MoveEnemiesAndItems(v, host);
    const Point p = v.m_aMig23[slot].m_pos;
    EXPECT_EQ(v.m_nScoreUnits, -1);
    if (slot == 0) EXPECT_EQ(p.x, 1000);
    EXPECT_GE(p.x, 1000);
    EXPECT_LE(p.x, 1000 + 99 * slot);
    EXPECT_GE(p.y, slot * 120);
    EXPECT_LT(p.y, slot * 120 + 20);
  }
}

// A plane that was hit keeps its place, so the explosion has time to run; ExplosionPicture sends
// it away when the counter reaches its end.
TEST(Movement, HitPlanesWaitInPlace) {
  ViewState v;
  ClearTheSky(v);
  v.m_aSu27[2].m_pos = {300, 300};
  v.m_aSu27[2].m_bHit = 1;
  RecordingStepHost host;
  MoveEnemiesAndItems(v, host);
  EXPECT_EQ(v.m_aSu27[2].m_pos, (Point{300, 300}));
}

// From the reset, the items come into sight (x below 640) after 37, 73, 73 and 337 steps.
TEST(Movement, ItemsComeIntoSightAfterTheirSteps) {
  // Items move in each of the five passes of a call: heal and barrier by 2, so 10 pixels a call,
  // double and gamble by 1, so 5. Heal is at 1000 - 36 * 10 = 640 after 36 calls, which is not yet
  // below 640, and comes into sight at the 37th. The barrier has 3360 pixels to go and needs 337.
  ViewState v;
  ClearTheSky(v);
  v.m_itemHeal.m_pos = {1000, 100};
  v.m_itemDouble.m_pos = {1000, 200};
  v.m_itemGamble.m_pos = {1000, 300};
  v.m_itemBarrier.m_pos = {4000, 400};
  RecordingStepHost host;
  int seen[4] = {0, 0, 0, 0};
  for (int step = 1; step <= 400; ++step) {
    MoveEnemiesAndItems(v, host);
    const ScreenObject* items[4] = {&v.m_itemHeal, &v.m_itemDouble, &v.m_itemGamble, &v.m_itemBarrier};
    for (int k = 0; k < 4; ++k)
      if (seen[k] == 0 && items[k]->m_pos.x < 640) seen[k] = step;
  }
  EXPECT_EQ(seen[0], 37);
  EXPECT_EQ(seen[1], 73);
  EXPECT_EQ(seen[2], 73);
  EXPECT_EQ(seen[3], 337);
}

TEST(Movement, ItemsComeBackFarToTheRight) {
  // `step` is the movement in one pass, not in one call, and `backAt` is the lowest x an item can
  // come back at. For the heal item the result lies from 5000 - 8 = 4992 up to 5291.
  struct Case {
    ScreenObject ViewState::*item;
    int step, backAt;
  } const cases[] = {{&ViewState::m_itemHeal, 2, 5000},
                     {&ViewState::m_itemDouble, 1, 8000},
                     {&ViewState::m_itemGamble, 1, 7000},
                     {&ViewState::m_itemBarrier, 2, 12000}};
  for (const Case& c : cases) {
    ViewState v;
    ClearTheSky(v);
    (v.*c.item).m_pos = {-1000, 50};
    RecordingStepHost host;
    MoveEnemiesAndItems(v, host);
    const Point p = (v.*c.item).m_pos;
    // Back in the first pass, then moved in the four passes left.
    EXPECT_GE(p.x, c.backAt - 4 * c.step);
    EXPECT_LT(p.x, c.backAt + 300 - 4 * c.step);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, 450);
    // Unlike a plane, an item that leaves on the left costs no score unit.
    EXPECT_EQ(v.m_nScoreUnits, 0);
  }
}

// ---- The clocks of a tick -------------------------------------------------------------------------

TEST(Clocks, ScrollMovesEveryNinthTickAndStopsAtTheEnd) {
  // The scroll starts at -1, so the first move, at the ninth tick, brings it to 0. The 20 ticks at
  // the end cover two more moves, enough to show that the scroll does not go past BackgroundWidth.
  ViewState v;
  RecordingStepHost host;
  for (int t = 0; t < 8; ++t) RunTick(v, host);
  EXPECT_EQ(v.m_nScrollX, -1);
  RunTick(v, host);
  EXPECT_EQ(v.m_nScrollX, 0);
  v.m_nScrollX = BackgroundWidth;
  for (int t = 0; t < 20; ++t) RunTick(v, host);
  EXPECT_EQ(v.m_nScrollX, BackgroundWidth);
}

TEST(Clocks, AtNoHitPointsTheScrollStandsButWaveAndBarrierRun) {
  ViewState v;
  RecordingStepHost host;
  v.m_nHP = 0;
  v.m_bBarrier = 1;
  for (int t = 0; t < 20; ++t) RunTick(v, host);
  EXPECT_EQ(v.m_nScrollX, -1);
  EXPECT_EQ(v.m_dWaveTicks, 20.0);
  EXPECT_EQ(v.m_dBarrierTicks, 20.0);
}

// The barrier clock counts from the tick after the barrier goes on and is not restarted by a
// second item. The loop runs one tick short of BarrierTicks, so the barrier must still be on after
// it, and the next tick must both end it and set its clock back to 0 for the next barrier.
TEST(Clocks, BarrierLastsThreeHundredTicksWhateverIsPickedUp) {
  ViewState v;
  ClearTheSky(v);
  RecordingStepHost host;
  v.m_bBarrier = 1;
  for (int t = 1; t < BarrierTicks; ++t) {
    RunTick(v, host);
    if (t == 150) v.m_bBarrier = 1;  // a second barrier item changes nothing
  }
  EXPECT_EQ(v.m_bBarrier, 1);
  RunTick(v, host);
  EXPECT_EQ(v.m_bBarrier, 0);
  EXPECT_EQ(v.m_dBarrierTicks, 0.0);
}

// m_bRunning alone is not enough: without m_bPlaying neither the play clock nor the explosion
// counter moves. GameStep seeds the generator each time it runs, so no seeds means no step was
// made.
TEST(Clocks, NothingIsPlayedBeforeTheGameStarts) {
  ViewState v;
  RecordingStepHost host;
  v.m_bRunning = 1;
  v.m_bExplosion = 1;
  v.m_nExplFrame = 3;
  for (int t = 0; t < 10; ++t) RunTick(v, host);
  EXPECT_EQ(v.m_dPlayTicks, 0.0);
  EXPECT_EQ(v.m_nExplFrame, 3);
  EXPECT_EQ(host.seeds, 0);
}

// ---- The game step ----------------------------------------------------------------------------------

struct StepFixture : ::testing::Test {
  // The state the step tests start from: the game on, the fighter at (100, 100) as after a reset,
  // full hit points, level 1, and no plane or item near. Tests with several rows copy `v` for each
  // row, so that one row leaves nothing behind for the next.
  ViewState v;
  RecordingStepHost host;
  StepFixture() {
    ClearTheSky(v);
    v.m_bPlaying = 1;
    v.m_bRunning = 1;
  }
};

using GameStepTest = StepFixture;

// The rules draw from a generator seeded anew in each step, so the time given by the host decides
// what the step draws. The pickup tests use this to choose an outcome through host.time.
TEST_F(GameStepTest, ReseedsFromTheTimeAtEveryStep) {
  GameStep(v, host);
  GameStep(v, host);
  EXPECT_EQ(host.seeds, 2);
}

// Fire held at (100, 100): shots 2 to 9 leave as one volley and end the step at x 275; the next
// volley at step 10, then every 9 steps. Shots 0 and 1 never fire.
TEST_F(GameStepTest, FiringIsAChainOfVolleys) {
  v.m_bKeyFire = 1;
  GameStep(v, host);
  for (int k = 2; k < ShotCount; ++k) EXPECT_EQ(v.m_aShot1[k], (Point{275, 107})) << k;
  EXPECT_GT(v.m_aShot1[0].x, 1000);
  EXPECT_GT(v.m_aShot1[1].x, 1000);
  std::vector<int> volleys;
  // Shots in flight only move right, so a smaller x than before the step means that the shot was
  // fired again.
  for (int step = 2; step <= 30; ++step) {
    const int before = v.m_aShot1[2].x;
    GameStep(v, host);
    if (v.m_aShot1[2].x < before) volleys.push_back(step);
  }
  EXPECT_EQ(volleys, (std::vector<int>{10, 19, 28}));
  for (const Point& s : v.m_aShot2) EXPECT_EQ(s.x, ShotParkedX);  // the second gun stays off
}

TEST_F(GameStepTest, TheSecondGunFiresBelowTheFirst) {
  v.m_bKeyFire = 1;
  v.m_bDoubleShot = 1;
  GameStep(v, host);
  EXPECT_EQ(v.m_aShot2[5], (Point{275, 120}));
}

// Shots that are not in use keep moving right too. The bound keeps their x from growing for as
// long as the program runs, and a shot that has reached it has to stay exactly there.
TEST_F(GameStepTest, ParkedShotsStopGrowingAtTheirBound) {
  v.m_aShot1[0].x = ShotParkedLimit - 20;
  GameStep(v, host);
  EXPECT_EQ(v.m_aShot1[0].x, ShotParkedLimit);
  GameStep(v, host);
  EXPECT_EQ(v.m_aShot1[0].x, ShotParkedLimit);
}

// The kill ends the step at once: +11 units, the shot parked, the lock set, the fighter not moved.
TEST_F(GameStepTest, AKillEndsTheStep) {
  struct Case {
    PlaneKind kind;
  } const cases[] = {{PlaneKind::Mig21}, {PlaneKind::Mig23}, {PlaneKind::Mig29},
                     {PlaneKind::Su25},  {PlaneKind::Su27},  {PlaneKind::Mi8}};
  // Right is held and a heal item lies on the fighter, so a step that went on after the kill would
  // show: the fighter would be at x 115 and the hit points above 100. The explosion takes the
  // height of the shot, 300, not that of the plane, 295.
  for (const Case& c : cases) {
    ViewState s = v;
    s.m_bKeyRight = 1;
    s.m_aShot1[0] = {300, 300};  // killed in the first pass, before its pickups
    s.PlanesOf(c.kind)[0].m_pos = {330, 295};
    s.m_itemHeal.m_pos = s.m_player.m_pos;  // would be picked up later in the step
    s.m_nHP = 100;
    // The bars are kept as rectangles beside the hit points, so they have to be brought into line
    // after m_nHP is set by hand.
    SetBars(s);
    GameStep(s, host);
    EXPECT_EQ(s.m_nScoreUnits, KillUnits);
    EXPECT_EQ(s.PlanesOf(c.kind)[0].m_bHit, 1);
    EXPECT_EQ(s.m_nKillLock, 1);
    EXPECT_EQ(s.m_bExplosion, 1);
    EXPECT_EQ(s.m_nExplFrame, 1);
    EXPECT_EQ(s.m_aShot1[0].x, ShotParkedX);
    EXPECT_EQ(s.m_ptExplosion.y, 300);
    EXPECT_EQ(s.m_player.m_pos, (Point{100, 100}));
    EXPECT_EQ(s.m_nHP, 100);
  }
}

// The lock lasts from a kill until its explosion ends and lets no second plane be shot meanwhile.
// Only shots are held back: a ram still costs RamDamage, sends the plane away and puts the
// explosion at the fighter.
TEST_F(GameStepTest, WhileLockedShotsPassThroughButRamsStillHurt) {
  v.m_nKillLock = 1;
  v.m_aShot1[4] = {300, 300};
  v.m_aSu27[0].m_pos = {330, 295};
  v.m_aMig21[1].m_pos = {110, 100};
  v.m_aMig21[1].m_bHit = 1;  // a shot-down plane can still ram
  GameStep(v, host);
  EXPECT_EQ(v.m_nScoreUnits, 0);
  EXPECT_EQ(v.m_aSu27[0].m_bHit, 0);
  EXPECT_EQ(v.m_nHP, MaxHP - RamDamage);
  EXPECT_EQ(v.m_aMig21[1].m_pos.x, SentAwayX);
  EXPECT_EQ(v.m_ptExplosion, v.m_player.m_pos);
}

TEST_F(GameStepTest, PlanesOutsideTheirRangeCannotBeShot) {
  // After the plane's move (5 px) it stands at -100 and 800, the shot overlapping it.
  const Point cases[] = {{-100, -95}, {790, 805}};  // shot x, plane x
  // Here a Point only carries two x values: c.x is the shot's and c.y the plane's. Both limits are
  // outside the range, so a plane at exactly -100 or 800 cannot be hit, while the one below, at
  // 720 after its move, can be, although the view ends at 640.
  for (const Point& c : cases) {
    ViewState s = v;
    s.m_aShot1[4] = {c.x, 300};
    s.m_aSu27[0].m_pos = {c.y, 295};
    GameStep(s, host);
    EXPECT_EQ(s.m_nScoreUnits, 0) << c.y;
  }
  ViewState s = v;
  s.m_aShot1[4] = {700, 300};
  s.m_aSu27[0].m_pos = {725, 295};  // not drawn yet, but within reach
  GameStep(s, host);
  EXPECT_EQ(s.m_nScoreUnits, KillUnits);
}

TEST_F(GameStepTest, RamsOnlyWithoutTheBarrier) {
  struct Case {
    std::uint8_t barrier;
    int planes;
    int hp;
  } const cases[] = {{0, 1, MaxHP - 10}, {0, 2, MaxHP - 20}, {1, 2, MaxHP}};
  // Each plane that touches the fighter costs its own 10 hit points in the same step, so two
  // planes leave 280 of 300. The two bars always meet at the hit points left: {0 to 280} and {280
  // to 300}. With the barrier on, the plane is not sent away either.
  for (const Case& c : cases) {
    ViewState s = v;
    s.m_bBarrier = c.barrier;
    s.m_aMig29[2].m_pos = {120, 105};
    if (c.planes == 2) s.m_aMi8[3].m_pos = {150, 110};
    GameStep(s, host);
    EXPECT_EQ(s.m_nHP, c.hp);
    EXPECT_EQ(s.m_rcHPBar, (Rect{0, 0, c.hp, 10}));
    EXPECT_EQ(s.m_rcHPLost, (Rect{c.hp, 0, MaxHP, 10}));
    EXPECT_EQ(s.m_aMig29[2].m_pos.x == SentAwayX, c.barrier == 0);
  }
}

TEST_F(GameStepTest, WithTheBarrierItemsAreStillPickedUp) {
  v.m_bBarrier = 1;
  v.m_itemHeal.m_pos = {120, 100};
  v.m_nHP = 200;
  GameStep(v, host);
  // The amount healed is drawn at random, so only the rise is checked here.
  EXPECT_GT(v.m_nHP, 200);
}

struct PickupCase {
  const char* name;
  ScreenObject ViewState::*item;
  int hpBefore;
  std::uint8_t doubleBefore;
  std::uint8_t barrierBefore;
  // Expected, for a generator seeded with `seed` (the step's srand).
  std::uint32_t seed;
  int hpAfter;
  std::uint8_t doubleAfter;
  std::uint8_t barrierAfter;
  // True where the pickup returns from the step at once, as the double shot item does; the fighter
  // then stays where it was although Right is held.
  bool endsStep;
};

// The random value each pickup draws, as the step draws it after the movement (150 draws of
// nothing: no plane or item comes back in these steps, so the first draw is the pickup's).
int FirstRand(std::uint32_t seed) {
  platform::Random15 r(seed);
  return r.Next();
}

class Pickups : public StepFixture, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(Pickups, ApplyAndSendTheItemAway) {
  const PickupCase& c = GetParam();
  // The step seeds its generator from this time, so its first draw equals FirstRand(seed).
  host.time = c.seed;
  v.m_nHP = c.hpBefore;
  v.m_bDoubleShot = c.doubleBefore;
  v.m_bBarrier = c.barrierBefore;
  (v.*c.item).m_pos = {150, 95};
  v.m_bKeyRight = 1;
  GameStep(v, host);
  EXPECT_EQ((v.*c.item).m_pos.x, SentAwayX);
  EXPECT_EQ(v.m_nHP, c.hpAfter);
  EXPECT_EQ(v.m_bDoubleShot, c.doubleAfter);
  EXPECT_EQ(v.m_bBarrier, c.barrierAfter);
  // A step that ends early, or finds no hit points left, does not move the fighter.
  EXPECT_EQ(v.m_player.m_pos.x, c.endsStep || c.hpAfter <= 0 ? 100 : 115);
}

// Seeds whose first value gives each outcome: heal +10/20/30 by rand() % 3, gamble -40 when
// rand() % 2 is 0.
std::uint32_t SeedWith(int modulus, int remainder) {
  // Tries seeds from 1 upwards and returns the first that fits; it has no upper limit, so the
  // remainder must be one the modulus can give, from 0 to modulus - 1.
  for (std::uint32_t s = 1;; ++s)
    if (FirstRand(s) % modulus == remainder) return s;
}

// Caps and toggles are traced by the numbers: 295 + 20 = 315 is cut to 300, 40 - 40 leaves exactly
// 0 and so stops the fighter, and a second double shot item switches the second gun off again.
// Rows with seed 1 do not depend on the value drawn.
INSTANTIATE_TEST_SUITE_P(
    Step, Pickups,
    ::testing::Values(
        PickupCase{"HealTen", &ViewState::m_itemHeal, 100, 0, 0, SeedWith(3, 0), 110, 0, 0, false},
        PickupCase{"HealThirty", &ViewState::m_itemHeal, 100, 0, 0, SeedWith(3, 2), 130, 0, 0, false},
        PickupCase{"HealIsCapped", &ViewState::m_itemHeal, 295, 0, 0, SeedWith(3, 1), 300, 0, 0, false},
        PickupCase{"DoubleOn", &ViewState::m_itemDouble, 100, 0, 0, 1, 100, 1, 0, true},
        PickupCase{"DoubleOff", &ViewState::m_itemDouble, 100, 1, 0, 1, 100, 0, 0, true},
        PickupCase{"GambleLoses", &ViewState::m_itemGamble, 40, 0, 0, SeedWith(2, 0), 0, 0, 0, false},
        PickupCase{"GambleWinsCapped", &ViewState::m_itemGamble, 280, 0, 0, SeedWith(2, 1), 300, 0, 0, false},
        PickupCase{"Barrier", &ViewState::m_itemBarrier, 100, 0, 0, 1, 100, 0, 1, false}),
    [](const ::testing::TestParamInfo<PickupCase>& i) { return i.param.name; });

// Hit points are not held at 0: 30 - 40 leaves -10, and the lost part of the bar starts at -10 as
// well. Code that asks whether the run is over has to test for zero or less, not for zero. The
// same step stops the run and asks for exactly one repaint of the view.
TEST_F(GameStepTest, GambleToZeroEndsTheRunAndRepaintsOnce) {
  host.time = SeedWith(2, 0);
  v.m_nHP = 30;
  v.m_itemGamble.m_pos = {150, 95};
  GameStep(v, host);
  EXPECT_EQ(v.m_nHP, -10);
  EXPECT_EQ(v.m_rcHPLost, (Rect{-10, 0, MaxHP, 10}));
  EXPECT_EQ(v.m_bRunning, 0);
  EXPECT_EQ(v.m_bGameOverRepaint, 0);
  EXPECT_EQ(host.viewInvalidations, 1);
}

// A held key moves the fighter 15 pixels a step, and opposite keys cancel out. The position is
// then held within 0 to 540 and 0 to 420: from (535, 415) the move would give (550, 430) and ends
// at (540, 420).
TEST_F(GameStepTest, TheFighterMovesAndStaysInItsField) {
  struct Case {
    Point from;
    std::uint8_t up, down, left, right;
    Point to;
  } const cases[] = {
      {{100, 100}, 1, 0, 0, 0, {100, 85}},   {{100, 100}, 1, 1, 0, 0, {100, 100}},
      {{100, 100}, 0, 0, 1, 1, {100, 100}},  {{5, 5}, 1, 0, 1, 0, {0, 0}},
      {{535, 415}, 0, 1, 0, 1, {540, 420}},  {{300, 200}, 0, 1, 0, 1, {315, 215}},
  };
  for (const Case& c : cases) {
    ViewState s = v;
    s.m_player.m_pos = c.from;
    s.m_bKeyUp = c.up;
    s.m_bKeyDown = c.down;
    s.m_bKeyLeft = c.left;
    s.m_bKeyRight = c.right;
    GameStep(s, host);
    EXPECT_EQ(s.m_player.m_pos, c.to) << c.from.x << "," << c.from.y;
  }
}

// ---- Explosions, game over, reset --------------------------------------------------------------------

TEST(Explosion, PicturesAtOddCountersAndTheEndAtSeven) {
  ViewState v;
  v.m_bExplosion = 1;
  // Indexed by the counter: pictures 1, 2 and 3 at counters 1, 3 and 5 and nothing at the even
  // ones, so the explosion flickers. Entries 0 and 7 are not read by the loop.
  const int pictures[8] = {0, 1, 0, 2, 0, 3, 0, 0};
  for (int frame = 1; frame <= 6; ++frame) {
    v.m_nExplFrame = frame;
    EXPECT_EQ(ExplosionPicture(v), pictures[frame]) << frame;
  }
  v.m_aSu27[1].m_bHit = 1;
  v.m_aMi8[4].m_bHit = 1;
  v.m_nKillLock = 1;
  // Asking for the picture at counter 7 also ends the explosion: it sends the hit planes of every
  // kind away, clears their hit flags and lifts the kill lock. Without that call no further plane
  // could be shot down.
  v.m_nExplFrame = 7;
  EXPECT_EQ(ExplosionPicture(v), 0);
  EXPECT_EQ(v.m_bExplosion, 0);
  EXPECT_EQ(v.m_nKillLock, 0);
  EXPECT_EQ(v.m_nExplFrame, 0);
  EXPECT_EQ(v.m_aSu27[1].m_pos.x, SentAwayX);
  EXPECT_EQ(v.m_aMi8[4].m_pos.x, SentAwayX);
  EXPECT_EQ(v.m_aSu27[1].m_bHit, 0);
}

// The step sets the counter to 1 and the same tick counts it to 2, so the first picture is never
// the one a paint finds.
TEST(Explosion, TheTickOfAKillCountsPastTheFirstPicture) {
  ViewState v;
  ClearTheSky(v);
  RecordingStepHost host;
  v.m_bPlaying = v.m_bRunning = 1;
  v.m_aShot1[4] = {300, 300};
  v.m_aSu27[0].m_pos = {330, 295};
  RunTick(v, host);
  EXPECT_EQ(v.m_nExplFrame, 2);
}

// With no hit points left the cleanup at counter 7 is skipped, so asking again gives the same
// answer and changes nothing.
TEST(Explosion, AtNoHitPointsItStaysOnButDrawsNothing) {
  ViewState v;
  v.m_nHP = 0;
  v.m_bExplosion = 1;
  v.m_nExplFrame = 7;
  EXPECT_EQ(ExplosionPicture(v), 0);
  EXPECT_EQ(v.m_bExplosion, 1);
  EXPECT_EQ(ExplosionPicture(v), 0);
}

// AdvanceCurtains returns true once, on the call after GameOverTicks calls, to tell its caller to
// start the end sequence. Each curtain grows by 6 pixels a call, so in a view 640 wide they have
// met by the 54th call (6 * 54 = 324) and overlap from then on.
TEST(GameOver, CurtainsCloseSixPixelsATickAndTheEndComesAtTheSixtyFirst) {
  ViewState v;
  EnterGameOver(v);
  EXPECT_EQ(v.m_bPlaying, 0);
  for (int k = 1; k <= GameOverTicks; ++k) {
    EXPECT_FALSE(AdvanceCurtains(v)) << k;
    EXPECT_EQ(v.m_rcCurtainLeft, (Rect{0, 0, 6 * k, ViewHeight}));
    EXPECT_EQ(v.m_rcCurtainRight, (Rect{ViewWidth - 6 * k, 0, ViewWidth, ViewHeight}));
  }
  EXPECT_TRUE(AdvanceCurtains(v));
  // A tick that comes while the end sequence runs never starts it again.
  v.m_bEndSequence = 1;
  EXPECT_FALSE(AdvanceCurtains(v));
  // The refused call does not count either, so the counter cannot run on while the end sequence is
  // busy.
  EXPECT_EQ(v.m_nGameOverTicks, GameOverTicks + 1);
}

// A unit is worth 10 points and a full second of play 100. With -5 units and 2700 ticks that is
// 9000 - 50 = 8950. Started seconds do not count: 29 ticks give nothing and 59 give 100. The score
// may be negative.
TEST(Score, UnitsAndSecondsOfPlay) {
  struct Case {
    int units;
    double ticks;
    int score;
  } const cases[] = {{0, 0, 0}, {-5, 90 * 30, 8950}, {-20, 29, -200}, {11, 59, 210}};
  for (const Case& c : cases) {
    ViewState v;
    v.m_nScoreUnits = c.units;
    v.m_dPlayTicks = c.ticks;
    EXPECT_EQ(Score(v), c.score);
  }
}

// Reset runs while the program's timer goes on, so the timer id, the running flag, the held keys
// and the display mode must survive it. Everything that belongs to one game goes back to its
// start, hit flags included, or a plane shot down in the last game would hang still in the next.
TEST(Reset, GivesBackTheStartButKeepsTheClockKeysAndDisplay) {
  ViewState v;
  v.m_nHP = -30;
  v.m_nScoreUnits = 50;
  v.m_nLevel = 7;
  v.m_bTitle = 0;
  v.m_bGameOver = 1;
  v.m_bEndSequence = 1;
  v.m_aMig21[3].m_pos = {5, 5};
  v.m_aMig21[3].m_bHit = 1;
  v.m_aShot2[4] = {5, 5};
  v.m_nTimerId = 9;
  v.m_bRunning = 1;
  v.m_bKeyLeft = 1;
  v.m_bFullScreen = 1;
  ResetGame(v);
  EXPECT_EQ(v.m_nHP, MaxHP);
  EXPECT_EQ(v.m_rcHPBar, (Rect{0, 0, 300, 10}));
  // At full hit points the lost part is an empty rectangle at the right end of the bar, with left
  // and right both 300.
  EXPECT_EQ(v.m_rcHPLost, (Rect{300, 0, 300, 10}));
  EXPECT_EQ(Score(v), 0);
  EXPECT_EQ(v.m_nLevel, 1);
  EXPECT_EQ(v.m_bTitle, 1);
  EXPECT_EQ(v.m_bGameOver, 0);
  EXPECT_EQ(v.m_bEndSequence, 0);
  EXPECT_EQ(v.m_nMenuSel, 1);
  EXPECT_EQ(v.m_nPage, 1);
  for (PlaneKind kind : AllPlaneKinds)
    for (int i = 0; i < SlotCount; ++i) {
      EXPECT_EQ(v.PlanesOf(kind)[i].m_pos, (Point{1000, 120 * i}));
      EXPECT_EQ(v.PlanesOf(kind)[i].m_bHit, 0);
    }
  EXPECT_EQ(v.m_player.m_pos, (Point{100, 100}));
  EXPECT_EQ(v.m_itemHeal.m_pos, (Point{1000, 100}));
  EXPECT_EQ(v.m_itemDouble.m_pos, (Point{1000, 200}));
  EXPECT_EQ(v.m_itemGamble.m_pos, (Point{1000, 300}));
  EXPECT_EQ(v.m_itemBarrier.m_pos, (Point{4000, 400}));
  EXPECT_EQ(v.m_aShot2[4].x, ShotParkedX);
  EXPECT_EQ(v.m_rcCurtainLeft, (Rect{0, 0, 0, 480}));
  EXPECT_EQ(v.m_rcCurtainRight, (Rect{640, 0, 640, 480}));
  // Left alone.
  EXPECT_EQ(v.m_nTimerId, 9u);
  EXPECT_EQ(v.m_bRunning, 1);
  EXPECT_EQ(v.m_bKeyLeft, 1);
  EXPECT_EQ(v.m_bFullScreen, 1);
}

// A constructed state has to be usable without a call to ResetGame, since the other tests build on
// it directly.
TEST(Reset, TheConstructedStateIsTheTitleWithNoTimer) {
  const ViewState v;
  EXPECT_EQ(v.m_bTitle, 1);
  EXPECT_EQ(v.m_nTimerId, 0u);
  EXPECT_EQ(v.m_bRunning, 0);
  EXPECT_EQ(v.m_bDrawFrame, 1);
  EXPECT_EQ(v.m_bTransparentText, 1);
  for (const Point& s : v.m_aShot1) EXPECT_EQ(s, (Point{1000, 0}));
}

}  // namespace
}  // namespace vantor
