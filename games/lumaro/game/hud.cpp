#include "hud.h"

#include "lumaro/digits.h"
#include "stage_map.h"

namespace lumaro {

void DrawHud(kit::Kit& kit, Pictures& pictures, const LumaroState& state, const GameRun& run) {
  const MapPictures& map = pictures.Map();
  const HudPictures& hud = pictures.Hud();
  auto field = [&](std::int64_t value, int cells, int x, int y) {
    PlaceField(value, cells, x, y, [&](int d, int dx, int dy) { kit.DrawImage(dx, dy, hud.digits[static_cast<std::size_t>(d)], 0); });
  };
  DrawTileMap(kit, map, state.Map, state.Profile, run.PosX, run.PosY, run.CameraY, run.VelX);
  // While the camera follows (CameraY == PosY) the sprite stands at y 235, over the cells its
  // corners read; where the camera stops, the sprite moves on the screen so it stays over them.
  const std::size_t character = static_cast<std::size_t>(state.CharacterChoice) % hud.sprites.size();
  kit.DrawImage(run.PosX, kSpriteScreenY + run.PosY - run.CameraY, hud.sprites[character], 0);
  kit.DrawImage(0, 0, hud.topBar, 0);
  field(run.Stage, 2, 100, 0);
  field(run.StageTicks[static_cast<std::size_t>(run.Stage)] % 100000, 5, 275, 0);
  kit.DrawImage(0, 420, hud.bottomBar, 0);
  field(run.Lives, 2, 110, 420);
  field(run.TimeLeftFrames % 100000, 5, 285, 420);
  kit.FlipScreen();
}

}  // namespace lumaro
