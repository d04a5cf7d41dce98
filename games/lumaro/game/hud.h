// DrawHud: one whole frame of play - the map, the sprite, the two bars with their numbers - shown
// with FlipScreen, the game's only pace.
#pragma once

#include "lumaro/kit.h"
#include "lumaro/play.h"
#include "pictures.h"

namespace lumaro {

inline constexpr int kSpriteScreenY = 235;  // the sprite's top edge while the camera follows

void DrawHud(kit::Kit& kit, Pictures& pictures, const LumaroState& state, const GameRun& run);

}  // namespace lumaro
