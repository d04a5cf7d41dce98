// One frame of play, the character menu, and the screens of a stage clear and a game over, in
// the order the game runs them, on the kit and pictures the program hands in as a PlayHost.
//
// The rules own no window, picture, clock or file: every key, wait, drawing and stage load goes
// through the host at the exact point of the frame where the game does it, so a test drives the
// real frame with a scripted host and a small stage of its own. Every loop that polls the keys
// also ends once the host says the program must end, and gives the thread up on each pass.
#pragma once

#include <cstdint>

#include "lumaro/movement.h"
#include "lumaro/tile_map.h"

namespace lumaro {

// What PlayGame returns, and what the program's loop does with it.
inline constexpr int kResultQuit = 4;           // quit confirmed, or a stage file missing: end
inline constexpr int kResultExtraCleared = 5;   // the extra stage cleared: retry screen
inline constexpr int kResultRestart = 6;        // restart confirmed: the next game at once
inline constexpr int kResultGameEnded = 7;      // game over or stage 10 done, name asked: retry
inline constexpr int kResultMustEnd = 10;       // the window was closed: end

// The state the program keeps from one game to the next.
struct LumaroState {
  std::int32_t TotalScore = 0;
  TileMap Map;
  std::int32_t CharacterChoice = 0;
  MoveProfile Profile = ProfileOf(0);  // character 0's until the first menu closes
};

// The pictures the rules place themselves (the map, the sprite and the bars are DrawHud's).
enum class ScreenPicture {
  StageStart,         // "image/startstage.img", 288 x 112
  Fall,               // "image/Miss_r.img", 288 x 112
  Goal,               // "image/Gole_r.img", 288 x 112
  ResultBackground,   // "image/result.img"
  ClearLabel,         // "image/clear_r.img", 216 x 67
  QuitConfirm,        // "image/endjudge.img"
  RestartConfirm,     // "image/reset.img"
  ExtraAnnouncement,  // "image/EXst.img"
  ExtraCleared,       // "image/EX.img"
  Last,               // "image/end.img"
  Menu,               // "image/chose.img"
  MenuCursor,         // "image/arrow.img", 40 x 40
  GuestNotice,        // "image/guest.img", 448 x 98
  HiddenEntry,        // "image/yovo.img", 448 x 98
};

class PlayHost {
 public:
  virtual ~PlayHost() = default;
  // The kit.
  virtual bool IsKeyDown(int keyCode) = 0;
  virtual void FlipScreen() = 0;
  virtual void WaitMilliseconds(int ms) = 0;
  virtual void WaitForKey() = 0;
  // False once the program must end (the window was closed).
  virtual bool PumpMessages() = 0;
  virtual bool MustEnd() = 0;
  // One pass of a polling loop: the thread waits a moment for input.
  virtual void PollPause() = 0;
  // The game.
  virtual int LoadStageFile(int stage, TileMap& map) = 0;  // 0 read, 1 not found (box shown)
  virtual void DrawHud(const GameRun& run) = 0;            // the whole frame, then FlipScreen
  virtual void DrawPicture(ScreenPicture picture, int x, int y) = 0;
  virtual void DrawResultDigit(int digit, int x, int y) = 0;  // a digit of "image/number.img"
  virtual void RankingDialog() = 0;                           // the name dialog and the ranking
};

// The character menu: the cursor moves on Up and Down once every 300 ms while held, Enter
// chooses, Ctrl + Shift + Space adds the hidden character once per game. Sets the state's
// CharacterChoice and MoveProfile.
void RunCharacterMenu(GameRun& run, LumaroState& state, PlayHost& host);

// 1 while Esc is held, else 2 while Home is held, else 0.
int CheckMenuKeys(PlayHost& host);

// One frame: 0 to go on, else the GameResult that ends the game.
int PlayFrame(GameRun& run, LumaroState& state, PlayHost& host);

// The stages 1 to 10 whose gold leaf was taken.
int GoldLeafCount(const GameRun& run);

// The amount each life is worth, on the result screens and in the score alike.
inline constexpr int kLifeBonus = 1000;
inline constexpr int kClearBonus = 5000;
inline constexpr int kTimeBonusBase = 10000;

}  // namespace lumaro
