// The scenes' own bookkeeping: the load schedule, the loading marks, the button rows, the title's
// hidden keys and the frame pacing, each without a window.
#include <gtest/gtest.h>

#include <vector>

#include "scene_state.h"
#include "tick_pacer.h"

namespace kelvane {
namespace {

TEST(LoadSchedule, LoadsSevenPicturesOnEveryFourthCallAndEndsOnTheTwentyNinth) {
  LoadSchedule schedule;
  std::vector<int> loads_at;  // call number of each load, in order of the countdown
  int calls = 0;
  for (;;) {
    LoadCall call = schedule.Next();
    ++calls;
    ASSERT_LE(calls, 100);
    EXPECT_EQ(call.animate, calls > 1) << "call " << calls;
    if (call.load != 0) {
      EXPECT_EQ(call.load, 7 - static_cast<int>(loads_at.size()));
      loads_at.push_back(calls);
    }
    if (call.result == 0) break;
  }
  EXPECT_EQ(calls, 29);
  EXPECT_EQ(loads_at, (std::vector<int>{1, 5, 9, 13, 17, 21, 25}));
}

TEST(LoadingMarks, FadeOutFadeInThenStayOpaqueForFourFrames) {
  LoadingMarks marks;
  marks.Restart();
  EXPECT_EQ(marks.MarkTransparency, (std::array<std::int32_t, 3>{128, 64, 0}));
  // Follow the third mark, which starts opaque in phase 0, through one whole cycle.
  std::vector<std::int32_t> seen;
  for (int frame = 0; frame < 64 + 64 + 4 + 1; ++frame) {
    marks.Step();
    seen.push_back(marks.MarkTransparency[2]);
  }
  EXPECT_EQ(seen[0], 4);
  EXPECT_EQ(seen[63], 255);  // 64 steps of 4 reach 256, held at 255
  EXPECT_EQ(marks.MarkPhase[2], 0);
  EXPECT_EQ(seen[64], 251);
  EXPECT_EQ(seen[127], 0);    // 255 - 64 x 4 < 0: held at 0, phase 2
  for (int f = 128; f < 132; ++f) EXPECT_EQ(seen[f], 0) << f;  // phases 2 to 5
  EXPECT_EQ(seen[132], 4);    // phase 0 again
}

TEST(HoveredButton, RowEndsAndColumnEndsAreOnNoButton) {
  const Button rows[] = {{260, 310, 272, StateHelp}, {340, 390, 336, StatePlay}, {400, 450, 416, StateTitle}};
  struct Case {
    int x, y;
    const Button* expected;
  } cases[] = {
      {131, 261, &rows[0]}, {339, 309, &rows[0]}, {200, 341, &rows[1]}, {200, 449, &rows[2]},
      {130, 280, nullptr},  {340, 280, nullptr},  {200, 260, nullptr},  {200, 310, nullptr},
      {200, 340, nullptr},  {200, 390, nullptr},  {200, 400, nullptr},  {200, 450, nullptr},
      {200, 320, nullptr},  {-5, 280, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HoveredButton(rows, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(HelpZone, IncludesBothEnds) {
  EXPECT_TRUE(InHelpNextZone(350, 408));
  EXPECT_TRUE(InHelpNextZone(445, 445));
  EXPECT_FALSE(InHelpNextZone(349, 420));
  EXPECT_FALSE(InHelpNextZone(446, 420));
  EXPECT_FALSE(InHelpNextZone(400, 407));
  EXPECT_FALSE(InHelpNextZone(400, 446));
}

// Press a key once: one frame down, one frame up.
int PressC(TitleKeyValues& v) {
  int inversions = v.Step({.c = true}).invert;
  return inversions + v.Step({}).invert;
}

TEST(TitleKeys, SevenPressesOfCInvertThenEveryEighth) {
  TitleKeyValues v;
  int inversions = 0;
  for (int i = 0; i < 6; ++i) inversions += PressC(v);
  EXPECT_EQ(inversions, 0);
  EXPECT_FALSE(v.Step({.c = true}).invert);  // the seventh press is counted...
  EXPECT_TRUE(v.Step({.c = true}).invert);   // ...and acted on the next frame, key unread
  EXPECT_EQ(v.InvertKeyCount, -1);
  EXPECT_FALSE(v.Step({.c = true}).invert);  // still held: no new press
  v.Step({});
  for (int i = 0; i < 7; ++i) inversions += PressC(v);
  EXPECT_EQ(inversions, 0);
  EXPECT_FALSE(v.Step({.c = true}).invert);  // eighth press counted
  EXPECT_TRUE(v.Step({}).invert);
}

TEST(TitleKeys, BrightnessAfterSevenPressesOfLGrowsAndTurns) {
  TitleKeyValues v;
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(v.Step({.l = true, .up = true}).brighten);  // a press frame does nothing more
    v.Step({});
  }
  std::vector<int> applied;
  for (int i = 0; i < 3; ++i) {
    TitleKeyEffect e = v.Step({.l = true, .up = true});
    ASSERT_TRUE(e.brighten);
    applied.push_back(e.brightness);
  }
  TitleKeyEffect down = v.Step({.l = true, .down = true});
  ASSERT_TRUE(down.brighten);
  applied.push_back(down.brightness);
  EXPECT_EQ(applied, (std::vector<int>{1, 2, 3, -1}));
  EXPECT_FALSE(v.Step({.up = true}).brighten);        // L released: nothing
  EXPECT_FALSE(v.Step({.l = true}).brighten);         // L alone: nothing
  EXPECT_EQ(v.Step({.l = true, .down = true}).brightness, -2);  // kept its value meanwhile
  EXPECT_EQ(v.BrightKeyCount, 7);
}

TEST(TickPacer, SeventeenMillisecondsAndTheWrap) {
  struct Case {
    std::uint32_t last, now;
    bool due;
    std::uint32_t wait;
  } cases[] = {
      {1000, 1000, false, 17}, {1000, 1016, false, 1}, {1000, 1017, true, 0},
      {1000, 5000, true, 0},  // after a long stand-still: due at once, nothing made up
      {0xFFFFFFF8u, 0x00000009u, true, 0},   // 17 ms across the wrap
      {0xFFFFFFF8u, 0x00000008u, false, 1},  // 16 ms across the wrap
      {0xFFFFFFFFu, 0xFFFFFFFFu, false, 17},
  };
  for (const Case& c : cases) {
    TickPacer pacer(c.last);
    EXPECT_EQ(pacer.Due(c.now), c.due) << c.last << " " << c.now;
    EXPECT_EQ(pacer.WaitMs(c.now), c.wait) << c.last << " " << c.now;
  }
}

}  // namespace
}  // namespace kelvane
