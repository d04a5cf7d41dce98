// A PlayHost for the rules' tests: a clock that moves only when the game waits (a frame shown
// takes 16 ms, a poll pass 1 ms, a wait its length), keys held over spans of that clock, and a
// log of everything the game asks for, one line each ("picture Fall 200 200", "digit 5 400 190",
// "flip", "wait 500", "key", "hud", "load 1", "ranking"). Small stages are drawn in the stage
// files' own digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumaro/play.h"
#include "lumaro/tile_map.h"

namespace lumaro::testing {

struct Hold {
  int key;
  long from;  // held while from <= now < to
  long to;
};

class ScriptedHost : public PlayHost {
 public:
  long now = 0;
  std::vector<Hold> holds;
  std::vector<std::string> log;
  int frames = 0;           // DrawHud calls
  bool mustEnd = false;
  long mustEndAt = -1;      // the window closes at this time (-1: never)
  int missingStage = -1;    // LoadStageFile reports this stage missing
  TileMap stageMap;         // what LoadStageFile loads
  int loads = 0;
  std::vector<GameRun> hudRuns;  // the run as each frame was drawn

  void HoldKey(int key, long from, long to) { holds.push_back({key, from, to}); }

  bool IsKeyDown(int key) override;
  void FlipScreen() override { log.push_back("flip"); }
  void WaitMilliseconds(int ms) override;
  void WaitForKey() override;
  bool PumpMessages() override { return !MustEnd(); }
  bool MustEnd() override { return mustEnd || (mustEndAt >= 0 && now >= mustEndAt); }
  void PollPause() override { ++now; }
  int LoadStageFile(int stage, TileMap& map) override;
  void DrawHud(const GameRun& run) override;
  void DrawPicture(ScreenPicture p, int x, int y) override;
  void DrawResultDigit(int digit, int x, int y) override;
  void RankingDialog() override { log.push_back("ranking"); }

  // The log lines that start with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
  // The digits drawn at row y, left to right, as text ("05000").
  std::string DigitsAt(int y) const;
  // The x of each digit drawn at row y, left to right.
  std::vector<int> DigitXs(int y) const;
  void ClearLog() { log.clear(); }
};

const char* PictureName(ScreenPicture p);

// A map of walls with `rows` (20 characters each, in the stage files' digits) from row `top` down.
TileMap MapOf(int top, const std::vector<std::string>& rows);

}  // namespace lumaro::testing
