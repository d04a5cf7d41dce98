// The title, the menu, the mode menu and the help pages.
#include <limits>

#include "scene_machine.h"

namespace kelvane {
namespace {

constexpr Button kMenuButtons[] = {
    {260, 310, 272, StateHelp},
    {340, 390, 336, StatePlay},
    {400, 450, 416, StateTitle},
};
constexpr Button kModeMenuButtons[] = {
    {260, 310, 272, StateMenu},
    {340, 390, 336, StateEndless},
    {400, 450, 416, StateTitle},
};
// The title has no button in rows 340-390.
constexpr Button kTitleButtons[] = {
    {260, 310, 272, StateMenu},
    {400, 450, 416, StateQuit},
};
constexpr Button kSoloTitleButtons[] = {
    {260, 310, 272, StateModeMenu},
    {400, 450, 416, StateQuit},
};

// The markers: 18 x 36 each, left and right, from the sprite sheet.
constexpr int kMarkerLeftX = 128, kMarkerRightX = 338;
constexpr int kMarkerSourceY = 64, kMarkerWidth = 18, kMarkerHeight = 36;
constexpr int kFadeLast = 132;  // fading while FadeValue is above this
constexpr int kFadeStep = 4;

}  // namespace

// Nothing clears the BackBuffer between frames: each fade step blends onto what the previous
// frame left, first the last picture of the previous scene. The buttons work only once the fade
// is over; a click resets this scene's own fade, so it fades in again whenever it is shown.
void SceneMachine::RunButtonScreen(ButtonScreenValues& v, const Surface& picture,
                                   std::span<const Button> buttons) {
  if (v.ClickDelay > std::numeric_limits<std::int32_t>::min()) v.ClickDelay -= 1;
  const platform::Point cursor = host_.CursorPos();
  if (v.FadeValue > kFadeLast) {
    BackBuffer->BlitAlpha(picture, 0, 0, kFadeKey, v.FadeValue);
    v.FadeValue -= kFadeStep;
    return;
  }
  BackBuffer->Blit(picture, 0, 0);
  if (v.ClickDelay >= 0) return;
  const Button* hovered = HoveredButton(buttons, cursor.x, cursor.y);
  if (hovered == nullptr) return;
  BackBuffer->BlitPart(ObjPicture, kMarkerLeftX, hovered->marker_row, 0, kMarkerSourceY,
                       kMarkerWidth, kMarkerHeight);
  BackBuffer->BlitPart(ObjPicture, kMarkerRightX, hovered->marker_row, kMarkerWidth,
                       kMarkerSourceY, kMarkerWidth, kMarkerHeight);
  if (host_.KeyDown(platform::Key::LButton)) {
    v.ClickDelay = 5;
    v.FadeValue = 255;
    State = hovered->target;
  }
}

int SceneMachine::RunTitle() {
  if (edition_ == Edition::Solo)
    RunButtonScreen(title, TitlePicture, kSoloTitleButtons);
  else
    RunButtonScreen(title, TitlePicture, kTitleButtons);
  RunTitleKeys();
  return 0;
}

// The changes go into the loaded pictures themselves, so they last for the rest of the run and
// show wherever the title or the sprite sheet is drawn, the game included.
void SceneMachine::RunTitleKeys() {
  const TitleKeyEffect effect = titleKeys.Step({.c = host_.KeyDown(platform::Key::C),
                                                .l = host_.KeyDown(platform::Key::L),
                                                .up = host_.KeyDown(platform::Key::Up),
                                                .down = host_.KeyDown(platform::Key::Down)});
  if (effect.invert) {
    TitlePicture.InvertRect(0, 0, 480, 480);
    ObjPicture.InvertRect(0, 0, 480, 480);
  }
  if (effect.brighten) {
    TitlePicture.AddBrightness(0, 0, 480, 480, effect.brightness);
    ObjPicture.AddBrightness(0, 0, 480, 480, effect.brightness);
  }
}

int SceneMachine::RunMenu() {
  RunButtonScreen(menu, MenuPicture, kMenuButtons);
  return 0;
}

int SceneMachine::RunModeMenu() {
  RunButtonScreen(modeMenu, BigMenuPicture, kModeMenuButtons);
  return 0;
}

// A page turns once per click: the latch is let go only on a frame with the cursor in the zone
// and the button up, so a press outside dragged into the zone turns nothing.
int SceneMachine::RunHelp() {
  const platform::Point cursor = host_.CursorPos();
  BackBuffer->Blit(HelpPictures[help.HelpPage], 0, 0);
  if (!InHelpNextZone(cursor.x, cursor.y)) return 0;
  if (help.HelpPage < 2)
    BackBuffer->InvertRect(350, 408, 95, 37);
  else
    BackBuffer->InvertRect(340, 408, 100, 37);
  const bool down = host_.KeyDown(platform::Key::LButton);
  if (down && help.HelpClickHeld == 0) {
    if (help.HelpPage < 2) {
      help.HelpPage += 1;
      help.HelpClickHeld = 1;
    } else {
      State = StatePlay;
    }
  }
  if (!down) help.HelpClickHeld = 0;
  return 0;
}

}  // namespace kelvane
