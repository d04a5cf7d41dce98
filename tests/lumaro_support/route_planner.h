// Finds a route through a stage that a scripted player can replay whatever the exact frame its
// keys are first seen: every move holds one arrow key until the player stands still against a
// wall, so a hold that lasts a few frames longer ends in the same place. The moves are run by the
// game's own frame (PlayFrame) on a host that only answers the keys, so a fall, a pickup or the
// goal is what the game itself would make of them. The character is the hidden one, who stops
// at once when a key is let go (no glide between moves).
#pragma once

#include <optional>
#include <vector>

#include "lumaro/play.h"
#include "lumaro/tile_map.h"

namespace lumaro::testing {

struct Move {
  int key = 0;     // one of the arrow keys
  int frames = 0;  // frames the key is held until the player stands still (or the goal is reached)
};

struct RouteGoal {
  int stage = 1;          // the stage number the frame runs as (0: the extra stage)
  bool takeGold = true;   // the stage's gold leaf first, then the goal
};

// The quickest route (in frames) from the start to the goal, or nothing when there is none.
std::optional<std::vector<Move>> PlanRoute(const TileMap& map, const RouteGoal& goal);

// Every cell the player can reach by such moves, marked true (for the validator's messages).
std::vector<bool> ReachedCells(const TileMap& map, int stage);

}  // namespace lumaro::testing
