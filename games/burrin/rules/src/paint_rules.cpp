#include "burrin/paint_rules.h"

#include <algorithm>
#include <array>

namespace burrin {
namespace {

struct Offset {
  std::int32_t dx, dy;
};
using ProbeSet = std::array<Offset, 4>;

// The probe sets of the paint rules, relative to the player's top-left (the shot's for the shot).
constexpr ProbeSet kGoalProbes{{{0, 0}, {29, 0}, {0, 29}, {29, 29}}};
// S1, S2, S3, S4.
constexpr ProbeSet kShotProbes{{{-1, 0}, {30, 0}, {-1, 29}, {30, 29}}};
constexpr ProbeSet kFloorSpikeProbes{{{0, 0}, {26, 0}, {3, 26}, {26, 26}}};
constexpr ProbeSet kCeilingDeathProbes{{{0, 0}, {29, 0}, {0, 29}, {26, 29}}};
constexpr ProbeSet kCeilingBounceProbes{{{0, 0}, {26, 0}, {3, 29}, {26, 29}}};
// R1, R2, R3, R4.
constexpr ProbeSet kPickupProbes{{{3, 0}, {29, 0}, {3, 29}, {26, 29}}};
constexpr ProbeSet kPitProbes{{{0, 0}, {29, 0}, {0, 29}, {29, 29}}};

// The shot's points in the order its breaking steps visit them: S2, S4, S1, S3.
constexpr std::array<int, 4> kShotBreakOrder{1, 3, 0, 2};

bool Any(const StageMap& map, std::int32_t x, std::int32_t y, const ProbeSet& set,
         std::int32_t code) {
  return std::any_of(set.begin(), set.end(),
                     [&](Offset o) { return CellAt(map, x + o.dx, y + o.dy) == code; });
}

// A paint ends with the ending that fired; its hook has returned only in tests.
Ending Fire(PaintHooks& hooks, Ending e) {
  hooks.RunEnding(e);
  return e;
}

// 5. The goal and the stage flow.
Ending Goal(GameState& s, PaintHooks& hooks, const StageMap& map) {
  if (!Any(map, s.PlayerX, s.PlayerY, kGoalProbes, CellGoal)) return Ending::None;
  if (s.Stage == BonusRouteStage && s.Coins >= BonusRouteCoins) {
    hooks.Wait(GoalWaitMs);
    s.Stage = BonusStage;
    StageChange(s, hooks);
    hooks.Wait(GoalWaitMs);
    hooks.LoadStageMap();
    s.PlayerX = s.PlayerY = PlayerStart;
  } else if (s.Stage >= LastStage) {
    return Fire(hooks, Ending::Clear);
  } else {
    hooks.Wait(GoalWaitMs);
    s.Stage += 1;
    StageChange(s, hooks);
  }
  return Ending::None;
}

// 6. The shot against the map; all three parts run.
void ShotAgainstMap(GameState& s, StageMap& map) {
  if (s.ShotActive != 1) return;
  const auto point = [&](int i) { return Offset{s.ShotX + kShotProbes[i].dx, s.ShotY + kShotProbes[i].dy}; };
  if (Any(map, s.ShotX, s.ShotY, kShotProbes, CellWall) ||
      Any(map, s.ShotX, s.ShotY, kShotProbes, CellFloorSpike) ||
      Any(map, s.ShotX, s.ShotY, kShotProbes, CellPowerBox))
    s.ShotActive = 0;
  if (Any(map, s.ShotX, s.ShotY, kShotProbes, CellPowerUp)) {
    for (int i : kShotBreakOrder) {
      const Offset p = point(i);
      if (CellAt(map, p.dx, p.dy) == CellPowerUp) SetCellAt(map, p.dx, p.dy, CellEmpty);
    }
    s.Lives += 2;
    s.ShotActive = 0;
  }
  if (Any(map, s.ShotX, s.ShotY, kShotProbes, CellCeilingSpike)) {
    for (int i : kShotBreakOrder) {
      const Offset p = point(i);
      if (CellAt(map, p.dx, p.dy) == CellCeilingSpike && s.BrokenSpikeCount < MostBrokenSpikes) {
        SetCellAt(map, p.dx, p.dy, CellEmpty);
        s.BrokenSpikeCount += 1;
      }
    }
    s.ShotActive = 0;
  }
}

// 10. Coins, each point read at its turn.
void Coins(GameState& s, StageMap& map) {
  if (!Any(map, s.PlayerX, s.PlayerY, kPickupProbes, CellCoin)) return;
  for (const Offset o : kPickupProbes) {
    if (CellAt(map, s.PlayerX + o.dx, s.PlayerY + o.dy) != CellCoin) continue;
    SetCellAt(map, s.PlayerX + o.dx, s.PlayerY + o.dy, CellEmpty);
    s.Score += 1;
    s.Coins += 1;
  }
  if (s.Score >= PointsPerLife) {
    s.Score -= PointsPerLife;
    s.Lives += 1;
  }
}

// 11. Power-ups, each point read at its turn.
void PowerUps(GameState& s, StageMap& map) {
  const std::int32_t x = s.PlayerX, y = s.PlayerY;
  if (!Any(map, x, y, kPickupProbes, CellPowerUp)) return;
  if (s.PowerLevel == 2) {
    for (const Offset o : kPickupProbes) {
      if (CellAt(map, x + o.dx, y + o.dy) != CellPowerUp) continue;
      s.Lives += 1;
      SetCellAt(map, x + o.dx, y + o.dy, CellEmpty);
      SetCellAt(map, x - 30, y, CellEmpty);
      SetCellAt(map, x, y, CellEmpty);
      SetCellAt(map, x + 30, y, CellEmpty);
    }
    s.Lives = std::min(s.Lives, MostLivesFromPowerUps);
    return;
  }
  if (s.PowerLevel != 0) {
    s.Lives += 1;
    s.Lives = std::min(s.Lives, MostLivesFromPowerUps);
  }
  const auto raise = [&] { s.PowerLevel = std::min(s.PowerLevel + 1, 2); };
  for (int i = 0; i < 3; ++i) {
    const Offset o = kPickupProbes[static_cast<std::size_t>(i)];
    if (CellAt(map, x + o.dx, y + o.dy) != CellPowerUp) continue;
    raise();
    SetCellAt(map, x + o.dx, y + o.dy, CellEmpty);
    SetCellAt(map, x, y, CellEmpty);
  }
  const Offset r4 = kPickupProbes[3];
  if (CellAt(map, x + r4.dx, y + r4.dy) == CellPowerUp) {
    raise();
    SetCellAt(map, x + r4.dx, y + r4.dy, CellEmpty);
  }
}

// 12. The enemy's walk between x 450 and 555, one pixel a paint.
void EnemyWalk(GameState& s) {
  const std::int32_t d = s.EnemyDir;
  if (s.EnemyX < EnemyTurnLeft && d == 0) s.EnemyX += 1;
  if (s.EnemyX == EnemyTurnLeft) {
    s.EnemyDir = 1;
    s.EnemyX -= 1;
  } else if (s.EnemyX >= EnemyTurnRight && d == 1) {
    s.EnemyX -= 1;
  }
  if (s.EnemyX == EnemyTurnRight) s.EnemyDir = 0;
}

}  // namespace

const char* EndingName(Ending e) {
  switch (e) {
    case Ending::None: return "None";
    case Ending::TimeOut: return "TimeOut";
    case Ending::Clear: return "Clear";
    case Ending::FloorSpike: return "FloorSpike";
    case Ending::CeilingSpike: return "CeilingSpike";
    case Ending::Enemy: return "Enemy";
    case Ending::Pit: return "Pit";
  }
  return "None";
}

void LifeLost(GameState& s, PaintHooks& hooks) {
  s.Lives -= 1;
  s.BrokenSpikeCount = 0;
  hooks.LoadStageMap();
  s.PlayerX = s.PlayerY = PlayerStart;
}

void StageChange(GameState& s, PaintHooks& hooks) {
  s.BrokenSpikeCount = 0;
  hooks.LoadStageMap();
  s.PlayerX = s.PlayerY = PlayerStart;
}

Ending PaintFrame(GameState& s, StageMap& map, PaintHooks& hooks) {
  // 2. The time-out, on any screen.
  if (s.TimeTicks <= 0) return Fire(hooks, Ending::TimeOut);
  // 3.
  if (s.Screen == ScreenState::ScreenTitle) {
    hooks.DrawTitleScreen();
    return Ending::None;
  }
  if (s.Screen == ScreenState::ScreenExplanation) {
    hooks.DrawExplanationScreen();
    return Ending::None;
  }
  // 4.
  hooks.ComposeFrame();
  // 5.
  if (const Ending e = Goal(s, hooks, map); e != Ending::None) return e;
  // 6.
  ShotAgainstMap(s, map);
  // 7.
  hooks.ShowFrame();

  // 8. Floor spikes: a death at PowerLevel 0, then a throw from wherever the player now is.
  if (Any(map, s.PlayerX, s.PlayerY, kFloorSpikeProbes, CellFloorSpike) && s.PowerLevel == 0) {
    if (s.Lives == 0) return Fire(hooks, Ending::FloorSpike);
    LifeLost(s, hooks);
  }
  if (Any(map, s.PlayerX, s.PlayerY, kFloorSpikeProbes, CellFloorSpike)) {
    if (s.PowerLevel != 0) s.PowerLevel -= 1;
    s.PlayerY -= 20;
    s.JumpCounter = 1;
  }

  // 9. Ceiling spikes.
  if (Any(map, s.PlayerX, s.PlayerY, kCeilingDeathProbes, CellCeilingSpike) && s.PowerLevel == 0) {
    if (s.Lives == 0) return Fire(hooks, Ending::CeilingSpike);
    LifeLost(s, hooks);
  }
  if (Any(map, s.PlayerX, s.PlayerY, kCeilingBounceProbes, CellCeilingSpike)) {
    if (s.PowerLevel != 0) s.PowerLevel -= 1;
    s.PlayerY += 5;
    s.JumpCounter = 0;
  }

  // 10., 11.
  Coins(s, map);
  PowerUps(s, map);

  if (s.Stage == EnemyStage) {
    // 12.
    EnemyWalk(s);
    // 13. A hit ends this paint's rules.
    if (s.EnemyAlive == 1 && s.ShotActive == 1 && BoxesOverlap(s.ShotX, s.ShotY, s.EnemyX, s.EnemyY)) {
      s.EnemyAlive = 0;
      s.ShotActive = 0;
      return Ending::None;
    }
    // 14. The contact costs the level; at PowerLevel 0 with no life left, the game.
    if (s.EnemyAlive == 1 && BoxesOverlap(s.PlayerX, s.PlayerY, s.EnemyX, s.EnemyY) && s.PowerLevel == 0) {
      if (s.Lives == 0) return Fire(hooks, Ending::Enemy);
      s.PlayerY += 30;
      s.PowerLevel = -1;
    }
  }

  // 15. Pits, on every paint that gets here, the enemy dead or alive.
  if (Any(map, s.PlayerX, s.PlayerY, kPitProbes, CellPit)) {
    if (s.Lives == 0) return Fire(hooks, Ending::Pit);
    LifeLost(s, hooks);
  }
  return Ending::None;
}

}  // namespace burrin
