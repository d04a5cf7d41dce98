/*
 * Checks the maps as text and collects each broken rule as a sentence, so one run can show several
 * problems. MapProblems takes the stages from StartStage to BonusStage, cuts each text into rows
 * with SplitMapRows and tests it cell by cell. Coins and used cell codes add up across the stages
 * and are judged after the last one.
 */
#include "map_rules.h"

#include <set>

#include "burrin/paint_rules.h"
#include "burrin/stage_map.h"

namespace burrin::testing {
namespace {

// Takes map characters, not cell numbers. A goal '2' or a power-up '5' does not count as passable
// here.
bool Passable(char c) { return c == '0' || c == '7' || c == '8' || c == '9'; }

}  // namespace

std::vector<std::string> SplitMapRows(const std::string& text) {
  std::vector<std::string> rows;
  std::string row;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Drops a CR only right before an LF; a lone CR stays and counts toward the row's width.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  // Leftover characters mean that the last line has no line end, and an extra blank line makes 21
  // rows; both give the empty result.
  if (!row.empty() || rows.size() != MapRows) return {};
  for (const std::string& r : rows)
    if (r.size() != MapColumns) return {};
  return rows;
}

int CoinCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '9';
  return n;
}

std::vector<std::string> MapProblems(const MapSet& maps) {
  std::vector<std::string> problems;
  std::set<char> used;
  int bonusRouteCoins = 0;
  for (std::int32_t stage = StartStage; stage <= BonusStage; ++stage) {
    const std::string at = "stage " + std::to_string(stage);
    const auto it = maps.find(stage);
    if (it == maps.end()) {
      problems.push_back(at + ": no map file");
      continue;
    }
    const std::vector<std::string> rows = SplitMapRows(it->second);
    if (rows.empty()) {
      problems.push_back(at + ": not 20 lines of 25 characters, each with its line end");
      // The lambdas below index the rows unchecked, so a map of the wrong shape must not get past
      // here.
      continue;
    }
    const auto cell = [&](int r, int c) { return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    const auto where = [&](int r, int c) { return at + " row " + std::to_string(r) + " column " + std::to_string(c); };
    bool goal = false;
    for (int r = 0; r < MapRows; ++r)
      for (int c = 0; c < MapColumns; ++c) {
        const char ch = cell(r, c);
        used.insert(ch);
        if (ch < '0' || ch > ':') problems.push_back(where(r, c) + ": a character that is no cell code");
        const bool border = r == 0 || c == 0 || c == MapColumns - 1;
        if (border && ch != '1') problems.push_back(where(r, c) + ": the border is not a wall");
        if (r == MapRows - 1 && !border && ch != '1' && ch != ':')
          problems.push_back(where(r, c) + ": the bottom row is neither wall nor pit");
        goal = goal || ch == '2';
        if ((ch == '4' || ch == '5') && (c < 3 || c > MapColumns - 4))
          problems.push_back(where(r, c) + ": a power box or power-up too near the side walls");
        // The row test comes first and keeps r - 1 in range. It also turns down a box in row 1,
        // whose power-up would replace the border wall in row 0.
        if (ch == '4' && (r < 2 || !Passable(cell(r - 1, c))))
          problems.push_back(where(r, c) + ": no free cell above the power box for its power-up");
        if (stage < BonusRouteStage + 1 && ch == '9') ++bonusRouteCoins;
      }
    if (!goal) problems.push_back(at + ": no goal");
    if (cell(1, 1) != '0' && cell(1, 1) != '7' && cell(1, 1) != '8')
      problems.push_back(at + ": the start cell is not free");
    // The 29 extends the check to the column under the right edge of a 30-pixel box standing at
    // EnemyTurnLeft - 1.
    if (stage == EnemyStage)
      for (int c = EnemyTurnRight / CellPixels; c <= (EnemyTurnLeft - 1 + 29) / CellPixels; ++c) {
        if (!Solid(cell(11, c) - '0')) problems.push_back(where(11, c) + ": the enemy's floor is missing");
        if (!Passable(cell(10, c))) problems.push_back(where(10, c) + ": the enemy's way is not free");
      }
  }
  if (bonusRouteCoins < BonusRouteCoins)
    problems.push_back("stages 8 to 13 hold " + std::to_string(bonusRouteCoins) + " coins, fewer than " +
                       std::to_string(BonusRouteCoins));
  for (char c = '0'; c <= ':'; ++c)
    if (!used.count(c)) problems.push_back(std::string("no map uses the cell code '") + c + "'");
  return problems;
}

}  // namespace burrin::testing
