// Drawing the game frame of Burrin×Burrin into its 750 x 600 picture: the white canvas with its
// outline, the 500 cells, the player, the stage-10 enemy, the shot and the status line.
//
// Pure drawing on pixel memory (no window): the shell composes into its frame picture and copies
// that to the window when the rules say so.
#pragma once

#include <string>

#include "burrin/game_state.h"
#include "burrin/stage_map.h"
#include "pictures.h"
#include "platform/pixels.h"
#include "platform/text.h"

namespace burrin {

// The status font: 20 pixels high, thin, the default face.
platform::Font OpenStatusFont();

// "ステージ%d    残り人数=%d  得点=%d 残り時間=%d とったコイン%d枚".
std::string StatusText(const GameState& s);

// A sprite as two 30 x 30 blits: its mask with AND, then its figure with OR.
void DrawSprite(const platform::PixelView& frame, const Sprite& sprite, int x, int y);

// Every cell with a code of 0 to 9 gets its tile's top-left 30 x 30 square; other codes
// (pits among them) draw nothing.
void DrawStageMap(const platform::PixelView& frame, const Pictures& pictures, const StageMap& map);

// The status line at (10, 10), black on its own white box.
void DrawStatusLine(const platform::PixelView& frame, const platform::Font& font, const GameState& s);

// The whole frame of the state as it stands.
void ComposeFrame(const platform::PixelView& frame, const Pictures& pictures, const platform::Font& font,
                  const GameState& s, const StageMap& map);

}  // namespace burrin
