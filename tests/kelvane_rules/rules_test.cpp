// Kelvane's rules on hand-set boards: groups, chains, bombs, rise and refill, spawn, overflow,
// falling, the clock and the pause, and the differences of the endless game.
#include "kelvane/rules.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// The platform's generator is an MSVC-style rand(); tests either script the first draws or let
// this stand in for the rest.
class TestRandom : public RandomSource {
 public:
  // Draws come from script first, front to back, and from the seeded generator once that is empty.
  // Without arguments the sequence starts at seed 1, so each run of a test sees the same blocks.
  explicit TestRandom(std::uint32_t seed = 1, std::initializer_list<std::int32_t> script = {})
      : seed_(seed), script_(script) {}
  std::int32_t Rand() override {
    ++calls;
    if (!script_.empty()) {
      const std::int32_t v = script_.front();
      script_.pop_front();
      return v;
    }
    // The unsigned state wraps at 32 bits and the result stays within 0 to 32767, so a remainder
    // taken of it is not negative. Seed 1 becomes 2745024, whose upper half gives 41 as the first
    // draw.
    seed_ = seed_ * 214013u + 2531011u;
    return static_cast<std::int32_t>((seed_ >> 16) & 0x7FFF);
  }
  // True once the scripted draws are gone, even if more were made afterwards, because later draws
  // come from the generator without notice. The tests therefore check the resulting blocks as
  // well.
  bool ScriptUsedUp() const { return script_.empty(); }
  int calls = 0;

 private:
  std::uint32_t seed_;
  std::deque<std::int32_t> script_;
};

// Records the drawing hooks in the order the tick calls them.
class RecordingPainter : public PlayPainter {
 public:
  void PrepareText(const PlayState&) override { calls.push_back("Text"); }
  void DrawFrame(const PlayState&, FramePattern p) override {
    calls.push_back(p == FramePattern::Start ? "FrameStart" : "FrameResume");
  }
  void DrawTopBand(const PlayState&) override { calls.push_back("TopBand"); }
  void DrawStatusLine(const PlayState&) override { calls.push_back("Status"); }
  void DrawFlash(const PlayState&) override { calls.push_back("Flash"); }
  void DrawCells(const PlayState& s) override {
    calls.push_back("Cells");
    // Samples the fade and the digit offset as they stand at the moment of drawing, and only while
    // the watched cell is vanishing. The length of vanishDraws is thus the number of draws in
    // which the cell was seen to fade.
    if (watchCell >= 0 && IsVanishing(s.Board[watchCell])) {
      vanishDraws.push_back({s.VanishFade, s.PopupRise[watchCell]});
    }
  }
  void DrawFallingBlocks(const PlayState& s) override {
    calls.push_back("Falling");
    // Adds one entry per call of this hook, whichever block is falling, so a test should have a
    // single block in motion while it watches.
    if (watchCell >= 0) fallY.push_back(s.FallPos[watchCell].y);
  }
  void DrawHover(const PlayState& s, std::int32_t column, std::int32_t row) override {
    calls.push_back("Hover");
    hoverPulses.push_back(s.HoverPulse);
  }
  // This hook and the two after it record values without adding a name to calls. That lets the
  // pause test demand an empty calls list while the pause picture is being drawn.
  void DrawBurst(const PlayState&, std::int32_t cell) override { bursts.push_back(cell); }
  void DarkenPicture(const PlayState&, std::int32_t brightness) override {
    darkenings.push_back(brightness);
  }
  void DrawPausePicture(const PlayState& s) override { pauseFades.push_back(s.PauseSpriteFade); }

  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& c : calls) n += c == what;
    return n;
  }

  std::vector<std::string> calls;
  // A negative index means no cell is watched; vanishDraws and fallY then stay empty.
  std::int32_t watchCell = -1;
  std::vector<std::pair<std::int32_t, std::int32_t>> vanishDraws;  // (VanishFade, PopupRise)
  std::vector<std::int32_t> fallY;
  std::vector<std::int32_t> hoverPulses;
  std::vector<std::int32_t> bursts;
  std::vector<std::int32_t> darkenings;
  std::vector<std::int32_t> pauseFades;
};

// Rows of '.' (empty), '1'-'4', 'L' (line bomb), 'A' (area bomb), top to bottom; fewer than 12
// rows sit at the bottom of the board.
BoardCells BoardFrom(const std::vector<std::string>& rows) {
  // Five rows given for a board of twelve make top 7, so they land in rows 7 to 11. An empty list
  // leaves an empty board.
  BoardCells b;
  b.fill(CellEmpty);
  const int top = BoardRows - static_cast<int>(rows.size());
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < BoardColumns; ++c) {
      // at() throws on a row shorter than the board is wide, so a mistyped picture stops the test
      // instead of reading past the string. Characters beyond the tenth are ignored.
      const char ch = rows[r].at(c);
      b[CellIndex(c, top + r)] = ch == '.' ? CellEmpty
                                 : ch == 'L' ? CellLineBomb
                                 : ch == 'A' ? CellAreaBomb
                                             : ch - '0';
    }
  }
  return b;
}

int CountVanishing(const BoardCells& b) {
  int n = 0;
  for (auto v : b) n += IsVanishing(v);
  return n;
}

// Gives the middle of a 32-pixel cell, so that aiming does not depend on how cell borders are
// rounded. With the board's left edge at 80, column 0 gives 96.
std::int32_t CellX(std::int32_t column) { return BoardOriginX + 32 * column + 16; }
std::int32_t CellY(std::int32_t row) { return BoardOriginY + 32 * row + 16; }

