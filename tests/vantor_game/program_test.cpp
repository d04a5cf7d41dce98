// The real Vantor on the headless backend and its virtual clock: the roads a player takes from
// the title through the pages into play and to the curtains, the display switches, the cursor,
// the menu commands, and captures of the screens a person can look at.
#include <gtest/gtest.h>

#include <string>

#include "vantor_run.h"

namespace vantor::testing {
namespace {

using platform::MakeRgb;

constexpr char kTitleText[] = "Press Spacekey to Start!!";

bool IsBlack(platform::Rgb c) { return c == 0; }

// No server listens in these runs: the first paint's connect fails at once and the game goes on.
TEST(Program, FirstPaintGoesFullScreenThenDrawsTheTitleAndItsMenu) {
  VantorRun run;
  ASSERT_EQ(run.Run("trace-text\n500 capture title.png\n+10 close\n"), 0) << run.Transcript();
  run.Keep("title.png", "title.png");
  EXPECT_TRUE(run.Has("0 window title=\"Vantor\" canvas=640x480 menu"));
  const int fullscreen = run.LineIndex("fullscreen on");
  ASSERT_GE(fullscreen, 0);
  EXPECT_LT(fullscreen, run.LineIndex(" text "));
  EXPECT_LT(run.LineIndex("menubar off"), fullscreen);
  EXPECT_TRUE(run.Has("title \"Vantor！\""));
  EXPECT_TRUE(run.Has(TextAt(100, 200) + "height=16 color=ff0000"));
  EXPECT_TRUE(run.Has(TextAt(200, 240) + "height=30 color=00ff00 \"ゲーム開始\""));
  EXPECT_TRUE(run.Has(TextAt(200, 300) + "height=30 color=ff0000 \"ゲームの説明\""));
  EXPECT_TRUE(run.Has(TextAt(200, 360) + "height=30 color=ff0000 \"終了\""));
  EXPECT_NE(run.Lines(kTitleText).size(), 0u);
  // Closing in full screen gives the desktop back.
  EXPECT_LT(run.LineIndex("fullscreen off"), run.LineIndex("window-closed"));
  // The title picture: the dark field behind the menu.
  platform::PixelBuffer title = run.Capture("title.png");
  const platform::Rgb field = Px(title, 110, 440);
  EXPECT_LT(platform::RedOf(field) + platform::GreenOf(field) + platform::BlueOf(field), 120);
}

TEST(Program, DownAndSpaceShowTheThreePagesThenPlay) {
  VantorRun run;
  const std::string script =
      "trace-text\n"
      "300 press Down\n"
      "+100 press Space\n"
      "+300 capture page1.png\n"
      "+10 press Space\n"
      "+300 press Space\n"
      "+300 capture page3.png\n"
      "+10 press Space\n"
      "+1000 capture play.png\n"
      "+10 close\n";
  ASSERT_EQ(run.Run(script), 0) << run.Transcript();
  run.Keep("page1.png", "page1.png");
  run.Keep("page3.png", "page3.png");
  run.Keep("play.png", "play.png");
  // Page texts are on white, the heading olive at (0, 0); lines placed by h = 16.
  EXPECT_TRUE(run.Has(TextAt(0, 0) + "height=30 color=7f7f00 \"ゲームの説明\""));
  EXPECT_TRUE(run.Has(TextAt(40, 50 + 22 * 16) + "height=20 color=000000 \"　　　　スペースキーで次のページを表示します　　　　\""));
  EXPECT_TRUE(run.Has(TextAt(0, 0) + "height=30 color=7f7f00 \"ゲームの説明　―操作方法―\""));
  EXPECT_TRUE(run.Has(TextAt(80, 110 + 6 * 16) + "height=18"));
  EXPECT_TRUE(run.Has(TextAt(40, 110 + 18 * 16) + "height=20 color=ff0000 \"　　　　スペースキーでゲームを開始します　　　　\""));
  platform::PixelBuffer page1 = run.Capture("page1.png");
  EXPECT_EQ(Px(page1, 630, 470), MakeRgb(255, 255, 255));
  // The page's line is drawn opaque: white right up to its glyphs.
  EXPECT_EQ(Px(page1, 41, 51), MakeRgb(255, 255, 255));
  // Page 3 shows the Mi8 at (10, 60) and the heal item at (40, 196).
  platform::PixelBuffer page3 = run.Capture("page3.png");
  EXPECT_NE(Px(page3, 30, 67), MakeRgb(255, 255, 255));
  EXPECT_NE(Px(page3, 59, 214), MakeRgb(255, 255, 255));
  // In play the score is drawn at (350, 0).
  EXPECT_TRUE(run.Has(TextAt(350, 0) + "height=25 color=000000"));
}

// 30 ticks make a counted second: the score's first hundred comes 30 ticks of 33 ms after the
// Space that started the clock. The fighter flies down out of every plane's way first.
TEST(Program, ThePlayClockCountsThirtyTicksASecond) {
  VantorRun run;
  ASSERT_EQ(run.Run("trace-text\n1000 press Space\n+0 down Down\n+700 up Down\n+2000 close\n"), 0);
  const long long start = 1000;
  const long long first100 = run.TimeOf(TextAt(350, 0) + "height=25 color=000000 \"100\"");
  ASSERT_GT(first100, 0) << run.Transcript();
  EXPECT_GE(first100 - start, 30 * 33);
  EXPECT_LE(first100 - start, 30 * 33 + 33);
  const long long first200 = run.TimeOf(TextAt(350, 0) + "height=25 color=000000 \"200\"");
  EXPECT_NEAR(static_cast<double>(first200 - first100), 990.0, 34.0);
}

TEST(Program, EnterTogglesTheDisplayAndBringsTheMenuBarBack) {
  VantorRun run;
  ASSERT_EQ(run.Run("200 press Return\n+200 capture windowed.png frame\n+10 press Return\n+200 close\n"), 0);
  const auto bars = run.Lines("menubar ");
  const auto screens = run.Lines("fullscreen ");
  ASSERT_EQ(bars.size(), 3u) << run.Transcript();
  EXPECT_NE(bars[0].find("off"), std::string::npos);
  EXPECT_NE(bars[1].find("on"), std::string::npos);
  EXPECT_NE(bars[2].find("off"), std::string::npos);
  ASSERT_EQ(screens.size(), 4u);  // on, off, on, and off at the close
  EXPECT_NE(screens[1].find("off"), std::string::npos);
  EXPECT_TRUE(run.Has("size=640x500"));  // the windowed frame: the bar above the 640 x 480 view
}

TEST(Program, TheGunSightShowsOverTheViewAndTheArrowOverTheBar) {
  VantorRun run;
  ASSERT_EQ(run.Run("100 press Return\n+100 move 300 200\n+100 move 300 -10\n+100 move 300 200\n+100 close\n"), 0);
  const auto cursors = run.Lines("cursor ");
  ASSERT_GE(cursors.size(), 3u) << run.Transcript();
  EXPECT_NE(cursors[0].find("program"), std::string::npos);
  EXPECT_NE(cursors[1].find("arrow"), std::string::npos);
  EXPECT_NE(cursors[2].find("program"), std::string::npos);
}

// The about box is modal and the game goes on behind it; the pause item does nothing.
TEST(Program, TheAboutBoxLeavesTheGameRunning) {
  VantorRun run;
  const std::string script =
      "trace-text\n"
      "100 press Return\n"
      "+100 press Space\n"
      "+0 down Down\n"
      "+500 up Down\n"
      "+0 menu 32780\n"
      "+100 menu 57664\n"
      "+1500 answer OK\n"
      "+100 close\n";
  ASSERT_EQ(run.Run(script), 0) << run.Transcript();
  const long long opened = run.TimeOf("dialog caption=\"バージョン情報 Vantor\"");
  const long long closed = run.TimeOf("closed dialog caption=\"バージョン情報 Vantor\"");
  ASSERT_GT(opened, 0) << run.Transcript();
  int framesBehind = 0;
  for (const std::string& line : run.Lines(TextAt(350, 0))) {
    const long long t = std::stoll(line);
    if (t > opened && t < closed) ++framesBehind;
  }
  EXPECT_GT(framesBehind, 30);
  EXPECT_TRUE(run.Has("text=\"Vantor Version 1.0|"));
}

TEST(Program, TheTitleMenusQuitClosesTheFrame) {
  VantorRun run;
  ASSERT_EQ(run.Run("200 press Down\n+50 press Down\n+50 press Space\n+5000 end\n"), 0);
  EXPECT_TRUE(run.Has("window-closed"));
  EXPECT_TRUE(run.Has("end exit code=0"));
  EXPECT_LT(run.LineIndex("fullscreen off"), run.LineIndex("window-closed"));
}

TEST(Program, FileExitClosesTheFrameFromTheWindow) {
  VantorRun run;
  ASSERT_EQ(run.Run("200 press Return\n+100 menu 57665\n+5000 end\n"), 0);
  EXPECT_TRUE(run.Has("window-closed"));
  EXPECT_TRUE(run.Has("end exit code=0"));
}

// Standing in the planes' way the fighter is rammed until its hit points are gone; the next
// paint enters the game over, the curtains close from both sides 6 px a tick, and 61 ticks later
// the end sequence asks for a name. The run is the same every time, so a second run captures the
// curtains half closed.
TEST(Program, AGameToNoHitPointsEndsInTheCurtains) {
  const std::string play = "200 press Space\n";
  long long dialogAt = 0;
  {
    VantorRun run;
    ASSERT_EQ(run.Run(play + "+150000 answer 登録しない\n+9000 close\n"), 0);
    dialogAt = run.TimeOf("dialog caption=\"名前を入力してください...\"");
    ASSERT_GT(dialogAt, 0) << run.Transcript();
    EXPECT_TRUE(run.Has("buttons=\"登録\",\"登録しない\""));
  }
  VantorRun run;
  // Tick 61 comes 1000 ms before the dialog; 30 ticks earlier the curtains are at 31 x 6 px.
  const long long at = dialogAt - 1000 - 30 * 33 - 10;
  const std::string script = play + std::to_string(at) + " capture curtains.png\n+150000 answer 登録しない\n+9000 close\n";
  ASSERT_EQ(run.Run(script), 0) << run.Transcript();
  EXPECT_EQ(run.TimeOf("dialog caption=\"名前を入力してください...\""), dialogAt);
  run.Keep("curtains.png", "curtains.png");
  platform::PixelBuffer frame = run.Capture("curtains.png");
  for (int y : {10, 240, 470}) {
    EXPECT_TRUE(IsBlack(Px(frame, 0, y)));
    EXPECT_TRUE(IsBlack(Px(frame, 170, y)));
    EXPECT_TRUE(IsBlack(Px(frame, 639, y)));
    EXPECT_TRUE(IsBlack(Px(frame, 470, y)));
    EXPECT_FALSE(IsBlack(Px(frame, 320, y)));
  }
}

}  // namespace
}  // namespace vantor::testing
