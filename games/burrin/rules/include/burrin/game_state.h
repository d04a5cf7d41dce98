// The one game record of Burrin×Burrin, with the values a program run starts from.
//
// One GameState per process, owned by the game's thread; the timer tick moves things in it, the
// paint rules and the endings change the rest.
#pragma once

#include <array>
#include <cstdint>

namespace burrin {

enum class ScreenState : std::int32_t {
  ScreenTitle = 0,        // the picture TITLE
  ScreenExplanation = 1,  // the picture SETUMEI
  ScreenPlay = 2,         // the game frame
};

inline constexpr std::int32_t StartStage = 8;
inline constexpr std::int32_t StartLives = 5;
inline constexpr std::int32_t StartTimeTicks = 18000;  // 450 s of 25 ms ticks
inline constexpr std::int32_t TicksPerSecond = 40;
inline constexpr std::int32_t PlayerStart = 30;       // PlayerX and PlayerY of every (re)start
inline constexpr std::int32_t EnemyStartX = 450;
inline constexpr std::int32_t EnemyStartY = 300;
inline constexpr std::int32_t EnemyStage = 10;
inline constexpr std::int32_t PlayerNameBytes = 16;   // 15 bytes of Shift_JIS and a zero

struct GameState {
  std::int32_t PlayerX = PlayerStart, PlayerY = PlayerStart;  // top-left of the 30 x 30 box
  std::int32_t Lives = StartLives;
  std::int32_t Stage = StartStage;
  std::int32_t EnemyX = EnemyStartX, EnemyY = EnemyStartY;
  std::int32_t EnemyAlive = 1;
  std::int32_t EnemyDir = 0;  // 0 walks right (ENEMY2), 1 walks left (ENEMY)
  std::int32_t TimeTicks = StartTimeTicks;
  std::int32_t Score = 0;
  std::int32_t Coins = 0;        // over the whole game, never reset
  std::int32_t PowerLevel = 0;   // 0, 1, 2 pick the player's sprite; below 0 draws none
  std::int32_t JumpCounter = 0;
  std::int32_t ShotX = 0, ShotY = 0, ShotActive = 0;
  std::int32_t BrokenSpikeCount = 0;  // ceiling spikes broken since the map was last loaded
  ScreenState Screen = ScreenState::ScreenTitle;
  std::array<char, PlayerNameBytes> PlayerName{};  // Shift_JIS bytes, zero-filled

  // Once-only flags of the endings.
  bool NameAsked = false, ScoreShown = false, PitOverShown = false;
  bool TimerStopped = false;
  // Set as the first step of every ending: from then on a tick does nothing and a paint only
  // shows again what the window shows, so the first ending is the only one.
  bool EndingActive = false;

  // The Enter guard: once the title is left, Enter is not taken until EnterGuardMs have passed
  // on the layer's clock since EnterGuardFrom.
  bool EnterGuardSet = false;
  std::uint32_t EnterGuardFrom = 0;
};

inline constexpr std::uint32_t EnterGuardMs = 300;

// EnterBusy of the guard at `nowMs` (a wrapping millisecond clock).
constexpr bool EnterBusy(const GameState& s, std::uint32_t nowMs) {
  return s.EnterGuardSet && static_cast<std::uint32_t>(nowMs - s.EnterGuardFrom) < EnterGuardMs;
}

}  // namespace burrin
