// Finds the keys that take the player of Burrin×Burrin somewhere on the current stage: a
// breadth-first search over the player's position and rise counter, tick by tick, with the real
// timer tick and the map as it stands. It keeps away from everything that costs a life or a
// level (spikes, pits, the stage-10 enemy while the player has no power, a power-up at the top
// level, which clears the cells beside the player) and from the goal until it is the target, so
// that a route it finds, replayed through the rules, moves exactly as it searched.
//
// Coins, power-ups and struck power boxes change no cell that blocks movement, so the search can
// treat the map as fixed; the replay then takes what the route touches.
#pragma once

#include <optional>
#include <vector>

#include "burrin/game_state.h"
#include "burrin/stage_map.h"
#include "burrin/timer_tick.h"
#include "simulation.h"

namespace burrin::testing {

// Landing: standing on solid ground again, with no rise going on.
enum class Target { Goal, Coin, PowerUp, PowerBox, Landing };

struct Cell {
  int row = 0, column = 0;
  friend bool operator==(Cell, Cell) = default;
};

struct Route {
  std::vector<TickKeys> keys;
  GameState end;  // the player where the route ends
  Cell target;    // the cell touched (for a power box, the box)
};

// The shortest list of per-tick keys (at most `maxTicks`) after which the player touches the
// target: the goal's probes on a goal cell, the pickup probes on a coin or a power-up, or a head
// strike on a power box; the cells in `skip` do not count. Nothing when the target cannot be
// reached.
std::optional<Route> FindRoute(const GameState& s, const StageMap& map, Target target,
                               const std::vector<Cell>& skip = {}, int maxTicks = 6000);

// Plays the current stage of `sim` to its goal: first the power (a power-up, or a power box
// struck and its power-up taken) when the player has none, then, with `allCoins`, every coin it
// can reach, nearest first (one after which the player cannot land safely any more, such as a
// coin under ceiling spikes taken in a rise that must go on into them, is left), then the goal. False (with `why`) when a part cannot be found or its
// replay went otherwise than searched (a life lost, an ending, the stage not left).
bool PlayStage(Simulation& sim, bool allCoins, std::string* why);

}  // namespace burrin::testing