// A game already running on a hand-set board, its clock standing at 0 ms.
struct Game {
  // Clearing StartPending is what keeps the hand-set board: a pending start would fill in a new
  // one on the first tick. The board position and the time left, which the start would set, are
  // therefore set here.
  explicit Game(const std::vector<std::string>& rows = {}, GameMode mode = GameMode::Timed)
      : s(mode) {
    s.StartPending = false;
    s.BoardX = BoardOriginX;
    s.BoardY = BoardOriginY;
    s.TimeLeft = GameSeconds;
    s.Board = BoardFrom(rows);
  }
  // Goes by the mode kept in the state, so one Game serves both kinds of play. Input fields stay
  // as the test left them, which means a button set once counts as held on later ticks.
  PlayTick Tick() {
    return s.Mode == GameMode::Timed ? RunPlay(s, in, rnd, paint)
                                     : RunEndless(s, in, rnd, paint);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  void Aim(std::int32_t column, std::int32_t row) {
    in.CursorX = CellX(column);
    in.CursorY = CellY(row);
  }
  PlayState s;
  TestRandom rnd;
  RecordingPainter paint;
  TickInput in;
};

// ---- Groups and chains -----------------------------------------------------------------------

struct GroupCase {
  const char* what;
  std::vector<std::string> rows;
  std::int32_t chainBefore;
  // Expected total points, with the chain step already multiplied in.
  std::int32_t score;
  std::int32_t groups;
  // Found groups raise the chain by one per check, however many there are; a check without a group
  // sets it back to 0.
  std::int32_t chainAfter;
  int vanishing;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.what; }

class GroupCheckTest : public ::testing::TestWithParam<GroupCase> {};

// Calls GroupCheck directly rather than through a tick, so the marked cells and the score are seen
// before any fading starts.
TEST_P(GroupCheckTest, ScoresEveryGroupOnce) {
  const GroupCase& c = GetParam();
  PlayState s;
  s.Board = BoardFrom(c.rows);
  s.ChainCount = c.chainBefore;
  EXPECT_EQ(GroupCheck(s), c.groups);
  EXPECT_EQ(s.Score, c.score);
  EXPECT_EQ(s.ChainCount, c.chainAfter);
  EXPECT_EQ(CountVanishing(s.Board), c.vanishing);
  EXPECT_EQ(s.VanishActive, c.groups > 0);
}

// The expected scores all fit 25 * (size - 2) points per block, times the chain step reached. Five
// blocks at step 3 give 5 * 75 * 3 = 1125, and twelve blocks at step 1 give 12 * 250 = 3000. Two
// groups of four found together both count at step 1, so they make 400.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupCheckTest,
    ::testing::Values(
        GroupCase{"four in a row", {"1111......"}, 0, 200, 1, 1, 4},
        GroupCase{"four bent, second chain step", {"1.........", "111......."}, 1, 400, 1, 2, 4},
        GroupCase{"five, third chain step", {"11........", "111......."}, 2, 1125, 1, 3, 5},
        GroupCase{"three are no group and end the chain", {"111......."}, 3, 0, 0, 0, 0},
        GroupCase{"corners do not join", {"1.1.......", ".1.1......"}, 0, 0, 0, 0, 0},
        GroupCase{"bombs join nothing", {"11L1A1...."}, 0, 0, 0, 0, 0},
        GroupCase{"two groups count once in the chain",
                  {"2222......", "1111......"}, 0, 400, 2, 1, 8},
        GroupCase{"a group of twelve", {"444444....", "444444...."}, 0, 12 * 250, 1, 1, 12},
        GroupCase{"colours apart", {"11223344..", "11223344.."}, 0, 800, 4, 1, 16}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
      // must differ within the suite. The cast is needed because isalnum is undefined for negative
      // char values.
      std::string n = info.param.what;
      for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// A chain of 1 before the check makes this the second step, so each of the four blocks carries 50
// * 2 = 100 points. The cell keeps its colour inside the vanishing value, so the colour can still
// be told while it fades.
TEST(GroupCheck, MarksTheGroupWithItsPoints) {
  PlayState s;
  s.Board = BoardFrom({"3.........", "333......."});
  s.ChainCount = 1;
  GroupCheck(s);
  for (std::int32_t i : {CellIndex(0, 10), CellIndex(0, 11), CellIndex(1, 11), CellIndex(2, 11)}) {
    EXPECT_EQ(s.Board[i], VanishingValue(3));
    EXPECT_EQ(s.PopupPoints[i], 100);
    EXPECT_EQ(s.PopupRise[i], 0);
  }
}

TEST(FloodFillGroup, OffTheBoardIsMinusOne) {
  PlayState s;
  // With one colour everywhere, only the board's edges can stop the fill.
  s.ScratchBoard.fill(1);
  // One step beyond the left, right, top and bottom edge. These calls must leave GroupSize alone,
  // since the count below starts from it.
  for (auto [c, r] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 12}}) {
    EXPECT_EQ(FloodFillGroup(s, c, r, 1), -1);
  }
  EXPECT_EQ(s.GroupSize, 0);
  EXPECT_EQ(FloodFillGroup(s, 9, 11, 1), 0);
  EXPECT_EQ(s.GroupSize, BoardCellCount);  // the whole board, 120 calls deep at most
}

