/*
 * Plays the machine's part for the rules under test: each request becomes a line of text in the
 * log, and waits and drawn frames move the clock that decides which keys are down. Tests then read
 * the log back, as whole lines through Lines or as figures through DigitsAt and DigitXs.
 */
#include "scripted_host.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace lumaro::testing {

// These names are part of the log text that tests compare, and ResultBackground is logged as the
// shorter "Result".
const char* PictureName(ScreenPicture p) {
  switch (p) {
    case ScreenPicture::StageStart: return "StageStart";
    case ScreenPicture::Fall: return "Fall";
    case ScreenPicture::Goal: return "Goal";
    case ScreenPicture::ResultBackground: return "Result";
    case ScreenPicture::ClearLabel: return "ClearLabel";
    case ScreenPicture::QuitConfirm: return "QuitConfirm";
    case ScreenPicture::RestartConfirm: return "RestartConfirm";
    case ScreenPicture::ExtraAnnouncement: return "ExtraAnnouncement";
    case ScreenPicture::ExtraCleared: return "ExtraCleared";
    case ScreenPicture::Last: return "Last";
    case ScreenPicture::Menu: return "Menu";
    case ScreenPicture::MenuCursor: return "MenuCursor";
    case ScreenPicture::GuestNotice: return "GuestNotice";
    case ScreenPicture::HiddenEntry: return "HiddenEntry";
  }
  return "?";
}

bool ScriptedHost::IsKeyDown(int key) {
  // Holds of one key may overlap or leave gaps; one that covers the present time is enough.
  for (const Hold& h : holds)
    if (h.key == key && h.from <= now && now < h.to) return true;
  return false;
}

void ScriptedHost::WaitMilliseconds(int ms) {
  log.push_back("wait " + std::to_string(ms));
  now += ms;
}

// Returns without looking at the holds, so a script needs no key press to get past it.
void ScriptedHost::WaitForKey() {
  log.push_back("key");
  now += 100;
}

int ScriptedHost::LoadStageFile(int stage, TileMap& map) {
  log.push_back("load " + std::to_string(stage));
  ++loads;
  // The attempt is already logged and counted here, but the caller's map is left as it was.
  if (stage == missingStage) return 1;
  map = stageMap;
  return 0;
}

void ScriptedHost::DrawHud(const GameRun& run) {
  log.push_back("hud");
  // The run is copied before the clock moves on, so later changes to it do not show in hudRuns.
  hudRuns.push_back(run);
  ++frames;
  now += 16;
}

void ScriptedHost::DrawPicture(ScreenPicture p, int x, int y) {
  log.push_back(std::string("picture ") + PictureName(p) + " " + std::to_string(x) + " " + std::to_string(y));
}

void ScriptedHost::DrawResultDigit(int digit, int x, int y) {
  log.push_back("digit " + std::to_string(digit) + " " + std::to_string(x) + " " + std::to_string(y));
}

std::vector<std::string> ScriptedHost::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

namespace {
// The digits drawn at row y by x (a later digit at the same place replaces an earlier one).
std::map<int, int> DigitRow(const std::vector<std::string>& log, int y) {
  std::map<int, int> row;
  for (const std::string& l : log) {
    std::istringstream in(l);
    std::string word;
    int d = 0, x = 0, dy = 0;
    // Lines of another form fail to parse: "picture Fall 200 200" stops at "Fall", which is no
    // number. The whole log is read, so digits of earlier screens count too.
    if (in >> word >> d >> x >> dy && word == "digit" && dy == y) row[x] = d;
  }
  return row;
}
}  // namespace

std::string ScriptedHost::DigitsAt(int y) const {
  std::string s;
  for (const auto& [x, d] : DigitRow(log, y)) s += static_cast<char>('0' + d);
  return s;
}

std::vector<int> ScriptedHost::DigitXs(int y) const {
  std::vector<int> xs;
  for (const auto& [x, d] : DigitRow(log, y)) xs.push_back(x);
  return xs;
}

TileMap MapOf(int top, const std::vector<std::string>& rows) {
  TileMap map;
  // Cells that no row covers stay wall, including the rest of a short row; characters past the
  // last column are ignored.
  map.cells.fill(kWall);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < kMapColumns && c < static_cast<int>(rows[r].size()); ++c)
      map.Set({top + static_cast<int>(r), c}, rows[r][static_cast<std::size_t>(c)] - '0');
  return map;
}

}  // namespace lumaro::testing
