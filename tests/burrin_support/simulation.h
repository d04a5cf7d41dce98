// Burrin×Burrin's rules run as the program runs them, with no window: the timer messages of the
// 25 ms timer on the layer's clock (a paint after every tick that invalidated, the goal's waits
// moving the clock, missed periods dropped), the maps read from text held in memory, and a log of
// what the paints did. A run of the real program on the headless backend with the same keys at
// the same ticks goes the same way, so a route found here is a script for the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "burrin/game_state.h"
#include "burrin/paint_rules.h"
#include "burrin/stage_map.h"
#include "burrin/timer_tick.h"

namespace burrin::testing {

// Map texts by stage number.
using MapSet = std::map<std::int32_t, std::string>;

// The shipped maps, read from `folder` (map8.txt ... map15.txt).
MapSet ReadShippedMaps(const std::string& folder);

// A StageMap from 20 strings of 25 characters.
StageMap MapFromRows(const std::vector<std::string>& rows);
std::string MapText(const std::vector<std::string>& rows);

// The hooks of a paint with no window: maps from a MapSet, waits added up, endings recorded.
class RecordingHooks : public PaintHooks {
 public:
  RecordingHooks(const MapSet& maps, GameState& s, StageMap& map) : maps_(maps), s_(s), map_(map) {}
  void DrawTitleScreen() override { ++titles; }
  void DrawExplanationScreen() override { ++explanations; }
  void ComposeFrame() override { ++frames; }
  void ShowFrame() override { ++shown; }
  void Wait(std::uint32_t ms) override { waited += ms; waits.push_back(ms); }
  void LoadStageMap() override;
  void RunEnding(Ending e) override { endings.push_back(e); }

  int titles = 0, explanations = 0, frames = 0, shown = 0, mapLoads = 0;
  std::uint32_t waited = 0;
  std::vector<std::uint32_t> waits;
  std::vector<Ending> endings;
  std::vector<std::int32_t> loadedStages;

 private:
  const MapSet& maps_;
  GameState& s_;
  StageMap& map_;
};

// The program from its start: stage 8's map read and the title painted.
class Simulation {
 public:
  explicit Simulation(MapSet maps);
  // The hooks refer to the members: a simulation stays where it was made.
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // One timer message with these keys held, and the paint it brings. False once an ending has
  // fired (nothing more runs).
  bool Tick(const TickKeys& keys);
  // The ticks until `keys` have been held for `ticks` ticks.
  void Hold(const TickKeys& keys, int ticks);
  // Title -> explanation -> play with one short Enter press each; the first play tick follows.
  void StartPlay();

  GameState state;
  StageMap map;
  MapSet maps;
  RecordingHooks hooks{maps, state, map};

  // The clock of the layer: when each tick ran and the keys it saw.
  std::uint32_t now = 0;
  std::uint32_t due = 25;
  std::vector<std::uint32_t> tickTimes;
  std::vector<TickKeys> tickKeys;
  Ending ending = Ending::None;
  std::vector<std::int32_t> stagesSeen;  // each stage as it was first painted in play
};

// The headless script that feeds the simulation's keys to the real program: each change of the
// keys 12 ms before the tick that first sees it. Settings and more lines may be added around it.
std::string KeyScript(const Simulation& sim);

}  // namespace burrin::testing
