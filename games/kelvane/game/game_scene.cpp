/*
 * Paints the kelvane play screen from one sprite sheet, mostly in 32-pixel tiles, onto the surface
 * that back_ points to. Board cells are numbered row by row, and two small helpers turn that
 * number into pixels for the hooks that work by cell. Later hooks paint over or blend with what
 * earlier ones left, so call order decides the picture. back_ must be set before any drawing, and
 * PrepareText must open the font before the status line is drawn.
 */
#include "game_scene.h"

#include <cstdio>

namespace kelvane {
namespace {

constexpr platform::Rgb kBlack = platform::MakeRgb(0, 0, 0);
constexpr platform::Rgb kRed = platform::MakeRgb(255, 0, 0);

// The remainder gives the column and the quotient the row, so cell BoardColumns is the first cell
// of the second row.
int CellX(const PlayState& s, int cell) { return s.BoardX + CellPixels * (cell % BoardColumns); }
int CellY(const PlayState& s, int cell) { return s.BoardY + CellPixels * (cell / BoardColumns); }

}  // namespace

platform::FontSpec GameFontSpec() {
  return platform::FontSpec{.face = "ＭＳ ゴシック", .height = 22, .weight = 600, .antialias = true};
}

void GamePainter::PrepareText(const PlayState&) { font_ = platform::OpenFont(GameFontSpec()); }

void GamePainter::Text(int x, int y, const char* utf8, platform::Rgb colour) {
  platform::DrawText(back_->GetMemoryDC(), font_, x, y, utf8, platform::TextStyle{.color = colour});
}

void GamePainter::DrawTopBand(const PlayState&) {
  for (int x = 0; x <= 448; x += 32)
    for (int y : {0, 32}) Tile(x, y, sprite::FrameX, sprite::FrameY);
}

// Pieces at x 480 and beyond are clipped; pieces over the board are covered by the next cells.
void GamePainter::DrawFrame(const PlayState& s, FramePattern pattern) {
  DrawTopBand(s);
  auto column = [&](int x) {
    for (int y = 0; y <= 448; y += 32) Tile(x, y, sprite::FrameX, sprite::FrameY);
  };
  if (pattern == FramePattern::Start) {
    for (int x : {0, 32, 64}) column(x);
    for (int x : {368, 400, 432, 464}) column(x);
  } else {
    // The second tile is shifted by half a width because this pattern's left border is 80 pixels
    // wide (0 to 79), which whole tiles cannot fill.
    for (int x : {0, 32}) {
      for (int y = 0; y <= 448; y += 32) {
        Tile(x, y, sprite::FrameX, sprite::FrameY);
        Tile(x + 16, y, sprite::FrameX, sprite::FrameY);
      }
    }
    for (int x : {400, 432, 464, 496}) column(x);
  }
  for (int x = 0; x <= 448; x += 32)
    for (int y : {368, 400, 432, 464}) Tile(x, y, sprite::FrameX, sprite::FrameY);
}

void GamePainter::DrawStatusLine(const PlayState& s) {
  char text[32];
  std::snprintf(text, sizeof text, "SCORE:%6d", s.Score);
  Text(s.BoardX + 170, 2, text, kBlack);
  // Multiplying before the integer division keeps the bar smooth: with half of GameSeconds left it
  // is 160 of 320 pixels wide.
  if (s.Mode == GameMode::Timed)
    back_->BlitPart(obj_, s.BoardX, 23, 0, sprite::TimeBarY, s.TimeLeft * sprite::BarWidth / GameSeconds,
                   sprite::BarHeight);
  // RisePeriod is the divisor here and must not be zero.
  back_->BlitPart(obj_, s.BoardX, 43, 0, sprite::RiseBarY,
                 s.RiseCountdown * sprite::BarWidth / s.RisePeriod, sprite::BarHeight);
  if (s.ChainCount > 1) {
    std::snprintf(text, sizeof text, "%d連鎖", s.ChainCount);
    Text(4, 4, text, kRed);
  }
}

void GamePainter::DrawFlash(const PlayState& s) {
  for (int cell = 0; cell < BoardCellCount; ++cell)
    Tile(CellX(s, cell), CellY(s, cell), sprite::FlashX, sprite::FlashY);
}

void GamePainter::DrawCells(const PlayState& s) {
  const int emptyX = sprite::BlockX(CellEmpty);
  for (int cell = 0; cell < BoardCellCount; ++cell) {
    const int x = CellX(s, cell), y = CellY(s, cell);
    const std::int32_t v = s.Board[cell];
    if (v >= 1 && v <= CellEmpty) {
      Tile(x, y, sprite::BlockX(v), 0);
      continue;
    }
    // The empty tile also wipes the previous frame's block, so the fading sprites below blend over
    // a fresh background.
    Tile(x, y, emptyX, 0);  // a falling block is drawn by the fall step
    if (!IsVanishing(v)) continue;
    back_->BlitAlphaPart(obj_, x, y, sprite::BlockX(VanishingBlock(v)), 0, 32, 32, KeyWhite,
                        s.VanishFade);
    // Leading zeros of the first two places are left out; a fifth digit is cut off.
    char digits[16];
    // 50 becomes "0050": places 0 and 1 are skipped, and "50" lands at x + 14 and x + 21.
    std::snprintf(digits, sizeof digits, "%04d", s.PopupPoints[cell]);
    for (int k = 0; k < 4; ++k) {
      if (k == 0 && digits[0] == '0') continue;
      if (k == 1 && digits[0] == '0' && digits[1] == '0') continue;
      const int d = digits[k] - '0';
      // A minus sign would give d = -3 and a source left of the digit strip.
      if (d < 0 || d > 9) continue;
      back_->BlitAlphaPart(obj_, x + sprite::DigitWidth * k, y + s.PopupRise[cell],
                          sprite::DigitWidth * d, sprite::DigitY, sprite::DigitWidth,
                          sprite::DigitHeight, KeyWhite, s.VanishFade);
    }
  }
}

void GamePainter::DrawFallingBlocks(const PlayState& s) {
  // A negative cell holds the block's number negated: -3 is block 3, taken from sheet x 96.
  // Running DrawCells after this would cover blocks still over the board with empty tiles.
  for (int cell = 0; cell < BoardCellCount; ++cell)
    if (s.Board[cell] < 0)
      back_->BlitPart(obj_, s.FallPos[cell].x, s.FallPos[cell].y, sprite::BlockX(-s.Board[cell]), 0,
                     32, 32);
}

void GamePainter::DrawHover(const PlayState& s, std::int32_t column, std::int32_t row) {
  // Brightness is added to the pixels already there, so the cell has to be repainted between calls
  // or the effect builds up.
  back_->AddBrightness(s.BoardX + CellPixels * column, s.BoardY + CellPixels * row, CellPixels,
                      CellPixels, s.HoverPulse);
}

void GamePainter::DrawBurst(const PlayState& s, std::int32_t cell) {
  Tile(CellX(s, cell), CellY(s, cell), sprite::BurstX, sprite::BurstY);
}

void GamePainter::DarkenPicture(const PlayState&, std::int32_t brightness) {
  back_->AddBrightness(0, 0, 480, 480, brightness);
}

void GamePainter::DrawPausePicture(const PlayState& s) {
  back_->BlitAlphaPart(obj_, 120, 172, 0, sprite::PauseY, sprite::PauseWidth, sprite::PauseHeight,
                      KeyWhite, s.PauseSpriteFade);
}

}  // namespace kelvane
