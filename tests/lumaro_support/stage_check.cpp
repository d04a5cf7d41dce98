// Looks at stage files the way the shipped-stage tests do and shows what a scripted player
// reaches: stage_check FILE [STAGE] (STAGE 0 for the extra stage). A design aid, not a test.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "lumaro/kit_keys.h"
#include "route_planner.h"

// The exit status is 2 when FILE is not given and 0 when a route with the gold leaf exists; a
// stage whose goal can be reached but not with the leaf still ends in 1.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stage_check FILE [STAGE]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  lumaro::TileMap map;
  lumaro::ReadStageText(bytes, map);
  const int stage = argc > 2 ? std::atoi(argv[2]) : 1;
  const auto reached = lumaro::testing::ReachedCells(map, stage);
  // The cell code is the index: code 0 prints a blank, 2 a '#', 8 a 'B'.
  const char* glyph = " .#Glb-=B";
  for (int r = 0; r < lumaro::kMapRows; ++r) {
    std::printf("%3d ", r);
    for (int c = 0; c < lumaro::kMapColumns; ++c) {
      const int code = map.At({r, c});
      char g = code >= 0 && code <= 8 ? glyph[code] : '?';
      // This comes after the table lookup, so the leaf shows as '*' whatever its code is.
      if (code == lumaro::kGoldLeaf) g = '*';
      const bool on = reached[static_cast<std::size_t>(r * lumaro::kMapColumns + c)];
      std::printf(on ? "\x1b[42m%c\x1b[0m" : "%c", g);
    }
    std::printf("\n");
  }
  const auto route = lumaro::testing::PlanRoute(map, {.stage = stage, .takeGold = true});
  if (!route) {
    std::printf("no route with the gold leaf\n");
    // Planned again without the leaf to tell a leaf out of reach from a goal out of reach.
    const auto plain = lumaro::testing::PlanRoute(map, {.stage = stage, .takeGold = false});
    std::printf(plain ? "a route to the goal without it\n" : "no route to the goal\n");
    return 1;
  }
  int frames = 0;
  for (const auto& m : *route) {
    frames += m.frames;
    // The last branch takes whatever is not up, down or left as right.
    const char* k = m.key == lumaro::keys::kUp ? "U" : m.key == lumaro::keys::kDown ? "D" : m.key == lumaro::keys::kLeft ? "L" : "R";
    std::printf("%s%d ", k, m.frames);
  }
  std::printf("\n%zu moves, %d frames\n", route->size(), frames);
  return 0;
}
