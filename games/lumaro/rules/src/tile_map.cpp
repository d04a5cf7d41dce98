#include "lumaro/tile_map.h"

#include <cstdio>

namespace lumaro {

std::string StagePath(int stage) {
  if (stage == 0) return "StageFiles/stageEX.dat";
  char path[40];
  std::snprintf(path, sizeof path, "StageFiles/stage%d.dat", stage);
  return path;
}

void ReadStageText(std::span<const std::uint8_t> text, TileMap& map) {
  std::size_t i = 0;
  // The next character as text mode gives it: CR LF comes as one LF.
  auto next = [&](int& c) {
    if (i >= text.size()) return false;
    c = text[i++];
    if (c == '\r' && i < text.size() && text[i] == '\n') c = text[i++];
    return true;
  };
  int row = 0, column = 0;
  for (int c; next(c);) {
    map.Set({row, column}, c - '0');
    if (++column == kMapColumns) {
      column = 0;
      ++row;
      int lineEnd;
      if (!next(lineEnd) || row == kMapRows) break;
    }
  }
}

}  // namespace lumaro
