/*
 * Finds key sequences through a stage by breadth-first search and plays them in a Simulation.
 * FindRoute runs TimerTick itself for every choice of keys from each state it reaches, so its
 * routes follow the game's own movement rules, and it judges each new position by probing the map.
 * PlayStage chains such routes: first a power-up, then coins if wanted, then the goal, replaying
 * each before it searches for the next. All searches share one set of tables, so they must run one
 * at a time.
 */
#include "route.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <string>

#include "burrin/paint_rules.h"

namespace burrin::testing {
namespace {

// Positions move in steps of 3 pixels, so (x / 3, y / 3, rise counter) names a state.
constexpr int kXs = CanvasWidth / 3 + 1;
constexpr int kYs = CanvasHeight / 3 + 1;
constexpr int kJumps = 42;  // 0, and 1, 4, ..., 121
constexpr std::size_t kStates = static_cast<std::size_t>(kXs) * kYs * kJumps;

// 1 gives 1, 4 gives 2 and 121 gives 41, the last slot of kJumps. Values between two steps would
// share a slot.
int JumpIndex(std::int32_t jc) { return jc == 0 ? 0 : (jc - 1) / 3 + 1; }

// Empty for a position off the canvas or a counter outside 0 to JumpTop, which would otherwise
// index past the tables.
std::optional<std::size_t> Index(std::int32_t x, std::int32_t y, std::int32_t jc) {
  if (x < 0 || y < 0 || x >= CanvasWidth || y >= CanvasHeight || jc < 0 || jc > JumpTop) return std::nullopt;
  return (static_cast<std::size_t>(x / 3) * kYs + static_cast<std::size_t>(y / 3)) * kJumps +
         static_cast<std::size_t>(JumpIndex(jc));
}

using Probes = std::initializer_list<std::pair<int, int>>;
const Probes kGoalProbes{{0, 0}, {29, 0}, {0, 29}, {29, 29}};
const Probes kPickupProbes{{3, 0}, {29, 0}, {3, 29}, {26, 29}};

bool Any(const StageMap& m, std::int32_t x, std::int32_t y, Probes probes, std::int32_t code) {
  for (auto [dx, dy] : probes)
    if (CellAt(m, x + dx, y + dy) == code) return true;
  return false;
}

bool TouchesGoal(const StageMap& m, std::int32_t x, std::int32_t y) {
  return Any(m, x, y, kGoalProbes, CellGoal);
}
bool Pickup(const StageMap& m, std::int32_t x, std::int32_t y, std::int32_t code) {
  return Any(m, x, y, kPickupProbes, code);
}

// The first cell of `code` under the probes that is not skipped.
std::optional<Cell> Touched(const StageMap& m, std::int32_t x, std::int32_t y, std::int32_t code,
                            Probes probes, const std::vector<Cell>& skip) {
  for (auto [dx, dy] : probes) {
    if (CellAt(m, x + dx, y + dy) != code) continue;
    const Cell c{(y + dy) / CellPixels, (x + dx) / CellPixels};
    // A skipped cell does not end the look: another probe may touch a different cell of the same
    // code.
    if (std::find(skip.begin(), skip.end(), c) == skip.end()) return c;
  }
  return std::nullopt;
}

// Would the paint at this position cost a life or a level, or end the game?
bool Harmful(const GameState& s, const StageMap& m) {
  const std::int32_t x = s.PlayerX, y = s.PlayerY;
  if (Any(m, x, y, {{0, 0}, {26, 0}, {3, 26}, {26, 26}}, CellFloorSpike)) return true;
  if (Any(m, x, y, {{0, 0}, {29, 0}, {0, 29}, {26, 29}, {26, 0}, {3, 29}}, CellCeilingSpike)) return true;
  if (Any(m, x, y, {{0, 0}, {29, 0}, {0, 29}, {29, 29}}, CellPit)) return true;
  // A search state holds no enemy position, so the whole strip of its walk is ruled out. The 29s
  // are the reach at which two 30-pixel boxes still overlap by one pixel.
  if (s.Stage == EnemyStage && s.EnemyAlive == 1 && s.PowerLevel == 0) {
    // Anywhere the enemy may be on its walk.
    const bool across = x >= EnemyTurnRight - 29 && x <= EnemyTurnLeft - 1 + 29;
    if (across && y >= s.EnemyY - 29 && y <= s.EnemyY + 29) return true;
  }
  if (s.PowerLevel == 2 && Pickup(m, x, y, CellPowerUp)) return true;
  return false;
}

// Every mix of no walk, Left or Right with no jump, Z or Up. Index 5 is walk 1 and jump 2, Left
// with Up. Index 0 presses nothing and is tried first.
const std::array<TickKeys, 9> kChoices = [] {
  std::array<TickKeys, 9> c{};
  for (int walk = 0; walk < 3; ++walk)
    for (int jump = 0; jump < 3; ++jump) {
      TickKeys& k = c[static_cast<std::size_t>(walk * 3 + jump)];
      k.Left = walk == 1;
      k.Right = walk == 2;
      k.Z = jump == 1;
      k.Up = jump == 2;
    }
  return c;
}();

// A state counts as visited only when its stamp equals the current epoch. Raising the epoch thus
// empties the whole table without clearing it; parent and choice mean something only under a
// current stamp.
struct Search {
  std::vector<std::uint32_t> stamp = std::vector<std::uint32_t>(kStates, 0);
  std::vector<std::int32_t> parent = std::vector<std::int32_t>(kStates, -1);
  std::vector<std::uint8_t> choice = std::vector<std::uint8_t>(kStates, 0);
  std::uint32_t epoch = 0;
};

// Built once and reused, since the tables have an entry for every state. The next search
// overwrites them, so a route is copied out before FindRoute returns.
Search& TheSearch() {
  static Search search;
  return search;
}

}  // namespace

// Returns a route with the fewest ticks, or nothing if none is found within maxTicks. The start is
// stamped before the loop and never tested against the target, so a route has at least one tick.
std::optional<Route> FindRoute(const GameState& start, const StageMap& map, Target target,
                               const std::vector<Cell>& skip, int maxTicks) {
  Search& search = TheSearch();
  const std::uint32_t epoch = ++search.epoch;
  struct Node {
    std::int32_t x, y, jc;
    std::size_t index;
    int depth;
  };
  const auto first = Index(start.PlayerX, start.PlayerY, start.JumpCounter);
  if (!first) return std::nullopt;
  search.stamp[*first] = epoch;
  search.parent[*first] = -1;
  std::deque<Node> queue{{start.PlayerX, start.PlayerY, start.JumpCounter, *first, 0}};
  StageMap work = map;

  while (!queue.empty()) {
    const Node n = queue.front();
    queue.pop_front();
    if (n.depth >= maxTicks) continue;
    for (std::size_t c = 0; c < kChoices.size(); ++c) {
      // Only position and rise counter come from the node; stage, power level and enemy stay as
      // they were at the start. What a paint would change on the way is not carried along.
      GameState s = start;
      s.Screen = ScreenState::ScreenPlay;
      s.PlayerX = n.x;
      s.PlayerY = n.y;
      s.JumpCounter = n.jc;
      s.ShotActive = 0;
      // These are the cells at the head where a tick can strike a box. The test spares most ticks
      // the comparison of whole maps; if it missed a strike, the changed work map would leak into
      // later tries.
      const bool mayStrike = CellAt(map, n.x, n.y - 3) == CellPowerBox ||
                             CellAt(map, n.x + 29, n.y - 3) == CellPowerBox ||
                             CellAt(map, n.x + 26, n.y - 1) == CellPowerBox;
      TimerTick(s, work, kChoices[c], 0);
      bool struck = false;
      if (mayStrike && std::memcmp(&work, &map, sizeof map) != 0) {
        struck = true;
        work = map;
      }
      std::optional<Cell> reached;
      switch (target) {
        case Target::Goal: reached = Touched(map, s.PlayerX, s.PlayerY, CellGoal, kGoalProbes, skip); break;
        case Target::Coin: reached = Touched(map, s.PlayerX, s.PlayerY, CellCoin, kPickupProbes, skip); break;
        case Target::PowerUp: reached = Touched(map, s.PlayerX, s.PlayerY, CellPowerUp, kPickupProbes, skip); break;
        case Target::PowerBox:
          if (struck) reached = Cell{(n.y - 3) / CellPixels, n.x / CellPixels};
          break;
        case Target::Landing:
          // Landed means no rise under way, no harm, no goal, and solid ground under one of the
          // two points that stop a fall: x + 3 at y + 30 or x + 29 at y + 31.
          if (s.JumpCounter == 0 && !Harmful(s, map) && !TouchesGoal(map, s.PlayerX, s.PlayerY) &&
              (Solid(CellAt(map, s.PlayerX + 3, s.PlayerY + 30)) || Solid(CellAt(map, s.PlayerX + 29, s.PlayerY + 31))))
            reached = Cell{s.PlayerY / CellPixels, s.PlayerX / CellPixels};
          break;
      }
      // The goal is a dead end on the way to anything else, because touching it would end the
      // stage before the detour is done.
      if (!reached && (TouchesGoal(map, s.PlayerX, s.PlayerY) || Harmful(s, map))) continue;
      const auto index = Index(s.PlayerX, s.PlayerY, s.JumpCounter);
      // The queue runs in order of depth, so an earlier visit took no more ticks and this one can
      // be dropped.
      if (!index || search.stamp[*index] == epoch) continue;
      search.stamp[*index] = epoch;
      search.parent[*index] = static_cast<std::int32_t>(n.index);
      search.choice[*index] = static_cast<std::uint8_t>(c);
      if (reached) {
        Route route{{}, s, *reached};
        // Follows the parents from the target back to the start, which gives the keys last tick
        // first; hence the reversal.
        for (std::size_t at = *index; at != *first; at = static_cast<std::size_t>(search.parent[at]))
          route.keys.push_back(kChoices[search.choice[at]]);
        std::reverse(route.keys.begin(), route.keys.end());
        return route;
      }
      queue.push_back({s.PlayerX, s.PlayerY, s.JumpCounter, *index, n.depth + 1});
    }
  }
  return std::nullopt;
}

bool PlayStage(Simulation& sim, bool allCoins, std::string* why) {
  const std::int32_t stage = sim.state.Stage;
  const std::int32_t lives = sim.state.Lives;
  const auto fail = [&](const std::string& text) {
    if (why) *why = "stage " + std::to_string(stage) + ": " + text;
    return false;
  };
  // Plays one part; false when it cannot be found. A replay that loses a life or ends the game
  // where the search saw none is a failure of its own.
  bool broken = false;
  // Shared by all parts of the stage, so a cell given up once is not tried again later.
  std::vector<Cell> skip;
  const auto part = [&](Target t) {
    std::optional<Route> route;
    for (;;) {
      route = FindRoute(sim.state, sim.map, t, skip);
      if (!route) return false;
      // A detour must end where the player can still land safely.
      if (t == Target::Goal || FindRoute(route->end, sim.map, Target::Landing)) break;
      skip.push_back(route->target);
    }
    // The search changed only copies; the real state, map and ending move on here, and the next
    // part searches from the result.
    for (const TickKeys& k : route->keys) sim.Tick(k);
    if (sim.state.Lives < lives || (sim.ending != Ending::None && sim.ending != Ending::Clear)) broken = true;
    return true;
  };
  // Reads left to right: fetch a power-up already lying there, else strike a box and fetch what it
  // releases. A stage offering neither is no failure.
  if (sim.state.PowerLevel == 0 && !part(Target::PowerUp) && part(Target::PowerBox) && !part(Target::PowerUp))
    return fail("a power box was struck but its power-up cannot be reached");
  // Each call plays the way to one more coin. The loop ends quietly when no further coin has a
  // usable route, so a missed coin is not reported as a failure.
  if (allCoins)
    while (!broken && sim.state.Stage == stage && part(Target::Coin)) {
    }
  if (broken) return fail("the replay lost a life or ended the game");
  if (sim.state.Stage == stage && !part(Target::Goal)) return fail("no way to the goal");
  if (broken) return fail("the replay lost a life or ended the game");
  if (sim.state.Stage == stage && sim.ending == Ending::None) return fail("the goal did not end the stage");
  return true;
}

}  // namespace burrin::testing
