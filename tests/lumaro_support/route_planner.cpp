/*
 * Searches a stage by playing the game's own frame, with no movement rules of its own. Hold runs
 * one arrow key in a new game until the player rests, falls or clears, and both searches build on
 * it: PlanRoute expands resting places cheapest first, ReachedCells takes them from a stack.
 * Between holds only the position and the gold flag are kept.
 */
#include "route_planner.h"

#include <map>
#include <queue>
#include <tuple>

#include "lumaro/kit_keys.h"

namespace lumaro::testing {
namespace {

constexpr int kMaxFrames = 600;
constexpr int kArrows[4] = {keys::kUp, keys::kLeft, keys::kRight, keys::kDown};

// The game's frame with one key held, nothing drawn, no wait: it tells what happened through the
// pictures the frame asks for.
class PlanHost final : public PlayHost {
 public:
  int held = 0;
  bool fell = false, cleared = false;
  // Enter reads as down once a clear picture was asked for, so a wait for Enter can end; MustEnd
  // stays false and would not end it.
  bool IsKeyDown(int key) override { return key == held || (cleared && key == keys::kEnter); }
  void FlipScreen() override {}
  void WaitMilliseconds(int) override {}
  void WaitForKey() override {}
  bool PumpMessages() override { return true; }
  bool MustEnd() override { return false; }
  void PollPause() override {}
  int LoadStageFile(int, TileMap&) override { return 0; }
  void DrawHud(const GameRun&) override {}
  void DrawPicture(ScreenPicture p, int, int) override {
    fell |= p == ScreenPicture::Fall;
    cleared |= p == ScreenPicture::Goal || p == ScreenPicture::ExtraCleared;
  }
  void DrawResultDigit(int, int, int) override {}
  void RankingDialog() override {}
};

struct State {
  int x, y;
  bool gold;
  auto Key() const { return std::tuple(x, y, gold); }
};

struct Outcome {
  State end{};
  int frames = 0;
  bool fell = false, cleared = false, stuck = false;
};

Outcome Hold(const TileMap& pristine, int stage, const State& from, int key) {
  LumaroState state;
  // PlayFrame writes to the map when a leaf is taken, so each hold gets its own copy: leaves are
  // back for the next hold, and only the gold flag carries over.
  state.Map = pristine;
  state.CharacterChoice = kHiddenCharacter;
  state.Profile = ProfileOf(kHiddenCharacter);
  GameRun run;
  run.Stage = stage;
  run.PosX = from.x;
  run.PosY = from.y;
  run.CameraY = from.y;
  run.StageLoaded = true;
  run.IntroShown = true;
  run.TimeLeftFrames = 1 << 30;
  run.GoldLeafTaken[static_cast<std::size_t>(stage)] = from.gold;
  PlanHost host;
  host.held = key;
  Outcome o;
  int still = 0;
  for (o.frames = 1; o.frames <= kMaxFrames; ++o.frames) {
    const int x = run.PosX, y = run.PosY;
    PlayFrame(run, state, host);
    if (host.fell) {
      o.fell = true;
      return o;
    }
    if (host.cleared) {
      o.cleared = true;
      return o;
    }
    // The two still frames count in o.frames: 10 frames of movement give a hold of 12.
    still = run.PosX == x && run.PosY == y ? still + 1 : 0;
    if (still >= 2) break;
  }
  // A break leaves o.frames at 600 or less; running out of frames leaves it at 601.
  o.stuck = o.frames > kMaxFrames;
  o.end = {run.PosX, run.PosY, run.GoldLeafTaken[static_cast<std::size_t>(stage)]};
  return o;
}

}  // namespace

std::optional<std::vector<Move>> PlanRoute(const TileMap& map, const RouteGoal& goal) {
  struct Node {
    int cost;
    State s;
  };
  auto later = [](const Node& a, const Node& b) { return a.cost > b.cost; };
  std::priority_queue<Node, std::vector<Node>, decltype(later)> open(later);
  std::map<std::tuple<int, int, bool>, std::pair<int, std::vector<Move>>> best;
  const State start{kStartX, kStartY, false};
  best[start.Key()] = {0, {}};
  open.push({0, start});
  std::optional<std::vector<Move>> found;
  int foundCost = 0;
  while (!open.empty()) {
    const Node n = open.top();
    open.pop();
    // Nodes leave the queue in rising cost, so none still waiting can beat the found route.
    if (found && n.cost >= foundCost) break;
    const auto [cost, moves] = best[n.s.Key()];
    // This entry is out of date: a cheaper way to the same place was stored after it was queued.
    if (cost != n.cost) continue;
    for (int key : kArrows) {
      const Outcome o = Hold(map, goal.stage, n.s, key);
      if (o.fell || o.stuck) continue;
      std::vector<Move> next = moves;
      next.push_back({key, o.frames});
      const int c = n.cost + o.frames + 20;  // a move also costs the pause before the next
      if (o.cleared) {
        // A clear before the gold leaf ends the stage without it.
        const bool goldTaken = n.s.gold || goal.stage == kExtraStage;  // the extra goal needs it anyway
        if ((goldTaken || !goal.takeGold) && (!found || c < foundCost)) {
          found = next;
          foundCost = c;
        }
        continue;
      }
      auto it = best.find(o.end.Key());
      // On equal cost the earlier route stays. A key that changes nothing ends at n.s with a
      // higher cost and is dropped here.
      if (it != best.end() && it->second.first <= c) continue;
      best[o.end.Key()] = {c, next};
      open.push({c, o.end});
    }
  }
  return found;
}

std::vector<bool> ReachedCells(const TileMap& map, int stage) {
  std::vector<bool> reached(kMapRows * kMapColumns, false);
  std::map<std::tuple<int, int, bool>, bool> seen;
  std::vector<State> todo{{kStartX, kStartY, false}};
  auto mark = [&](const State& s) {
    // Corners can lie outside the map, so Inside must be checked before the index is formed.
    for (const Corner c : CornersOf(s.x, s.y)) {
      const Cell cell = CellOf(c.x, c.y);
      if (TileMap::Inside(cell)) reached[static_cast<std::size_t>(cell.row * kMapColumns + cell.column)] = true;
    }
  };
  while (!todo.empty()) {
    const State s = todo.back();
    todo.pop_back();
    // Several holds can push the same state; expanding it once is what lets the loop end.
    if (seen[s.Key()]) continue;
    seen[s.Key()] = true;
    mark(s);
    for (int key : kArrows) {
      const Outcome o = Hold(map, stage, s, key);
      if (!o.fell && !o.stuck && !o.cleared) todo.push_back(o.end);
    }
  }
  return reached;
}

}  // namespace lumaro::testing
