// lumaro itself on the headless backend: one replayed route through all ten stages and the
// extra stage (so each shipped stage is proven finishable), with the bars and result screens
// checked against the pictures they are drawn from; a game lost in a pit to the name dialog and
// "score.dat" byte by byte; the window closed in the name dialog; the quit and restart confirms;
// the window closed mid-game; a missing stage file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "lumaro/kit_keys.h"
#include "lumaro/movement.h"
#include "lumaro/tile_map.h"
#include "platform/encoding.h"
#include "program_run.h"
#include "route_planner.h"

namespace lumaro::testing {
namespace {

// A script written in the order it runs: `t` is the virtual time of the next line.
struct Script {
  long t = 0;
  std::string text;
  explicit Script(bool traceText = false) : text(traceText ? "trace-text\n" : "") {}
  void Line(long at, const std::string& command) { text += std::to_string(at) + " " + command + "\n"; }
  void Now(const std::string& command) { Line(t, command); }
  void Press(const std::string& key, long hold = 100) {
    Now("down " + key);
    t += hold;
    Now("up " + key);
  }
  void Wait(long ms) { t += ms; }
};

const char* KeyName(int key) {
  switch (key) {
    case keys::kUp: return "Up";
    case keys::kDown: return "Down";
    case keys::kLeft: return "Left";
    default: return "Right";
  }
}

// The opening picture, the manual and the menu: character 0 chosen with Enter, or the hidden one
// brought in by its chord. The first frame's notice has gone by the time this returns.
void StartGame(Script& s, bool hiddenCharacter) {
  s.Wait(300);
  s.Press("Return");  // the opening picture, up from 0 to 400
  s.Wait(600);
  s.Press("Return");  // the manual, which waits 300 ms before it looks at the keys
  s.Wait(300);
  if (hiddenCharacter) {
    s.Now("down LControl");
    s.Now("down LShift");
    s.Now("down Space");
    s.Wait(100);
    s.Now("up Space");
    s.Now("up LShift");
    s.Now("up LControl");
    s.Wait(1500);     // the notice for 1000 ms and the redraw's 300
    s.Press("Up");    // from the first entry up to the hidden one
    s.Wait(400);
  }
  s.Press("Return");
  s.Wait(1200);  // stage 1's first frame and its notice
}

// Holds each move's key for its frames and a margin: every move ends against a wall, so frames
// more change nothing.
void Replay(Script& s, const std::vector<Move>& route) {
  for (const Move& m : route) {
    const long hold = static_cast<long>(std::ceil((m.frames + 12) * 1000.0 / 60.0));
    s.Now(std::string("down ") + KeyName(m.key));
    s.Wait(hold);
    s.Now(std::string("up ") + KeyName(m.key));
    s.Wait(100);
  }
}

TileMap ShippedMap(const ProgramRun& run, const std::string& file) {
  const std::string text = ProgramRun::ReadText(run.Dir() / "StageFiles" / file);
  TileMap map;
  ReadStageText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, map);
  return map;
}

// What the screen shows when these pictures are drawn in this order, each cut at `cut` and put at
// `at`, as the kit draws them (by their opacity).
struct Layer {
  std::string picture;
  platform::Rect cut;
  platform::Point at;
};
platform::PixelBuffer Compose(const ProgramRun& run, const std::vector<Layer>& layers) {
  platform::PixelBuffer screen(640, 480, platform::PixelFormat::Bgrx32);
  for (const Layer& l : layers) {
    platform::PixelBuffer p = run.Picture(l.picture);
    platform::AlphaBlend(screen.View(), l.at, p.View(), {l.cut.left, l.cut.top}, {l.cut.Width(), l.cut.Height()});
  }
  return screen;
}

void ExpectSame(platform::PixelBuffer& shown, platform::PixelBuffer& expected, platform::Rect r, const std::string& what) {
  int wrong = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) wrong += Px(shown, x, y) != Px(expected, x, y) ? 1 : 0;
  EXPECT_EQ(wrong, 0) << what << ": pixels differ in " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
}

constexpr int kHudDigitX[10] = {0, 25, 51, 76, 101, 126, 152, 176, 202, 228};
constexpr int kResultDigitX[10] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 230};
Layer HudDigit(int d, int x, int y) { return {"t_number.img", {kHudDigitX[d], 0, kHudDigitX[d] + 25, 42}, {x, y}}; }
Layer ResultDigit(int d, int x, int y) { return {"number.img", {kResultDigitX[d], 0, kResultDigitX[d] + 25, 42}, {x, y}}; }

