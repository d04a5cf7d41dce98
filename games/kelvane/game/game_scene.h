// The game scene's drawing: the frame, the status line, the cells with their fading and rising
// digits, the falling blocks, the hover highlight, a bomb's burst, the overflow flash and the
// pause screen, all into the BackBuffer from the sprite sheet.
//
// The rules call these hooks at the places of a tick where the scene draws; each hook reads the
// PlayState as it stands then and changes nothing. The picture is built on the previous one:
// nothing here clears the BackBuffer.
#pragma once

#include <cstdint>

#include "kelvane/rules.h"
#include "kelvane/surface.h"
#include "platform/text.h"

namespace kelvane {

// Rectangles of the sprite sheet the game scene draws.
namespace sprite {
inline constexpr int BurstX = 0, BurstY = 0;
inline constexpr int FrameX = 0, FrameY = 32;
inline constexpr int FlashX = 64, FlashY = 32;
inline constexpr int RiseBarY = 106, TimeBarY = 131, BarHeight = 10, BarWidth = 320;
inline constexpr int DigitY = 144, DigitWidth = 7, DigitHeight = 15;
inline constexpr int PauseY = 172, PauseWidth = 270, PauseHeight = 80;
constexpr int BlockX(int v) { return 32 * v; }  // v = 1 to 7, at y 0
}  // namespace sprite

// The GameFont: "ＭＳ ゴシック", 22 pixels, semibold, antialiased.
platform::FontSpec GameFontSpec();

class GamePainter final : public PlayPainter {
 public:
  explicit GamePainter(const Surface& objPicture) : obj_(objPicture) {}
  void SetBackBuffer(Surface& backBuffer) { back_ = &backBuffer; }

  void PrepareText(const PlayState&) override;
  void DrawFrame(const PlayState&, FramePattern pattern) override;
  void DrawTopBand(const PlayState&) override;
  void DrawStatusLine(const PlayState& s) override;
  void DrawFlash(const PlayState& s) override;
  void DrawCells(const PlayState& s) override;
  void DrawFallingBlocks(const PlayState& s) override;
  void DrawHover(const PlayState& s, std::int32_t column, std::int32_t row) override;
  void DrawBurst(const PlayState& s, std::int32_t cell) override;
  void DarkenPicture(const PlayState&, std::int32_t brightness) override;
  void DrawPausePicture(const PlayState& s) override;

 private:
  void Tile(int x, int y, int sx, int sy) { back_->BlitPart(obj_, x, y, sx, sy, 32, 32); }
  void Text(int x, int y, const char* utf8, platform::Rgb colour);

  Surface* back_ = nullptr;  // the shell's BackBuffer, set before the first game tick
  const Surface& obj_;
  platform::Font font_;  // made at the start of each game; kept while no new game starts
};

// The game scenes of one program: the timed game and, in kelvane-solo, the endless game, each
// with a PlayState of its own that carries over from one game of its mode to the next.
class GameScene {
 public:
  explicit GameScene(const Surface& objPicture) : painter_(objPicture) {}
  void SetBackBuffer(Surface& backBuffer) { painter_.SetBackBuffer(backBuffer); }

  PlayTick RunPlay(const TickInput& input, RandomSource& random) {
    return kelvane::RunPlay(timed_, input, random, painter_);
  }
  PlayTick RunEndless(const TickInput& input, RandomSource& random) {
    return kelvane::RunEndless(endless_, input, random, painter_);
  }

  const PlayState& Timed() const { return timed_; }
  const PlayState& Endless() const { return endless_; }
  PlayState& Timed() { return timed_; }
  PlayState& Endless() { return endless_; }

 private:
  GamePainter painter_;
  PlayState timed_{GameMode::Timed};
  PlayState endless_{GameMode::Endless};
};

}  // namespace kelvane
