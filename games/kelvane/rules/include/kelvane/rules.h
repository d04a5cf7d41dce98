// Kelvane's board and the rules of its games, with no window, picture or clock of its own.
//
// One PlayState is the whole state of one game mode: `kelvane` keeps one (the timed game),
// `kelvane-solo` one per mode, sharing nothing. RunPlay / RunEndless is one tick of the game
// scene; the scene calls it once per frame-loop tick with that tick's input.
//
// Everything the rules need from outside comes in through the tick: the millisecond clock as a
// number (TickInput::NowMs), chance through a RandomSource and the screen through a PlayPainter.
// The painter's hooks are called at the exact places of the tick where the game scene draws,
// because the picture is built up on the previous one (the pause screen darkens what is there,
// a bomb's burst shows for one frame only, a falling block is drawn before it moves on). Every
// hook gets the state as it stands at that moment; the hooks must not change it.
//
// Single-threaded: a PlayState belongs to the thread running the frame loop.
#pragma once

#include <array>
#include <cstdint>

namespace kelvane {

// ---- The board -------------------------------------------------------------------------------

inline constexpr std::int32_t BoardColumns = 10;
inline constexpr std::int32_t BoardRows = 12;
inline constexpr std::int32_t BoardCellCount = BoardColumns * BoardRows;
inline constexpr std::int32_t CellPixels = 32;
inline constexpr std::int32_t BoardOriginX = 80;  // BoardX at the start of a game
inline constexpr std::int32_t BoardOriginY = 64;  // BoardY at the start of a game

// Cell values. 1-4 are the four colours; -v is block v falling out of the cell (drawn at its
// FallPos, the cell itself drawn empty); 128 + 2v is block v vanishing. Every cell that is not
// CellEmpty counts as a block.
inline constexpr std::int32_t CellColours = 4;
inline constexpr std::int32_t CellLineBomb = 5;
inline constexpr std::int32_t CellAreaBomb = 6;
inline constexpr std::int32_t CellEmpty = 7;

constexpr std::int32_t CellIndex(std::int32_t column, std::int32_t row) {
  return row * BoardColumns + column;
}
constexpr std::int32_t VanishingValue(std::int32_t v) { return 128 + 2 * v; }
constexpr bool IsVanishing(std::int32_t cell) { return cell > CellEmpty; }
// The block (1-6) a vanishing cell is fading out.
constexpr std::int32_t VanishingBlock(std::int32_t cell) { return (cell - 128) / 2; }

using BoardCells = std::array<std::int32_t, BoardCellCount>;

// ---- Constants of the rules ------------------------------------------------------------------

inline constexpr std::int32_t GameSeconds = 180;
inline constexpr std::uint32_t ClockStepMs = 1000;  // a clock step needs more than this
inline constexpr std::int32_t StartRisePeriod = 330;
inline constexpr std::int32_t LeastRisePeriod = 30;
inline constexpr std::int32_t SpeedupAfterTicks = 300;
inline constexpr std::int32_t SpeedupStep = 10;
inline constexpr std::int32_t SpeedupStepAfterRefills = 25;   // once RefillCount is 2 or more
inline constexpr std::int32_t EndlessSpeedupStep = 30;
inline constexpr std::int32_t EndlessSpeedupScore = 2000;
inline constexpr std::int32_t RefillBelowBlocks = 15;
inline constexpr std::int32_t RefillDeepAtMost = 8;         // timed: three rows up to 8 blocks
inline constexpr std::int32_t EndlessRefillDeepAtMost = 10;  // endless: up to 10 blocks
inline constexpr std::int32_t VanishFadeStep = 16;
inline constexpr std::int32_t FallPixelsPerTick = 5;
inline constexpr std::int32_t FallTicksPerRow = 6;
inline constexpr std::int32_t OverflowFlashTicks = 50;
inline constexpr std::int32_t InputGuardTicks = 10;
inline constexpr std::int32_t HoverPulseTop = 128;
inline constexpr std::int32_t HoverPulseStep = 2;
inline constexpr std::int32_t BombPoints = 50;
inline constexpr std::int32_t LeastGroup = 4;
inline constexpr std::int32_t PopupRiseStep = 2;

// ---- State -----------------------------------------------------------------------------------

// The mode a PlayState plays; its value is the GameMode the result scene receives.
enum class GameMode : std::int32_t { Timed = 1, Endless = 2 };

struct FallPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The state of one game mode, in the game's own terms; values are
// those a program starts with. Fields not set by the start of a game carry over from one game
// of a mode to the next (see StartGame).
struct PlayState {
  explicit PlayState(GameMode mode = GameMode::Timed) : Mode(mode) {}

