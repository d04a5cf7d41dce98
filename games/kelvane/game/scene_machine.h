// The SceneMachine: the one object per program that owns the pictures and the scene state of
// kelvane and kelvane-solo.
//
// The shell makes it, calls Init, calls LoadStep from its loading loop until it returns 0, calls
// Dispatch once per tick until it returns 1 (StateQuit), and calls Release at exit. Dispatch runs
// the scene of State for one frame; a scene draws into the BackBuffer, reads the mouse and keys
// through the host, and changes the scene by writing State, which takes effect from the next frame.
//
// The values the scenes keep between frames are process-wide: they start as the program starts
// and change only where a scene changes them. Each scene's set is one record below; they live as
// long as this object, which lives as long as the program. One thread: the window's.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "edition.h"
#include "game_scene.h"
#include "kelvane/surface.h"
#include "result_scene.h"
#include "scene_host.h"
#include "scene_state.h"

namespace kelvane {

class SceneMachine {
 public:
  SceneMachine(Edition edition, SceneHost& host);
  SceneMachine(const SceneMachine&) = delete;
  SceneMachine& operator=(const SceneMachine&) = delete;

  // The BackBuffer stays the shell's; the State starts at StateTitle. Comes before any other call.
  void Init(Surface& backBuffer);
  // 1 while loading goes on, 0 once every picture has been tried (on the 29th call).
  int LoadStep();
  // One frame of the scene of State; 1 in StateQuit, else 0.
  int Dispatch();
  // Releases every picture that was made. 0.
  int Release();

  Edition edition() const { return edition_; }

  // ---- the object's fields
  Surface* BackBuffer = nullptr;
  Surface NowPicture, TitlePicture, ObjPicture;
  std::array<Surface, 3> HelpPictures;
  Surface MenuPicture;
  Surface BigMenuPicture;  // kelvane-solo only
  std::int32_t State = StateTitle;
  std::int32_t LoadErrorCount = 0;

  // ---- process-wide values of the machine and of each scene
  SceneMachineValues values;
  ButtonScreenValues title, menu, modeMenu;
  TitleKeyValues titleKeys;
  HelpValues help;
  ResultSceneValues result;
  GameScene game;

 private:
  // The scenes, one frame each.
  int RunTitle();
  std::int32_t RunPlay();
  int RunHelp();
  int RunMenu();
  int RunModeMenu();
  int RunResult(std::int32_t score, std::int32_t gameMode);
  std::int32_t RunEndless();

  void DrawLoadingFrame();
  void LoadPicture(int countdown);
  // A fading-in screen of buttons; the common frame of the title, the menu and the mode menu.
  void RunButtonScreen(ButtonScreenValues& v, const Surface& picture, std::span<const Button> buttons);
  void RunTitleKeys();
  TickInput ReadTickInput();

  Edition edition_;
  SceneHost& host_;
};

// The loading screen's mark: 20 x 32 below the screen in now.img, blended at x 200, 220, 240.
inline constexpr int kMarkX = 200, kMarkStepX = 20, kMarkY = 443;
inline constexpr int kMarkSourceY = 480, kMarkWidth = 20, kMarkHeight = 32;
inline constexpr ColourKey kMarkKey = 0x7FFF;  // matches no loaded pixel
inline constexpr ColourKey kFadeKey = 32;      // matches no loaded pixel

}  // namespace kelvane