TEST(Chain, AFallThatFormsAGroupScoresTwice) {
  // The 1s vanish; the 2 above them falls four rows and completes a row of 2s.
  Game g({"2.........", "1.........", "1.........", "1.........", "1222......"});
  std::vector<std::int32_t> chainSteps;
  // Two fades of 16 ticks and a fall of four rows at 6 ticks each take well under 200 ticks. The
  // first rise needs 331 idle ticks, so no new block can disturb the final count of 0.
  for (int t = 0; t < 200; ++t) {
    const std::int32_t before = g.s.ChainCount;
    g.Tick();
    if (g.s.ChainCount != before) chainSteps.push_back(g.s.ChainCount);
  }
  // The last entry is the idle scan that finds no group and ends the chain. The second group came
  // at step 2 and so made 4 * 50 * 2 = 400.
  EXPECT_EQ(chainSteps, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(g.s.Score, 200 + 400);
  EXPECT_EQ(CountBlocks(g.s.Board), 0);
}

TEST(Vanish, SixteenTicksOfFadeWithRisingDigits) {
  Game g({"1111......"});
  g.paint.watchCell = CellIndex(0, 11);
  g.Tick();  // the idle tick that finds the group
  ASSERT_TRUE(g.s.VanishActive);
  // The check stands before the tick, so in round 16 it shows the cell still vanishing after 15
  // ticks; the sixteenth tick is the one that empties it.
  for (int t = 1; t <= 16; ++t) {
    EXPECT_TRUE(IsVanishing(g.s.Board[CellIndex(0, 11)])) << t;
    g.Tick();
  }
  EXPECT_FALSE(g.s.VanishActive);
  EXPECT_EQ(g.s.Board[CellIndex(0, 11)], CellEmpty);
  ASSERT_EQ(g.paint.vanishDraws.size(), 16u);
  for (int k = 0; k < 16; ++k) {
    // The draws see fades from 0 to 240 in steps of 16, while the digits climb 2 pixels a draw up
    // to -30.
    EXPECT_EQ(g.paint.vanishDraws[k].first, 16 * k);
    EXPECT_EQ(g.paint.vanishDraws[k].second, -2 * k);
  }
}

// ---- Falling ---------------------------------------------------------------------------------

TEST(Fall, OneRowInSixTicksDrawnFiveApart) {
  // Row 10 starts at y = 64 + 32 * 10 = 384. Six draws, 5 pixels apart, end at 409, and the block
  // then stands in row 11 at 416, so the last 7 pixels are covered in one jump.
  Game g({"1.........", ".........."});
  g.paint.watchCell = CellIndex(0, 10);
  // A pulse in mid-course shows that a fall sets the hover glow back to its beginning.
  g.s.HoverPulse = 40;
  g.Tick();
  // A falling block is kept as its negated value in the cell it left, and moves to the cell below
  // when the sixth tick is done.
  EXPECT_EQ(g.s.Board[CellIndex(0, 10)], -1);
  EXPECT_EQ(g.s.HoverPulse, 0);
  EXPECT_TRUE(g.s.HoverPulseFalling);
  g.Ticks(5);
  EXPECT_EQ(g.paint.fallY, (std::vector<std::int32_t>{384, 389, 394, 399, 404, 409}));
  EXPECT_EQ(g.s.Board[CellIndex(0, 10)], CellEmpty);
  EXPECT_EQ(g.s.Board[CellIndex(0, 11)], 1);
  EXPECT_EQ(g.s.FallTick, 0);
  g.Tick();  // landed: the scan finds nothing, the tick is idle
  EXPECT_EQ(g.paint.Count("Falling"), 6);
  EXPECT_EQ(g.paint.Count("Hover"), 1);
}

TEST(Fall, AStackStartsOneBlockAtATime) {
  Game g({"3.........", "A.........", ".........."});
  // The bomb in row 10 has an empty cell under it and goes first. The 3 in row 9 stays until the
  // bomb has landed, and starts with the seventh tick.
  g.Tick();
  EXPECT_EQ(g.s.Board[CellIndex(0, 10)], -CellAreaBomb);  // bombs fall like blocks
  EXPECT_EQ(g.s.Board[CellIndex(0, 9)], 3);
  g.Ticks(5);
  EXPECT_EQ(g.s.Board[CellIndex(0, 11)], CellAreaBomb);
  g.Tick();
  EXPECT_EQ(g.s.Board[CellIndex(0, 9)], -3);
  g.Ticks(5);
  // Twelve ticks in all move both blocks down one row, in the same order as before.
  EXPECT_EQ(BoardFrom({"3.........", "A........."}), g.s.Board);
}

// ---- Clicks and hover -----------------------------------------------------------------------

struct HoverCase {
  std::int32_t x, y, column, row;
};

// Positions outside the board are pulled to the closest column and row, each on its own. With the
// origin at 80, 64, x 111 is still column 0 and x 112 is column 1; 400, 448 is one pixel past the
// lower right corner and stays at 9, 11.
TEST(Hover, CursorSelectsTheNearestCell) {
  const HoverCase cases[] = {
      {80, 64, 0, 0},     {111, 95, 0, 0},     {112, 96, 1, 1},   {399, 447, 9, 11},
      {400, 448, 9, 11},  {79, 63, 0, 0},      {47, 200, 0, 4},   {-5000, -5000, 0, 0},
      {5000, 5000, 9, 11}, {240, 10, 5, 0},    {0, 447, 0, 11},
  };
  for (const auto& c : cases) {
    const CellPos p = HoveredCell(c.x, c.y);
    EXPECT_EQ(p.column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(p.row, c.row) << c.x << "," << c.y;
  }
}

// The pulse climbs by 2 from 0 to 128 over draws 0 to 64, repeats 128 at draw 65, and is back at 0
// at draw 129, which repeats too. A full cycle is therefore 130 draws. An empty board keeps all
// 132 ticks idle, well before the first rise.
TEST(Hover, PulseShowsEachEndTwice) {
  Game g;
  g.Ticks(132);
  const auto& p = g.paint.hoverPulses;
  ASSERT_EQ(p.size(), 132u);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[64], 128);
  EXPECT_EQ(p[65], 128);
  EXPECT_EQ(p[66], 126);
  EXPECT_EQ(p[129], 0);
  EXPECT_EQ(p[130], 0);
  EXPECT_EQ(p[131], 2);
}

struct ClickCase {
  char before;
  bool left;
  std::int32_t after;
};

// The left button counts up and wraps from 4 to 1, the right button counts down and wraps from 1
// to 4. An empty cell stays empty under both.
TEST(Click, ColoursTurnOnwardAndBack) {
  const ClickCase cases[] = {
      {'1', true, 2},  {'3', true, 4},  {'4', true, 1},  {'1', false, 4},
      {'2', false, 1}, {'4', false, 3}, {'.', true, CellEmpty}, {'.', false, CellEmpty},
  };
  for (const auto& c : cases) {
    // One character and nine dots make the ten columns that BoardFrom needs. The bottom row is
    // used so that the block has nowhere to fall.
    Game g({std::string(1, c.before) + "........."});
    g.Aim(0, 11);
    (c.left ? g.in.LeftDown : g.in.RightDown) = true;
    g.Tick();
    EXPECT_EQ(g.s.Board[CellIndex(0, 11)], c.after) << c.before << (c.left ? " left" : " right");
    EXPECT_EQ(g.s.InputGuard, InputGuardTicks - 1);  // the guard starts even on an empty cell
  }
}

// The first tick acts and starts the guard, and the held button acts again at indices 10 and 20,
// taking the block from 1 over 2 and 3 to 4.
TEST(Click, AHeldButtonActsEveryTenIdleTicks) {
  Game g({"1........."});
  g.Aim(0, 11);
  g.in.LeftDown = true;
  std::vector<std::int32_t> seen;
  for (int t = 0; t < 21; ++t) {
    g.Tick();
    seen.push_back(g.s.Board[CellIndex(0, 11)]);
  }
  EXPECT_EQ(seen[0], 2);
  EXPECT_EQ(seen[9], 2);
  EXPECT_EQ(seen[10], 3);
  EXPECT_EQ(seen[20], 4);
}

// Only the column is pulled in; the row still follows the cursor. The 1 in row 10 turns back to 4,
// and the equal block under it shows that the neighbouring row was not touched.
TEST(Click, ACursorLeftOfTheBoardActsOnColumnZero) {
  Game g({"1.........", "12........"});
  g.in.CursorX = -300;
  g.in.CursorY = CellY(10);
  g.in.RightDown = true;
  g.Tick();
  EXPECT_EQ(g.s.Board[CellIndex(0, 10)], 4);
  EXPECT_EQ(g.s.Board[CellIndex(0, 11)], 1);
}

TEST(Click, NotTakenWhileBlocksVanishButTakenWhenIdle) {
  // The lone 2 lies in the bottom row away from the group, so only a click could change it.
  Game g({"1111.....2"});
  g.Tick();  // the group starts to vanish
  g.Aim(9, 11);
  g.in.LeftDown = true;
  // These are the sixteen fade ticks. The click is not stored for later; the button has to be down
  // on an idle tick to count.
  for (int t = 0; t < 16; ++t) {
    g.Tick();
    EXPECT_EQ(g.s.Board[CellIndex(9, 11)], 2) << t;
  }
  g.Tick();  // first idle tick again: the held button acts
  EXPECT_EQ(g.s.Board[CellIndex(9, 11)], 3);
}

// ---- Bombs -----------------------------------------------------------------------------------

struct BombCase {
  const char* what;
  std::vector<std::string> rows;
  std::int32_t column, row;
  bool left;
  // The bomb's own cell earns 50 as well: a line bomb in a full row bursts nine others and scores
  // 10 * 50 = 500.
  std::int32_t score;
  std::vector<std::int32_t> bursts;  // cells taken, in order; never the bomb's own
};

void PrintTo(const BombCase& c, std::ostream* os) { *os << c.what; }

class BombTest : public ::testing::TestWithParam<BombCase> {};

TEST_P(BombTest, TakesItsCellsForFiftyEach) {
  const BombCase& c = GetParam();
  Game g(c.rows);
  g.Aim(c.column, c.row);
  (c.left ? g.in.LeftDown : g.in.RightDown) = true;
  g.Tick();
  EXPECT_EQ(g.s.Score, c.score);
  // Compares the order too: a row goes from left to right, and the block of cells around an area
  // bomb goes row by row from the top.
  EXPECT_EQ(g.paint.bursts, c.bursts);
  EXPECT_TRUE(g.s.VanishActive);
  const std::int32_t bomb = CellIndex(c.column, c.row);
  EXPECT_TRUE(IsVanishing(g.s.Board[bomb]));
  // The extra one is the bomb, which vanishes with the cells it takes but gets no burst of its
  // own.
  EXPECT_EQ(CountVanishing(g.s.Board), static_cast<int>(c.bursts.size()) + 1);
  for (std::int32_t cell : c.bursts) EXPECT_EQ(g.s.PopupPoints[cell], BombPoints);
}

// The cells of one row from left to right without the bomb's, which is the order in which a line
// bomb is expected to take them.
std::vector<std::int32_t> RowCells(std::int32_t row, std::int32_t except) {
  std::vector<std::int32_t> v;
  for (std::int32_t c = 0; c < BoardColumns; ++c) {
    if (CellIndex(c, row) != except) v.push_back(CellIndex(c, row));
  }
  return v;
}

// A bomb in a corner takes the three neighbours that lie on the board, and empty cells in a line
// bomb's row give neither burst nor points. A bomb that is hit counts as a plain block: the L
// beside the area bomb leaves the rest of its row standing. The filler blocks alternate so that no
// group forms and adds to the score.
INSTANTIATE_TEST_SUITE_P(
    Bombs, BombTest,
    ::testing::Values(
        // The area bomb in the row is taken without going off: the row above stays.
        BombCase{"line bomb in a full row",
                 {"3434343434", "12L21A1212"}, 2, 11, true, 500, RowCells(11, CellIndex(2, 11))},
        BombCase{"line bomb by the right button",
                 {"L.1......."}, 0, 11, false, 100, {CellIndex(2, 11)}},
        BombCase{"area bomb in a full corner",
                 {"3434343434", "A212121212"}, 0, 11, true, 200,
                 {CellIndex(0, 10), CellIndex(1, 10), CellIndex(1, 11)}},
        BombCase{"area bomb in the right corner",
                 {"3434343434", "121212121A"}, 9, 11, false, 200,
                 {CellIndex(8, 10), CellIndex(9, 10), CellIndex(8, 11)}},
        BombCase{"area bomb takes a line bomb without its row",
                 {"1313131313", "2424242424", "313LA13131"}, 4, 11, true, 300,
                 {CellIndex(3, 10), CellIndex(4, 10), CellIndex(5, 10), CellIndex(3, 11),
                  CellIndex(5, 11)}}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// ---- Rise, refill, spawn, overflow ----------------------------------------------------------

// A board with `blocks` blocks in the bottom rows, none of them in row 0.
BoardCells BoardWithBlocks(int blocks) {
  BoardCells b;
  b.fill(CellEmpty);
  for (int k = 0; k < blocks; ++k) {
    // Fills backwards from the lower right corner, so 14 blocks are the whole bottom row and
    // columns 6 to 9 of row 10. Row 0 stays empty as long as blocks is at most 110.
    const int cell = BoardCellCount - 1 - k;
    // Going one column or one row on moves the colour by one, so side and upper neighbours differ
    // and no group can form.
    b[cell] = 1 + (cell % BoardColumns + cell / BoardColumns) % 4;
  }
  return b;
}

struct RefillCase {
  GameMode mode;
  int blocks;
  int rowsFilled;
};

// Few blocks bring a refill of whole rows at the top instead of a spawn. The timed game fills
// three rows up to 8 blocks and two from 9 to 14; the endless game moves from three to two between
// 10 and 11.
TEST(Rise, RefillDepthFollowsTheBlockCount) {
  const RefillCase cases[] = {
      {GameMode::Timed, 0, 3},    {GameMode::Timed, 8, 3},    {GameMode::Timed, 9, 2},
      {GameMode::Timed, 14, 2},   {GameMode::Endless, 10, 3}, {GameMode::Endless, 11, 2},
  };
  for (const auto& c : cases) {
    PlayState s(c.mode);
    s.Board = BoardWithBlocks(c.blocks);
    // A countdown of 0 makes the next call to Rise an actual rise.
    s.RiseCountdown = 0;
    TestRandom rnd(7);
    Rise(s, rnd);
    EXPECT_EQ(s.RefillCount, 1) << c.blocks;
    EXPECT_EQ(CountBlocks(s.Board), c.blocks + 10 * c.rowsFilled) << c.blocks;
    for (int column = 1; column < BoardColumns; ++column) {
      for (int row = 0; row < c.rowsFilled; ++row) {
        EXPECT_NE(s.Board[CellIndex(column, row)], s.Board[CellIndex(column - 1, row)]);
      }
    }
  }
}

TEST(Rise, FourteenBlocksWithAFullColumnRefillAndNeverOverflow) {
  PlayState s;
  // Two blocks in the lower right corner and the twelve of column 5 make 14, the highest count
  // here that still refills.
  s.Board = BoardWithBlocks(2);
  for (int row = 0; row < BoardRows; ++row) s.Board[CellIndex(5, row)] = 1 + row % 2;
  ASSERT_EQ(CountBlocks(s.Board), 14);
  s.Score = 99;
  s.RiseCountdown = 0;
  TestRandom rnd(3);
  Rise(s, rnd);
  EXPECT_EQ(s.FlashTicks, 0);
  EXPECT_EQ(s.Score, 99);
  // Two rows are filled, and two of their twenty cells already belong to column 5, so 18 blocks
  // are added. A full column costs nothing on this path.
  EXPECT_EQ(CountBlocks(s.Board), 14 + 18);
}

TEST(Rise, SpawnPutsOneBlockOnEveryColumn) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    PlayState s;
    // Gives 20 to 69 blocks. Even the smallest board keeps 18 after column 4 is cleared, enough
    // for a spawn rather than a refill.
    s.Board = BoardWithBlocks(20 + static_cast<int>(seed % 50));
    s.Board[CellIndex(4, 11)] = CellEmpty;  // and one column with nothing in it at all
    for (int row = 0; row < BoardRows; ++row) s.Board[CellIndex(4, row)] = CellEmpty;
    const BoardCells before = s.Board;
    s.RiseCountdown = 0;
    TestRandom rnd(seed);
    Rise(s, rnd);
    ASSERT_EQ(s.FlashTicks, 0);
    for (int column = 0; column < BoardColumns; ++column) {
      const std::int32_t v = s.Board[column];
      ASSERT_NE(v, CellEmpty);
      std::int32_t below = CellEmpty;
      // Finds the topmost block under row 0 as it was before the rise. The column that was cleared
      // leaves below at CellEmpty, which the spawned block differs from anyway.
      for (int row = 1; row < BoardRows && below == CellEmpty; ++row) {
        below = before[CellIndex(column, row)];
      }
      EXPECT_NE(v, below) << "seed " << seed << " column " << column;
      if (column > 0) { EXPECT_NE(v, s.Board[column - 1]) << "seed " << seed; }
    }
  }
}

TEST(Rise, EveryRedrawRepeatsAllDraws) {
  // Column 0 stands on a line bomb, column 1 on colour 2, the rest on colour 3.
  PlayState s;
  s.Board = BoardFrom({"L233333333", "1111111111"});
  // Rise is called without a group check, so the row of ten 1s stays in place during the test.
  s.RiseCountdown = 0;
  // Column 0: a line bomb (two draws) is redrawn, then colour 2 (three draws) is taken.
  // Column 1: 2 equals the left cell and the block below, so once more; 4 is taken.
  TestRandom rnd(1, {0, 50, 1, 0, 0, 1, 0, 0, 3, 0, 0});
  // From 15 blocks on a rise spawns one row. Fewer would refill and use the script in another way.
  ASSERT_GE(CountBlocks(s.Board), 15);
  Rise(s, rnd);
  EXPECT_EQ(s.Board[0], 2);
  EXPECT_EQ(s.Board[1], 4);
  // The eleven draws split as 2 + 3 for column 0 and 3 + 3 for column 1. The other eight columns
  // draw from the generator.
  EXPECT_TRUE(rnd.ScriptUsedUp());
}

// The first draw picks the colour as its remainder by 4 plus 1, so 1 gives 2 and 32767 gives 4.
// The second decides on a line bomb, which 50 and 200 both give, and the third on an area bomb,
// given by 128 and 278. A bomb replaces the colour already drawn.
TEST(Rise, NewBlocksAreSometimesBombs) {
  const struct {
    std::initializer_list<std::int32_t> draws;
    std::int32_t block;
  } cases[] = {
      {{2, 50}, CellLineBomb},       {{3, 200}, CellLineBomb},  {{1, 49, 128}, CellAreaBomb},
      {{1, 0, 278}, CellAreaBomb},   {{1, 0, 0}, 2},            {{32767, 32767, 32767}, 4},
  };
  for (const auto& c : cases) {
    TestRandom rnd(1, c.draws);
    EXPECT_EQ(DrawNewBlock(rnd), c.block);
    EXPECT_TRUE(rnd.ScriptUsedUp());
  }
}

TEST(Rise, AFullColumnOverflows) {
  PlayState s;
  // With the full column 3 there are 39 blocks, so the rise takes the spawn path, where a full
  // column means overflow.
  s.Board = BoardWithBlocks(30);
  for (int row = 0; row < BoardRows; ++row) s.Board[CellIndex(3, row)] = 1 + row % 2;
  s.Score = 201;
  // Period and speed-up ticks are set away from their starting values so that the resets below can
  // be seen.
  s.RisePeriod = 100;
  s.RiseCountdown = 0;
  s.SpeedupTicks = 900;
  TestRandom rnd(5);
  Rise(s, rnd);
  EXPECT_EQ(s.Score, 100);  // the odd point is lost
  EXPECT_EQ(s.RisePeriod, StartRisePeriod);
  EXPECT_EQ(s.RiseCountdown, StartRisePeriod - 1);
  EXPECT_EQ(s.FlashTicks, OverflowFlashTicks);
  EXPECT_EQ(s.SpeedupTicks, 1);
  // A new board: 40 blocks in rows 0-3 (the blocks spawned before column 3 are lost with the
  // old one), none equal to its left or upper neighbour.
  EXPECT_EQ(CountBlocks(s.Board), 40);
  for (int i = 0; i < 40; ++i) {
    // The bounds also show that the new board holds no bombs, only the four colours.
    EXPECT_GE(s.Board[i], 1);
    EXPECT_LE(s.Board[i], 4);
    if (i % 10 > 0) { EXPECT_NE(s.Board[i], s.Board[i - 1]); }
    if (i >= 10) { EXPECT_NE(s.Board[i], s.Board[i - 10]); }
  }
}

TEST(Overflow, FlashHoldsTheGameThenTheNewBlocksFall) {
  Game g;
  g.s.Board = BoardWithBlocks(30);
  for (int row = 0; row < BoardRows; ++row) g.s.Board[CellIndex(0, row)] = 1 + row % 2;
  g.s.RiseCountdown = 0;
  g.Tick();
  ASSERT_EQ(g.s.FlashTicks, OverflowFlashTicks);
  // Kept to show that the countdown stands still during the flash.
  const std::int32_t countdown = g.s.RiseCountdown;
  // Drops what the overflow tick itself drew, so the counts below cover the fifty flash ticks
  // alone.
  g.paint.calls.clear();
  g.Ticks(50);
  EXPECT_EQ(g.paint.Count("Flash"), 50);
  EXPECT_EQ(g.paint.Count("Cells"), 0);
  EXPECT_EQ(g.paint.Count("Falling"), 1);  // the fiftieth tick's scan starts the fall
  EXPECT_EQ(g.s.RiseCountdown, countdown);
}

struct SpeedupCase {
  GameMode mode;
  // The state before the call; ticks and refills matter to the timed game, score and lastScore to
  // the endless one.
  std::int32_t refills, ticks, score, lastScore, period;
  std::int32_t periodAfter, ticksAfter, lastScoreAfter;
};

// The timed game needs more than 300 ticks since the last step, and its step grows with the
// refills: 10 after none, 25 after two. The endless game needs more than 2000 points since the
// last step, so 4001 against 2001 is not enough, and it takes 30 off. Neither goes below a period
// of 30, and the field that belongs to the other mode is left alone.
TEST(Rise, SpeedUp) {
  const SpeedupCase cases[] = {
      {GameMode::Timed, 0, 301, 0, 0, 330, 320, 0, 0},
      {GameMode::Timed, 1, 300, 0, 0, 300, 300, 300, 0},
      {GameMode::Timed, 2, 301, 0, 0, 300, 275, 0, 0},
      {GameMode::Timed, 1, 999, 0, 0, 35, 30, 0, 0},
      {GameMode::Timed, 5, 999, 0, 0, 40, 30, 0, 0},
      {GameMode::Endless, 0, 0, 2001, 0, 330, 300, 0, 2001},
      {GameMode::Endless, 0, 0, 2000, 0, 330, 330, 0, 0},
      {GameMode::Endless, 0, 0, 4001, 2001, 300, 300, 0, 2001},
      {GameMode::Endless, 0, 0, 8002, 2001, 300, 270, 0, 8002},  // +6000: one step, not three
      {GameMode::Endless, 9, 999, 9000, 0, 40, 30, 999, 9000},
  };
  for (const auto& c : cases) {
    PlayState s(c.mode);
    s.RefillCount = c.refills;
    s.SpeedupTicks = c.ticks;
    s.Score = c.score;
    s.LastSpeedupScore = c.lastScore;
    s.RisePeriod = c.period;
    SpeedUp(s);
    EXPECT_EQ(s.RisePeriod, c.periodAfter) << c.period << " " << c.score;
    // The countdown starts one below the period because the call that finds it at 0 is itself one
    // tick of the period.
    EXPECT_EQ(s.RiseCountdown, c.periodAfter - 1);
    EXPECT_EQ(s.SpeedupTicks, c.ticksAfter);
    EXPECT_EQ(s.LastSpeedupScore, c.lastScoreAfter);
  }
}

// The countdown starts at 330 and must reach 0 first, so the rise comes with call 331. The period
// then loses 10 at a rise if more than 300 ticks have passed since the last step. After a gap of
// exactly 300 it stays, as at tick 1261, and the next rise takes the step.
TEST(Rise, FirstRiseAfter331IdleTicksThenPeriodsShrink) {
  PlayState s;
  TestRandom rnd(9);
  std::vector<std::pair<int, std::int32_t>> rises;  // (idle tick, new period)
  for (int tick = 1; rises.size() < 6; ++tick) {
    // Putting back 20 blocks before each call makes every rise a spawn, with neither refills,
    // which would change the step, nor an overflow.
    s.Board = BoardWithBlocks(20);
    // Read before the call, because Rise sets a new countdown when it rises.
    const bool rising = s.RiseCountdown == 0;
    Rise(s, rnd);
    if (rising) rises.emplace_back(tick, s.RisePeriod);
  }
  const std::vector<std::pair<int, std::int32_t>> expected = {
      {331, 320}, {651, 310}, {961, 300}, {1261, 300}, {1561, 290}, {1851, 290}};
  EXPECT_EQ(rises, expected);
}

// ---- The start of a game ---------------------------------------------------------------------

TEST(Start, NewBoardHasFortyBlocksAndNoEqualNeighbours) {
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    // The board is handed over unfilled, so the count of 40 also depends on FillNewBoard emptying
    // the rows it does not use.
    BoardCells b;
    TestRandom rnd(seed);
    FillNewBoard(b, rnd);
    PlayState s;
    s.Board = b;
    EXPECT_EQ(GroupCheck(s), 0);
    EXPECT_EQ(CountBlocks(b), 40);
    for (int i = 0; i < 40; ++i) {
      if (i % 10 > 0) { ASSERT_NE(b[i], b[i - 1]) << seed; }
      if (i >= 10) { ASSERT_NE(b[i], b[i - 10]) << seed; }
    }
  }
}

