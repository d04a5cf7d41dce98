// Every shipped stage file against the rules a stage of this game must keep: 200 lines of 20
// codes 0 to 8 with CR LF, plain floor under the start, closed at the bottom and the sides, all
// of it inside the rows the camera follows, one gold leaf, a goal the player fits in, hidden
// cells only where a button is, and a route a player can replay from the start over the gold leaf
// to the goal well within the time. Across the stages every kind of cell is used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <map>
#include <set>
#include <ostream>
#include <string>

#include "lumaro/movement.h"
#include "lumaro/tile_map.h"
#include "route_planner.h"

namespace lumaro {
namespace {

struct Shipped {
  const char* file;
  int stage;
};
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.file; }


const Shipped kStages[] = {{"stage1.dat", 1}, {"stage2.dat", 2}, {"stage3.dat", 3}, {"stage4.dat", 4},
                           {"stage5.dat", 5}, {"stage6.dat", 6}, {"stage7.dat", 7}, {"stage8.dat", 8},
                           {"stage9.dat", 9}, {"stage10.dat", 10}, {"stageEX.dat", 0}};

std::string ReadText(const std::string& name) {
  std::ifstream in(std::string(LUMARO_STAGES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TileMap MapOf(const std::string& text) {
  TileMap map;
  ReadStageText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, map);
  return map;
}

class ShippedStage : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedStage, HasTwoHundredLinesOfTwentyCodes) {
  const std::string text = ReadText(GetParam().file);
  ASSERT_EQ(text.size(), 200u * 22u);
  for (int r = 0; r < kMapRows; ++r) {
    const std::string line = text.substr(static_cast<std::size_t>(r) * 22, 22);
    EXPECT_EQ(line.substr(20), "\r\n") << "line " << r;
    for (char c : line.substr(0, 20)) EXPECT_TRUE(c >= '0' && c <= '8') << "line " << r << ": " << line;
  }
}

TEST_P(ShippedStage, KeepsTheGeometryTheGameNeeds) {
  const TileMap map = MapOf(ReadText(GetParam().file));
  // The start: rows 188-189, columns 9 and 10, plain floor.
  for (int r : {188, 189})
    for (int c : {9, 10}) EXPECT_EQ(map.At({r, c}), kFloor) << r << "," << c;
  EXPECT_EQ(CellOf(kStartX, kStartY), (Cell{189, 9}));
  std::map<std::int32_t, int> count;
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapColumns; ++c) {
      const std::int32_t code = map.At({r, c});
      ++count[code];
      const bool edge = c == 0 || c == kMapColumns - 1 || r < 18 || r > 189;
      if (edge) {
        EXPECT_EQ(code, kWall) << "row " << r << ", column " << c << ": the stage must be closed there";
      }
    }
  EXPECT_EQ(count[kGoldLeaf], 1) << "one gold leaf";
  // A goal of at least 2 x 2 cells, so the player fits on it.
  bool pad = false;
  for (int r = 0; r + 1 < kMapRows; ++r)
    for (int c = 0; c + 1 < kMapColumns; ++c)
      pad |= map.At({r, c}) == kGoal && map.At({r + 1, c}) == kGoal && map.At({r, c + 1}) == kGoal &&
             map.At({r + 1, c + 1}) == kGoal;
  EXPECT_TRUE(pad);
  // Hidden cells are shown only by a button, so a stage with them has one within a screen's
  // height (the rows shown above and below the player) of each.
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapColumns; ++c) {
      if (map.At({r, c}) != kHiddenFloor && map.At({r, c}) != kHiddenWall) continue;
      bool near = false;
      for (int br = std::max(0, r - 5); br <= std::min(kMapRows - 1, r + 5); ++br)
        for (int bc = 0; bc < kMapColumns; ++bc) near |= map.At({br, bc}) == kButton;
      EXPECT_TRUE(near) << "hidden cell at row " << r << ", column " << c << " with no button near";
    }
}

TEST_P(ShippedStage, CanBePlayedOverTheGoldLeafToTheGoal) {
  const TileMap map = MapOf(ReadText(GetParam().file));
  const auto route = testing::PlanRoute(map, {.stage = GetParam().stage, .takeGold = true});
  ASSERT_TRUE(route.has_value()) << GetParam().file;
  int frames = 0;
  for (const testing::Move& m : *route) frames += m.frames;
  // The time of a whole game is 18000 frames (and 2000 more for each gold leaf): a stage that a
  // replayed route takes 2500 frames for leaves a player time enough.
  EXPECT_LT(frames, 2500) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedStage, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<Shipped>& i) {
                           std::string n = i.param.file;
                           return n.substr(0, n.find('.'));
                         });

TEST(ShippedStages, UseEveryKindOfCell) {
  std::set<std::int32_t> used;
  for (const Shipped& s : kStages) {
    const TileMap map = MapOf(ReadText(s.file));
    used.insert(map.cells.begin(), map.cells.end());
  }
  EXPECT_EQ(used, (std::set<std::int32_t>{kPit, kFloor, kWall, kGoal, kLeaf, kGoldLeaf, kHiddenFloor, kHiddenWall, kButton}));
}

}  // namespace
}  // namespace lumaro
