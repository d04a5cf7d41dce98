// The stage map: LoadStageMap over real files (line ends, short and long lines, what is missing),
// and CellAt / SetCellAt at the canvas's edges and beyond.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "burrin/stage_map.h"
#include "fixtures.h"
#include "stage_file.h"

namespace burrin::testing {
namespace {

namespace fs = std::filesystem;

// A map whose every cell tells where it came from: the character '0' + (row + column) % 10.
std::string Pattern(const std::string& lineEnd, int lines = MapRows) {
  std::string text;
  for (int r = 0; r < lines; ++r) {
    for (int c = 0; c < MapColumns; ++c) text += static_cast<char>('0' + (r + c) % 10);
    text += lineEnd;
  }
  return text;
}
std::int32_t PatternCell(int r, int c) { return (r + c) % 10; }

// The map a load starts from: every cell 7, so whatever a load leaves alone shows.
StageMap Before() {
  StageMap m;
  for (auto& row : m.Cells) row.fill(CellScenery);
  return m;
}

class StageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("burrin_map_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& bytes) {
    const fs::path p = dir_ / "map8.txt";
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

struct LoadCase {
  const char* name;
  std::string bytes;
  std::function<std::int32_t(int, int)> expected;  // every cell after the load
};

TEST_F(StageFileTest, LoadsTheTextAsTheFileHasIt) {
  const LoadCase cases[] = {
      {"lines ending in LF", Pattern("\n"), PatternCell},
      {"lines ending in CR LF read the same", Pattern("\r\n"), PatternCell},
      {"the last line without its line end", Pattern("\n").substr(0, 20 * 26 - 1), PatternCell},
      {"ten lines keep rows 10 to 19 of the map before", Pattern("\n", 10),
       [](int r, int c) { return r < 10 ? PatternCell(r, c) : CellScenery; }},
      {"lines after the 20th are not read", Pattern("\n") + std::string(25, '1') + "\n", PatternCell},
      {"a pit, and characters that are no cell code", std::string("::AZ") + std::string(21, '0') + "\n",
       [](int r, int c) {
         if (r > 0) return CellScenery;
         return c < 2 ? CellPit : c == 2 ? 'A' - '0' : c == 3 ? 'Z' - '0' : CellEmpty;
       }},
      // A 26-character first line: its 26th character is taken as the line end, the real line end
      // becomes the first cell of row 1, and every later cell moves one place on.
      {"a line of 26 characters shifts the cells after it", std::string(25, '1') + "2\n" + std::string(25, '3') + "\n",
       [](int r, int c) {
         if (r == 0) return CellWall;
         if (r == 1) return c == 0 ? '\n' - '0' : CellFloorSpike;
         if (r == 2) return c == 0 ? '\n' - '0' : CellScenery;
         return CellScenery;
       }},
      {"a lone CR is a character of its own", std::string(24, '0') + "\r1\n",
       [](int r, int c) {
         if (r == 1 && c == 0) return '\n' - '0';  // the "1" after the CR was the dropped line end
         return r > 0 ? CellScenery : c == 24 ? '\r' - '0' : CellEmpty;
       }},
      {"an empty file changes nothing", "", [](int, int) { return CellScenery; }},
  };
  for (const LoadCase& k : cases) {
    SCOPED_TRACE(k.name);
    StageMap map = Before();
    ASSERT_TRUE(LoadStageMapFile(Write(k.bytes), map));
    for (int r = 0; r < MapRows; ++r)
      for (int c = 0; c < MapColumns; ++c) ASSERT_EQ(At(map, r, c), k.expected(r, c)) << "row " << r << " column " << c;
  }
}

TEST_F(StageFileTest, WhatCannotBeReadKeepsTheMap) {
  const fs::path fifo = dir_ / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.txt");
  for (const fs::path& p : {dir_ / "missing.txt", fifo, dir_ / "folder.txt"}) {
    SCOPED_TRACE(p.string());
    StageMap map = Before();
    EXPECT_FALSE(LoadStageMapFile(p.string(), map));  // a FIFO fails at once, never waits
    for (int r = 0; r < MapRows; ++r)
      for (int c = 0; c < MapColumns; ++c) ASSERT_EQ(At(map, r, c), CellScenery);
  }
}

TEST(StageMapPath, NamesTheStagesFile) {
  EXPECT_STREQ(StageMapPath(8).data(), "map/map8.txt");
  EXPECT_STREQ(StageMapPath(15).data(), "map/map15.txt");
}

TEST(CellAt, ReadsTheCellUnderAPointAndAWallOffTheCanvas) {
  StageMap map;
  Put(map, 0, 0, "5");
  Put(map, 0, 24, "6");
  Put(map, 19, 0, "7");
  Put(map, 19, 24, "8");
  Put(map, 1, 1, "9");
  struct Case {
    int x, y;
    std::int32_t code;
  };
  const Case cases[] = {
      {0, 0, 5},     {29, 29, 5},  {30, 30, 9},   {59, 59, 9},   {749, 0, 6},   {0, 599, 7},   {749, 599, 8},
      {-1, 0, 1},    {-29, 10, 1}, {750, 0, 1},   {0, -1, 1},    {10, -29, 1},  {0, 600, 1},   {749, 600, 1},
      {-100000, 5, 1}, {5, 2000000000, 1},
  };
  for (const Case& k : cases) EXPECT_EQ(CellAt(map, k.x, k.y), k.code) << k.x << ", " << k.y;
}

TEST(CellAt, AWriteOffTheCanvasChangesNothing) {
  StageMap map = ClosedMap();
  const StageMap before = map;
  for (auto [x, y] : {std::pair{-1, 30}, {750, 30}, {30, -1}, {30, 600}, {-30, -31}, {780, 630}}) SetCellAt(map, x, y, 5);
  EXPECT_EQ(map.Cells, before.Cells);
  SetCellAt(map, 749, 599, 5);
  EXPECT_EQ(At(map, 19, 24), CellPowerUp);
}

}  // namespace
}  // namespace burrin::testing
