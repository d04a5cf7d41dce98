// The title, menu, mode menu and help scenes driven frame by frame: fades, markers, the buttons'
// rows and the states they lead to, the help's click latch and the title's hidden keys.
#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace kelvane::testing {
namespace {

using platform::Key;

constexpr platform::Rgb kWhite = platform::MakeRgb(255, 255, 255);

struct ButtonCase {
  const char* name;
  Edition edition;
  SceneState scene;
  int y;
  std::int32_t expected;  // the State after the first frame the buttons work
};

class ButtonPaths : public ::testing::TestWithParam<ButtonCase> {};

// Held from the first frame, a button fires on the 32nd: the fade's 31 frames take no click.
TEST_P(ButtonPaths, HeldButtonFiresOnTheFrameAfterTheFade) {
  const ButtonCase& c = GetParam();
  SceneFixture f(c.edition);
  f.scenes.State = c.scene;
  f.host.cursor = {200, c.y};
  f.host.Press(Key::LButton);
  for (int frame = 1; frame <= 31; ++frame) {
    f.Frame();
    ASSERT_EQ(f.scenes.State, c.scene) << "frame " << frame;
  }
  f.Frame();
  EXPECT_EQ(f.scenes.State, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    BothBuilds, ButtonPaths,
    ::testing::Values(
        ButtonCase{"TitleStartToMenu", Edition::Networked, StateTitle, 280, StateMenu},
        ButtonCase{"TitleNoMiddleButton", Edition::Networked, StateTitle, 360, StateTitle},
        ButtonCase{"TitleExit", Edition::Networked, StateTitle, 420, StateQuit},
        ButtonCase{"MenuHelp", Edition::Networked, StateMenu, 280, StateHelp},
        ButtonCase{"MenuPlay", Edition::Networked, StateMenu, 360, StatePlay},
        ButtonCase{"MenuBack", Edition::Networked, StateMenu, 420, StateTitle},
        ButtonCase{"SoloTitleStartToModeMenu", Edition::Solo, StateTitle, 280, StateModeMenu},
        ButtonCase{"SoloTitleExit", Edition::Solo, StateTitle, 449, StateQuit},
        ButtonCase{"ModeMenuTimed", Edition::Solo, StateModeMenu, 261, StateMenu},
        ButtonCase{"ModeMenuEndless", Edition::Solo, StateModeMenu, 389, StateEndless},
        ButtonCase{"ModeMenuBack", Edition::Solo, StateModeMenu, 420, StateTitle},
        ButtonCase{"SoloMenuPlay", Edition::Solo, StateMenu, 341, StatePlay},
        ButtonCase{"RowEndIsNoButton", Edition::Solo, StateMenu, 310, StateMenu}),
    [](const ::testing::TestParamInfo<ButtonCase>& i) { return i.param.name; });

TEST(ButtonScreen, FadeBlendsOntoThePreviousPictureThenCopies) {
  SceneFixture f(Edition::Networked);
  f.Frame();
  EXPECT_EQ(f.Back(10, 10), kWhite);  // transparency 255: the first blend leaves the white
  f.Frames(30);
  const platform::Rgb blended = f.Back(10, 10);
  EXPECT_NE(blended, kWhite);
  EXPECT_NE(blended, colour::Title);
  f.Frame();
  EXPECT_EQ(f.Back(10, 10), colour::Title);
}

TEST(ButtonScreen, MarkersFollowTheHoveredButtonAndGoWhenTheCursorLeaves) {
  SceneFixture f(Edition::Networked);
  f.scenes.State = StateMenu;
  f.Frames(32);
  f.host.cursor = {200, 360};
  f.Frame();
  EXPECT_EQ(f.Back(128, 336), colour::MarkerLeft);
  EXPECT_EQ(f.Back(145, 371), colour::MarkerLeft);
  EXPECT_EQ(f.Back(338, 336), colour::MarkerRight);
  EXPECT_EQ(f.Back(355, 371), colour::MarkerRight);
  EXPECT_EQ(f.Back(128, 272), colour::Menu);
  f.host.cursor = {340, 360};  // column end: on no button
  f.Frame();
  EXPECT_EQ(f.Back(128, 336), colour::Menu);
  EXPECT_EQ(f.Back(338, 336), colour::Menu);
}

// A click resets only the clicked scene's fade: coming back, the title fades in again.
TEST(ButtonScreen, EachVisitFadesInAgain) {
  SceneFixture f(Edition::Networked);
  f.host.cursor = {200, 280};
  f.host.Press(Key::LButton);
  f.Frames(32);
  ASSERT_EQ(f.scenes.State, StateMenu);
  f.host.cursor = {200, 420};  // the menu's back button
  f.Frames(32);
  ASSERT_EQ(f.scenes.State, StateTitle);
  f.host.cursor = {200, 280};
  f.Frames(31);
  EXPECT_EQ(f.scenes.State, StateTitle);  // held all along: no click during the fade
  f.Frame();
  EXPECT_EQ(f.scenes.State, StateMenu);
}

TEST(ButtonScreen, SoloReachesTheEndlessGameWithoutTheMenu) {
  SceneFixture f(Edition::Solo);
  f.host.cursor = {200, 280};
  f.host.Press(Key::LButton);
  f.Frames(32);
  ASSERT_EQ(f.scenes.State, StateModeMenu);
  f.host.cursor = {200, 360};
  f.Frames(32);
  EXPECT_EQ(f.scenes.State, StateEndless);
}

// ---- help -----------------------------------------------------------------------------------

struct HelpFixture : SceneFixture {
  HelpFixture() : SceneFixture(Edition::Networked) { scenes.State = StateHelp; }
  void At(int x, int y, bool down) {
    host.cursor = {x, y};
    if (down)
      host.Press(Key::LButton);
    else
      host.Release(Key::LButton);
    Frame();
  }
};

TEST(Help, AHeldClickTurnsOnePage) {
  HelpFixture f;
  for (int i = 0; i < 10; ++i) f.At(400, 420, true);
  EXPECT_EQ(f.scenes.help.HelpPage, 1);
  f.At(400, 420, false);
  f.At(400, 420, true);
  EXPECT_EQ(f.scenes.help.HelpPage, 2);
  EXPECT_EQ(f.Back(10, 10), colour::Help[1]);  // the frame drew the page before the click
  f.At(400, 420, false);
  EXPECT_EQ(f.Back(10, 10), colour::Help[2]);
  f.At(400, 420, true);
  EXPECT_EQ(f.scenes.State, StatePlay);
  EXPECT_EQ(f.scenes.help.HelpPage, 2);  // never set back
}

TEST(Help, ReleaseOutsideTheZoneKeepsTheLatch) {
  HelpFixture f;
  f.At(400, 420, true);
  ASSERT_EQ(f.scenes.help.HelpPage, 1);
  f.At(100, 100, false);  // let go outside: the latch stays
  f.At(100, 100, true);
  f.At(400, 420, true);   // dragged in: nothing
  EXPECT_EQ(f.scenes.help.HelpPage, 1);
  f.At(400, 420, false);  // over the zone with the button up: released
  f.At(400, 420, true);
  EXPECT_EQ(f.scenes.help.HelpPage, 2);
}

TEST(Help, ZoneEndsAreIncludedAndTheHighlightDiffersOnTheLastPage) {
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{350, 408, true}, {445, 445, true}, {349, 420, false}, {446, 420, false},
               {400, 407, false}, {400, 446, false}};
  for (const Case& c : cases) {
    HelpFixture f;
    f.At(c.x, c.y, true);
    EXPECT_EQ(f.scenes.help.HelpPage, c.inside ? 1 : 0) << c.x << "," << c.y;
  }
  const auto inverted = [](platform::Rgb c) { return c ^ 0xFFFFFFu; };
  HelpFixture f;
  f.At(400, 420, false);
  EXPECT_EQ(f.Back(350, 408), inverted(colour::Help[0]));
  EXPECT_EQ(f.Back(444, 444), inverted(colour::Help[0]));
  EXPECT_EQ(f.Back(445, 420), colour::Help[0]);
  EXPECT_EQ(f.Back(349, 420), colour::Help[0]);
  f.scenes.help.HelpPage = 2;
  f.At(400, 420, false);
  EXPECT_EQ(f.Back(340, 408), inverted(colour::Help[2]));
  EXPECT_EQ(f.Back(439, 444), inverted(colour::Help[2]));
  EXPECT_EQ(f.Back(440, 420), colour::Help[2]);
}

// ---- the title's hidden keys ------------------------------------------------------------------

// One press: a frame with the key down, then a frame with it up.
void Press(SceneFixture& f, Key k, int times = 1) {
  for (int i = 0; i < times; ++i) {
    f.host.Press(k);
    f.Frame();
    f.host.Release(k);
    f.Frame();
  }
}

TEST(TitleKeys, SevenPressesOfCInvertTheTitleAndTheSpriteSheetEightMoreRestore) {
  SceneFixture f(Edition::Networked);
  Press(f, Key::C, 7);  // the fade does not stop them
  EXPECT_EQ(At(f.scenes.TitlePicture, 0, 0), colour::Title ^ 0xFFFFFFu);
  EXPECT_EQ(At(f.scenes.ObjPicture, 40, 10), colour::Block[1] ^ 0xFFFFFFu);
  f.Frames(40);
  EXPECT_EQ(f.Back(0, 0), colour::Title ^ 0xFFFFFFu);  // the title shows it
  Press(f, Key::C, 8);
  EXPECT_EQ(At(f.scenes.TitlePicture, 0, 0), colour::Title);
  EXPECT_EQ(At(f.scenes.ObjPicture, 40, 10), colour::Block[1]);
}

TEST(TitleKeys, LThenUpAndDownChangeTheBrightness) {
  SceneFixture f(Edition::Networked);
  Press(f, Key::L, 7);
  EXPECT_EQ(At(f.scenes.TitlePicture, 0, 0), colour::Title);
  f.host.Press(Key::L);
  f.host.Press(Key::Up);
  f.Frames(3);  // +1, +2, +3
  EXPECT_EQ(At(f.scenes.TitlePicture, 0, 0), platform::MakeRgb(206, 46, 46));
  f.host.Release(Key::Up);
  f.host.Press(Key::Down);
  f.Frame();  // -1
  EXPECT_EQ(At(f.scenes.TitlePicture, 0, 0), platform::MakeRgb(205, 45, 45));
  EXPECT_EQ(At(f.scenes.ObjPicture, 40, 10), platform::MakeRgb(253, 61, 61));
}

TEST(TitleKeys, OtherScenesDoNotReadThem) {
  SceneFixture f(Edition::Networked);
  f.scenes.State = StateMenu;
  Press(f, Key::C, 20);
  EXPECT_EQ(At(f.scenes.TitlePicture, 0, 0), colour::Title);
}

}  // namespace
}  // namespace kelvane::testing
