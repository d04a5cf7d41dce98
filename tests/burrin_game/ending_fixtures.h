// Small stages of the tests' own that lead to each ending of Burrin×Burrin, with the keys that
// get there (chosen by the rules' simulation, then replayed in the program).
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "simulation.h"

namespace burrin::testing {

// A closed stage with `cells` put at (row, column) and a floor along row 18.
inline std::string Fixture(std::initializer_list<std::tuple<int, int, const char*>> cells) {
  std::vector<std::string> rows(20, "1000000000000000000000001");
  rows[0] = rows[19] = std::string(25, '1');
  rows[18] = std::string(25, '1');
  for (auto [row, column, text] : cells) rows[row].replace(column, std::string(text).size(), text);
  return MapText(rows);
}

// Stages 8 to 15 whose goal is at the start, so each is left at its first paint in play.
inline MapSet GoalsAtTheStart() {
  MapSet maps;
  for (std::int32_t stage = StartStage; stage <= BonusStage; ++stage) maps[stage] = Fixture({{1, 1, "2"}});
  return maps;
}

struct EndingCase {
  const char* name;
  MapSet maps;
  std::function<void(Simulation&)> play;  // from the first play tick until the ending
  Ending ending;
};

inline std::vector<EndingCase> EndingCases() {
  std::vector<EndingCase> cases;
  const auto waitForEnd = [](Simulation& sim) {
    for (int i = 0; i < 2000 && sim.ending == Ending::None; ++i) sim.Tick({});
  };
  const auto walkRight = [](Simulation& sim) {
    for (int i = 0; i < 2000 && sim.ending == Ending::None; ++i) sim.Tick({.Right = true});
  };
  {
    // Each life lost starts the stage again above the spike: five lives, then the ending.
    MapSet maps = GoalsAtTheStart();
    maps[8] = Fixture({{5, 1, "3"}, {6, 1, "1"}});
    cases.push_back({"FloorSpike", maps, waitForEnd, Ending::FloorSpike});
  }
  {
    MapSet maps = GoalsAtTheStart();
    maps[8] = Fixture({{1, 1, "6"}});
    cases.push_back({"CeilingSpike", maps, waitForEnd, Ending::CeilingSpike});
  }
  {
    MapSet maps = GoalsAtTheStart();
    maps[8] = Fixture({{5, 1, ":"}});
    cases.push_back({"Pit", maps, waitForEnd, Ending::Pit});
  }
  {
    // Stages 8 to 13 left at once; on 14 a walk to the treasure.
    MapSet maps = GoalsAtTheStart();
    maps[14] = Fixture({{17, 23, "2"}});
    cases.push_back({"Clear", maps, walkRight, Ending::Clear});
  }
  {
    // Stage 10: a pit in the left wall takes the five lives, then the walk to the right meets
    // the enemy at PowerLevel 0.
    MapSet maps = GoalsAtTheStart();
    maps[10] = Fixture({{10, 0, ":"}, {11, 0, "1111111111111111111111111"}});
    cases.push_back({"Enemy", maps, [walkRight](Simulation& sim) {
                       while (sim.state.Lives > 0 && sim.ending == Ending::None && sim.tickTimes.size() < 5000)
                         sim.Tick({.Left = true});
                       walkRight(sim);
                     }, Ending::Enemy});
  }
  return cases;
}

}  // namespace burrin::testing
