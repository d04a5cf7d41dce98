// Scene states of the SceneMachine and the process-wide values the scenes keep between frames.
//
// Every value here lives as long as the program: the scenes have no set-up or tear-down of their
// own, so a value changes only where a scene's frame changes it. One record per scene keeps them
// together and lets the tests drive a scene frame by frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelvane {

enum SceneState : std::int32_t {
  StateTitle = 0,
  StatePlay = 1,
  StateQuit = 2,
  StateHelp = 3,
  StateMenu = 4,
  StateResult = 5,
  StateModeMenu = 6,  // kelvane-solo only
  // 7 names no state.
  StateEndless = 8,   // kelvane-solo only
};

// ---- loading ----------------------------------------------------------------------------------

// The loading marks below the loading screen: three marks that fade out, fade in and stay opaque
// for four frames, one after another.
struct LoadingMarks {
  std::array<std::int32_t, 3> MarkTransparency{0, 0, 0};
  std::array<std::int32_t, 3> MarkPhase{0, 0, 0};

  void Restart() { MarkTransparency = {128, 64, 0}; }  // the phases stay as they are
  void Step();
};

// What LoadStep does on one call: whether it draws an animation frame first, which picture it
// loads (the LoadCountdown value of the picture, 7 to 1; 0 for none) and what it returns.
struct LoadCall {
  bool animate = false;
  int load = 0;
  int result = 0;
};

// LoadCountdown and AnimFrames: one picture every fourth call, 29 calls in all.
struct LoadSchedule {
  std::int32_t LoadCountdown = 7;
  std::int32_t AnimFrames = 0;

  LoadCall Next();
};

// ---- button screens (title, menu, mode menu) ----------------------------------------------------

struct Button {
  int top = 0, bottom = 0;  // rows strictly between these
  int marker_row = 0;
  SceneState target = StateTitle;
};

// Buttons lie strictly between x 130 and x 340; the rows are tried in table order.
const Button* HoveredButton(std::span<const Button> buttons, int x, int y);

// FadeValue and ClickDelay of one button screen.
struct ButtonScreenValues {
  std::int32_t FadeValue = 255;
  std::int32_t ClickDelay = 5;
};

// ---- title's hidden keys ------------------------------------------------------------------------

struct TitleKeyInput {
  bool c = false, l = false, up = false, down = false;
};

struct TitleKeyEffect {
  bool invert = false;           // invert the title and sprite pictures
  bool brighten = false;         // add `brightness` to both pictures
  std::int32_t brightness = 0;
};

struct TitleKeyValues {
  std::int32_t InvertKeyCount = 0;
  std::int32_t BrightKeyCount = 0;
  std::int32_t BrightDelta = 0;
  std::int32_t InvertKeyHeld = 0;
  std::int32_t BrightKeyHeld = 0;

  TitleKeyEffect Step(const TitleKeyInput& keys);
};

// ---- help pages ---------------------------------------------------------------------------------

struct HelpValues {
  std::int32_t HelpPage = 0;
  std::int32_t HelpClickHeld = 0;
};

// The "next" zone: x 350 to 445 and y 408 to 445, both ends included.
constexpr bool InHelpNextZone(int x, int y) { return x >= 350 && x <= 445 && y >= 408 && y <= 445; }

// ---- the scene machine's own values --------------------------------------------------------------

struct SceneMachineValues {
  std::int32_t LastGameScore = 0;
  std::int32_t GameMode = 0;  // kelvane-solo: 1 after a frame of the timed game, 2 of the endless
  LoadSchedule load;
  LoadingMarks marks;
};

}  // namespace kelvane