// Draws 0 and 4 both give colour 1, and 1 gives colour 2. Unlike a spawned block, a cell of the
// new board uses no further draws for bombs.
TEST(Start, OneDrawPerAttempt) {
  BoardCells b;
  // Cell 0 takes 1; cell 1 draws 1 (equal to its left) and then 2.
  TestRandom rnd(1, {0, 4, 1});
  FillNewBoard(b, rnd);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 2);
  EXPECT_TRUE(rnd.ScriptUsedUp());
}

TEST(Start, FirstTickStartsAndTheBlocksFall) {
  PlayState s;
  TestRandom rnd;
  RecordingPainter paint;
  TickInput in;
  // A time other than 0 shows that the clock starts from the first tick and not from the program's
  // start.
  in.NowMs = 12345;
  RunPlay(s, in, rnd, paint);
  EXPECT_FALSE(s.StartPending);
  EXPECT_EQ(s.TimeLeft, GameSeconds);
  EXPECT_EQ(s.LastSecond, 12345u);
  EXPECT_EQ(s.BoardX, 80);
  EXPECT_EQ(s.BoardY, 64);
  EXPECT_EQ(paint.calls, (std::vector<std::string>{"Text", "FrameStart", "TopBand", "Status",
                                                   "Cells", "Falling"}));
  // Row 3 is the lowest of the four new rows and has an empty cell under it, so its first block is
  // already falling in the starting tick.
  EXPECT_EQ(s.Board[CellIndex(0, 3)] < 0, true);
}

