#include "burrin/stage_map.h"

#include <cstdio>

namespace burrin {

std::array<char, 32> StageMapPath(std::int32_t stage) {
  std::array<char, 32> path{};
  std::snprintf(path.data(), path.size(), "map/map%d.txt", static_cast<int>(stage));
  return path;
}

void ReadStageMapText(std::span<const std::uint8_t> text, StageMap& map) {
  std::size_t at = 0;
  // One character as a file opened in text mode gives it: CR LF reads as LF.
  auto next = [&](std::uint8_t& c) {
    if (at >= text.size()) return false;
    c = text[at++];
    if (c == '\r' && at < text.size() && text[at] == '\n') c = text[at++];
    return true;
  };
  int row = 0, column = 0;
  std::uint8_t c = 0;
  while (row < MapRows && next(c)) {
    map.Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
        static_cast<std::int32_t>(c) - '0';
    if (++column == MapColumns) {
      std::uint8_t lineEnd = 0;
      next(lineEnd);  // dropped unseen, whatever it is
      column = 0;
      ++row;
    }
  }
}

}  // namespace burrin
