#include "burrin/timer_tick.h"

namespace burrin {

bool EnterCheck(GameState& s, const TickKeys& keys, std::uint32_t nowMs, TickResult& result) {
  if (!EnterBusy(s, nowMs) && keys.Enter) {
    switch (s.Screen) {
      case ScreenState::ScreenTitle:
        s.Screen = ScreenState::ScreenExplanation;
        s.EnterGuardSet = true;
        s.EnterGuardFrom = nowMs;
        result.Invalidate = true;
        break;
      case ScreenState::ScreenExplanation:
        // Nothing is invalidated: the explanation stays until the first play tick.
        s.Screen = ScreenState::ScreenPlay;
        break;
      case ScreenState::ScreenPlay:
        break;  // held Enter: the game stands still
    }
    return true;
  }
  return s.Screen != ScreenState::ScreenPlay;
}

TickResult TimerTick(GameState& s, StageMap& map, const TickKeys& keys, std::uint32_t nowMs) {
  TickResult result;
  // 1. The time falls on every screen, also while play stands still; no lower bound.
  s.TimeTicks -= 1;
  // 2.
  if (EnterCheck(s, keys, nowMs, result)) return result;

  // 3.
  if (s.ShotActive == 1) s.ShotX += ShotPixels;

  // 4. Head and power boxes.
  const std::int32_t x = s.PlayerX;
  const std::int32_t u = s.PlayerY - 1, t = s.PlayerY - 3, a = s.PlayerY - 31;
  bool rises = true;
  {
    const std::int32_t above = CellAt(map, x, u);
    if (above == CellWall || above == CellPowerBox || CellAt(map, x + 26, u) == CellWall) {
      if (CellAt(map, x, t) == CellPowerBox) {
        SetCellAt(map, x, a, CellPowerUp);
        SetCellAt(map, x, u, CellWall);
      }
      if (CellAt(map, x + 29, t) == CellPowerBox) {
        SetCellAt(map, x + 29, a, CellPowerUp);
        SetCellAt(map, x + 29, u, CellWall);
      }
      s.JumpCounter = 0;
    }
    if (CellAt(map, x + 26, u) == CellPowerBox) {
      s.JumpCounter = 0;
      SetCellAt(map, x + 30, a, CellPowerUp);
      SetCellAt(map, x + 30, u, CellWall);
      rises = false;  // on at step 6
    }
  }

  // 5. Rising.
  if (rises) {
    if (s.JumpCounter == JumpTop) {
      s.JumpCounter = 0;
    } else if (s.JumpCounter != 0 && !Solid(CellAt(map, x + 3, u)) && CellAt(map, x + 26, u) != CellWall) {
      s.PlayerY -= RisePixels;
      s.JumpCounter += JumpStep;
    }
  }

  // 6. Falling.
  if (s.JumpCounter == 0 && !Solid(CellAt(map, x + 3, s.PlayerY + 30)) &&
      !Solid(CellAt(map, x + 29, s.PlayerY + 31)))
    s.PlayerY += FallPixels;

  // 7. Take-off, from where step 6 left the player; both keys are looked at.
  const std::int32_t y = s.PlayerY;
  if (keys.Up && (Solid(CellAt(map, x, y + 35)) || Solid(CellAt(map, x + 29, y + 35))))
    s.JumpCounter = JumpTakeOff;
  if (keys.Z && (Solid(CellAt(map, x, y + 30)) || Solid(CellAt(map, x + 29, y + 30))))
    s.JumpCounter = JumpTakeOff;

  // 8. Fire.
  if (keys.X && s.ShotActive == 0 && s.PowerLevel != 0) {
    s.ShotX = x + 30;
    s.ShotY = y;
    s.ShotActive = 1;
  }

  // 9. Walking left, then 10. right from where step 9 left the player.
  if (keys.Left && !Solid(CellAt(map, s.PlayerX - 1, y)) && !Solid(CellAt(map, s.PlayerX - 1, y + 25)))
    s.PlayerX -= WalkPixels;
  if (keys.Right && !Solid(CellAt(map, s.PlayerX + 30, y)) && !Solid(CellAt(map, s.PlayerX + 30, y + 25)))
    s.PlayerX += WalkPixels;

  // 11.
  result.Invalidate = true;
  return result;
}

}  // namespace burrin