TEST(Start, ASecondTimedGameStartsAfreshButKeepsTheCarriedFields) {
  Game g;
  g.s.Score = 777;
  g.s.RisePeriod = 120;
  g.s.RiseCountdown = 5;
  g.s.TimeLeft = 1;
  g.s.RefillCount = 3;
  g.s.FallTick = 2;
  // More than 1000 ms after 0, so the last second is taken off and this tick ends the game.
  g.in.NowMs = 1001;
  const PlayTick end = g.Tick();
  ASSERT_TRUE(end.Ended);
  EXPECT_EQ(end.Score, 777);
  EXPECT_TRUE(g.s.StartPending);
  // The next tick performs the start, and the long gap costs no second because the clock is set
  // anew.
  g.in.NowMs = 50000;
  g.Tick();
  EXPECT_EQ(g.s.Score, 0);
  EXPECT_EQ(g.s.TimeLeft, GameSeconds);
  EXPECT_EQ(g.s.RisePeriod, StartRisePeriod);
  // The refill count is not among the fields a start resets, so it carries over from the game
  // before.
  EXPECT_EQ(g.s.RefillCount, 3);
}

// ---- The clock and the pause -----------------------------------------------------------------

TEST(Clock, AStepNeedsMoreThanASecond) {
  const struct {
    std::uint32_t last, now;
    bool step;
  } cases[] = {
      {1000, 2000, false},
      {1000, 2001, true},
      {0xFFFFFE00u, 0x000001E8u, false},  // 1000 ms across the wrap
      {0xFFFFFE00u, 0x000001E9u, true},
      {5000, 4000, true},  // a clock that went back reads as a long wait
  };
  // The difference is taken in unsigned 32-bit arithmetic: from 0xFFFFFE00 to 0x1E8 it is 512 +
  // 488 = 1000, and a step needs 1001. A clock set back from 5000 to 4000 wraps to a huge
  // difference and gives one step.
  for (const auto& c : cases) {
    PlayState s;
    s.TimeLeft = 10;
    s.LastSecond = c.last;
    // The return value tells that time has run out, which a start at 10 seconds cannot reach in
    // one step.
    EXPECT_FALSE(ClockStep(s, c.now));
    EXPECT_EQ(s.TimeLeft, c.step ? 9 : 10) << c.last << " " << c.now;
    // A step moves the mark to the current time and not to the old mark plus 1000, so the surplus
    // milliseconds are dropped.
    EXPECT_EQ(s.LastSecond, c.step ? c.now : c.last);
  }
}

