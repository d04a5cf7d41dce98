// The stage files' text as the game reads it, and what a probe reads in and beside the map.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lumaro/digits.h"
#include "lumaro/tile_map.h"

namespace lumaro {
namespace {

std::string Row(char c) { return std::string(kMapColumns, c); }

std::string Lines(int count, const std::string& end, char first = '1') {
  std::string text;
  for (int r = 0; r < count; ++r) text += Row(static_cast<char>(first + r % 3)) + end;
  return text;
}

TileMap Read(const std::string& text, std::int32_t before = 7) {
  TileMap map;
  map.cells.fill(before);
  ReadStageText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, map);
  return map;
}

struct TextCase {
  const char* name;
  std::string text;
  // Expected codes at a few cells (row, column, code).
  std::vector<std::tuple<int, int, std::int32_t>> cells;
};
void PrintTo(const TextCase& s, std::ostream* os) { *os << s.name; }


class StageText : public ::testing::TestWithParam<TextCase> {};

TEST_P(StageText, FillsTheCellsAsTextModeReadsThem) {
  const TileMap map = Read(GetParam().text);
  for (const auto& [row, column, code] : GetParam().cells)
    EXPECT_EQ(map.At({row, column}), code) << "row " << row << ", column " << column;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StageText,
    ::testing::Values(
        // 200 lines with CR LF fill every cell; so do 200 lines with LF.
        TextCase{"CrLf", Lines(200, "\r\n"), {{0, 0, 1}, {1, 19, 2}, {2, 5, 3}, {199, 19, 1 + 199 % 3}}},
        TextCase{"Lf", Lines(200, "\n"), {{0, 0, 1}, {1, 19, 2}, {199, 0, 1 + 199 % 3}}},
        // A short file replaces only the rows it has; the rest keep their codes.
        TextCase{"Short", Lines(3, "\r\n"), {{2, 19, 3}, {3, 0, 7}, {199, 19, 7}}},
        // Reading stops after row 199: a 201st line changes nothing.
        TextCase{"Long", Lines(200, "\n") + Row('8') + "\n", {{199, 0, 1 + 199 % 3}, {0, 0, 1}}},
        // A line of 21 characters: the 21st is dropped as the line end and the real line end
        // starts the next row (LF is code -38, walkable and drawn as nothing).
        TextCase{"LineTooLong", Row('2') + "5\n" + Row('4') + "\n", {{0, 19, 2}, {1, 0, '\n' - '0'}, {1, 1, 4}, {1, 19, 4}, {2, 0, '\n' - '0'}}},
        // A short line shifts what follows the same way.
        TextCase{"LineTooShort", "1111111111\n" + Row('2') + "\n", {{0, 9, 1}, {0, 10, '\n' - '0'}, {0, 11, 2}, {1, 0, 2}}},
        // Other characters give codes outside the table; a lone CR is a character too.
        TextCase{"OtherCharacters", "9A a\r" + std::string(15, '1') + "\n", {{0, 0, 9}, {0, 1, 'A' - '0'}, {0, 3, 'a' - '0'}, {0, 4, '\r' - '0'}}},
        // The file may end without a line end, or in the middle of a row.
        TextCase{"NoLastLineEnd", Row('3') + "\n" + "44", {{0, 0, 3}, {1, 0, 4}, {1, 1, 4}, {1, 2, 7}}},
        TextCase{"Empty", "", {{0, 0, 7}, {199, 19, 7}}}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

TEST(StagePath, NamesTheStageAndTheExtraStage) {
  EXPECT_EQ(StagePath(1), "StageFiles/stage1.dat");
  EXPECT_EQ(StagePath(10), "StageFiles/stage10.dat");
  EXPECT_EQ(StagePath(0), "StageFiles/stageEX.dat");
}

TEST(Probe, ReadsTheCellOfAPointAndNothingOutsideTheMap) {
  TileMap map;
  map.Set({8, 0}, kGoal);
  map.Set({188, 9}, kLeaf);
  map.Set({199, 19}, kButton);
  struct Case {
    int x, y;
    std::int32_t code;
  } cases[] = {
      {0, 0, kGoal},          // row 0 / 32 + 8 = 8
      {-19, 0, kGoal},        // -19 / 32 is 0: still column 0
      {316, 5780, kLeaf},     // the start's top-left corner: row 188, column 9
      {639, 6143, kButton},   // the last cell
      {640, 100, kOther},     // column 20, past the right edge
      {644, 100, kOther},
      {-32, 100, kOther},     // column -1
      {0, 6144, kWall},       // row 200
      {0, -257, kPit},        // -257 / 32 is -8: row 0, still inside
      {0, -288, kWall},       // row -1
  };
  for (const Case& c : cases) EXPECT_EQ(map.Probe(c.x, c.y), c.code) << c.x << "," << c.y;
  // Writes outside the map go nowhere.
  TileMap before = map;
  map.Set({200, 0}, kFloor);
  map.Set({5, 20}, kFloor);
  map.Set({-1, 3}, kFloor);
  EXPECT_EQ(map.cells, before.cells);
}

TEST(FieldDigits, KeepsEveryDigitOfANumberAndNeverLeavesZeroToNine) {
  struct Case {
    std::int64_t value;
    int cells;
    std::vector<int> digits;
  } cases[] = {
      {7, 2, {0, 7}},
      {10, 2, {1, 0}},
      {0, 5, {0, 0, 0, 0, 0}},
      {23456, 5, {2, 3, 4, 5, 6}},
      {10000, 4, {1, 0, 0, 0, 0}},      // the time bonus of a stage cleared in no time
      {9999, 4, {9, 9, 9, 9}},
      {1234567, 7, {1, 2, 3, 4, 5, 6, 7}},
      {12345678, 7, {1, 2, 3, 4, 5, 6, 7, 8}},
      {-5, 3, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldDigits(c.value, c.cells), c.digits) << c.value;
  std::vector<int> xs;
  PlaceField(10000, 4, 400, 220, [&](int, int x, int y) {
    xs.push_back(x);
    EXPECT_EQ(y, 220);
  });
  EXPECT_EQ(xs, (std::vector<int>{375, 400, 425, 450, 475}));
}

}  // namespace
}  // namespace lumaro
