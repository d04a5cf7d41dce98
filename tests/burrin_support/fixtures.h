// Small stages for the rule tests: a closed box of walls with a few cells put in by text, and a
// game record on the play screen.
#pragma once

#include <string_view>

#include "burrin/game_state.h"
#include "burrin/stage_map.h"

namespace burrin::testing {

// Walls along the whole border, every other cell empty.
inline StageMap ClosedMap() {
  StageMap m;
  for (int r = 0; r < MapRows; ++r)
    for (int c = 0; c < MapColumns; ++c)
      m.Cells[r][c] = (r == 0 || r == MapRows - 1 || c == 0 || c == MapColumns - 1) ? CellWall : CellEmpty;
  return m;
}

// Cells from `text` (map file characters) from (row, column) to the right.
inline void Put(StageMap& m, int row, int column, std::string_view text) {
  for (char ch : text) m.Cells[row][column++] = ch - '0';
}

// The record on the play screen with the player's box at (x, y).
inline GameState Playing(int x = 30, int y = 30) {
  GameState s;
  s.Screen = ScreenState::ScreenPlay;
  s.PlayerX = x;
  s.PlayerY = y;
  return s;
}

// The cell at (row, column).
inline std::int32_t At(const StageMap& m, int row, int column) { return m.Cells[row][column]; }

}  // namespace burrin::testing