// At 17 ms a tick, 58 ticks make 986 ms and are too few. The 3 ms left after tick 59 are not
// carried on, so the steps stay 59 ticks apart.
TEST(Clock, SecondsSpanWholeTicks) {
  Game g;
  std::vector<int> steps;
  for (int t = 1; t <= 240; ++t) {
    g.in.NowMs = 17u * t;
    const std::int32_t before = g.s.TimeLeft;
    g.Tick();
    if (g.s.TimeLeft != before) steps.push_back(t);
  }
  // 59 ticks make 1003 ms; each step counts from the tick of the previous one.
  EXPECT_EQ(steps, (std::vector<int>{59, 118, 177, 236}));
}

TEST(Clock, TheTickThatRunsOutReturnsTheScoreMidVanish) {
  Game g({"1111......"});
  g.Tick();
  ASSERT_TRUE(g.s.VanishActive);
  // One more step of the clock ends the game while the group is still fading.
  g.s.TimeLeft = 1;
  g.in.NowMs = 1001;
  g.paint.calls.clear();
  const PlayTick end = g.Tick();
  EXPECT_TRUE(end.Ended);
  // The points are added when the group is found, so the full 200 are there before the blocks are
  // gone.
  EXPECT_EQ(end.Score, 200);
  EXPECT_EQ(g.paint.calls, (std::vector<std::string>{"TopBand"}));
  EXPECT_TRUE(g.s.VanishActive);  // the blocks still vanishing score nothing more
}

