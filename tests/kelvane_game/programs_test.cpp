// kelvane and kelvane-solo themselves on the headless backend: start-up and loading, a missing
// picture, the window that will not close while loading, the menu and the version dialog, one
// running copy at a time, a click path through every scene, the hidden title keys, captured game
// frames sampled at cell centres and along the bars, and a whole game to its end. A picture that
// is a FIFO fails as a missing one does, at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "program_runner.h"

namespace kelvane::testing {
namespace {

constexpr platform::Rgb kWhite = platform::MakeRgb(255, 255, 255);

// Virtual times the scripts rely on: loading is over within a few tens of milliseconds, a screen
// has faded in 31 ticks (about 530 ms) after it was entered.
constexpr int kTitleShown = 800;

// A press of the left button held long enough for ticks to see it.
std::string Click(int at, int x, int y) {
  return std::to_string(at) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(at + 10) + " down LButton\n" + std::to_string(at + 60) + " up LButton\n";
}

// The time of the transcript line, or -1.
long TimeOf(const std::string& line) { return line.empty() ? -1 : std::stol(line); }

void ExpectSameAsPicture(platform::PixelBuffer& frame, Surface& picture,
                         std::initializer_list<platform::Point> points, const char* what) {
  for (platform::Point p : points)
    EXPECT_EQ(Px(frame, p.x, p.y), Px(picture, p.x, p.y)) << what << " at " << p.x << "," << p.y;
}

class BothPrograms : public ::testing::TestWithParam<const Program*> {};
INSTANTIATE_TEST_SUITE_P(Builds, BothPrograms, ::testing::Values(&kNetworked, &kSolo),
                         [](const ::testing::TestParamInfo<const Program*>& i) {
                           return std::string(i.param == &kSolo ? "Solo" : "Networked");
                         });

TEST_P(BothPrograms, LoadsWithTheMarksThenFadesInTheTitle) {
  ProgramRun run(*GetParam());
  EXPECT_EQ(run.Run("8 capture loading.png\n" + std::to_string(kTitleShown) +
                    " capture title.png\n900 close\n"),
            0);
  EXPECT_EQ(run.Lines("window title=\"Kelvane\" canvas=480x480 menu").size(), 1u);
  EXPECT_TRUE(run.Lines("box").empty());
  Surface now = run.Picture("now.img");
  platform::PixelBuffer loading = run.Capture("loading.png");
  ExpectSameAsPicture(loading, now, {{10, 10}, {240, 100}, {470, 300}}, "loading screen");
  // The marks are blended over the loading screen at x 200 to 259, y 443 to 474.
  bool markShows = false;
  for (int x = 200; x < 260; ++x)
    for (int y = 443; y < 475; ++y) markShows |= Px(loading, x, y) != Px(now, x, y);
  EXPECT_TRUE(markShows);
  Surface title = run.Picture("title.img");
  platform::PixelBuffer shown = run.Capture("title.png");
  ExpectSameAsPicture(shown, title, {{0, 0}, {240, 100}, {479, 479}, {200, 280}, {200, 420}}, "title");
  EXPECT_EQ(TimeOf(run.Lines("end exit code=0").at(0)), 900);
}

TEST_P(BothPrograms, TheTitlesExitButtonEndsTheProgram) {
  ProgramRun run(*GetParam());
  EXPECT_EQ(run.Run(Click(kTitleShown, 200, 420) + "5000 close\n"), 0);
  const auto end = run.Lines("end exit code=0");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_LT(TimeOf(end[0]), kTitleShown + 100);
}

TEST_P(BothPrograms, CloseAndQuitAreRefusedWhileLoading) {
  ProgramRun run(*GetParam());
  EXPECT_EQ(run.Run("1 close\n2 menu 40001\n3 close\n800 menu 40001\n"), 0);
  const auto end = run.Lines("end exit code=0");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(TimeOf(end[0]), 800);  // the quit after loading ends it; the three before did not
}

TEST_P(BothPrograms, VersionDialogClosesOnlyWithOk) {
  ProgramRun run(*GetParam());
  EXPECT_EQ(run.Run("800 menu 40005\n900 press Escape\n950 close\n1000 answer OK\n1010 move 1 1\n"
                    "1500 close\n"),
            0);
  const bool solo = GetParam() == &kSolo;
  const auto dialog = run.Lines("dialog caption=\"バージョン情報\"");
  ASSERT_EQ(dialog.size(), 2u);  // shown, then closed
  EXPECT_NE(dialog[0].find(solo ? "text=\"Kelvane   ver1.10|家庭版\"" : "text=\"Kelvane   ver1.20|店頭版\""),
            std::string::npos)
      << dialog[0];
  EXPECT_NE(dialog[0].find("buttons=\"OK\""), std::string::npos);
  EXPECT_GE(TimeOf(dialog[1]), 1000);  // Esc and the close box did not close it
  EXPECT_EQ(TimeOf(run.Lines("end exit code=0").at(0)), 1500);
}

struct MissingCase {
  const Program* program;
  const char* picture;
  bool starts;        // the game starts all the same
  bool fifo = false;  // a FIFO in the picture's place, which must not hold the loading
};

void PrintTo(const MissingCase& c, std::ostream* os) {
  *os << c.program->name << (c.fifo ? " with a FIFO for " : " without ") << c.picture;
}

class MissingPicture : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingPicture, ShowsItsBoxAndTheGameDoesNotStart) {
  const MissingCase& c = GetParam();
  ProgramRun run(*c.program);
  if (c.fifo)
    run.PictureAsFifo(c.picture);
  else
    run.RemovePicture(c.picture);
  EXPECT_EQ(run.Run("auto-answer\n10 capture loading.png\n800 capture after.png\n2000 close\n"), 0);
  std::vector<std::string> boxes;  // the boxes shown (not their closing lines)
  for (const std::string& line : run.Lines(" box caption="))
    if (line.find("closed") == std::string::npos) boxes.push_back(line);
  const auto end = run.Lines("end exit code=0");
  ASSERT_EQ(end.size(), 1u);
  if (c.starts) {
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TimeOf(end[0]), 2000);
    return;
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(std::string("caption=\"エラー\" text=\"'dat/") + c.picture +
                          "' の読み込みに失敗しました。\" buttons=\"OK\""),
            std::string::npos)
      << boxes[0];
  EXPECT_LT(TimeOf(end[0]), 800);  // over after the loading, without a title
  if (std::string(c.picture) == "now.img") {
    platform::PixelBuffer loading = run.Capture("loading.png");
    EXPECT_EQ(Px(loading, 10, 10), kWhite);
    EXPECT_EQ(Px(loading, 220, 460), kWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MissingPicture,
    ::testing::Values(MissingCase{&kNetworked, "now.img", false}, MissingCase{&kNetworked, "obj.img", false},
                      MissingCase{&kSolo, "image2.img", false}, MissingCase{&kSolo, "bigmenu.img", false},
                      MissingCase{&kNetworked, "bigmenu.img", true},
                      MissingCase{&kNetworked, "now.img", false, true},
                      MissingCase{&kNetworked, "menu.img", false, true},
                      MissingCase{&kSolo, "bigmenu.img", false, true}),
    [](const ::testing::TestParamInfo<MissingCase>& i) {
      std::string n = i.param.picture;
      return (i.param.program == &kSolo ? "Solo_" : "Networked_") + n.substr(0, n.find('.')) +
             (i.param.fifo ? "_fifo" : "");
    });

// A running Kelvane keeps either program from starting: the second start ends at once, without
// a window or a box.
TEST(SingleInstance, ASecondStartOfEitherProgramEndsSilently) {
  ProgramRun first(kNetworked);
  first.RemovePicture("menu.img");  // its failure box waits for an answer that never comes
  first.Start("", first.Out());
  bool waiting = false;
  for (int i = 0; i < 200 && !waiting; ++i) {
    waiting = first.Transcript().find(" box ") != std::string::npos;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(waiting);
  for (const Program* second : {&kSolo, &kNetworked}) {
    ProgramRun run(*second);
    // The lock lives in the headless output folder: the second start shares the first's (and
    // writes its transcript there).
    run.Start("100 close\n", first.Out());
    EXPECT_EQ(run.Wait(), 0);
    const std::string t = ProgramRun::ReadText(first.Out() / "transcript.txt");
    EXPECT_NE(t.find("start program=\"" + std::string(second->name) + "\""), std::string::npos) << t;
    EXPECT_EQ(t.find("window"), std::string::npos) << t;
    EXPECT_EQ(t.find(" box "), std::string::npos) << t;
    EXPECT_NE(t.find("\n0 end exit code=0"), std::string::npos) << t;
  }
  EXPECT_TRUE(first.Running());  // still waiting in its box
  first.Stop();
}

// ---- a path through every scene ------------------------------------------------------------------

TEST(ClickPath, TitleMenuHelpPagesAndTheTimedGame) {
  ProgramRun run(kNetworked);
  std::string script = Click(kTitleShown, 200, 280)            // START
                       + "1500 capture menu.png\n"             // faded in, START's markers
                       + Click(1600, 200, 280)                 // HOW TO PLAY
                       + "1670 move 400 420\n"
                       + "1700 capture help1.png\n"
                       + Click(1800, 400, 420)                 // next
                       + "1900 capture help2.png\n"
                       + Click(2000, 400, 420)                 // next
                       + "2100 capture help3.png\n"
                       + Click(2200, 400, 420)                 // start the game
                       + "2300 move 96 400\n"
                       + "5500 capture game.png\n"
                       + "5600 close\n";
  EXPECT_EQ(run.Run(script), 0);
  Surface menu = run.Picture("menu.img"), obj = run.Picture("obj.img");
  platform::PixelBuffer menuShot = run.Capture("menu.png");
  ExpectSameAsPicture(menuShot, menu, {{10, 10}, {240, 360}, {240, 420}}, "menu");
  for (int y : {272, 300}) {  // the markers of the hovered first button, from the sprite sheet
    EXPECT_EQ(Px(menuShot, 130, y), Px(obj, 2, 64 + y - 272));
    EXPECT_EQ(Px(menuShot, 340, y), Px(obj, 20, 64 + y - 272));
  }
  const char* pages[] = {"image1.img", "image2.img", "image3.img"};
  const char* shots[] = {"help1.png", "help2.png", "help3.png"};
  for (int i = 0; i < 3; ++i) {
    Surface page = run.Picture(pages[i]);
    platform::PixelBuffer shot = run.Capture(shots[i]);
    ExpectSameAsPicture(shot, page, {{10, 10}, {240, 240}}, pages[i]);
    // The cursor over "next" inverts it: x 350 to 444 on the first two pages, 340 to 439 on the last.
    EXPECT_EQ(Px(shot, 345, 420), i < 2 ? Px(page, 345, 420) : Px(page, 345, 420) ^ 0xFFFFFFu) << i;
    EXPECT_EQ(Px(shot, 400, 420), Px(page, 400, 420) ^ 0xFFFFFFu) << i;
  }
  // The game: its forty blocks have fallen to the bottom four rows, the other rows are empty;
  // every cell centre shows its tile, the hovered cell a brighter one.
  platform::PixelBuffer game = run.Capture("game.png");
  std::map<platform::Rgb, int> tiles;
  for (int v = 1; v <= 7; ++v) tiles[Px(obj, 32 * v + 16, 16)] = v;
  ASSERT_EQ(tiles.size(), 7u) << "tile centres must differ";
  for (int row = 0; row < 12; ++row) {
    for (int column = 0; column < 10; ++column) {
      const platform::Rgb centre = Px(game, 80 + 32 * column + 16, 64 + 32 * row + 16);
      if (column == 0 && row == 10) continue;  // hovered
      auto it = tiles.find(centre);
      ASSERT_NE(it, tiles.end()) << column << "," << row;
      if (row < 8)
        EXPECT_EQ(it->second, 7) << column << "," << row;
      else
        EXPECT_LE(it->second, 4) << column << "," << row;
    }
  }
  // The time bar (y 23 to 32) a little shorter than 320 after three seconds, the rise bar
  // (y 43 to 52) shrinking from 320; both drawn from x 80 from the sprite sheet's bars.
  auto width = [&](int y, int sheetY) {
    int w = 0;
    while (w < 330 && Px(game, 80 + w, y) == Px(obj, w, sheetY)) ++w;
    return w;
  };
  const int timeBar = width(28, 136), riseBar = width(48, 111);
  EXPECT_GE(timeBar, 310);
  EXPECT_LT(timeBar, 320);
  EXPECT_GT(riseBar, 100);
  EXPECT_LT(riseBar, 320);
}

TEST(ClickPath, SoloModeMenuStartsTheEndlessGameWhichHasNoTimeBar) {
  ProgramRun run(kSolo);
  std::string script = Click(kTitleShown, 200, 280)  // START: the mode menu
                       + "1500 capture modemenu.png\n"
                       + Click(1600, 200, 360)       // ENDLESS
                       + "2500 capture endless.png\n"
                       + "2600 close\n";
  EXPECT_EQ(run.Run(script), 0);
  Surface bigmenu = run.Picture("bigmenu.img"), obj = run.Picture("obj.img");
  platform::PixelBuffer modeMenu = run.Capture("modemenu.png");
  ExpectSameAsPicture(modeMenu, bigmenu, {{10, 10}, {240, 360}, {240, 420}}, "mode menu");
  platform::PixelBuffer endless = run.Capture("endless.png");
  EXPECT_EQ(Px(endless, 100, 28), Px(obj, 20, 48));   // frame tile where the time bar would be
  EXPECT_EQ(Px(endless, 100, 48), Px(obj, 20, 111));  // the rise bar
}

// Seven presses of C on the title invert the title picture; the sprite sheet goes with it, so the
// menu's markers come out inverted too.
TEST(HiddenKeys, SevenPressesOfCInvertTheTitle) {
  ProgramRun run(kNetworked);
  std::string script;
  for (int i = 0; i < 7; ++i)
    script += std::to_string(kTitleShown + 100 * i) + " down C\n" +
              std::to_string(kTitleShown + 100 * i + 50) + " up C\n";
  script += "1600 capture inverted.png\n" + Click(1700, 200, 280) + "2500 capture menu.png\n2600 close\n";
  EXPECT_EQ(run.Run(script), 0);
  Surface title = run.Picture("title.img"), obj = run.Picture("obj.img");
  platform::PixelBuffer inverted = run.Capture("inverted.png");
  for (platform::Point p : {platform::Point{10, 10}, {240, 100}, {400, 470}})
    EXPECT_EQ(Px(inverted, p.x, p.y), Px(title, p.x, p.y) ^ 0xFFFFFFu) << p.x << "," << p.y;
  platform::PixelBuffer menu = run.Capture("menu.png");
  EXPECT_EQ(Px(menu, 130, 280), Px(obj, 2, 72) ^ 0xFFFFFFu);
}

TEST(HiddenKeys, LThenUpBrightensTheTitle) {
  ProgramRun run(kNetworked);
  std::string script;
  for (int i = 0; i < 7; ++i)
    script += std::to_string(kTitleShown + 100 * i) + " down L\n" +
              std::to_string(kTitleShown + 100 * i + 50) + " up L\n";
  // Held together for three ticks: 1 + 2 + 3 levels.
  script += "1600 down L\n1601 down Up\n1652 up Up\n1653 up L\n1800 capture bright.png\n1900 close\n";
  EXPECT_EQ(run.Run(script), 0);
  Surface title = run.Picture("title.img");
  platform::PixelBuffer bright = run.Capture("bright.png");
  const platform::Rgb before = Px(title, 240, 470), after = Px(bright, 240, 470);
  const int gained = platform::RedOf(after) - platform::RedOf(before);
  EXPECT_TRUE(gained == 6 || gained == 10 || gained == 3) << gained;  // three or four ticks held
}

// Ten seconds away from the game - paused with Enter, or in another window - cost the clock one
// second at most: the time bar after them is as long as after two or three seconds of play.
struct StandStillCase {
  const char* name;
  const char* away;  // script lines from 3000 to 13050
};

class StandStill : public ::testing::TestWithParam<StandStillCase> {};

TEST_P(StandStill, CostsTheClockOneSecondAtMost) {
  ProgramRun run(kNetworked);
  // An address that is no address: the exchange fails at once, whatever listens on this machine.
  std::ofstream(run.Dir() / "ServerIP.txt") << "no-server";
  const std::string script = Click(kTitleShown, 200, 280) + Click(1500, 200, 360) +  // PLAY
                             "1600 move 470 30\n" + GetParam().away + "14000 capture after.png\n14100 close\n";
  EXPECT_EQ(run.Run(script), 0);
  Surface obj = run.Picture("obj.img");
  platform::PixelBuffer after = run.Capture("after.png");
  int bar = 0;
  while (bar < 330 && Px(after, 80 + bar, 28) == Px(obj, bar, 136)) ++bar;
  // About 12.4 s since the game began, 10 s of them away: 178 to 176 seconds left.
  EXPECT_GE(bar, 176 * 320 / 180);
  EXPECT_LE(bar, 178 * 320 / 180);
}

INSTANTIATE_TEST_SUITE_P(
    Away, StandStill,
    ::testing::Values(StandStillCase{"PausedWithEnter", "3000 down Return\n3100 up Return\n"
                                                        "13000 down Return\n13100 up Return\n"},
                      StandStillCase{"AnotherWindowActive", "3000 deactivate\n13000 activate\n"}),
    [](const ::testing::TestParamInfo<StandStillCase>& i) { return std::string(i.param.name); });

// ---- a whole game -------------------------------------------------------------------------------

// The millisecond clock starts a minute before its wrap, so the game's seconds run across it.
TEST(WholeGame, KelvaneEndsAfterItsOneTimedGame) {
  ProgramRun run(kNetworked);
  // An address that is no address: without it the client would dial 127.0.0.1:7654, where a
  // ranking test running beside this one may well be listening.
  std::ofstream(run.Dir() / "ServerIP.txt") << "no-server";
  const std::string script = "clock 4294907296\n" +
                             Click(kTitleShown, 200, 280) + Click(1500, 200, 360) +  // PLAY
                             "2000 move 300 200\n"
                             "100000 capture middle.png\n" +
                             // The result's name entry is up by then: "決定" reaches no server,
                             // and the error box ends the program.
                             Click(195000, 240, 410) + "195200 answer OK\n"
                             "400000 close\n";
  EXPECT_EQ(run.Run(script), 0);
  const auto end = run.Lines("end exit code=0");
  ASSERT_EQ(end.size(), 1u);
  // 180 seconds of the game (ticks lose a little to the loop), the result scene up to "決定",
  // then the end.
  EXPECT_GT(TimeOf(end[0]), 180000);
  EXPECT_LT(TimeOf(end[0]), 200000);
}

TEST(WholeGame, SoloReturnsToTheTitleAfterAnEndlessGame) {
  ProgramRun run(kSolo);
  // No clicks: the rows pile up until a rise finds a column full.
  const std::string script = Click(kTitleShown, 200, 280) + Click(1500, 200, 360) +  // ENDLESS
                             "2000 move 470 470\n" +
                             // The game ends near 57 s; its result takes "決定", then "終了".
                             Click(65000, 240, 410) + Click(67000, 240, 440) +
                             "150000 capture back.png\n"
                             "150100 close\n";
  EXPECT_EQ(run.Run(script), 0);
  Surface title = run.Picture("title.img");
  platform::PixelBuffer back = run.Capture("back.png");
  ExpectSameAsPicture(back, title, {{10, 10}, {240, 100}}, "title after the game");
}

}  // namespace
}  // namespace kelvane::testing
