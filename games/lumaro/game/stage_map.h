// The stage on disk and on screen: LoadStageFile fills the map from its StageFile (or shows the
// missing file's box), DrawTileMap draws the rows around the camera.
#pragma once

#include <cstdint>

#include "lumaro/kit.h"
#include "lumaro/movement.h"
#include "lumaro/tile_map.h"
#include "pictures.h"

namespace lumaro {

inline constexpr char kErrorCaption[] = "エラー";

// 0 when the stage's file was read into the map, 1 when it cannot be opened (after a box naming
// the path, captioned "エラー").
int LoadStageFile(kit::Kit& kit, int stage, TileMap& map);

// The visible rows, column by column, top to bottom; hidden floors and walls show while a probe
// corner stands on a button.
void DrawTileMap(kit::Kit& kit, const MapPictures& pictures, const TileMap& map, const MoveProfile& profile,
                 std::int32_t posX, std::int32_t posY, std::int32_t cameraY, std::int32_t velX);

}  // namespace lumaro