TEST(Pause, TenSecondsCostExactlyOneSecond) {
  Game g;
  std::uint32_t now = 0;
  // Advances the clock by 17 ms before the tick and sets Enter for that tick alone.
  auto tick = [&](bool enter) {
    now += 17;
    g.in.NowMs = now;
    g.in.EnterDown = enter;
    return g.Tick();
  };
  for (int t = 0; t < 100; ++t) tick(false);  // 1.7 s: one step, at 1003 ms
  ASSERT_EQ(g.s.TimeLeft, 179);
  // The pause starts at 1717 ms and the resume comes at 11730 ms, while the clock's mark still
  // stands at 1003.
  tick(true);
  ASSERT_TRUE(g.s.Paused);
  while (now < 11700) tick(false);
  EXPECT_EQ(g.s.TimeLeft, 179);
  tick(true);  // the resume tick is still a pause tick
  EXPECT_FALSE(g.s.Paused);
  EXPECT_EQ(g.s.TimeLeft, 179);
  // The first tick after the pause sees more than ten seconds since the mark, but a call to the
  // clock takes off one second at most and then moves the mark to now.
  tick(false);
  EXPECT_EQ(g.s.TimeLeft, 178);
  // The next second counts from here, so ticks up to 1000 ms later must leave the time at 178.
  const std::uint32_t resumed = now;
  while (now + 17 <= resumed + 1000) tick(false);
  EXPECT_EQ(g.s.TimeLeft, 178);
}