  GameMode Mode;

  BoardCells Board{};
  BoardCells ScratchBoard{};  // FloodFillGroup's working copy of the Board
  std::array<std::int32_t, BoardCellCount> PopupPoints{};  // points a vanishing cell shows
  std::array<std::int32_t, BoardCellCount> PopupRise{};    // offset of those digits, <= 0
  std::array<FallPoint, BoardCellCount> FallPos{};         // where a falling block is drawn
  std::int32_t Score = 0;
  std::int32_t ChainCount = 0;  // consecutive group checks in which something vanished
  std::int32_t GroupSize = 0;   // cells counted by the running FloodFillGroup
  std::int32_t TimeLeft = 0;    // seconds; the endless game keeps no clock
  std::uint32_t LastSecond = 0; // milliseconds of the last clock step
  std::int32_t RiseCountdown = StartRisePeriod;
  std::int32_t RisePeriod = StartRisePeriod;
  bool VanishActive = false;
  std::int32_t VanishFade = 0;  // transparency of vanishing cells, 0 (opaque) to 255
  std::int32_t FallTick = 0;    // ticks of the running fall step, 0 when nothing falls
  std::int32_t FlashTicks = 0;  // overflow flash ticks still to show
  std::int32_t RefillCount = 0;
  std::int32_t SpeedupTicks = 0;
  bool Paused = false;
  std::int32_t InputGuard = 0;
  std::int32_t HoverPulse = 0;  // 0-128, added to each channel of the hovered cell
  bool HoverPulseFalling = false;
  std::int32_t PauseDim = 0;            // next darkening of the pause screen (0, -4, ..., -32)
  std::int32_t PauseSpriteFade = 255;   // transparency of the pause picture
  bool PauseSpriteDone = false;
  bool StartPending = true;
  std::int32_t BoardX = 0;
  std::int32_t BoardY = 0;
  std::int32_t LastSpeedupScore = 0;  // endless game only: Score at its last speed-up

  // Not part of the rules; kept for whoever draws or inspects the scene.
  std::int32_t CursorX = 0;      // cursor of the last unpaused tick, client coordinates
  std::int32_t CursorY = 0;
  std::int32_t HoverColumn = 0;  // cell hovered in the last idle tick
  std::int32_t HoverRow = 0;
};

// ---- What a tick takes in --------------------------------------------------------------------

// One tick's reading of the platform: the millisecond clock (wrapping 32-bit) and the polled
// mouse (client coordinates, may lie outside the board or the window) and keys.
struct TickInput {
  std::uint32_t NowMs = 0;
  std::int32_t CursorX = 0;
  std::int32_t CursorY = 0;
  bool LeftDown = false;
  bool RightDown = false;
  bool EnterDown = false;
};

// The game's chance: each call returns a number from 0 to 32767, as the platform's generator.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual std::int32_t Rand() = 0;
};

// Drawing hooks, called at the places of the tick where the game scene draws; a painter that
// does nothing is fine for rules without a screen. All coordinates of the scene follow from the
// state (cell (c, r) at BoardX + 32c, BoardY + 32r).
enum class FramePattern { Start, Resume };

