// The character menu on a scripted host: the cursor and its wrap, once every 300 ms while a key
// is held, the hidden character's chord, Enter, and the window's close.
#include <gtest/gtest.h>

#include <string>

#include "lumaro/kit_keys.h"
#include "lumaro/play.h"
#include "scripted_host.h"

namespace lumaro {
namespace {

using testing::ScriptedHost;

constexpr long kForever = 1L << 40;

struct Menu {
  ScriptedHost host;
  LumaroState state;
  GameRun run;
  void Run() { RunCharacterMenu(run, state, host); }
  // The cursor rows drawn, in order.
  std::vector<std::string> Cursors() const { return host.Lines("picture MenuCursor"); }
};

std::string Cursor(int entry) { return "picture MenuCursor 100 " + std::to_string(entry * 80 + 130); }

TEST(CharacterMenu, DownAndUpWrapOverThreeEntries) {
  Menu m;
  m.state.CharacterChoice = 2;  // set to 0 when the menu starts
  // Down tapped three times (each press longer than a pass, shorter than the 300 ms wait), then
  // Up once, then Enter.
  for (long at : {10L, 400L, 800L}) m.host.HoldKey(keys::kDown, at, at + 50);
  m.host.HoldKey(keys::kUp, 1200, 1250);
  m.host.HoldKey(keys::kEnter, 1600, kForever);
  m.Run();
  EXPECT_EQ(m.Cursors(), (std::vector<std::string>{Cursor(0), Cursor(1), Cursor(2), Cursor(0), Cursor(2)}));
  EXPECT_EQ(m.state.CharacterChoice, 2);
  EXPECT_EQ(m.state.Profile.MaxStep, 6);  // character 2's profile
  EXPECT_TRUE(m.host.Lines("picture HiddenEntry").empty());
  EXPECT_EQ(m.host.Lines("wait 300").size(), 4u);
}

TEST(CharacterMenu, AHeldKeyMovesOnceEvery300Ms) {
  Menu m;
  m.host.HoldKey(keys::kDown, 0, 1000);
  m.host.HoldKey(keys::kEnter, 2000, kForever);
  m.Run();
  // Moves at 0, 300, 600 and 900: four moves, 0 -> 1 -> 2 -> 0 -> 1.
  EXPECT_EQ(m.state.CharacterChoice, 1);
  EXPECT_EQ(m.Cursors().size(), 5u);
}

TEST(CharacterMenu, TheChordAddsTheHiddenCharacterOnce) {
  Menu m;
  m.host.HoldKey(keys::kRightControl, 0, 3000);
  m.host.HoldKey(keys::kLeftShift, 0, 3000);
  m.host.HoldKey(keys::kSpace, 0, 3000);
  m.host.HoldKey(keys::kUp, 3500, 3550);     // from 0 to the hidden entry 3
  m.host.HoldKey(keys::kDown, 4000, 4050);   // and round to 0
  m.host.HoldKey(keys::kUp, 4500, 4550);     // back to 3
  m.host.HoldKey(keys::kEnter, 5000, kForever);
  m.Run();
  EXPECT_EQ(m.host.Lines("picture GuestNotice").size(), 1u);
  const auto notice = std::find(m.host.log.begin(), m.host.log.end(), "picture GuestNotice 150 200");
  ASSERT_NE(notice, m.host.log.end());
  // The notice for a second, the menu again without the new entry, 300 ms.
  EXPECT_EQ(std::vector<std::string>(notice, notice + 7),
            (std::vector<std::string>{"picture GuestNotice 150 200", "flip", "wait 1000", "picture Menu 0 0",
                                      Cursor(0), "flip", "wait 300"}));
  EXPECT_EQ(m.Cursors(), (std::vector<std::string>{Cursor(0), Cursor(0), Cursor(3), Cursor(0), Cursor(3)}));
  EXPECT_EQ(m.host.Lines("picture HiddenEntry 200 380").size(), 3u);  // from the next redraw on
  EXPECT_TRUE(m.run.HiddenUnlocked);
  EXPECT_EQ(m.state.CharacterChoice, kHiddenCharacter);
  EXPECT_EQ(m.state.Profile.FrictionPeriod, 0);
}

TEST(CharacterMenu, TheChordNeedsAllThreeKinds) {
  Menu m;
  m.host.HoldKey(keys::kLeftControl, 0, 1000);
  m.host.HoldKey(keys::kSpace, 0, 1000);
  m.host.HoldKey(keys::kEnter, 1500, kForever);
  m.Run();
  EXPECT_FALSE(m.run.HiddenUnlocked);
  EXPECT_TRUE(m.host.Lines("picture GuestNotice").empty());
}

TEST(CharacterMenu, EndsWithTheCurrentChoiceOnceTheWindowIsClosed) {
  Menu m;
  m.host.HoldKey(keys::kDown, 0, 50);
  m.host.mustEndAt = 1000;
  m.Run();
  EXPECT_EQ(m.state.CharacterChoice, 1);
  EXPECT_GE(m.host.now, 1000);
  EXPECT_EQ(m.state.Profile.Divisor, 2);
}

}  // namespace
}  // namespace lumaro