// The held key switches at ticks 0, 10, 20 and 30, so the input guard runs on during the pause.
// The frame is drawn again at the two resumes.
TEST(Pause, HoldingEnterPausesAndResumesEveryTenTicks) {
  Game g;
  g.in.EnterDown = true;
  std::string seen;
  for (int t = 0; t < 40; ++t) {
    g.Tick();
    seen += g.s.Paused ? 'P' : '-';
  }
  EXPECT_EQ(seen, std::string(10, 'P') + std::string(10, '-') + std::string(10, 'P') +
                      std::string(10, '-'));
  EXPECT_EQ(g.paint.Count("FrameResume"), 2);
}

TEST(Pause, ScreenDarkensInEightStepsThenOnceMore) {
  Game g({"1234......"});
  g.in.EnterDown = true;
  // The tick that takes Enter still plays as an idle one; the pause shows from the next tick on.
  g.Tick();
  g.in.EnterDown = false;
  g.paint.calls.clear();
  g.Ticks(200);
  // Nine darkenings in 200 ticks: once they are done, the picture stays as it is and only the
  // pause picture is drawn again.
  EXPECT_EQ(g.paint.darkenings,
            (std::vector<std::int32_t>{0, -4, -8, -12, -16, -20, -24, -28, -32}));
  ASSERT_EQ(g.paint.pauseFades.size(), 200u);
  EXPECT_EQ(g.paint.pauseFades[0], 255);
  // The pause picture loses one step of opacity a tick from 255 and stops at 128.
  EXPECT_EQ(g.paint.pauseFades[127], 128);
  EXPECT_EQ(g.paint.pauseFades[199], 128);
  EXPECT_TRUE(g.paint.calls.empty());  // nothing of the game is drawn while paused
  // The one tick lowered is the idle tick that took the Enter press; the 200 paused ticks do not
  // count.
  EXPECT_EQ(g.s.RiseCountdown, StartRisePeriod - 1);
}

TEST(Pause, EnterDoesNotPauseInTheTickAButtonActed) {
  Game g({"1........."});
  g.Aim(0, 11);
  g.in.LeftDown = true;
  g.in.EnterDown = true;
  // Both keys are down, and the mouse button wins: the block turns, and Enter would have to be
  // down on a later tick.
  g.Tick();
  EXPECT_FALSE(g.s.Paused);
  EXPECT_EQ(g.s.Board[CellIndex(0, 11)], 2);
}

// ---- The endless game ------------------------------------------------------------------------

TEST(Endless, NoClock) {
  Game g({}, GameMode::Endless);
  for (int t = 1; t <= 50; ++t) {
    // Each tick jumps 100 seconds ahead, so a timed game would lose a second on every one of them.
    g.in.NowMs = 100000u * t;
    EXPECT_FALSE(g.Tick().Ended);
  }
}

TEST(Endless, OverflowKeepsTheScoreAndEndsAfterFiftyFlashTicks) {
  Game g({}, GameMode::Endless);
  g.s.Board = BoardWithBlocks(30);
  for (int row = 0; row < BoardRows; ++row) g.s.Board[CellIndex(9, row)] = 1 + row % 2;
  g.s.Score = 4321;
  g.s.RiseCountdown = 0;
  // The overflow tick only starts the flash, and unlike the timed game it leaves the score whole.
  EXPECT_FALSE(g.Tick().Ended);
  EXPECT_EQ(g.s.Score, 4321);
  int flashTicks = 0;
  PlayTick last;
  while (!(last = g.Tick()).Ended) ++flashTicks;
  // The loop counts the ticks before the ending one, so 49 and the last make 50.
  EXPECT_EQ(flashTicks + 1, 50);
  EXPECT_EQ(last.Score, 4321);
  EXPECT_EQ(g.paint.Count("Flash"), 50);
  EXPECT_EQ(g.paint.Count("Falling"), 0);  // the board is not shown again
  // The ending tick leaves the state ready for another game, with no flash, chain or fade left to
  // carry over.
  EXPECT_TRUE(g.s.StartPending);
  EXPECT_EQ(g.s.FlashTicks, 0);
  EXPECT_EQ(g.s.ChainCount, 0);
  EXPECT_FALSE(g.s.VanishActive);
}

TEST(Endless, StartResetsTheSpeedUpScore) {
  PlayState s(GameMode::Endless);
  s.LastSpeedupScore = 9000;
  s.Score = 9500;
  s.TimeLeft = 7;
  TestRandom rnd;
  // The base painter can be created as it is, which suits a test that looks at the state alone.
  PlayPainter none;
  RunEndless(s, TickInput{}, rnd, none);
  EXPECT_EQ(s.LastSpeedupScore, 0);
  EXPECT_EQ(s.Score, 0);
  EXPECT_EQ(s.TimeLeft, 7);  // the endless game keeps no clock
}

}  // namespace
}  // namespace kelvane
