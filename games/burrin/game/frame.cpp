/*
 * Paints one game state into the caller's pixel view, back to front: ComposeFrame lays down
 * canvas, map, player, enemy, shot and status text, so a later layer covers an earlier one. The
 * state is only read, and no pixels are kept between calls. Empty pictures are skipped, leaving
 * what lies beneath visible.
 */
#include "frame.h"

#include <cstdio>

#include "platform/canvas.h"

namespace burrin {
namespace {

using platform::PixelView;

constexpr platform::Size kCell{CellPixels, CellPixels};

// The cast drops const just to obtain a view, so use the result only as a blit source; writing
// through it would alter the pictures.
PixelView ViewOf(const platform::PixelBuffer& b) {
  return const_cast<platform::PixelBuffer&>(b).View();
}

}  // namespace

platform::Font OpenStatusFont() {
  // The program asks for height 20, weight 3, no face name: the default face, not emboldened.
  return platform::OpenFont(platform::FontSpec{.face = "", .height = 20, .weight = 3});
}

std::string StatusText(const GameState& s) {
  // In UTF-8 the fixed text takes 74 bytes and five ints at most 11 each: 129 plus the terminator
  // fits.
  char text[160];
  std::snprintf(text, sizeof text, "ステージ%d    残り人数=%d  得点=%d 残り時間=%d とったコイン%d枚",
                static_cast<int>(s.Stage), static_cast<int>(s.Lives), static_cast<int>(s.Score),
                static_cast<int>(s.TimeTicks / TicksPerSecond), static_cast<int>(s.Coins));
  return text;
}

void DrawSprite(const PixelView& frame, const Sprite& sprite, int x, int y) {
  if (sprite.strip.Empty()) return;
  const PixelView strip = ViewOf(sprite.strip);
  // AND blacks out the figure's shape and OR then fills it; in the other order the mask would
  // erase the figure.
  platform::Blit(frame, {x, y}, strip, {sprite.maskColumn, 0}, kCell, platform::RasterOp::And);
  platform::Blit(frame, {x, y}, strip, {0, 0}, kCell, platform::RasterOp::Or);
}

void DrawStageMap(const PixelView& frame, const Pictures& pictures, const StageMap& map) {
  for (int row = 0; row < MapRows; ++row)
    for (int column = 0; column < MapColumns; ++column) {
      const std::int32_t code = map.Cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // Must precede the indexing: cast to size_t, a code of -1 would become a huge index.
      if (code < 0 || code >= TileCount) continue;
      const platform::PixelBuffer& tile = pictures.tiles[static_cast<std::size_t>(code)];
      if (tile.Empty()) continue;
      platform::Blit(frame, {column * CellPixels, row * CellPixels}, ViewOf(tile), {0, 0}, kCell);
    }
}

void DrawStatusLine(const PixelView& frame, const platform::Font& font, const GameState& s) {
  platform::DrawText(frame, font, 10, 10, StatusText(s),
                     platform::TextStyle{.color = platform::MakeRgb(0, 0, 0), .opaque = true});
}

// The canvas step must come first, or skipped cells would still show the previous frame.
void ComposeFrame(const PixelView& frame, const Pictures& pictures, const platform::Font& font,
                  const GameState& s, const StageMap& map) {
  // 1. The canvas: white, a black line along its top, left and right edges (the bottom edge of
  // the rectangle lies below the picture).
  platform::DrawRectangle(frame, {0, 0, CanvasWidth, 670}, platform::Pen{}, platform::Brush{});
  // 2.
  DrawStageMap(frame, pictures, map);
  // 3. Any other PowerLevel draws no player.
  const Sprite* player = s.PowerLevel == 0   ? &pictures.main1
                         : s.PowerLevel == 1 ? &pictures.main2
                         : s.PowerLevel == 2 ? &pictures.main3
                                             : nullptr;
  if (player) DrawSprite(frame, *player, s.PlayerX, s.PlayerY);
  // 4.
  if (s.Stage == EnemyStage && s.EnemyAlive == 1)
    DrawSprite(frame, s.EnemyDir == 0 ? pictures.enemy2 : pictures.enemy, s.EnemyX, s.EnemyY);
  // 5.
  if (s.ShotActive == 1) DrawSprite(frame, pictures.fire, s.ShotX, s.ShotY);
  // 6.
  DrawStatusLine(frame, font, s);
}

}  // namespace burrin
