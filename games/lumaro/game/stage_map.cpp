/*
 * Brings a stage from disk into the map, and from the map onto the back buffer. LoadStageFile
 * leaves the map untouched when the file cannot be read. DrawTileMap does not flip, so its caller
 * can lay the sprite and bars on top first.
 */
#include "stage_map.h"

#include <algorithm>
#include <string>

#include "platform/files.h"

namespace lumaro {

int LoadStageFile(kit::Kit& kit, int stage, TileMap& map) {
  const std::string path = StagePath(stage);
  const auto text = platform::ReadFile(path);
  if (!text) {
    kit.MessageBox(path + "が見つかりません", kErrorCaption);
    return 1;
  }
  ReadStageText(*text, map);
  return 0;
}

void DrawTileMap(kit::Kit& kit, const MapPictures& p, const TileMap& map, const MoveProfile& profile,
                 std::int32_t posX, std::int32_t posY, std::int32_t cameraY, std::int32_t velX) {
  // The range reaches past both screen edges, and the clamps keep it inside the map. With 32-pixel
  // cells and cameraY 1000 it is rows 30 to 51, at y -40 to 632.
  const int first = std::max(0, (cameraY - 33) / kCellSize);
  const int end = std::min((cameraY + 681) / kCellSize, kMapRows);
  // The button check: any probe corner on a button shows the hidden cells.
  bool revealed = false;
  // Settled before any cell is drawn, because one button shows the hidden cells of all columns.
  for (const Corner c : CornersOf(posX + velX / profile.Divisor, posY)) revealed |= map.Probe(c.x, c.y) == kButton;
  for (int column = 0; column < kMapColumns; ++column) {
    for (int row = first; row < end; ++row) {
      const int x = column * kCellSize, y = row * kCellSize - cameraY;
      auto over = [&](int picture) {
        kit.DrawImage(x, y, p.tile, 0);
        kit.DrawImage(x, y, picture, 0);
      };
      switch (map.At({row, column})) {
        // The whole picture goes down here; where it is larger than a cell, cells drawn later to
        // the right and below paint over the excess.
        case kPit: kit.DrawImage(x, y, p.back, 0); break;
        case kFloor: kit.DrawImage(x, y, p.tile, 0); break;
        case kWall: kit.DrawImage(x, y, p.stone, 0); break;
        case kGoal: over(p.goal); break;
        case kLeaf: over(p.leaf); break;
        case kGoldLeaf: over(p.goldLeaf); break;
        case kHiddenFloor: kit.DrawImage(x, y, revealed ? p.tile : p.backCell, 0); break;
        case kHiddenWall: kit.DrawImage(x, y, revealed ? p.stone : p.backCell, 0); break;
        case kButton: over(p.button); break;
        default: break;  // other codes draw nothing
      }
    }
  }
}

}  // namespace lumaro
