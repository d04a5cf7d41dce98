// The stage of Burrin×Burrin as 20 rows of 25 cells of 30 x 30 pixels, the cell codes, the
// cell under a pixel point, and the text of a stage map file.
//
// The map holds exactly one stage; the rules read and write single cells through CellAt and
// SetCellAt. A point outside the 750 x 600 canvas reads as a wall and a write there is dropped,
// so no map and no rule can reach memory outside the grid, whatever a map does to its border.
//
// Pure code: no file, no window. One thread (the game's).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace burrin {

inline constexpr int MapRows = 20;
inline constexpr int MapColumns = 25;
inline constexpr int CellPixels = 30;
inline constexpr int CanvasWidth = MapColumns * CellPixels;   // 750
inline constexpr int CanvasHeight = MapRows * CellPixels;     // 600

// CellCode values: the character of the map file minus '0'.
inline constexpr std::int32_t CellEmpty = 0;        // '0' BACK
inline constexpr std::int32_t CellWall = 1;         // '1' KABE: blocks walking, falling, rising, shots
inline constexpr std::int32_t CellGoal = 2;         // '2' TAKARA
inline constexpr std::int32_t CellFloorSpike = 3;   // '3' TOGE
inline constexpr std::int32_t CellPowerBox = 4;     // '4' POWERBOX: blocks like a wall
inline constexpr std::int32_t CellPowerUp = 5;      // '5' POWERUP
inline constexpr std::int32_t CellCeilingSpike = 6; // '6' TOGE2
inline constexpr std::int32_t CellScenery = 7;      // '7' BACK2, passable
inline constexpr std::int32_t CellScenery2 = 8;     // '8' BACK3, passable
inline constexpr std::int32_t CellCoin = 9;         // '9' COIN
inline constexpr std::int32_t CellPit = 10;         // ':' not drawn
inline constexpr std::int32_t TileCount = 10;       // codes 0 to 9 have a tile

struct StageMap {
  // Row by row, row 0 at the top. Starts as all zeros.
  std::array<std::array<std::int32_t, MapColumns>, MapRows> Cells{};
};

// Solid cells stop walking, falling and rising: walls and power boxes.
constexpr bool Solid(std::int32_t code) { return code == CellWall || code == CellPowerBox; }

// True when (x, y) lies on the 750 x 600 canvas.
constexpr bool OnCanvas(int x, int y) {
  return x >= 0 && y >= 0 && x < CanvasWidth && y < CanvasHeight;
}

// The cell at row y / 30 and column x / 30; a wall for a point off the canvas.
inline std::int32_t CellAt(const StageMap& map, int x, int y) {
  if (!OnCanvas(x, y)) return CellWall;
  return map.Cells[static_cast<std::size_t>(y / CellPixels)][static_cast<std::size_t>(x / CellPixels)];
}

// Writes the cell under (x, y); a point off the canvas changes nothing.
inline void SetCellAt(StageMap& map, int x, int y, std::int32_t code) {
  if (!OnCanvas(x, y)) return;
  map.Cells[static_cast<std::size_t>(y / CellPixels)][static_cast<std::size_t>(x / CellPixels)] = code;
}

// The map path of a stage: "map/map%d.txt".
std::array<char, 32> StageMapPath(std::int32_t stage);

// Reads the text of a map file into `map` as the program's loader does: one character a cell,
// left to right, 25 to a row, the character after each 25th dropped as the line end (a CR LF
// counts as one character, as a file read in text mode gives it), until 20 rows are filled or
// the text ends. Nothing is cleared first: cells after the text's end keep what they held, and a
// line of another length shifts the cells after it. Every character gives some code.
void ReadStageMapText(std::span<const std::uint8_t> text, StageMap& map);

}  // namespace burrin
