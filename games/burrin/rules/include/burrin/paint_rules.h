// The rules Burrin×Burrin applies while painting: the time-out, the screens, and on the play
// screen, in this order, the goal and the stage flow, the shot against the map, the floor and
// ceiling spikes, coins, power-ups, the stage-10 enemy (its walk, the shot, the contact) and the
// pits. Each paint applies them once to the positions the last tick left.
//
// What a paint does outside the game record and the map comes through PaintHooks, called at the
// exact places of the paint where the program draws, waits, reads a map file or runs an ending:
// the frame is composed from the state before the rules change it, and the frame shown is that
// one, so a paint's effects appear in the next frame. An ending hook runs the ending; in the
// program it never returns (the process ends), in tests it returns and the paint stops there.
//
// Pure apart from the hooks. One thread (the game's).
#pragma once

#include <cstdint>

#include "burrin/game_state.h"
#include "burrin/stage_map.h"

namespace burrin {

enum class Ending : std::uint8_t { None, TimeOut, Clear, FloorSpike, CeilingSpike, Enemy, Pit };

// The name of an ending as the program's logs write it ("TimeOut", ...).
const char* EndingName(Ending e);

inline constexpr std::int32_t LastStage = 14;       // its goal, and that of 15, clears the game
inline constexpr std::int32_t BonusStage = 15;
inline constexpr std::int32_t BonusRouteStage = 13;
inline constexpr std::int32_t BonusRouteCoins = 90;
inline constexpr std::uint32_t GoalWaitMs = 1000;
inline constexpr std::int32_t PointsPerLife = 255;
inline constexpr std::int32_t MostLivesFromPowerUps = 10;
inline constexpr std::int32_t MostBrokenSpikes = 4;  // between two loads of the map
inline constexpr std::int32_t EnemyTurnRight = 450;
inline constexpr std::int32_t EnemyTurnLeft = 556;

class PaintHooks {
 public:
  virtual ~PaintHooks() = default;
  // Step 3: the picture of the title or the explanation to the window.
  virtual void DrawTitleScreen() = 0;
  virtual void DrawExplanationScreen() = 0;
  // Step 4: the frame of the state as it stands, into the frame picture.
  virtual void ComposeFrame() = 0;
  // Step 7: the frame picture to the window.
  virtual void ShowFrame() = 0;
  // The goal's blocking waits: no input, no drawing.
  virtual void Wait(std::uint32_t ms) = 0;
  // LoadStageMap: the map file of the current Stage into the map (a missing file keeps it).
  virtual void LoadStageMap() = 0;
  // Runs the ending; in the program it never returns.
  virtual void RunEnding(Ending e) = 0;
};

// The paint: the rules in their order. Returns the ending that fired (its hook returned), or
// Ending::None.
Ending PaintFrame(GameState& s, StageMap& map, PaintHooks& hooks);

// The losses and the changes of stage the rules make.
void LifeLost(GameState& s, PaintHooks& hooks);
void StageChange(GameState& s, PaintHooks& hooks);

// Two 30 x 30 boxes overlap (equal positions included).
constexpr bool BoxesOverlap(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return (x1 - x2 <= 29 && x2 - x1 <= 29) && (y1 - y2 <= 29 && y2 - y1 <= 29);
}

// The endings' bonuses, truncating.
// The remaining full seconds times the stage, divided by 7 (the spike endings).
constexpr std::int32_t TimeBonus(const GameState& s) {
  return (s.TimeTicks / TicksPerSecond * s.Stage) / 7;
}
// (Lives + 1) x 255 + TimeTicks / 280, then 100 at PowerLevel 1, 255 at PowerLevel 2.
constexpr std::int32_t ClearBonus(const GameState& s) {
  const std::int32_t level = s.PowerLevel == 1 ? 100 : s.PowerLevel == 2 ? 255 : 0;
  return (s.Lives + 1) * PointsPerLife + s.TimeTicks / 280 + level;
}
// Lives x 255 (no time is left).
constexpr std::int32_t TimeOutBonus(const GameState& s) { return s.Lives * PointsPerLife; }

}  // namespace burrin
