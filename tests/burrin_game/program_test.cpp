// The real burrin on the headless backend: the three screens stepped by Enter, the window's
// resize and commands, and routes through every shipped stage replayed from the rules'
// simulation to the end of the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "frame.h"
#include "program_run.h"
#include "route.h"
#include "simulation.h"

namespace burrin::testing {
namespace {

// Enter pressed for one tick at the ticks at `times` (ms).
std::string EnterAt(std::initializer_list<int> times) {
  std::ostringstream s;
  for (int t : times) s << t - 12 << " down Return\n" << t + 13 << " up Return\n";
  return s.str();
}

bool ShowsPicture(ProgramRun& run, const std::string& capture, const std::string& picture) {
  platform::PixelBuffer shot = run.Capture(capture);
  platform::PixelBuffer want = ProgramRun::Picture(picture);
  return SameBlock(shot, {0, 0}, want, {CanvasWidth, CanvasHeight});
}

// The play frame at the start of stage 8: the left border's wall tiles at the canvas's left edge.
bool ShowsPlayFrame(ProgramRun& run, const std::string& capture, platform::Point at = {0, 0}) {
  platform::PixelBuffer shot = run.Capture(capture);
  platform::PixelBuffer kabe = ProgramRun::Picture("kabe");
  return SameBlock(shot, {at.x, at.y + 300}, kabe, {30, 30}) && SameBlock(shot, {at.x + 720, at.y + 300}, kabe, {30, 30});
}

TEST(Screens, TitleExplanationAndPlayWithOneEnterEach) {
  ProgramRun run;
  const std::string script = "trace-text\n" + EnterAt({125, 525}) +
                             "100 capture title.png\n"
                             "200 capture explanation.png\n"
                             "540 capture still.png\n"  // play began at 525; nothing painted yet
                             "560 capture play.png\n"
                             "600 close\n";
  EXPECT_EQ(run.Run(script), 0) << run.Log();
  EXPECT_TRUE(ShowsPicture(run, "title.png", "title"));
  EXPECT_TRUE(ShowsPicture(run, "explanation.png", "setumei"));
  EXPECT_TRUE(ShowsPicture(run, "still.png", "setumei"));
  EXPECT_TRUE(ShowsPlayFrame(run, "play.png"));
  const auto status = run.StatusLines();
  ASSERT_FALSE(status.empty());
  // The time has fallen since the window opened: 22 ticks by 550.
  EXPECT_EQ(status.front(), "\"ステージ8    残り人数=5  得点=0 残り時間=449 とったコイン0枚\"");
  EXPECT_EQ(run.Lines("window title=").at(0), "window title=\"Burrin×Burrin\" canvas=750x600 menu resizable");
}

TEST(Screens, EnterHeldOrPressedAgainSoonDoesNotSkipTheExplanation) {
  {
    SCOPED_TRACE("held from the title");
    ProgramRun run;
    // Down from 113 to 1013: the explanation at 125, play from 425 - but while Enter stays down
    // play stands still and nothing is drawn.
    const std::string script = "trace-text\n113 down Return\n400 capture a.png\n900 capture b.png\n1013 up Return\n"
                               "1040 capture c.png\n1100 close\n";
    EXPECT_EQ(run.Run(script), 0);
    EXPECT_TRUE(ShowsPicture(run, "a.png", "setumei"));
    EXPECT_TRUE(ShowsPicture(run, "b.png", "setumei"));
    EXPECT_TRUE(ShowsPlayFrame(run, "c.png"));
    const auto text = run.Lines(" text x=10 y=10 ");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.front().find("残り時間=448 "), std::string::npos) << "first drawn at 1025, tick 41";
    EXPECT_EQ(run.Transcript().find(" text "), run.Transcript().find("\n1025 text ") + 5);
  }
  {
    SCOPED_TRACE("a second press within 300 ms");
    ProgramRun run;
    const std::string script = EnterAt({125, 225}) + "400 capture a.png\n" + EnterAt({625}) + "700 capture b.png\n800 close\n";
    EXPECT_EQ(run.Run(script), 0);
    EXPECT_TRUE(ShowsPicture(run, "a.png", "setumei"));
    EXPECT_TRUE(ShowsPlayFrame(run, "b.png"));
  }
}

TEST(Window, AResizeKeepsThePictureAtTheTopLeftAndRepaints) {
  ProgramRun run;
  // Play, then Enter held (nothing is painted by the ticks), then the window made larger and
  // smaller: each change of size paints the frame again.
  const std::string script = EnterAt({125, 525}) +
                             "600 down Return\n"
                             "700 resize 900 700\n"
                             "750 capture large.png frame\n"
                             "800 resize 400 300\n"
                             "850 capture small.png frame\n"
                             "900 up Return\n"
                             "950 close\n";
  EXPECT_EQ(run.Run(script), 0);
  EXPECT_EQ(run.Lines("resize client=").size(), 2u);
  platform::PixelBuffer large = run.Capture("large.png");
  ASSERT_EQ(large.width, 900);
  ASSERT_EQ(large.height, 720);  // the client and the menu bar above it
  EXPECT_TRUE(ShowsPlayFrame(run, "large.png", {0, 20}));
  for (auto [x, y] : {std::pair{751, 40}, {899, 719}, {10, 621}, {760, 300}})
    EXPECT_EQ(Px(large, x, y), platform::MakeRgb(255, 255, 255)) << x << ", " << y;
  platform::PixelBuffer small = run.Capture("small.png");
  ASSERT_EQ(small.width, 400);
  platform::PixelBuffer kabe = ProgramRun::Picture("kabe");
  EXPECT_TRUE(SameBlock(small, {0, 20 + 240}, kabe, {30, 30})) << "the canvas's top-left part";
}

// The game's frames in a run: every status line and the last capture.
struct Frames {
  std::vector<std::string> status;
  platform::PixelBuffer last;
  int exit = -1;
};
Frames PlayWith(const std::string& extra) {
  ProgramRun run;
  Frames f;
  const std::string script = "trace-text\n" + EnterAt({125, 525}) + "600 down Right\n" + extra +
                             "1500 up Right\n2000 capture last.png\n2050 close\n";
  f.exit = run.Run(script);
  f.status = run.StatusLines();
  f.last = run.Capture("last.png");
  EXPECT_TRUE(run.Lines("box ").empty());
  return f;
}

TEST(Window, TheVersionCommandAndItsAcceleratorsChangeNothing) {
  Frames plain = PlayWith("");
  Frames commands = PlayWith(
      "700 down LMenu\n710 down LShift\n720 press Slash\n720 type ?\n730 up LShift\n740 press Slash\n740 type /\n"
      "750 up LMenu\n800 menu 104\n");
  EXPECT_EQ(plain.exit, 0);
  EXPECT_EQ(commands.exit, 0);
  EXPECT_EQ(commands.status, plain.status);
  EXPECT_TRUE(SameBlock(commands.last, {0, 0}, plain.last, {CanvasWidth, CanvasHeight}));
}

TEST(Window, DestroyAndTheCloseBoxEndWithStatus0) {
  for (const char* how : {"menu 105", "close", "down LMenu\n300 press F4\n300 up LMenu"}) {
    SCOPED_TRACE(how);
    ProgramRun run;
    EXPECT_EQ(run.Run(EnterAt({125, 525}) + "300 " + how + "\n"), 0);
    EXPECT_EQ(run.Lines("window-closed").size(), 1u);
  }
}

// ---- Routes through the shipped stages ---------------------------------------------------------

// The whole game played through the rules, and the same keys replayed in the program.
struct Replay {
  Simulation sim;
  ProgramRun run;
  int exit = -1;
};

void ReplayWholeGame(Replay& r, bool allCoins, const std::string& after) {
  r.sim.StartPlay();
  std::string why;
  while (r.sim.ending == Ending::None) ASSERT_TRUE(PlayStage(r.sim, allCoins, &why)) << why;
  r.exit = r.run.Run("trace-text\n" + KeyScript(r.sim) + after);
}

// The stages in the order the status lines showed them.
std::vector<std::int32_t> StagesShown(const ProgramRun& run) {
  std::vector<std::int32_t> stages;
  for (const std::string& line : run.StatusLines()) {
    const std::int32_t stage = std::stoi(line.substr(line.find("ステージ") + std::string("ステージ").size()));
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
  }
  return stages;
}

class Routes : public ::testing::TestWithParam<bool> {};

TEST_P(Routes, TheProgramPlaysTheRouteAsTheRulesDo) {
  const bool allCoins = GetParam();
  Replay r{Simulation(ReadShippedMaps(BURRIN_MAP_DIR)), {}, -1};
  // The boxes and the name dialog of the end are answered as they open.
  ReplayWholeGame(r, allCoins, "auto-answer\n");
  ASSERT_EQ(r.sim.ending, Ending::Clear);
  EXPECT_EQ(r.exit, 1) << r.run.Log();
  char box[96];
  std::snprintf(box, sizeof box, "box caption=\"終了\" text=\"あなたのスコア%d点\" buttons=\"OK\"",
                static_cast<int>(r.sim.state.Score + ClearBonus(r.sim.state)));
  EXPECT_EQ(r.run.Lines("box caption=").at(0), box);
  EXPECT_EQ(StagesShown(r.run), r.sim.stagesSeen);
  EXPECT_EQ(r.sim.stagesSeen.back(), allCoins ? 15 : 14);
  // The last frame before the goal shows the state the simulation ended in.
  ASSERT_FALSE(r.run.StatusLines().empty());
  EXPECT_EQ(r.run.StatusLines().back(), "\"" + StatusText(r.sim.state) + "\"");
}

INSTANTIATE_TEST_SUITE_P(WholeGame, Routes, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "EveryCoinToStage15" : "StraightToStage14"; });

}  // namespace
}  // namespace burrin::testing