class PlayPainter {
 public:
  virtual ~PlayPainter() = default;
  // Start of a game: make the game's font and set up text drawing.
  virtual void PrepareText(const PlayState&) {}
  virtual void DrawFrame(const PlayState&, FramePattern) {}
  // First drawing of every unpaused tick, and the only one in the tick the time runs out.
  virtual void DrawTopBand(const PlayState&) {}
  // Score, time bar (timed game only), rise bar, chain text.
  virtual void DrawStatusLine(const PlayState&) {}
  virtual void DrawFlash(const PlayState&) {}
  // Every cell, vanishing ones faded by VanishFade with their digits at PopupRise (the rules
  // raise the digits right after this call).
  virtual void DrawCells(const PlayState&) {}
  // Every falling cell at its FallPos (the rules move them on right after this call).
  virtual void DrawFallingBlocks(const PlayState&) {}
  // The hovered cell brightened by HoverPulse (before the pulse moves on).
  virtual void DrawHover(const PlayState&, std::int32_t column, std::int32_t row) {}
  // A cell taken by a bomb, at the moment it is taken.
  virtual void DrawBurst(const PlayState&, std::int32_t cell) {}
  // Pause screen: brighten the whole picture by `brightness` (0 or less) ...
  virtual void DarkenPicture(const PlayState&, std::int32_t brightness) {}
  // ... and blend the pause picture over it with transparency PauseSpriteFade.
  virtual void DrawPausePicture(const PlayState&) {}
};

struct PlayTick {
  bool Ended = false;    // the game is over: the scene machine goes on to the result scene
  std::int32_t Score = 0;  // the final Score when Ended, else 0
};

// ---- The game scene --------------------------------------------------------------------------

// One tick of the timed game (mode 1) and of the endless game (mode 2); the state's Mode
// decides which rules apply. Both start a new game when StartPending is set and set it again in
// the tick that ends their game (`kelvane` simply never calls again after that).
PlayTick RunPlay(PlayState& state, const TickInput& input, RandomSource& random,
                 PlayPainter& painter);
PlayTick RunEndless(PlayState& state, const TickInput& input, RandomSource& random,
                    PlayPainter& painter);

// ---- The algorithms of a tick, in the order a tick runs them -------------------------------
// Each works on the state alone and is open for tests that set up a board by hand.

void StartGame(PlayState& state, std::uint32_t nowMs, RandomSource& random, PlayPainter& painter);
// Rows 0-3 random with no equal neighbours side by side or stacked, rows 4-11 empty.
void FillNewBoard(BoardCells& board, RandomSource& random);
void PauseTick(PlayState& state, const TickInput& input, PlayPainter& painter);
// True when this step ran the time out.
bool ClockStep(PlayState& state, std::uint32_t nowMs);
void VanishStep(PlayState& state);
// True when it marked any block to fall.
bool FallScan(PlayState& state);
void FallStep(PlayState& state, PlayPainter& painter);
void IdleTick(PlayState& state, const TickInput& input, RandomSource& random,
              PlayPainter& painter);

struct CellPos {
  std::int32_t column = 0;
  std::int32_t row = 0;
};
// The cell under a cursor, clamped to the board.
CellPos HoveredCell(std::int32_t cursorX, std::int32_t cursorY);
void PulseHover(PlayState& state);
// The clicks and Enter of an idle tick.
void TakeInput(PlayState& state, const TickInput& input, PlayPainter& painter);
void PauseGame(PlayState& state);
void SetOffBomb(PlayState& state, std::int32_t cell, PlayPainter& painter);
void Rise(PlayState& state, RandomSource& random);
void Refill(PlayState& state, std::int32_t blocks, RandomSource& random);
// True when it met a full column (and ran the overflow).
bool SpawnPass(PlayState& state, RandomSource& random);
void Overflow(PlayState& state, RandomSource& random);
void SpeedUp(PlayState& state);
std::int32_t DrawNewBlock(RandomSource& random);
// Finds and scores every group of the board; returns the number of groups.
std::int32_t GroupCheck(PlayState& state);
// -1 when (column, row) lies off the board, else 0; marks the group on the ScratchBoard with
// 128 and counts it in GroupSize.
std::int32_t FloodFillGroup(PlayState& state, std::int32_t column, std::int32_t row,
                            std::int32_t colour);
std::int32_t CountBlocks(const BoardCells& board);

// Points for each cell of a group of n cells found with the given ChainCount.
constexpr std::int32_t GroupCellPoints(std::int32_t n, std::int32_t chainCount) {
  std::int32_t p = 5 * (5 * n - 10);
  return chainCount > 0 ? p * (chainCount + 1) : p;
}

}  // namespace kelvane
