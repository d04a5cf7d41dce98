/*
 * Advances a PlayState by one tick of either mode, through the pause screen or through play.
 * RunTick starts a pending game, lets the clock end a timed one, draws the present state and then
 * takes one branch: a running fade, a running fall, the overflow flash, a new fall or the idle
 * tick. Clicks, rising blocks and the search for groups wait for the idle tick, when the board is
 * at rest. What that tick marks is worked off over later ticks by VanishStep, FallScan and
 * FallStep, which hand over through VanishActive and FallTick.
 */
#include "kelvane/rules.h"

#include <algorithm>
#include <cstdlib>

namespace kelvane {
namespace {

bool IsEndless(const PlayState& s) { return s.Mode == GameMode::Endless; }

// The tick that ends a game: the scene machine moves to the result scene, and the next entry
// into the mode's state starts a fresh game.
PlayTick EndGame(PlayState& s) {
  s.StartPending = true;
  return PlayTick{true, s.Score};
}

// The cells as the board shows them; drawing them is what moves the digits of vanishing cells.
void DrawBoardCells(PlayState& s, PlayPainter& painter) {
  painter.DrawCells(s);
  for (std::int32_t i = 0; i < BoardCellCount; ++i) {
    if (IsVanishing(s.Board[i])) s.PopupRise[i] -= PopupRiseStep;
  }
}

// Both games are one tick with a few differences of the mode: the endless game has no clock,
// and its overflow flash ends the game.
PlayTick RunTick(PlayState& s, const TickInput& in, RandomSource& random, PlayPainter& painter) {
  // There is no return here: the tick that starts a game also plays it with the same NowMs, so
  // ClockStep sees a difference of 0.
  if (s.StartPending) StartGame(s, in.NowMs, random, painter);

  if (s.Paused) {
    PauseTick(s, in, painter);
  } else {
    s.CursorX = in.CursorX;
    s.CursorY = in.CursorY;

    if (!IsEndless(s) && ClockStep(s, in.NowMs)) {
      painter.DrawTopBand(s);
      return EndGame(s);
    }

    painter.DrawTopBand(s);
    painter.DrawStatusLine(s);

    if (s.FlashTicks > 0) {
      painter.DrawFlash(s);
      --s.FlashTicks;
      // DrawFlash has seen the counts 50 down to 1 by now. The timed game goes on to FallScan in
      // this same tick instead.
      if (IsEndless(s) && s.FlashTicks == 0) return EndGame(s);
    } else {
      DrawBoardCells(s, painter);
    }

    // The fade must finish before FallScan may run, because FallScan would take a vanishing cell
    // for a block and negate it.
    if (s.VanishActive) {
      VanishStep(s);
    } else if (s.FallTick > 0) {
      FallStep(s, painter);
    } else if (s.FlashTicks > 0) {
      // The overflow flash holds the game.
    } else if (FallScan(s)) {
      FallStep(s, painter);
    } else {
      IdleTick(s, in, random, painter);
    }
  }

  // Counts down in pause, fade and fall ticks too. A guard of 10 set in tick T is 9 when T ends
  // and 0 after T+9, so T+10 is the first to take input again; a button held down therefore acts
  // again.
  if (s.InputGuard > 0) --s.InputGuard;
  return PlayTick{};
}

}  // namespace

PlayTick RunPlay(PlayState& state, const TickInput& input, RandomSource& random,
                 PlayPainter& painter) {
  return RunTick(state, input, random, painter);
}

PlayTick RunEndless(PlayState& state, const TickInput& input, RandomSource& random,
                    PlayPainter& painter) {
  return RunTick(state, input, random, painter);
}

void StartGame(PlayState& s, std::uint32_t nowMs, RandomSource& random, PlayPainter& painter) {
  s.StartPending = false;
  painter.PrepareText(s);
  // A mode plays many games in one process: these start afresh, the rest carries over.
  s.Score = 0;
  // Has to go back along with Score: a leftover 6000 would hold off the first speed-up of the new
  // game until its score passed 8000.
  if (IsEndless(s)) s.LastSpeedupScore = 0;
  s.RiseCountdown = StartRisePeriod;
  s.RisePeriod = StartRisePeriod;
  s.FallTick = 0;
  FillNewBoard(s.Board, random);
  // Drawn before the origin is set, so in a state's first game this hook still sees BoardX and
  // BoardY at 0.
  painter.DrawFrame(s, FramePattern::Start);
  s.BoardX = BoardOriginX;
  s.BoardY = BoardOriginY;
  if (!IsEndless(s)) {
    s.TimeLeft = GameSeconds;
    s.LastSecond = nowMs;
  }
}

void FillNewBoard(BoardCells& board, RandomSource& random) {
  for (std::int32_t i = 0; i < BoardCellCount; ++i) {
    const std::int32_t row = i / BoardColumns;
    const std::int32_t column = i % BoardColumns;
    if (row >= 4) {
      board[i] = CellEmpty;
      continue;
    }
    std::int32_t v;
    // At most two of the four colours are barred, so a choice remains, but a RandomSource that
    // keeps returning one number never leaves this loop. With no equal neighbours, a fresh board
    // holds no group.
    do {
      v = (random.Rand() & 3) + 1;
    } while ((row > 0 && v == board[i - BoardColumns]) || (column > 0 && v == board[i - 1]));
    board[i] = v;
  }
}

void PauseTick(PlayState& s, const TickInput& in, PlayPainter& painter) {
  if (in.EnterDown && s.InputGuard == 0) {
    painter.DrawFrame(s, FramePattern::Resume);
    s.InputGuard = InputGuardTicks;
    s.Paused = false;  // the rest of this tick is still a pause tick
  }
  // Darkens in eight ticks, by 0, -4 and so on to -28, and leaves PauseDim at -32 for the single
  // darkening below.
  if (s.PauseDim > -32) {
    painter.DarkenPicture(s, s.PauseDim);
    s.PauseDim -= 4;
  }
  painter.DrawPausePicture(s);
  if (!s.PauseSpriteDone) {
    --s.PauseSpriteFade;
    // Reached in the 128th pause tick, when the fade has gone from 255 to 127; it is then held at
    // 128.
    if (s.PauseSpriteFade < 128) {
      painter.DarkenPicture(s, s.PauseDim);
      s.PauseSpriteFade = 128;
      s.PauseSpriteDone = true;
    }
  }
}

bool ClockStep(PlayState& s, std::uint32_t nowMs) {
  // Unsigned difference: the millisecond clock wraps after 2^32.
  if (static_cast<std::uint32_t>(nowMs - s.LastSecond) > ClockStepMs) {
    // Takes one second however large the difference is. The clock is not read during a pause, so a
    // pause of any length costs at most one second here. With readings 17 ms apart, the 59th, at
    // 1003 ms, makes the step.
    --s.TimeLeft;
    if (s.TimeLeft == 0) return true;
    s.LastSecond = nowMs;
  }
  return false;
}

void VanishStep(PlayState& s) {
  s.VanishFade += VanishFadeStep;
  // Sixteen steps of 16 reach 256. DrawCells runs earlier in the tick, so it sees fades of 0 to
  // 240 before the cells empty.
  if (s.VanishFade >= 256) {
    s.VanishActive = false;
    for (auto& cell : s.Board) {
      if (IsVanishing(cell)) cell = CellEmpty;
    }
    s.VanishFade = 0;
  }
}

bool FallScan(PlayState& s) {
  bool marked = false;
  // Goes from the bottom up, and a marked cell is negative, not empty. With blocks in rows 2 and 3
  // over an empty row 4, row 3 is marked and row 2 waits for the next scan.
  for (std::int32_t row = BoardRows - 2; row >= 0; --row) {
    for (std::int32_t column = 0; column < BoardColumns; ++column) {
      const std::int32_t i = CellIndex(column, row);
      if (s.Board[i + BoardColumns] == CellEmpty && s.Board[i] != CellEmpty) {
        s.Board[i] = -s.Board[i];
        s.FallPos[i] = FallPoint{s.BoardX + CellPixels * column, s.BoardY + CellPixels * row};
        s.FallTick = 1;
        s.HoverPulse = 0;
        // Falling at 0 makes the next PulseHover turn round, so the highlight builds up again from
        // nothing.
        s.HoverPulseFalling = true;
        marked = true;
      }
    }
  }
  return marked;
}

void FallStep(PlayState& s, PlayPainter& painter) {
  painter.DrawFallingBlocks(s);
  for (std::int32_t i = 0; i < BoardCellCount; ++i) {
    if (s.Board[i] < 0) s.FallPos[i].y += FallPixelsPerTick;
  }
  ++s.FallTick;
  // FallTick starts at 1 and reaches 7 in the sixth step. The block has been drawn 0, 5, 10, 15,
  // 20 and 25 pixels down, and now takes the cell 32 pixels below.
  if (s.FallTick > FallTicksPerRow) {
    // Index order: a block moved into the row below is positive there and is not moved again.
    for (std::int32_t i = 0; i < BoardCellCount - BoardColumns; ++i) {
      if (s.Board[i] < 0) {
        s.Board[i + BoardColumns] = -s.Board[i];
        s.Board[i] = CellEmpty;
      }
    }
    s.FallTick = 0;
  }
}

// TakeInput and Rise come before GroupCheck, so a colour just turned or a block just added can
// score in this tick. The hover cell must be stored before TakeInput, which reads it. A pause
// begun here takes hold from the next tick.
void IdleTick(PlayState& s, const TickInput& in, RandomSource& random, PlayPainter& painter) {
  const CellPos hovered = HoveredCell(s.CursorX, s.CursorY);
  s.HoverColumn = hovered.column;
  s.HoverRow = hovered.row;
  painter.DrawHover(s, hovered.column, hovered.row);
  PulseHover(s);
  TakeInput(s, in, painter);
  Rise(s, random);
  GroupCheck(s);
}

// Measures from the fixed origin, not from BoardX and BoardY, so moving those alone would part the
// drawn cells from the clicked ones.
CellPos HoveredCell(std::int32_t cursorX, std::int32_t cursorY) {
  // Integer division truncates toward zero, so a cursor up to a cell's width outside the
  // board still lands on the edge; the clamp takes care of everything further out.
  const std::int32_t column = (cursorX - BoardOriginX) / CellPixels;
  const std::int32_t row = (cursorY - BoardOriginY) / CellPixels;
  return CellPos{std::clamp(column, 0, BoardColumns - 1), std::clamp(row, 0, BoardRows - 1)};
}

void PulseHover(PlayState& s) {
  if (!s.HoverPulseFalling) {
    s.HoverPulse += HoverPulseStep;
    // The top value is held for one extra tick, as is 0 below, which makes a full pulse 130 idle
    // ticks.
    if (s.HoverPulse > HoverPulseTop) {
      s.HoverPulse = HoverPulseTop;
      s.HoverPulseFalling = true;
    }
  } else {
    s.HoverPulse -= HoverPulseStep;
    if (s.HoverPulse < 0) {
      s.HoverPulse = 0;
      s.HoverPulseFalling = false;
    }
  }
}

void TakeInput(PlayState& s, const TickInput& in, PlayPainter& painter) {
  const std::int32_t cell = CellIndex(s.HoverColumn, s.HoverRow);
  const std::int32_t v = s.Board[cell];
  const bool left = in.LeftDown && s.InputGuard == 0;
  const bool right = !left && in.RightDown && s.InputGuard == 0;
  if (left || right) {
    // Left turns a colour onward (4 to 1), right back (1 to 4); either sets off a bomb.
    if (v >= 1 && v <= CellColours) {
      s.Board[cell] = left ? (v == CellColours ? 1 : v + 1) : (v == 1 ? CellColours : v - 1);
    } else if (v == CellLineBomb || v == CellAreaBomb) {
      SetOffBomb(s, cell, painter);
    }
    // Set even when the click hit an empty cell. A click also wins over Enter in the same tick.
    s.InputGuard = InputGuardTicks;
  } else if (in.EnterDown && s.InputGuard == 0) {
    PauseGame(s);
  }
}

void PauseGame(PlayState& s) {
  s.PauseSpriteFade = 255;
  s.PauseDim = 0;
  s.PauseSpriteDone = false;
  s.InputGuard = InputGuardTicks;
  s.Paused = true;
}

// The cell must hold a bomb; any value but CellLineBomb clears the 3 x 3 area. A full row gives 10
// x 50 = 500 points, an area bomb in a full corner 4 x 50 = 200. ChainCount plays no part.
void SetOffBomb(PlayState& s, std::int32_t cell, PlayPainter& painter) {
  const std::int32_t bomb = s.Board[cell];
  const std::int32_t bombRow = cell / BoardColumns;
  const std::int32_t bombColumn = cell % BoardColumns;
  // Marked before the loop, so the value 138 or 140 keeps the bomb's own cell from being scored
  // twice.
  s.Board[cell] = VanishingValue(bomb);
  s.PopupPoints[cell] = BombPoints;
  s.PopupRise[cell] = 0;
  s.Score += BombPoints;
  s.VanishActive = true;

  for (std::int32_t i = 0; i < BoardCellCount; ++i) {
    const std::int32_t row = i / BoardColumns;
    const std::int32_t column = i % BoardColumns;
    const bool taken = bomb == CellLineBomb
                           ? row == bombRow
                           : std::abs(row - bombRow) <= 1 && std::abs(column - bombColumn) <= 1;
    const std::int32_t v = s.Board[i];
    // Another bomb is taken like a block: it vanishes without going off.
    if (!taken || v < 1 || v > CellAreaBomb) continue;
    // The burst is drawn while the cell still holds its block.
    painter.DrawBurst(s, i);
    s.PopupRise[i] = 0;
    s.Board[i] = VanishingValue(v);
    s.PopupPoints[i] = BombPoints;
    s.Score += BombPoints;
  }
}

void Rise(PlayState& s, RandomSource& random) {
  if (s.RiseCountdown != 0) {
    --s.RiseCountdown;
  } else {
    // Cells a bomb took in this same tick are vanishing, not empty, and still count as blocks.
    const std::int32_t blocks = CountBlocks(s.Board);
    if (blocks < RefillBelowBlocks) {
      Refill(s, blocks, random);
    } else {
      SpawnPass(s, random);
    }
    SpeedUp(s);
  }
  ++s.SpeedupTicks;
}

void Refill(PlayState& s, std::int32_t blocks, RandomSource& random) {
  ++s.RefillCount;
  const std::int32_t deepAtMost = IsEndless(s) ? EndlessRefillDeepAtMost : RefillDeepAtMost;
  const std::int32_t rows = blocks <= deepAtMost ? 3 : 2;
  for (std::int32_t i = 0; i < rows * BoardColumns; ++i) {
    if (s.Board[i] != CellEmpty) continue;
    const bool hasLeft = i % BoardColumns > 0;
    std::int32_t v;
    do {
      // Only the left neighbour is compared, so a new block may match one above, below or to its
      // right, and GroupCheck can score it at once.
      v = DrawNewBlock(random);
    } while (hasLeft && v == s.Board[i - 1]);
    s.Board[i] = v;
  }
}

bool SpawnPass(PlayState& s, RandomSource& random) {
  for (std::int32_t column = 0; column < BoardColumns; ++column) {
    if (s.Board[column] != CellEmpty) {
      // Blocks already placed in the columns to the left are lost, as Overflow refills the whole
      // board.
      Overflow(s, random);
      return true;
    }
    std::int32_t below = CellEmpty;  // an empty column has no block below
    for (std::int32_t row = 0; row < BoardRows; ++row) {
      if (s.Board[CellIndex(column, row)] != CellEmpty) {
        below = s.Board[CellIndex(column, row)];
        break;
      }
    }
    std::int32_t v;
    do {
      v = DrawNewBlock(random);
    } while (v == below || (column > 0 && v == s.Board[column - 1]));
    s.Board[column] = v;
  }
  return false;
}

void Overflow(PlayState& s, RandomSource& random) {
  s.RisePeriod = StartRisePeriod;
  s.FlashTicks = OverflowFlashTicks;
  // The endless game keeps its score: the overflow ends it once the flash has run.
  if (!IsEndless(s)) s.Score = s.Score / 2;
  s.SpeedupTicks = 0;
  FillNewBoard(s.Board, random);
}

void SpeedUp(PlayState& s) {
  if (IsEndless(s)) {
    // Checked only when blocks rise, and measured from the score reached, so a jump of 5000 points
    // gives one step, not two.
    if (s.Score > s.LastSpeedupScore + EndlessSpeedupScore) {
      s.LastSpeedupScore = s.Score;
      s.RisePeriod = std::max(s.RisePeriod - EndlessSpeedupStep, LeastRisePeriod);
    }
  } else if (s.SpeedupTicks > SpeedupAfterTicks) {
    const std::int32_t step = s.RefillCount < 2 ? SpeedupStep : SpeedupStepAfterRefills;
    s.RisePeriod = std::max(s.RisePeriod - step, LeastRisePeriod);
    s.SpeedupTicks = 0;
  }
  // One less than the period, because the tick that finds 0 is itself part of it.
  s.RiseCountdown = s.RisePeriod - 1;
}

std::int32_t DrawNewBlock(RandomSource& random) {
  std::int32_t v = (random.Rand() & 3) + 1;
  // The source is called twice for a line bomb and three times otherwise, which a scripted
  // RandomSource must match. Remainders 50 and 128 each come up about once in 150 numbers.
  if (random.Rand() % 150 == 50) {
    v = CellLineBomb;
  } else if (random.Rand() % 150 == 128) {
    v = CellAreaBomb;
  }
  return v;
}

std::int32_t GroupCheck(PlayState& s) {
  std::int32_t groups = 0;
  for (std::int32_t colour = 1; colour <= CellColours; ++colour) {
    for (std::int32_t row = 0; row < BoardRows; ++row) {
      for (std::int32_t column = 0; column < BoardColumns; ++column) {
        s.ScratchBoard = s.Board;
        s.GroupSize = 0;
        FloodFillGroup(s, column, row, colour);
        const std::int32_t n = s.GroupSize;
        if (n < LeastGroup) continue;
        // ChainCount stays fixed until the check ends, so groups found together share one factor.
        // Four cells at chain 0 give 50 each, 200 in all; five at chain 1 give 150 each, 750 in
        // all.
        const std::int32_t p = GroupCellPoints(n, s.ChainCount);
        s.Score += n * p;
        ++groups;
        // A vanishing cell no longer holds its colour, so the group is scored only once.
        for (std::int32_t i = 0; i < BoardCellCount; ++i) {
          // The mark cannot be mistaken for a cell that was already vanishing, since those hold
          // 130 to 140.
          if (s.ScratchBoard[i] != 128) continue;
          s.Board[i] = VanishingValue(colour);
          s.PopupPoints[i] = p;
          s.PopupRise[i] = 0;
        }
        s.VanishActive = true;
      }
    }
  }
  // One idle tick without a group breaks the chain. Fade and fall ticks do not call this, so
  // blocks that land after a vanish can still extend it.
  s.ChainCount = groups > 0 ? s.ChainCount + 1 : 0;
  return groups;
}

// The caller must copy the Board to ScratchBoard and zero GroupSize first. The colour must differ
// from the mark 128, or marked cells would be entered again without end.
std::int32_t FloodFillGroup(PlayState& s, std::int32_t column, std::int32_t row,
                            std::int32_t colour) {
  if (column >= BoardColumns || row >= BoardRows || column < 0 || row < 0) return -1;
  std::int32_t& cell = s.ScratchBoard[CellIndex(column, row)];
  if (cell != colour) return 0;
  ++s.GroupSize;
  cell = 128;
  // At most 120 deep: every call that recurses marks one more cell.
  FloodFillGroup(s, column, row - 1, colour);
  FloodFillGroup(s, column + 1, row, colour);
  FloodFillGroup(s, column, row + 1, colour);
  FloodFillGroup(s, column - 1, row, colour);
  return 0;
}

std::int32_t CountBlocks(const BoardCells& board) {
  return static_cast<std::int32_t>(
      std::count_if(board.begin(), board.end(), [](std::int32_t c) { return c != CellEmpty; }));
}

}  // namespace kelvane
