// The game scenes inside the scene machine: what a tick draws where (sampled at cell centres and
// along the bars), the pause screen, the flash, the end of a game and the hand-over to the result
// scene, in both builds and both modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "scene_fixture.h"

namespace kelvane::testing {
namespace {

using platform::Key;

platform::Rgb Brighter(platform::Rgb c, int delta) {
  auto ch = [&](int v) { return static_cast<std::uint8_t>(std::clamp(v + delta, 0, 255)); };
  return platform::MakeRgb(ch(platform::RedOf(c)), ch(platform::GreenOf(c)), ch(platform::BlueOf(c)));
}

int CellCentreX(int column) { return 80 + 32 * column + 16; }
int CellCentreY(int row) { return 64 + 32 * row + 16; }

// The width of a bar: how many pixels of the row from x 80 have the bar's colour.
int BarWidth(SceneFixture& f, int y, platform::Rgb bar) {
  int w = 0;
  while (w < 400 && f.Back(80 + w, y) == bar) ++w;
  return w;
}

struct GameFixture : SceneFixture {
  explicit GameFixture(Edition e = Edition::Networked, SceneState s = StatePlay) : SceneFixture(e) {
    scenes.State = s;
    host.cursor = {-100, -100};  // hovers the top left cell
  }
  PlayState& Play() { return scenes.State == StateEndless ? scenes.game.Endless() : scenes.game.Timed(); }
  // Ticks until nothing falls or vanishes any more and no block has a gap below it.
  void Settle() {
    for (int i = 0; i < 400; ++i) {
      Frame();
      const PlayState& s = Play();
      bool still = !s.VanishActive && s.FallTick == 0 && s.FlashTicks == 0;
      for (int cell = 0; still && cell < BoardCellCount; ++cell)
        still = s.Board[cell] >= 1 && s.Board[cell] <= CellEmpty &&
                (cell >= BoardCellCount - BoardColumns || s.Board[cell] == CellEmpty ||
                 s.Board[cell + BoardColumns] != CellEmpty);
      if (still) return;
    }
    FAIL() << "the board never settled";
  }
};

TEST(GameScene, CellCentresShowTheBoardAndTheHoveredCellPulses) {
  GameFixture f;
  f.Settle();
  f.Play().HoverPulse = 40;
  f.Play().HoverPulseFalling = false;
  f.Frame();  // an idle tick: cells, then the hover highlight, then the pulse moves on
  const PlayState& s = f.Play();
  EXPECT_EQ(s.HoverPulse, 42);
  for (int cell = 0; cell < BoardCellCount; ++cell) {
    const int column = cell % BoardColumns, row = cell / BoardColumns;
    const std::int32_t v = s.Board[cell];
    ASSERT_TRUE(v >= 1 && v <= CellEmpty) << cell;
    platform::Rgb expected = colour::Block[v];
    if (cell == 0) expected = Brighter(expected, 40);
    EXPECT_EQ(f.Back(CellCentreX(column), CellCentreY(row)), expected) << "cell " << cell;
  }
  // The first game's forty blocks have fallen to the bottom four rows.
  EXPECT_EQ(std::count(s.Board.begin(), s.Board.begin() + 80, CellEmpty), 80);
  EXPECT_EQ(std::count(s.Board.begin() + 80, s.Board.end(), CellEmpty), 0);
  // The frame around the board.
  EXPECT_EQ(f.Back(40, 200), colour::Frame);
  EXPECT_EQ(f.Back(440, 200), colour::Frame);
  EXPECT_EQ(f.Back(200, 460), colour::Frame);
}

TEST(GameScene, BarsShowTimeAndRise) {
  GameFixture f;
  f.Frame();
  EXPECT_EQ(BarWidth(f, 28, colour::TimeBar), 320);
  EXPECT_EQ(BarWidth(f, 48, colour::RiseBar), 320);
  f.Play().TimeLeft = 4;
  f.Play().RiseCountdown = 165;
  f.Frame();
  EXPECT_EQ(BarWidth(f, 28, colour::TimeBar), 7);  // 4 x 320 / 180
  EXPECT_EQ(f.Back(80 + 7, 28), colour::Frame);    // the top band wiped the rest
  const PlayState& s = f.Play();
  EXPECT_EQ(BarWidth(f, 48, colour::RiseBar), s.RiseCountdown * 320 / s.RisePeriod);
}

TEST(GameScene, EndlessGameHasNoTimeBar) {
  GameFixture f(Edition::Solo, StateEndless);
  f.Frame();
  EXPECT_EQ(f.Back(80, 28), colour::Frame);
  EXPECT_EQ(BarWidth(f, 48, colour::RiseBar), 320);
  EXPECT_EQ(f.scenes.values.GameMode, 2);
}

TEST(GameScene, FlashCoversEveryCell) {
  GameFixture f;
  f.Settle();
  f.Play().FlashTicks = 3;
  f.Frame();
  for (int row = 0; row < BoardRows; ++row)
    for (int column = 0; column < BoardColumns; ++column)
      ASSERT_EQ(f.Back(CellCentreX(column), CellCentreY(row)), colour::Flash) << column << "," << row;
}

TEST(GameScene, BombBurstShowsForOneFrameOnTheCellsItTakes) {
  GameFixture f;
  f.Settle();
  PlayState& s = f.Play();
  s.Board[CellIndex(4, 11)] = CellLineBomb;
  s.InputGuard = 0;
  f.host.cursor = {CellCentreX(4), CellCentreY(11)};
  f.host.Press(Key::LButton);
  f.Frame();
  f.host.Release(Key::LButton);
  EXPECT_EQ(f.Back(CellCentreX(0), CellCentreY(11)), colour::Burst);
  EXPECT_EQ(f.Back(CellCentreX(9), CellCentreY(11)), colour::Burst);
  EXPECT_NE(f.Back(CellCentreX(4), CellCentreY(11)), colour::Burst);  // not on the bomb itself
  EXPECT_NE(f.Back(CellCentreX(0), CellCentreY(10)), colour::Burst);
  f.Frame();
  EXPECT_NE(f.Back(CellCentreX(0), CellCentreY(11)), colour::Burst);  // now vanishing
}

TEST(GameScene, PauseDarkensTheLastPictureAndBlendsThePausePicture) {
  GameFixture f;
  f.Settle();
  const platform::Rgb before = f.Back(CellCentreX(5), CellCentreY(11));
  f.host.Press(Key::Return);
  f.Frame();  // pauses
  f.host.Release(Key::Return);
  ASSERT_TRUE(f.Play().Paused);
  EXPECT_EQ(f.Back(CellCentreX(5), CellCentreY(11)), before);
  f.Frames(8);  // darkening 0, -4, ..., -28
  EXPECT_EQ(f.Back(CellCentreX(5), CellCentreY(11)), Brighter(before, -112));
  EXPECT_EQ(f.Back(440, 10), Brighter(colour::Frame, -112));  // clear of the score's text
  // The pause picture grows firmer as its transparency falls.
  const platform::Rgb early = f.Back(120 + 100, 172 + 30);
  f.Frames(100);
  EXPECT_NE(f.Back(120 + 100, 172 + 30), early);
  // Enter again resumes; the next tick draws the board again.
  f.host.Press(Key::Return);
  f.Frame();
  f.host.Release(Key::Return);
  EXPECT_FALSE(f.Play().Paused);
  f.Frame();
  EXPECT_EQ(f.Back(CellCentreX(5), CellCentreY(11)), before);
}

struct EndCase {
  const char* name;
  Edition edition;
  SceneState scene;
  std::int32_t gameMode;       // what the machine keeps after the game's frames
};

class GameEnd : public ::testing::TestWithParam<EndCase> {};

// The tick that ends the game hands its score to the result scene; the ticks before it give 0.
TEST_P(GameEnd, HandsTheScoreToTheResultScene) {
  const EndCase& c = GetParam();
  GameFixture f(c.edition, c.scene);
  f.Settle();
  PlayState& s = f.Play();
  s.Score = 1234;
  if (c.scene == StatePlay) {
    s.TimeLeft = 1;
    s.LastSecond = f.host.now;
  } else {
    // A full column at the next rise ends the endless game after the flash.
    for (int row = 0; row < BoardRows; ++row) s.Board[CellIndex(0, row)] = 1 + row % 2;
    s.RiseCountdown = 0;
  }
  f.Frame();
  EXPECT_EQ(f.scenes.values.LastGameScore, 0);
  for (int i = 0; i < 200 && f.scenes.State == c.scene; ++i) f.Frame();
  ASSERT_EQ(f.scenes.State, StateResult);
  EXPECT_EQ(f.scenes.values.LastGameScore, 1234);
  EXPECT_EQ(f.scenes.values.GameMode, c.gameMode);
  EXPECT_TRUE(f.Play().StartPending);
  // The result scene takes over and waits for the player's name.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(f.Frame(), 0);
  EXPECT_EQ(f.scenes.State, StateResult);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GameEnd,
    ::testing::Values(EndCase{"NetworkedTimed", Edition::Networked, StatePlay, 0},
                      EndCase{"SoloTimed", Edition::Solo, StatePlay, 1},
                      EndCase{"SoloEndless", Edition::Solo, StateEndless, 2}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return i.param.name; });

TEST(GameScene, SoloModesKeepSeparateBoards) {
  GameFixture f(Edition::Solo, StatePlay);
  f.Frame();
  f.scenes.State = StateEndless;
  f.Frame();
  EXPECT_NE(f.scenes.game.Timed().Board, f.scenes.game.Endless().Board);
  EXPECT_EQ(f.scenes.game.Timed().Mode, GameMode::Timed);
  EXPECT_EQ(f.scenes.game.Endless().Mode, GameMode::Endless);
}

// ---- Dispatch of the states that run no scene --------------------------------------------------

TEST(Dispatch, QuitAndUnknownStatesDrawNothing) {
  struct Case {
    Edition edition;
    std::int32_t state;
    int result;
  } cases[] = {{Edition::Networked, StateQuit, 1}, {Edition::Solo, StateQuit, 1},
               {Edition::Networked, 7, 0},         {Edition::Solo, 7, 0},
               {Edition::Networked, -1, 0},        {Edition::Solo, 99, 0},
               {Edition::Networked, StateModeMenu, 0}, {Edition::Networked, StateEndless, 0}};
  for (const Case& c : cases) {
    SceneFixture f(c.edition);
    f.scenes.State = c.state;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Frame(), c.result) << c.state;
    EXPECT_EQ(f.scenes.State, c.state);
    EXPECT_EQ(f.Back(240, 240), platform::MakeRgb(255, 255, 255)) << c.state;
    EXPECT_TRUE(f.scenes.game.Endless().StartPending);
  }
}

}  // namespace
}  // namespace kelvane::testing