TEST(Program, AReplayedRouteClearsEveryStageAndTheExtraStage) {
  ProgramRun run;
  Script s;
  StartGame(s, true);
  s.Wait(200);
  s.Now("capture play1.png");
  for (int stage = 1; stage <= 10; ++stage) {
    const auto route = PlanRoute(ShippedMap(run, "stage" + std::to_string(stage) + ".dat"), {.stage = stage, .takeGold = true});
    ASSERT_TRUE(route) << "stage " << stage;
    Replay(s, *route);
    s.Wait(600);
    s.Now("capture clear" + std::to_string(stage) + ".png");
    s.Wait(100);
    s.Press("Return");
    s.Wait(300);
  }
  s.Now("capture extra.png");
  s.Wait(100);
  s.Press("Return");  // the extra stage's announcement
  s.Wait(300);
  const auto extra = PlanRoute(ShippedMap(run, "stageEX.dat"), {.stage = kExtraStage, .takeGold = true});
  ASSERT_TRUE(extra);
  Replay(s, *extra);
  s.Wait(1200);
  s.Now("capture extracleared.png");
  s.Press("Return");
  s.Wait(400);
  s.Now("capture retry.png");
  s.Press("Escape");
  s.Wait(1000);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  EXPECT_EQ(run.Lines("end exit code=0").size(), 1u) << run.Transcript();
  EXPECT_TRUE(run.Lines("box").empty());
  EXPECT_TRUE(run.Lines("dialog").empty());  // the extra stage's clear records nothing
  EXPECT_FALSE(run.Exists("score.dat"));

  // The bars in stage 1: stage 01 at x 100, lives 05 at x 110 of the bottom bar.
  platform::PixelBuffer play = run.Capture("play1.png");
  platform::PixelBuffer bars = Compose(run, {{"2menu.img", {0, 0, 640, 60}, {0, 0}},
                                             {"menu.img", {0, 0, 640, 60}, {0, 420}},
                                             HudDigit(0, 100, 0), HudDigit(1, 125, 0),
                                             HudDigit(0, 110, 420), HudDigit(5, 135, 420)});
  ExpectSame(play, bars, {0, 0, 270, 60}, "top bar with the stage number");
  ExpectSame(play, bars, {0, 420, 280, 480}, "bottom bar with the lives");
  // Each stage's result screen: the background, the clear label, the stage number, the bonus.
  for (int stage = 1; stage <= 10; ++stage) {
    platform::PixelBuffer shown = run.Capture("clear" + std::to_string(stage) + ".png");
    std::vector<Layer> layers{{"result.img", {0, 0, 640, 480}, {0, 0}}, {"clear_r.img", {0, 0, 216, 67}, {410, 100}}};
    if (stage < 10) {
      layers.push_back(ResultDigit(stage, 320, 120));
    } else {
      layers.push_back(ResultDigit(1, 320, 120));
      layers.push_back(ResultDigit(0, 350, 120));
    }
    for (int i = 0; i < 4; ++i) layers.push_back(ResultDigit(i == 0 ? 5 : 0, 400 + 25 * i, 190));
    platform::PixelBuffer expected = Compose(run, layers);
    ExpectSame(shown, expected, {0, 0, 640, 119}, "stage " + std::to_string(stage) + " result screen's top");
    ExpectSame(shown, expected, {300, 120, 380, 160}, "stage " + std::to_string(stage) + " number");
    ExpectSame(shown, expected, {400, 190, 500, 219}, "stage " + std::to_string(stage) + " clear bonus");
    // All ten gold leaves so far: the count's digits.
    EXPECT_NE(Px(shown, 327, 441), Px(expected, 327, 441));  // a digit drawn over the background there
  }
  platform::PixelBuffer announcement = run.Capture("extra.png"), exst = Compose(run, {{"EXst.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(announcement, exst, {0, 0, 640, 480}, "the extra stage's announcement");
  platform::PixelBuffer cleared = run.Capture("extracleared.png"), ex = Compose(run, {{"EX.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(cleared, ex, {0, 0, 640, 480}, "the extra stage cleared");
  platform::PixelBuffer retry = run.Capture("retry.png"), retryPicture = Compose(run, {{"retry.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(retry, retryPicture, {0, 0, 640, 480}, "the retry screen");
}

// A stage whose first floor above the start is a pit across the whole width.
std::string PitStage() {
  std::string text;
  for (int r = 0; r < kMapRows; ++r) {
    const char* row = r >= 188 && r <= 189 ? "21111111111111111112" : r >= 180 && r < 188 ? "20000000000000000002" : "22222222222222222222";
    text += std::string(row) + "\r\n";
  }
  return text;
}

// Five falls in a row on the pit stage over `stored` results: the last life lost ends the game,
// and the name dialog is open, "るまろ" typed in it, when this returns.
void FallToTheNameDialog(ProgramRun& run, Script& s, const std::string& stored) {
  run.WriteFile("StageFiles/stage1.dat", PitStage());
  run.WriteFile("score.dat", stored);
  StartGame(s, false);
  s.Now("down Up");
  s.Wait(7000);
  s.Now("up Up");
  s.Wait(3000);
  s.Now("type るまろ");
  s.Wait(100);
}

TEST(Program, AGameLostInPitsEndsInTheNameDialogAndTheScoreFile) {
  ProgramRun run;
  Script s(true);
  FallToTheNameDialog(run, s, "300,AAA\r\n100,BBB\r\n");
  s.Now("answer OK");
  s.Wait(1000);
  s.Now("capture ranking.png");
  s.Press("Return");  // the ranking screens
  s.Wait(400);
  s.Now("capture end.png");
  s.Press("Return");  // the last picture
  s.Wait(400);
  s.Now("capture retry.png");
  s.Press("Return");  // another game
  s.Wait(300);
  s.Now("capture opening.png");
  s.Now("close");
  s.Wait(500);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  EXPECT_EQ(run.Lines("end exit code=0").size(), 1u) << run.Transcript();
  EXPECT_EQ(run.Lines(" dialog caption=\"ランキング登録\" text=").size(), 1u);
  EXPECT_EQ(run.Lines(" closed dialog caption=\"ランキング登録\" result=1").size(), 1u);
  EXPECT_EQ(run.ReadFile("score.dat"), "300,AAA\r\n100,BBB\r\n0," + platform::Utf8ToCp932("るまろ") + "\r\n");
  // The place among the three results, then the five places, each at its own line.
  const std::vector<std::string> texts = run.Lines(" text ");
  ASSERT_EQ(texts.size(), 6u) << run.Transcript();
  const char* expected[6] = {"text x=0 y=0 height=48 color=ffffff \"3人中3番です\"",
                             "text x=50 y=70 height=48 color=ffffff \"1位 AAA:300点\\n\"",
                             "text x=50 y=140 height=48 color=ffffff \"2位 BBB:100点\\n\"",
                             "text x=50 y=210 height=48 color=ffffff \"3位 るまろ:0点\\n\"",
                             "text x=50 y=280 height=48 color=ffffff \"4位 :0点\\n\"",
                             "text x=50 y=350 height=48 color=ffffff \"5位 :0点\\n\""};
  for (int i = 0; i < 6; ++i) EXPECT_NE(texts[static_cast<std::size_t>(i)].find(expected[i]), std::string::npos) << texts[static_cast<std::size_t>(i)];
  // The ranking stays on the screen: the dark layer over the Complete picture, the texts white.
  platform::PixelBuffer ranking = run.Capture("ranking.png");
  platform::PixelBuffer dark = Compose(run, {{"ranking.img", {0, 0, 640, 480}, {0, 0}},
                                             {"Complete.img", {0, 0, 433, 287}, {0, 0}},
                                             {"blacky.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(ranking, dark, {0, 400, 640, 480}, "the dark layer below the texts");
  // The Complete picture shows through the dark layer: it is not the ranking picture's there.
  platform::PixelBuffer withoutComplete = Compose(run, {{"ranking.img", {0, 0, 640, 480}, {0, 0}}, {"blacky.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(ranking, dark, {420, 0, 433, 287}, "the Complete picture under the dark layer, right of the texts");
  int differ = 0;
  for (int y = 0; y < 287; ++y) differ += Px(withoutComplete, 425, y) != Px(dark, 425, y) ? 1 : 0;
  EXPECT_GT(differ, 200);
  platform::PixelBuffer end = run.Capture("end.png"), last = Compose(run, {{"end.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(end, last, {0, 0, 640, 480}, "the last picture");
  platform::PixelBuffer retry = run.Capture("retry.png"), retryPicture = Compose(run, {{"retry.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(retry, retryPicture, {0, 0, 640, 480}, "the retry screen");
  platform::PixelBuffer opening = run.Capture("opening.png"), openingPicture = Compose(run, {{"opensc.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(opening, openingPicture, {0, 0, 640, 480}, "the next game's opening picture");
}

TEST(Program, ClosingTheWindowInTheNameDialogRecordsNothingAndEndsAtOnce) {
  ProgramRun run;
  Script s(true);
  FallToTheNameDialog(run, s, "300,AAA\r\n");
  const long closeAt = s.t;
  s.Now("close");  // the game window's close, not the dialog's
  s.Wait(5000);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  const long end = run.TimeOf("end exit code=0");
  EXPECT_GE(end, closeAt);
  EXPECT_LT(end, closeAt + 40) << run.Transcript();
  EXPECT_EQ(run.Lines(" closed dialog caption=\"ランキング登録\" result=2").size(), 1u) << run.Transcript();
  EXPECT_TRUE(run.Lines(" text ").empty());
  EXPECT_EQ(run.ReadFile("score.dat"), "300,AAA\r\n");
}

TEST(Program, EscAskedTwiceQuitsAndEnterPlaysOn) {
  ProgramRun run;
  Script s;
  StartGame(s, false);
  s.Press("Escape");
  s.Wait(200);
  s.Now("capture quit.png");
  s.Press("Return");  // plays on
  s.Wait(500);
  s.Now("capture playing.png");
  s.Press("Escape");
  s.Wait(300);
  const long quitAt = s.t;
  s.Press("Escape");  // quits
  s.Wait(2000);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  const long end = run.TimeOf("end exit code=0");
  EXPECT_GE(end, quitAt);
  EXPECT_LT(end, quitAt + 50);
  EXPECT_TRUE(run.Lines("dialog").empty());
  platform::PixelBuffer quit = run.Capture("quit.png"), confirm = Compose(run, {{"endjudge.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(quit, confirm, {0, 0, 640, 480}, "the quit confirm screen");
  platform::PixelBuffer playing = run.Capture("playing.png");
  platform::PixelBuffer bar = Compose(run, {{"2menu.img", {0, 0, 640, 60}, {0, 0}}});
  ExpectSame(playing, bar, {0, 0, 95, 60}, "the top bar again");
}

TEST(Program, HomeThenEscStartsANewGameAtTheOpeningPicture) {
  ProgramRun run;
  Script s;
  StartGame(s, false);
  s.Press("Home");
  s.Wait(200);
  s.Now("capture restart.png");
  s.Press("Escape");
  s.Wait(300);
  s.Now("capture opening.png");
  s.Wait(100);
  s.Now("close");
  s.Wait(1000);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  EXPECT_TRUE(run.Lines("dialog").empty());
  platform::PixelBuffer restart = run.Capture("restart.png"), confirm = Compose(run, {{"reset.img", {0, 0, 640, 480}, {0, 0}}});
  ExpectSame(restart, confirm, {0, 0, 640, 480}, "the restart confirm screen");
  platform::PixelBuffer opening = run.Capture("opening.png"), picture = Compose(run, {{"opensc.img", {0, 0, 640, 480}, {0, 0}}});
  // Drawn with the black key after the clear: black stays black, the rest is the picture.
  ExpectSame(opening, picture, {0, 0, 640, 480}, "the opening picture of the next game");
}

TEST(Program, ClosingTheWindowMidGameEndsAtOnce) {
  ProgramRun run;
  Script s;
  StartGame(s, false);
  s.Now("down Right");
  s.Wait(500);
  const long closeAt = s.t;
  s.Now("close");
  s.Wait(5000);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  const long end = run.TimeOf("end exit code=0");
  EXPECT_GE(end, closeAt);
  EXPECT_LT(end, closeAt + 40);
  EXPECT_TRUE(run.Lines("dialog").empty());
  EXPECT_TRUE(run.Lines("box").empty());
}

TEST(Program, AMissingStageFileIsNamedAndEndsTheProgram) {
  ProgramRun run;
  std::filesystem::remove(run.Dir() / "StageFiles/stage1.dat");
  Script s;
  StartGame(s, false);
  s.Now("answer OK");
  s.Wait(1000);
  s.Now("end");
  EXPECT_EQ(run.Run(s.text, std::chrono::seconds(400)), 0);
  EXPECT_EQ(run.Lines("box caption=\"エラー\" text=\"StageFiles/stage1.datが見つかりません\"").size(), 1u) << run.Transcript();
  EXPECT_EQ(run.Lines("end exit code=0").size(), 1u);
}

}  // namespace
}  // namespace lumaro::testing
