// The stage as the rules see it: 200 rows of 20 tile codes, the cell under a point of the
// player's coordinates, and the reading of a stage file's text into the map.
//
// Row 0 is the top of the stage; cell (row, column) covers the 32 x 32 world square whose
// top-left corner is (column x 32, row x 32). A point (x, y) of the player's coordinates lies in
// row y / 32 + 8, column x / 32 (C++ division, truncated toward zero, as everywhere here).
//
// Probes never read or write outside the map: a column outside 0..19 (the player's right edge can
// reach column 20) reads as kOther (walkable, no effect), a row outside 0..199 as a wall.
//
// Pure code: no file, no window; any thread, one map per thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace lumaro {

inline constexpr int kMapRows = 200;
inline constexpr int kMapColumns = 20;
inline constexpr int kCellSize = 32;
inline constexpr int kRowOffset = 8;  // the row of a player point is y / 32 + 8

// TileCode values. Any other value draws nothing and is walkable, with no rule of its own.
inline constexpr std::int32_t kPit = 0;
inline constexpr std::int32_t kFloor = 1;
inline constexpr std::int32_t kWall = 2;
inline constexpr std::int32_t kGoal = 3;
inline constexpr std::int32_t kLeaf = 4;
inline constexpr std::int32_t kGoldLeaf = 5;
inline constexpr std::int32_t kHiddenFloor = 6;
inline constexpr std::int32_t kHiddenWall = 7;
inline constexpr std::int32_t kButton = 8;
// What a probe past the map's side reads: none of the codes above.
inline constexpr std::int32_t kOther = 9;

struct Cell {
  int row = 0;
  int column = 0;
  friend bool operator==(Cell, Cell) = default;
};

// The cell of a point of the player's coordinates.
constexpr Cell CellOf(int x, int y) { return {y / kCellSize + kRowOffset, x / kCellSize}; }

struct TileMap {
  std::array<std::int32_t, kMapRows * kMapColumns> cells{};  // row after row, all 0 at start

  static constexpr bool Inside(Cell c) {
    return c.row >= 0 && c.row < kMapRows && c.column >= 0 && c.column < kMapColumns;
  }
  // A cell of the map; only for cells inside it.
  std::int32_t At(Cell c) const { return cells[static_cast<std::size_t>(c.row * kMapColumns + c.column)]; }
  void Set(Cell c, std::int32_t code) {
    if (Inside(c)) cells[static_cast<std::size_t>(c.row * kMapColumns + c.column)] = code;
  }
  // What a probe corner at a player point reads (see the top of this file).
  std::int32_t Probe(int x, int y) const {
    const Cell c = CellOf(x, y);
    if (c.row < 0 || c.row >= kMapRows) return kWall;
    if (c.column < 0 || c.column >= kMapColumns) return kOther;
    return At(c);
  }
};

// The stage file of a stage number: 1 to 10, or 0 for the extra stage.
std::string StagePath(int stage);

// Fills the map from a stage file's bytes, as a reader in text mode does: a CR LF counts as one
// line end. Each character read is the code c - '0' of the next cell, a row filled from column 0
// to 19; after the 20th character of a row one character (the line end) is dropped. Reading
// stops at the end of the text or after row 199; cells not reached keep their codes.
void ReadStageText(std::span<const std::uint8_t> text, TileMap& map);

}  // namespace lumaro
