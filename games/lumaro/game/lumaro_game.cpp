/*
 * Plays games one after another on a single kit, one set of pictures and one LumaroState, all
 * shared by reference. PlayGame wraps the three in a GameHost, through which the rules behind
 * RunCharacterMenu and PlayFrame read keys, draw and wait. The first nonzero PlayFrame result ends
 * the game and travels back to WinMain's switch, which picks the retry screen, another game or the
 * end.
 */
#include "lumaro_game.h"

#include <algorithm>

#include "hud.h"
#include "lumaro/kit_keys.h"
#include "ranking.h"
#include "stage_map.h"

namespace lumaro {
namespace {

// The rules' view of the kit and the pictures.
class GameHost final : public PlayHost {
 public:
  GameHost(kit::Kit& kit, Pictures& pictures, LumaroState& state) : kit_(kit), pictures_(pictures), state_(state) {}

  bool IsKeyDown(int keyCode) override { return kit_.IsKeyDown(keyCode) != 0; }
  void FlipScreen() override { kit_.FlipScreen(); }
  void WaitMilliseconds(int ms) override { kit_.WaitMilliseconds(ms); }
  void WaitForKey() override { kit_.WaitForKey(); }
  // The kit answers 0 to go on and -1 to end; the rules get true to go on.
  bool PumpMessages() override { return kit_.PumpMessages() == 0; }
  bool MustEnd() override { return kit_.MustEnd(); }
  void PollPause() override { kit_.PollPause(); }
  int LoadStageFile(int stage, TileMap& map) override { return lumaro::LoadStageFile(kit_, stage, map); }
  void DrawHud(const GameRun& run) override { lumaro::DrawHud(kit_, pictures_, state_, run); }
  void DrawPicture(ScreenPicture picture, int x, int y) override { kit_.DrawImage(x, y, pictures_.Of(picture), 0); }
  void DrawResultDigit(int digit, int x, int y) override {
    // Clamped before the cast, so the index stays within the ten digits: 12 draws 9, and -1 draws
    // 0.
    kit_.DrawImage(x, y, pictures_.Screens().digits[static_cast<std::size_t>(std::clamp(digit, 0, 9))], 0);
  }
  void RankingDialog() override { lumaro::RankingDialog(kit_, pictures_, state_.TotalScore); }

 private:
  kit::Kit& kit_;
  Pictures& pictures_;
  LumaroState& state_;
};

// The retry screen: true for another game (Enter), false to end (Esc, which wins when both are
// held, or the window closed).
bool RetryScreen(kit::Kit& kit, Pictures& pictures) {
  kit.DrawImage(0, 0, pictures.Retry(), 0);
  kit.FlipScreen();
  for (;;) {
    if (kit.IsKeyDown(keys::kEscape) || kit.MustEnd()) return false;
    if (kit.IsKeyDown(keys::kEnter)) return true;
    kit.PollPause();
  }
}

}  // namespace

int PlayGame(kit::Kit& kit, Pictures& pictures, LumaroState& state) {
  kit.SelectDrawTarget(kit::kBackBuffer);
  kit.SetImageColorDepth(32);
  kit.SetImageCreateFlag(1);
  kit.SetTextureMode(0);
  const ScreenPictures& screens = pictures.Screens();
  kit.ClearScreen();
  // Flag 1 leaves out pure black pixels, and the back buffer keeps its content, so without the
  // clear before it an earlier screen would show through.
  kit.DrawImage(0, 0, screens.opening, 1);
  kit.FlipScreen();
  kit.WaitForKey();
  kit.DrawImage(0, 0, screens.manual, 0);
  kit.FlipScreen();
  kit.WaitMilliseconds(300);
  kit.WaitForKey();

  GameHost host(kit, pictures, state);
  GameRun run;
  RunCharacterMenu(run, state, host);
  for (;;) {
    if (const int result = PlayFrame(run, state, host); result != 0) return result;
  }
}

int WinMain(kit::Kit& kit) {
  kit.SetWindowCaption(kWindowCaption);
  kit.ChangeWindowMode(1);
  if (kit.KitInit() == -1) return -1;
  // Outlives each game: between games WinMain sets back TotalScore alone, and the other fields
  // stay as the last game left them.
  LumaroState state;
  Pictures pictures(kit);
  for (bool again = true; again;) {
    switch (PlayGame(kit, pictures, state)) {
      case kResultExtraCleared:
      case kResultGameEnded:
        state.TotalScore = 0;
        again = RetryScreen(kit, pictures);
        break;
      case kResultRestart:
        state.TotalScore = 0;
        break;
      default:  // quit, a missing stage file, or the window closed
        again = false;
        break;
    }
  }
  kit.KitEnd();
  return 0;
}

}  // namespace lumaro
