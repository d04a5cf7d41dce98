#include "lumaro/play.h"

#include <array>

#include "lumaro/digits.h"
#include "lumaro/kit_keys.h"

namespace lumaro {
namespace {

// A number in `cells` digits of the result strip, the first at x.
void DrawField(PlayHost& host, std::int64_t value, int cells, int x, int y) {
  PlaceField(value, cells, x, y, [&host](int d, int dx, int dy) { host.DrawResultDigit(d, dx, dy); });
}

// The stage number of the result screens: one digit below 10, else two cells 30 apart.
void DrawStageNumber(PlayHost& host, int stage, int y) {
  if (stage < 10) {
    DrawField(host, stage, 1, 320, y);
  } else {
    DrawField(host, stage / 10, 1, 320, y);
    DrawField(host, stage % 10, 1, 350, y);
  }
}

// Polls until Esc (true) or Enter (false) is down, Esc first; false as well once the program
// must end.
bool PollEscOrEnter(PlayHost& host) {
  for (;;) {
    if (host.IsKeyDown(keys::kEscape)) return true;
    if (host.IsKeyDown(keys::kEnter)) return false;
    if (host.MustEnd()) return false;
    host.PollPause();
  }
}

std::array<Corner, 4> ProbeCorners(const GameRun& run, const MoveProfile& profile) {
  return CornersOf(run.PosX + run.VelX / profile.Divisor, run.PosY);
}

bool AllCornersOn(const GameRun& run, const LumaroState& state, std::int32_t code) {
  for (const Corner c : ProbeCorners(run, state.Profile))
    if (state.Map.Probe(c.x, c.y) != code) return false;
  return true;
}

void BackToStart(GameRun& run) {
  run.PosX = kStartX;
  run.PosY = kStartY;
  run.VelY = 0;
  run.VelX = 0;
}

void DrawMenu(const LumaroState& state, PlayHost& host, bool hiddenEntry) {
  host.DrawPicture(ScreenPicture::Menu, 0, 0);
  if (hiddenEntry) host.DrawPicture(ScreenPicture::HiddenEntry, 200, 380);
  host.DrawPicture(ScreenPicture::MenuCursor, 100, state.CharacterChoice * 80 + 130);
  host.FlipScreen();
}

// The stage clear of stages 1 to 10: the goal notice, the result screen, the bookkeeping, and
// the wait for Enter.
void StageClear(GameRun& run, LumaroState& state, PlayHost& host) {
  host.DrawPicture(ScreenPicture::Goal, 200, 200);
  host.FlipScreen();
  host.WaitMilliseconds(500);
  host.DrawPicture(ScreenPicture::ResultBackground, 0, 0);
  host.DrawPicture(ScreenPicture::ClearLabel, 410, 100);
  DrawStageNumber(host, run.Stage, 120);
  DrawField(host, kClearBonus, 4, 400, 190);
  std::int32_t& ticks = run.StageTicks[static_cast<std::size_t>(run.Stage)];
  if (ticks > kTimeBonusBase) ticks = kTimeBonusBase;
  const std::int32_t t = ticks;
  DrawField(host, t, 5, 200, 220);
  const std::int32_t timeBonus = kTimeBonusBase - t;
  DrawField(host, timeBonus, 4, 400, 220);
  const std::int32_t lifeBonus = run.Lives * kLifeBonus;
  DrawField(host, run.Lives, 2, 220, 260);
  DrawField(host, lifeBonus, 5, 370, 260);
  DrawField(host, run.TimeLeftFrames, 6, 340, 300);
  const std::int32_t stageScore = kClearBonus + timeBonus + lifeBonus;
  DrawField(host, stageScore, 6, 340, 340);
  state.TotalScore += stageScore;
  DrawField(host, state.TotalScore, 7, 270, 380);
  DrawField(host, GoldLeafCount(run), 2, 315, 420);
  ++run.Lives;
  run.StageLoaded = false;
  BackToStart(run);
  if (state.TotalScore < 0) state.TotalScore = 0;
  ++run.Stage;
  host.FlipScreen();
  while (!host.IsKeyDown(keys::kEnter) && !host.MustEnd()) host.PollPause();
}

// The game-over screen (no stage time, time bonus or time left), then the name dialog and the
// last picture.
void GameOver(GameRun& run, LumaroState& state, PlayHost& host) {
  host.FlipScreen();
  host.WaitMilliseconds(500);
  host.DrawPicture(ScreenPicture::ResultBackground, 0, 0);
  DrawStageNumber(host, run.Stage, 140);
  DrawField(host, 0, 4, 400, 190);
  const std::int32_t lifeBonus = run.Lives * kLifeBonus;
  DrawField(host, run.Lives, 2, 220, 260);
  DrawField(host, lifeBonus, 5, 370, 260);
  DrawField(host, lifeBonus, 6, 340, 350);
  state.TotalScore += lifeBonus;
  DrawField(host, state.TotalScore, 7, 270, 380);
  DrawField(host, GoldLeafCount(run), 2, 315, 420);
  host.FlipScreen();
  host.RankingDialog();
  host.DrawPicture(ScreenPicture::Last, 0, 0);
  host.FlipScreen();
  host.WaitForKey();
}

void TakeLeaves(GameRun& run, LumaroState& state) {
  const std::size_t stage = static_cast<std::size_t>(run.Stage);
  const std::array<Corner, 4> corners = ProbeCorners(run, state.Profile);
  // A cell under two corners is taken once: it is floor when the second corner looks.
  for (const Corner c : corners) {
    if (state.Map.Probe(c.x, c.y) != kLeaf) continue;
    state.Map.Set(CellOf(c.x, c.y), kFloor);
    run.TimeLeftFrames += 1000;
    run.StageTicks[stage] -= 1000;
  }
  for (const Corner c : corners) {
    if (state.Map.Probe(c.x, c.y) != kGoldLeaf) continue;
    state.Map.Set(CellOf(c.x, c.y), kFloor);
    run.TimeLeftFrames += 2000;
    run.StageTicks[stage] -= 1000;
    run.GoldLeafTaken[stage] = true;
  }
}

}  // namespace

int GoldLeafCount(const GameRun& run) {
  int n = 0;
  for (int s = 1; s <= kLastStage; ++s) n += run.GoldLeafTaken[static_cast<std::size_t>(s)] ? 1 : 0;
  return n;
}

int CheckMenuKeys(PlayHost& host) {
  if (host.IsKeyDown(keys::kEscape)) return 1;
  if (host.IsKeyDown(keys::kHome)) return 2;
  return 0;
}

void RunCharacterMenu(GameRun& run, LumaroState& state, PlayHost& host) {
  state.CharacterChoice = 0;
  DrawMenu(state, host, false);
  for (;;) {
    const int entries = run.HiddenUnlocked ? kCharacterCount + 1 : kCharacterCount;
    if (host.IsKeyDown(keys::kDown)) {
      if (++state.CharacterChoice == entries) state.CharacterChoice = 0;
      DrawMenu(state, host, run.HiddenUnlocked);
      host.WaitMilliseconds(300);
    }
    if (host.IsKeyDown(keys::kUp)) {
      if (--state.CharacterChoice == -1) state.CharacterChoice = entries - 1;
      DrawMenu(state, host, run.HiddenUnlocked);
      host.WaitMilliseconds(300);
    }
    if (host.IsKeyDown(keys::kEnter) || host.MustEnd()) break;
    if (!run.HiddenUnlocked &&
        (host.IsKeyDown(keys::kLeftControl) || host.IsKeyDown(keys::kRightControl)) &&
        (host.IsKeyDown(keys::kLeftShift) || host.IsKeyDown(keys::kRightShift)) &&
        host.IsKeyDown(keys::kSpace)) {
      host.DrawPicture(ScreenPicture::GuestNotice, 150, 200);
      host.FlipScreen();
      host.WaitMilliseconds(1000);
      DrawMenu(state, host, false);  // the new entry shows from the next redraw
      host.WaitMilliseconds(300);
      run.HiddenUnlocked = true;
    }
    host.PollPause();
  }
  state.Profile = ProfileOf(state.CharacterChoice);
}

int PlayFrame(GameRun& run, LumaroState& state, PlayHost& host) {
  // 1. The counters.
  std::int32_t& ticks = run.StageTicks[static_cast<std::size_t>(run.Stage)];
  ++ticks;
  --run.TimeLeftFrames;
  ++run.FrameCounter;
  if (ticks < 0) ticks = 0;
  if (run.FrameCounter > 10000) run.FrameCounter = 0;
  // 2. The stage's map, on its first frame.
  if (!run.StageLoaded) {
    if (host.LoadStageFile(run.Stage, state.Map) == 1) return kResultQuit;
    run.StageLoaded = true;
  }
  // 3. The window.
  if (!host.PumpMessages()) return kResultMustEnd;
  // 4. The frame, shown.
  host.DrawHud(run);
  // 5. The stage-start notice, once per game.
  if (!run.IntroShown) {
    run.IntroShown = true;
    host.DrawPicture(ScreenPicture::StageStart, 100, 100);
    DrawField(host, run.Stage, 1, 245, 110);
    host.FlipScreen();
    host.WaitMilliseconds(1000);
  }
  // 6. Movement.
  MovementStep(run, state.Map, state.Profile, [&host](int key) { return host.IsKeyDown(key); });
  // 7. A fall: all four probe corners over a pit.
  if (AllCornersOn(run, state, kPit)) {
    host.DrawPicture(ScreenPicture::Fall, 200, 200);
    host.FlipScreen();
    host.WaitMilliseconds(500);
    --run.Lives;
    BackToStart(run);
  }
  // 8. The goal: all four probe corners on it.
  if (AllCornersOn(run, state, kGoal)) {
    if (run.Stage != kExtraStage) {
      StageClear(run, state, host);
    } else if (run.GoldLeafTaken[kExtraStage]) {
      host.DrawPicture(ScreenPicture::ExtraCleared, 0, 0);
      host.FlipScreen();
      host.WaitMilliseconds(1000);
      host.WaitForKey();
      return kResultExtraCleared;
    }
  }
  // 9. Leaves, then gold leaves.
  TakeLeaves(run, state);
  // 10. Camera and the stage's edges.
  FollowCamera(run);
  ClampPosition(run.PosX, run.PosY);
  // 11. Quit, confirmed with Esc once the Esc that asked is let go.
  if (CheckMenuKeys(host) == 1) {
    host.DrawPicture(ScreenPicture::QuitConfirm, 0, 0);
    host.FlipScreen();
    while (host.IsKeyDown(keys::kEscape) && !host.MustEnd()) host.PollPause();
    if (PollEscOrEnter(host)) return kResultQuit;
  }
  // 12. Restart, the keys read again.
  if (CheckMenuKeys(host) == 2) {
    host.DrawPicture(ScreenPicture::RestartConfirm, 0, 0);
    host.FlipScreen();
    if (PollEscOrEnter(host)) return kResultRestart;
  }
  // 13. No lives or no time left.
  if (run.Lives <= 0 || run.TimeLeftFrames <= 0) {
    GameOver(run, state, host);
    return kResultGameEnded;
  }
  // 14. After stage 10: the extra stage with all ten gold leaves, else the end of the game.
  if (run.Stage == kLastStage + 1) {
    if (GoldLeafCount(run) == kLastStage) {
      host.DrawPicture(ScreenPicture::ExtraAnnouncement, 0, 0);
      host.FlipScreen();
      host.WaitForKey();
      run.Stage = kExtraStage;
    } else {
      host.RankingDialog();
      host.DrawPicture(ScreenPicture::Last, 0, 0);
      host.FlipScreen();
      host.WaitForKey();
      return kResultGameEnded;
    }
  }
  return 0;
}

}  // namespace lumaro
