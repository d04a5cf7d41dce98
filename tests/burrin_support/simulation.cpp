/*
 * Runs the game's timer and paint rules on a simulated millisecond clock and logs what happened.
 * Each tick moves the clock to the due time, applies the keys and paints if the tick invalidated;
 * waits during that paint push the clock on. The hooks share the simulation's state, map and map
 * texts, so a stage load inside a paint changes the map the next tick uses. The logged times and
 * keys are what the key script is later built from.
 */
#include "simulation.h"

#include <fstream>
#include <sstream>

namespace burrin::testing {

MapSet ReadShippedMaps(const std::string& folder) {
  MapSet maps;
  for (std::int32_t stage = 8; stage <= 15; ++stage) {
    std::ifstream in(folder + "/map" + std::to_string(stage) + ".txt", std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    maps[stage] = text.str();
  }
  return maps;
}

std::string MapText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

StageMap MapFromRows(const std::vector<std::string>& rows) {
  StageMap map;
  const std::string text = MapText(rows);
  ReadStageMapText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, map);
  return map;
}

// The load is counted and its stage logged before the lookup, so a stage with no text still shows
// up in both.
void RecordingHooks::LoadStageMap() {
  ++mapLoads;
  loadedStages.push_back(s_.Stage);
  const auto it = maps_.find(s_.Stage);
  if (it == maps_.end()) return;  // a missing file keeps the map
  ReadStageMapText({reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size()}, map_);
}

Simulation::Simulation(MapSet m) : maps(std::move(m)) {
  // The window's creation: the timer starts at 0, the map of stage 8 is read, the first paint
  // shows the title.
  hooks.LoadStageMap();
  PaintFrame(state, map, hooks);
}

bool Simulation::Tick(const TickKeys& keys) {
  if (ending != Ending::None) return false;
  // The timer message comes when it is due, or at once when a wait has made it late; the
  // periods missed meanwhile are dropped.
  if (now < due) now = due;
  const std::uint32_t behind = now - due;
  // With due 50 and now 110, behind is 60 and due moves by 3 periods to 125; the ticks of 75 and
  // 100 never run.
  due += (behind / 25 + 1) * 25;
  tickTimes.push_back(now);
  tickKeys.push_back(keys);
  const TickResult r = TimerTick(state, map, keys, now);
  if (!r.Invalidate) return true;
  // The hooks add up waits over the whole run, so only the difference across this paint may move
  // the clock.
  const std::uint32_t waitedBefore = hooks.waited;
  if (state.Screen == ScreenState::ScreenPlay &&
      (stagesSeen.empty() || stagesSeen.back() != state.Stage))
    stagesSeen.push_back(state.Stage);
  ending = PaintFrame(state, map, hooks);
  now += hooks.waited - waitedBefore;
  return ending == Ending::None;
}

void Simulation::Hold(const TickKeys& keys, int ticks) {
  // An ending stops the loop early, after the tick that fired it has been logged.
  for (int i = 0; i < ticks && Tick(keys); ++i) {
  }
}

void Simulation::StartPlay() {
  Hold({.Enter = true}, 1);
  Hold({}, 13);
  Hold({.Enter = true}, 1);
}

std::string KeyScript(const Simulation& sim) {
  struct Named {
    bool TickKeys::*key;
    const char* name;
  };
  static constexpr Named kKeys[] = {{&TickKeys::Enter, "Return"}, {&TickKeys::Up, "Up"},
                                    {&TickKeys::Z, "Z"},          {&TickKeys::X, "X"},
                                    {&TickKeys::Left, "Left"},    {&TickKeys::Right, "Right"}};
  std::ostringstream out;
  TickKeys held;
  for (std::size_t i = 0; i < sim.tickKeys.size(); ++i) {
    const TickKeys& k = sim.tickKeys[i];
    for (const Named& n : kKeys)
      if (k.*(n.key) != held.*(n.key))
        out << sim.tickTimes[i] - 12 << (k.*(n.key) ? " down " : " up ") << n.name << "\n";
    held = k;
  }
  // Keys still held are released 13 ms after the last tick, 12 ms before the next would normally
  // fall: last tick 50, release 63, next 75.
  const std::uint32_t after = sim.tickTimes.empty() ? 0 : sim.tickTimes.back() + 13;
  for (const Named& n : kKeys)
    if (held.*(n.key)) out << after << " up " << n.name << "\n";
  return out.str();
}

}  // namespace burrin::testing
