// The six endings of Burrin×Burrin, the final-score box, the name dialog and the report to the
// ranking server (table 55), each run from inside a paint when its rule fires.
//
// Every ending first sets GameState::EndingActive: from then on the program's ticks do nothing
// and its paints only show again what the window shows, so the boxes' and the dialog's modal
// loops (which go on dispatching the window's paint and timer messages) can never start a second
// ending, add a bonus twice or take a life. The first ending is the only one; it ends the process
// with exit status 1 at its last step.
//
// All on the user-interface thread; the ranking exchange blocks it (each step at most 3000 ms).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "burrin/game_state.h"
#include "burrin/paint_rules.h"
#include "pictures.h"
#include "platform/dialog.h"
#include "platform/system.h"

namespace burrin {

inline constexpr int kNameDialogId = 152;
inline constexpr int kNameEditId = 1000;
inline constexpr int kNameBytes = PlayerNameBytes - 1;  // 15 bytes of Shift_JIS
inline constexpr int kRankingBoxes = 5;
inline constexpr std::uint32_t kEndWaitMs = 1500;

// Dialog 152: "名前入力", an edit of 15 bytes and the default button "送信(&S)".
platform::DialogTemplate NameDialogTemplate();

// The procedure of the name dialog: the button (or Enter) and the close box take the name into
// `name` (Shift_JIS, at most 15 bytes, zero-filled) and end the dialog; Esc does nothing.
bool NameDialogProc(platform::Dialog& dialog, const platform::DialogMessage& m,
                    std::array<char, PlayerNameBytes>& name);

// "%d位  %s  %d points" for an entry read from the server: its name bytes (Shift_JIS, up to the
// first zero) shown as UTF-8 whatever they hold, a control character as "?".
std::string RankingLine(int place, const char* entryName, std::size_t entryNameBytes, std::int32_t score);

class Endings {
 public:
  // What the endings draw with: a picture copied to the window's top-left, remembered as what
  // the window shows.
  using ToWindow = std::function<void(const platform::PixelBuffer&)>;

  Endings(platform::System& system, GameState& state, const Pictures& pictures, ToWindow toWindow)
      : sys_(system), s_(state), pictures_(pictures), toWindow_(std::move(toWindow)) {}
  void SetWindow(platform::Window* window) { window_ = window; }

  // Runs the ending; never returns.
  [[noreturn]] void Run(Ending e);

  [[noreturn]] void TimeOutEnding();
  [[noreturn]] void ClearEnding();
  [[noreturn]] void FloorSpikeEnding();
  [[noreturn]] void CeilingSpikeEnding();
  [[noreturn]] void EnemyEnding();
  [[noreturn]] void PitEnding();

  // The final-score box, once per process.
  void ShowScoreBox();
  // The name dialog and the ranking exchange, once per process.
  void ReportResult();

 private:
  void Begin() { s_.EndingActive = true; }
  void StopTimer();
  [[noreturn]] void SpikeEnding();
  [[noreturn]] void EndProcess();
  int Box(std::string_view text, std::string_view caption);

  platform::System& sys_;
  GameState& s_;
  const Pictures& pictures_;
  ToWindow toWindow_;
  platform::Window* window_ = nullptr;
};

}  // namespace burrin
