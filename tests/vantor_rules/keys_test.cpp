// The keys as the view receives them: each row a screen, the keys pressed, and what follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts.h"
#include "vantor/rules.h"

namespace vantor {
namespace {

using testing::RecordingKeyHost;
using Calls = std::vector<std::string>;

enum class Screen { Title, Instructions, Play, Curtain };

// Starts from a constructed ViewState, which is already the title, so Title needs no change and
// each other screen lowers m_bTitle itself. Menu selection and page are set whatever the screen,
// because they outlive the menu and the pages: the curtain row with page 4 depends on that.
ViewState On(Screen screen, int menuSel, int page = 1) {
  ViewState v;
  v.m_nMenuSel = menuSel;
  v.m_nPage = page;
  switch (screen) {
    case Screen::Title: break;
    case Screen::Instructions: v.m_bTitle = 0; v.m_bInstructions = 1; break;
    case Screen::Play: v.m_bTitle = 0; v.m_bPlaying = 1; break;
    case Screen::Curtain: v.m_bTitle = 0; v.m_nHP = 0; v.m_bGameOver = 1; break;
  }
  return v;
}

// `calls` is the exact list of host calls in order, so an extra, missing or swapped call fails the
// row. The fields after it are the state expected once the last key is handled.
struct KeyCase {
  const char* name;
  ViewState start;
  std::vector<int> keys;
  Calls calls;
  std::uint8_t playing;
  std::uint8_t instructions;
  int page;
  int menuSel;
};

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, DoWhatTheScreenMakesOfThem) {
  const KeyCase& c = GetParam();
  ViewState v = c.start;
  RecordingKeyHost host;
  // Presses only, with no release between them: a repeated Space counts as a new press each time.
  for (int k : c.keys) OnKeyDown(v, k, host);
  EXPECT_EQ(host.calls, c.calls);
  EXPECT_EQ(v.m_bPlaying, c.playing);
  EXPECT_EQ(v.m_bInstructions, c.instructions);
  EXPECT_EQ(v.m_nPage, c.page);
  EXPECT_EQ(v.m_nMenuSel, c.menuSel);
}

// In the row with four Spaces, the first starts the timer and shows page 1, the next two lead on
// through the pages, and the fourth starts the game. That last press still asks for a repaint and
// a page, and leaves m_nPage at 4 rather than 1.
INSTANTIATE_TEST_SUITE_P(
    Screens, Keys,
    ::testing::Values(
        KeyCase{"SpaceStartsTimerAndGame", On(Screen::Title, 1), {VkSpace}, {"timer"}, 1, 0, 1, 1},
        KeyCase{"SpaceShowsTheFirstPage", On(Screen::Title, 2), {VkSpace}, {"timer", "invalidate", "page"}, 0, 1, 1, 2},
        KeyCase{"ThreeMorePagesStartTheGame", On(Screen::Title, 2), {VkSpace, VkSpace, VkSpace, VkSpace},
                {"timer", "invalidate", "page", "invalidate", "page", "invalidate", "page", "invalidate", "page"}, 1, 0, 4, 2},
        KeyCase{"QuitFromTheMenu", On(Screen::Title, 3), {VkSpace}, {"timer", "quit"}, 0, 0, 1, 3},
        KeyCase{"UpAtTheTopDoesNothing", On(Screen::Title, 1), {VkUp}, {}, 0, 0, 1, 1},
        KeyCase{"DownAtTheBottomDoesNothing", On(Screen::Title, 3), {VkDown}, {}, 0, 0, 1, 3},
        KeyCase{"DownAndUpRedrawTheMenu", On(Screen::Title, 1), {VkDown, VkDown, VkUp}, {"menu", "menu", "menu"}, 0, 0, 1, 2},
        KeyCase{"EnterTogglesEverywhere", On(Screen::Curtain, 1), {VkReturn, VkReturn}, {"fullscreen", "fullscreen"}, 0, 0, 1, 1},
        KeyCase{"ShiftAndOthersAreIgnored", On(Screen::Title, 1), {0x10, 'A', 0x1B}, {}, 0, 0, 1, 1},
        KeyCase{"UpDownOnPagesMoveTheSelection", On(Screen::Instructions, 2, 2), {VkUp}, {"menu"}, 0, 1, 2, 1},
        KeyCase{"SpaceInPlayOnlyFires", On(Screen::Play, 1), {VkSpace, VkDown}, {}, 1, 0, 1, 1},
        // After the pages were read the page stays 4: Space in the curtain sets play again (the
        // paint that follows ends it).
        KeyCase{"SpaceInTheCurtainAfterThePages", On(Screen::Curtain, 1, 4), {VkSpace}, {}, 1, 0, 4, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& i) { return i.param.name; });

TEST(Keys, HeldFlagsFollowDownAndUp) {
  const int keys[] = {VkSpace, VkLeft, VkUp, VkRight, VkDown};
  ViewState v = On(Screen::Play, 1);
  RecordingKeyHost host;
  for (int k : keys) OnKeyDown(v, k, host);
  // A flag that is down adds 1, so 5 means all five are held and 0 means none is. The release of a
  // key the game does not use (0x10) must leave the sum at 5.
  EXPECT_EQ(v.m_bKeyFire + v.m_bKeyLeft + v.m_bKeyUp + v.m_bKeyRight + v.m_bKeyDown, 5);
  OnKeyUp(v, 0x10);
  EXPECT_EQ(v.m_bKeyFire + v.m_bKeyLeft + v.m_bKeyUp + v.m_bKeyRight + v.m_bKeyDown, 5);
  for (int k : keys) OnKeyUp(v, k);
  EXPECT_EQ(v.m_bKeyFire + v.m_bKeyLeft + v.m_bKeyUp + v.m_bKeyRight + v.m_bKeyDown, 0);
  // Left goes down again and gets no release, so ClearKeyFlags alone has to drop the flag.
  OnKeyDown(v, VkLeft, host);
  ClearKeyFlags(v);
  EXPECT_EQ(v.m_bKeyLeft, 0);
}

}  // namespace
}  // namespace vantor
