// The result scene of both Kelvane programs: the end letters over the game's last picture, the
// wipe to black, the score line, the name typed on the on-screen NameKeyboard, the recording of
// the result (the ranking server in kelvane, the mode's score file in kelvane-solo) and the
// ranking display with ten rows sliding in and a blinking frame on the player's row.
//
// SceneMachine::RunResult (result_scene.cpp) is one frame of it; the values below are the
// scene's process-wide state. kelvane shows one result per process and never resets them;
// kelvane-solo resets a few of them at "終了" and keeps the rest, the name included, for the next
// result. One thread: the window's.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "result_records.h"

namespace kelvane {

// ---- the NameKeyboard: 4 rows of 8 keys ---------------------------------------------------------

inline constexpr int NameKeyRows = 4;
inline constexpr int NameKeyColumns = 8;
inline constexpr int MaxNameLength = 16;  // characters (bytes) of PlayerName

struct NameKey {
  std::string_view label;  // UTF-8, as drawn
  char character = 0;      // the byte the key types; 0 for the delete key "消"
};

// The key of row r (0-3), column c (0-7).
const NameKey& NameKeyAt(int row, int column);

// Text at (100 + 40c, 200 + 40r); hot zone x 100 + 40c to 120 + 40c, y 200 + 40r to 220 + 40r,
// both ends included.
constexpr int NameKeyTextX(int column) { return 100 + 40 * column; }
constexpr int NameKeyTextY(int row) { return 200 + 40 * row; }
constexpr bool InNameKeyZone(int row, int column, int x, int y) {
  return x >= NameKeyTextX(column) && x <= NameKeyTextX(column) + 20 && y >= NameKeyTextY(row) &&
         y <= NameKeyTextY(row) + 20;
}

// The buttons below the keyboard. Their zones overlap in y 420-430: that is how kelvane was
// built. Neither program moves them apart: kelvane-solo guards "終了" for a few ticks, kelvane
// takes it only for a press that begins while the ranking is shown.
constexpr bool InConfirmZone(int x, int y) { return x >= 220 && x <= 279 && y >= 400 && y <= 430; }
constexpr bool InEndZone(int x, int y) { return x >= 220 && x <= 279 && y >= 420 && y <= 450; }

// ---- timings and places ---------------------------------------------------------------------------

inline constexpr int EndLetterCount = 6;
inline constexpr int EndLetterY = 128;
inline constexpr std::int32_t EndLetterDelay = 19;   // a letter every 20 ticks
inline constexpr std::int32_t ScoreLineDelay = 9;    // the keyboard 10 ticks after the score line
inline constexpr std::int32_t WipeRowStep = 4;       // rows the wipe adds every tick
inline constexpr std::int32_t KeyGuardTicks = 10;    // a held key types again every 10 ticks
inline constexpr std::int32_t SoloConfirmGuardTicks = 9;
inline constexpr int RowStopX = 10;                  // where the sliding rows stop
inline constexpr int RowSlideStep = 4;

struct EndLetter {
  char letter;
  int x;
};
// TIME UP after a timed game (game mode 1), THE END after any other (kelvane-solo's endless game).
const std::array<EndLetter, EndLetterCount>& EndLetters(std::int32_t gameMode);

// Fonts of the scene: "ＭＳ ゴシック", semibold, antialiased; 42 pixels for the end letters, 26
// for everything after them.
platform::FontSpec ResultLetterFontSpec();
platform::FontSpec ResultTextFontSpec();

// ---- the scene's state ----------------------------------------------------------------------------

struct ResultSceneValues {
  std::int32_t ResultStep = 0;   // 0-5 one end letter each, 6 wipe, 7 score line, 8 name, 9 ranking
  std::int32_t ResultDelay = 0;  // ticks still to skip before the current step runs
  std::int32_t WipeRows = 1;     // top rows the wipe blackens in its next tick
  std::int32_t ClickGuard = 0;   // ticks during which clicks are not taken
  std::array<char, MaxNameLength + 1> PlayerName{};  // NUL-ended bytes; SaveScore's 20-byte name
  std::int32_t NameLength = 0;
  bool RankingReady = false;     // the result has been recorded and the table read
  std::int32_t ShownPlace = 0;   // 0-based place of the result
  bool PlaceShown = false;       // the result was kept: its place line and frame are shown
  std::int32_t ShownCount = 0;   // kelvane: results in the table; kelvane-solo: results before it
  // kelvane: the button has been seen up since the ranking appeared, so a press now is a new one.
  bool EndPressFresh = false;
  std::array<RankingRow, RankingRowCount> Rows{};
  std::int32_t BlinkCounter = 0;

  // The drawing set-up, made at the first tick of a result: the 42-pixel font selected; from
  // step 6 on, the 26-pixel font made and selected in its place.
  bool SetUpMade = false;
  bool TextFontMade = false;
  platform::Font LetterFont;
  platform::Font TextFont;
  const platform::Font& SelectedFont() const { return TextFontMade ? TextFont : LetterFont; }
};

}  // namespace kelvane
