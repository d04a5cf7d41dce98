// A tool for whoever draws Burrin×Burrin's maps: checks each map in a folder the way the tests
// do and prints what a route through it takes; with --render DIR and --pictures DIR it also
// draws each stage as the game shows it at its start.
//   burrin_map_tool MAPDIR [--pictures BITMAPDIR --render OUTDIR]
#include <cstdio>
#include <cstring>
#include <string>

#include "frame.h"
#include "map_rules.h"
#include "pictures.h"
#include "platform/png.h"
#include "route.h"
#include "simulation.h"

using namespace burrin;
using namespace burrin::testing;

namespace {

void Report(const char* what, Simulation& sim, bool ok, const std::string& why) {
  std::printf("%-28s %s ticks=%zu time left=%d coins=%d lives=%d level=%d stages:", what, ok ? "ok  " : "FAIL",
              sim.tickTimes.size(), sim.state.TimeTicks / 40, sim.state.Coins, sim.state.Lives,
              sim.state.PowerLevel);
  for (int s : sim.stagesSeen) std::printf(" %d", s);
  std::printf(" ending=%s %s\n", EndingName(sim.ending), why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: burrin_map_tool MAPDIR [--pictures DIR --render DIR]\n");
    return 2;
  }
  std::string pictures, render;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pictures") == 0) pictures = argv[i + 1];
    if (std::strcmp(argv[i], "--render") == 0) render = argv[i + 1];
  }
  const MapSet maps = ReadShippedMaps(argv[1]);
  bool ok = true;
  for (const std::string& problem : MapProblems(maps)) {
    std::printf("problem: %s\n", problem.c_str());
    ok = false;
  }
  // Each stage alone, from a fresh start at PowerLevel 0.
  for (const auto& [stage, text] : maps) {
    Simulation sim(maps);
    sim.state.Stage = stage;
    sim.hooks.LoadStageMap();
    sim.StartPlay();
    std::string why;
    const bool played = PlayStage(sim, false, &why);
    Report(("stage " + std::to_string(stage) + " alone").c_str(), sim, played, why);
    ok = ok && played;
    Simulation coins(maps);
    coins.state.Stage = stage;
    coins.hooks.LoadStageMap();
    coins.StartPlay();
    const int before = coins.state.Coins;
    const bool all = PlayStage(coins, true, &why);
    std::printf("    every coin: %s, %d of %d coins\n", all ? "ok" : why.c_str(), coins.state.Coins - before,
                CoinCount(maps.at(stage)));
  }
  for (const bool allCoins : {false, true}) {
    Simulation sim(maps);
    sim.StartPlay();
    std::string why;
    bool played = true;
    while (played && sim.ending == Ending::None) played = PlayStage(sim, allCoins, &why);
    Report(allCoins ? "whole game, every coin" : "whole game, straight", sim, played, why);
  }
  if (!render.empty() && !pictures.empty()) {
    const Pictures p = LoadPictures(pictures);
    const platform::Font font = OpenStatusFont();
    for (const auto& [stage, text] : maps) {
      GameState s;
      s.Stage = stage;
      StageMap map;
      ReadStageMapText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, map);
      platform::PixelBuffer frame(CanvasWidth, CanvasHeight, platform::PixelFormat::Bgrx32);
      ComposeFrame(frame.View(), p, font, s, map);
      platform::WritePng(render + "/stage" + std::to_string(stage) + ".png", frame.View());
    }
  }
  return ok ? 0 : 1;
}
