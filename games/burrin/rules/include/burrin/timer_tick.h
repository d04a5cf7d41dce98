// One tick of the 25 ms window timer: the time falls, Enter steps the screens, and on the play
// screen the player walks, rises, falls, strikes power boxes from below and fires; the shot flies.
//
// The tick only moves things and changes the cells a head strikes. Everything that touches
// goals, spikes, coins, power-ups, pits and the enemy is decided by the paint rules
// (paint_rules.h) on the positions the tick leaves, in the paint its invalidation brings.
//
// Pure: the keys and the clock come in as values. One thread (the game's).
#pragma once

#include <cstdint>

#include "burrin/game_state.h"
#include "burrin/stage_map.h"

namespace burrin {

inline constexpr std::int32_t WalkPixels = 3;
inline constexpr std::int32_t RisePixels = 3;
inline constexpr std::int32_t FallPixels = 3;
inline constexpr std::int32_t ShotPixels = 6;
inline constexpr std::int32_t JumpTakeOff = 1;
inline constexpr std::int32_t JumpStep = 3;
inline constexpr std::int32_t JumpTop = 121;  // the tick that finds this ends the rise

// The keys held at the tick (the thread's key state).
struct TickKeys {
  bool Enter = false, Up = false, Z = false, X = false, Left = false, Right = false;
};

// What the tick asks of the window.
struct TickResult {
  bool Invalidate = false;  // the whole client area, without erasing
};

// The Enter check of a tick: steps the screen when Enter is taken. True when the tick ends here
// (Enter taken, or a screen that is not the play screen).
bool EnterCheck(GameState& s, const TickKeys& keys, std::uint32_t nowMs, TickResult& result);

// The whole tick.
TickResult TimerTick(GameState& s, StageMap& map, const TickKeys& keys, std::uint32_t nowMs);

}  // namespace burrin
