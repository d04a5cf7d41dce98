// The frame on small stages with a scripted host: falls, the goal and its result screen, leaves
// taken once, the gold leaf, the time and stage counters, game over by lives and by time, the
// extra stage, the confirm screens, a missing stage file and a closed window.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "lumaro/kit_keys.h"
#include "lumaro/play.h"
#include "scripted_host.h"

namespace lumaro {
namespace {

using testing::MapOf;
using testing::ScriptedHost;

constexpr long kForever = 1L << 40;

// Columns 9 and 10 of rows 180-189 open, the rest wall; rows 180-181 as given.
TileMap Column(const char* row180, const char* row181, const char* rows182to187 = "11") {
  std::vector<std::string> rows;
  auto line = [](const char* cells) { return std::string("222222222") + cells + "222222222"; };
  rows.push_back(line("22"));  // row 179
  rows.push_back(line(row180));
  rows.push_back(line(row181));
  for (int r = 182; r < 188; ++r) rows.push_back(line(rows182to187));
  rows.push_back(line("11"));
  rows.push_back(line("11"));
  return MapOf(179, rows);
}

struct Game {
  ScriptedHost host;
  LumaroState state;
  GameRun run;
  int result = 0;

  explicit Game(const TileMap& stage, int character = kHiddenCharacter) {
    host.stageMap = stage;
    state.CharacterChoice = character;
    state.Profile = ProfileOf(character);
  }
  // Frames until the game ends or `frames` have run.
  int Play(int frames) {
    for (int i = 0; i < frames && result == 0; ++i) result = PlayFrame(run, state, host);
    return result;
  }
  // The log from the first line that starts with `from`.
  std::vector<std::string> LogFrom(const std::string& from) const {
    auto it = std::find_if(host.log.begin(), host.log.end(), [&](const std::string& l) { return l.rfind(from, 0) == 0; });
    return {it, host.log.end()};
  }
};

TEST(Frame, TheFirstFrameLoadsTheStageAndShowsTheStartNoticeOnce) {
  Game g(Column("11", "11"));
  g.Play(3);
  const std::vector<std::string> first(g.host.log.begin(), g.host.log.begin() + 7);
  EXPECT_EQ(first, (std::vector<std::string>{"load 1", "hud", "picture StageStart 100 100", "digit 1 245 110", "flip",
                                             "wait 1000", "hud"}));
  EXPECT_EQ(g.host.Lines("picture StageStart").size(), 1u);
  EXPECT_EQ(g.host.loads, 1);
  // Drawn with CameraY 0 first, then the camera is on the player.
  EXPECT_EQ(g.host.hudRuns[0].CameraY, 0);
  EXPECT_EQ(g.host.hudRuns[1].CameraY, kStartY);
  // Each frame: a tick of the stage, one frame less of time, one more of the counter.
  EXPECT_EQ(g.run.StageTicks[1], 3);
  EXPECT_EQ(g.run.TimeLeftFrames, 18000 - 3);
  EXPECT_EQ(g.run.FrameCounter, 3);
}

TEST(Frame, AFallCostsALifeAndKeepsTheMapAsItIs) {
  // Leaves in row 187, pits in rows 185-186 above them.
  std::vector<std::string> rows;
  for (int r = 179; r < 190; ++r) {
    const char* cells = r == 187 ? "44" : (r == 185 || r == 186) ? "00" : r == 179 || r == 180 ? "22" : "11";
    rows.push_back(std::string("222222222") + cells + "222222222");
  }
  Game g(MapOf(179, rows));
  g.host.HoldKey(keys::kUp, 0, kForever);
  g.Play(60);
  const auto falls = g.host.Lines("picture Fall");
  ASSERT_GE(falls.size(), 2u);
  EXPECT_EQ(falls[0], "picture Fall 200 200");
  EXPECT_EQ(g.run.Lives, 5 - static_cast<int>(falls.size()));
  EXPECT_EQ(g.host.loads, 1);
  // The two leaf cells were taken on the first climb only: +1000 each, once.
  EXPECT_EQ(g.run.TimeLeftFrames, 18000 - g.host.frames + 2000);
  EXPECT_EQ(g.state.Map.At({187, 9}), kFloor);
  EXPECT_EQ(g.state.Map.At({187, 10}), kFloor);
  const auto after = g.LogFrom("picture Fall");
  EXPECT_EQ(after[1], "flip");
  EXPECT_EQ(after[2], "wait 500");
}

TEST(Frame, AFallWithTheLastLifeEndsTheGameInTheSameFrame) {
  Game g(Column("00", "00", "00"));  // pits right above the start
  g.run.Lives = 1;
  g.host.HoldKey(keys::kUp, 0, kForever);
  EXPECT_EQ(g.Play(100), kResultGameEnded);
  const auto end = g.LogFrom("picture Fall");
  const std::vector<std::string> expected{"picture Fall 200 200", "flip", "wait 500", "flip", "wait 500",
                                          "picture Result 0 0", "digit 1 320 140"};
  EXPECT_EQ(std::vector<std::string>(end.begin(), end.begin() + 7), expected);
  EXPECT_EQ(g.host.DigitsAt(190), "0000");
  EXPECT_EQ(g.host.DigitsAt(260), "0000000");  // lives 00, life bonus 00000
  EXPECT_EQ(g.host.DigitsAt(350), "000000");
  EXPECT_EQ(g.host.DigitsAt(380), "0000000");
  EXPECT_EQ(g.host.DigitsAt(420), "00");
  EXPECT_TRUE(g.host.DigitsAt(220).empty());  // no stage time, time bonus or time left rows
  EXPECT_TRUE(g.host.DigitsAt(300).empty());
  EXPECT_EQ(std::vector<std::string>(end.end() - 4, end.end()),
            (std::vector<std::string>{"ranking", "picture Last 0 0", "flip", "key"}));
  EXPECT_EQ(g.state.TotalScore, 0);
}

TEST(Frame, TimeRunningOutEndsTheGameWithTheLivesLeft) {
  Game g(Column("11", "11"));
  g.run.TimeLeftFrames = 3;
  g.run.Lives = 4;
  g.state.TotalScore = 1234;
  EXPECT_EQ(g.Play(10), kResultGameEnded);
  EXPECT_EQ(g.host.frames, 3);
  EXPECT_EQ(g.host.DigitsAt(260), "0404000");  // lives 04, bonus 04000: 1000 a life
  EXPECT_EQ(g.host.DigitXs(260), (std::vector<int>{220, 245, 370, 395, 420, 445, 470}));
  EXPECT_EQ(g.host.DigitsAt(350), "004000");
  EXPECT_EQ(g.host.DigitsAt(380), "0005234");
  EXPECT_EQ(g.host.DigitXs(380), (std::vector<int>{270, 295, 320, 345, 370, 395, 420}));
  EXPECT_EQ(g.state.TotalScore, 5234);
}

// The player is placed in the goal cells, so the goal is reached in the frame; Enter is held,
// so the result screen's wait ends at once.
Game AtTheGoal(int stage, std::int32_t ticksBefore) {
  Game g(Column("33", "33"));
  g.run.Stage = stage;
  g.run.IntroShown = true;
  g.run.PosY = 5540;  // rows 180-181 are y 5504-5567: both corners inside
  g.host.HoldKey(keys::kEnter, 0, kForever);
  g.run.StageTicks[static_cast<std::size_t>(stage)] = ticksBefore;
  return g;
}

TEST(StageClear, TheResultScreenShowsEveryFigureInItsCells) {
  Game g = AtTheGoal(1, 1233);  // 1234 ticks in the frame of the goal
  g.run.TimeLeftFrames = 15001;
  g.state.TotalScore = 100;
  g.run.GoldLeafTaken[1] = true;
  g.run.GoldLeafTaken[3] = true;
  g.Play(1);
  const auto clear = g.LogFrom("picture Goal");
  EXPECT_EQ(std::vector<std::string>(clear.begin(), clear.begin() + 6),
            (std::vector<std::string>{"picture Goal 200 200", "flip", "wait 500", "picture Result 0 0",
                                      "picture ClearLabel 410 100", "digit 1 320 120"}));
  EXPECT_EQ(g.host.DigitsAt(190), "5000");
  EXPECT_EQ(g.host.DigitXs(190), (std::vector<int>{400, 425, 450, 475}));
  EXPECT_EQ(g.host.DigitsAt(220), "01234" "8766");  // stage time, then the time bonus
  EXPECT_EQ(g.host.DigitXs(220), (std::vector<int>{200, 225, 250, 275, 300, 400, 425, 450, 475}));
  EXPECT_EQ(g.host.DigitsAt(260), "0505000");
  EXPECT_EQ(g.host.DigitsAt(300), "015000");  // time left after this frame's tick
  EXPECT_EQ(g.host.DigitXs(300), (std::vector<int>{340, 365, 390, 415, 440, 465}));
  EXPECT_EQ(g.host.DigitsAt(340), "018766");  // 5000 + 8766 + 5000
  EXPECT_EQ(g.host.DigitsAt(380), "0018866");
  EXPECT_EQ(g.host.DigitsAt(420), "02");
  // Then: a life more, back to the start, the next stage, the screen shown, Enter awaited.
  EXPECT_EQ(g.run.Stage, 2);
  EXPECT_EQ(g.run.Lives, 6);
  EXPECT_EQ(g.run.PosX, kStartX);
  EXPECT_EQ(g.run.PosY, kStartY);
  EXPECT_FALSE(g.run.StageLoaded);
  EXPECT_EQ(g.state.TotalScore, 18866);
  g.Play(1);
  EXPECT_EQ(g.host.Lines("load").back(), "load 2");
}

TEST(StageClear, StageTenShowsTwoDigitsThirtyPixelsApart) {
  Game g = AtTheGoal(10, 0);
  g.Play(1);
  EXPECT_EQ(g.host.DigitsAt(120), "10");
  EXPECT_EQ(g.host.DigitXs(120), (std::vector<int>{320, 350}));
}

TEST(StageClear, AStageClearedInNoTimeGivesTheWholeTimeBonusInFiveDigits) {
  Game g = AtTheGoal(1, -1);  // a leaf before the goal made the ticks negative
  g.Play(1);
  EXPECT_EQ(g.host.DigitsAt(220), "00000" "10000");
  EXPECT_EQ(g.host.DigitXs(220), (std::vector<int>{200, 225, 250, 275, 300, 375, 400, 425, 450, 475}));
  EXPECT_EQ(g.host.DigitsAt(340), "020000");
}

TEST(StageClear, TicksAboveTenThousandCountAsTenThousandAndNoBonus) {
  Game g = AtTheGoal(2, 12000);
  g.Play(1);
  EXPECT_EQ(g.host.DigitsAt(220), "10000" "0000");
  EXPECT_EQ(g.run.StageTicks[2], 10000);
  EXPECT_EQ(g.host.DigitsAt(340), "010000");
}

TEST(StageClear, WaitsForEnterOrTheWindowsClose) {
  Game g = AtTheGoal(1, 0);
  g.host.holds.clear();
  g.host.mustEndAt = 5000;
  g.Play(1);
  EXPECT_GE(g.host.now, 5000);  // polled, a pause a pass, until the window closed
  EXPECT_EQ(g.Play(1), kResultMustEnd);
}

TEST(Leaves, ACellUnderTwoCornersIsTakenOnce) {
  // PosX 320: both corners of the bottom edge in column 10.
  Game g(Column("11", "11"));
  g.host.stageMap.Set({189, 10}, kLeaf);
  g.run.PosX = 320;
  g.Play(1);
  EXPECT_EQ(g.run.TimeLeftFrames, 18000 - 1 + 1000);
  EXPECT_EQ(g.run.StageTicks[1], 1 - 1000);
  g.Play(1);
  EXPECT_EQ(g.run.StageTicks[1], 0);  // negative ticks are 0 again at the next frame start
  EXPECT_EQ(g.run.TimeLeftFrames, 18000 - 2 + 1000);
}

TEST(Leaves, TheGoldLeafGivesMoreTimeAndItsFlag) {
  Game g(Column("11", "11"));
  g.host.stageMap.Set({189, 9}, kGoldLeaf);
  g.host.stageMap.Set({189, 10}, kLeaf);
  g.Play(1);
  EXPECT_EQ(g.run.TimeLeftFrames, 18000 - 1 + 1000 + 2000);
  EXPECT_EQ(g.run.StageTicks[1], 1 - 2000);
  EXPECT_TRUE(g.run.GoldLeafTaken[1]);
  EXPECT_EQ(GoldLeafCount(g.run), 1);
  EXPECT_EQ(g.state.Map.At({189, 9}), kFloor);
}

TEST(ExtraStage, ItsGoalNeedsItsGoldLeaf) {
  Game g = AtTheGoal(0, 0);
  g.Play(5);
  EXPECT_EQ(g.result, 0);
  EXPECT_TRUE(g.host.Lines("picture ExtraCleared").empty());
  g.run.GoldLeafTaken[0] = true;
  EXPECT_EQ(g.Play(1), kResultExtraCleared);
  EXPECT_EQ(std::vector<std::string>(g.host.log.end() - 4, g.host.log.end()),
            (std::vector<std::string>{"picture ExtraCleared 0 0", "flip", "wait 1000", "key"}));
  EXPECT_TRUE(g.host.Lines("ranking").empty());
}

TEST(ExtraStage, AllTenGoldLeavesOpenItAfterStageTen) {
  for (const int gold : {9, 10}) {
    Game g = AtTheGoal(10, 0);
    for (int s = 1; s <= gold; ++s) g.run.GoldLeafTaken[static_cast<std::size_t>(s)] = true;
    const int result = g.Play(1);
    EXPECT_EQ(g.host.DigitsAt(420), gold == 10 ? "10" : "09");
    if (gold == 10) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(g.run.Stage, kExtraStage);
      EXPECT_EQ(std::vector<std::string>(g.host.log.end() - 3, g.host.log.end()),
                (std::vector<std::string>{"picture ExtraAnnouncement 0 0", "flip", "key"}));
      g.Play(1);
      EXPECT_EQ(g.host.Lines("load").back(), "load 0");
    } else {
      EXPECT_EQ(result, kResultGameEnded);
      EXPECT_EQ(std::vector<std::string>(g.host.log.end() - 4, g.host.log.end()),
                (std::vector<std::string>{"ranking", "picture Last 0 0", "flip", "key"}));
    }
  }
}

struct ConfirmCase {
  const char* name;
  int askKey;                       // Esc or Home, held in the frame
  std::vector<std::pair<int, long>> answer;  // keys held from a time on
  int result;
};
void PrintTo(const ConfirmCase& s, std::ostream* os) { *os << s.name; }


class Confirm : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(Confirm, AnswersAsTheKeysSay) {
  const ConfirmCase& c = GetParam();
  Game g(Column("11", "11"));
  g.run.IntroShown = true;
  g.host.HoldKey(c.askKey, 0, 20);  // seen in the first frame, let go at 20
  for (const auto& [key, from] : c.answer) g.host.HoldKey(key, from, kForever);
  EXPECT_EQ(g.Play(1), c.result);
  const char* screen = c.askKey == keys::kEscape ? "picture QuitConfirm 0 0" : "picture RestartConfirm 0 0";
  EXPECT_EQ(g.host.Lines(screen).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Confirm,
    ::testing::Values(ConfirmCase{"EscQuits", keys::kEscape, {{keys::kEscape, 100}}, kResultQuit},
                      ConfirmCase{"EnterPlaysOn", keys::kEscape, {{keys::kEnter, 100}}, 0},
                      ConfirmCase{"EscWinsOverEnter", keys::kEscape, {{keys::kEnter, 100}, {keys::kEscape, 100}}, kResultQuit},
                      ConfirmCase{"HomeEscRestarts", keys::kHome, {{keys::kEscape, 100}}, kResultRestart},
                      ConfirmCase{"HomeEnterPlaysOn", keys::kHome, {{keys::kEnter, 100}}, 0}),
    [](const ::testing::TestParamInfo<ConfirmCase>& i) { return std::string(i.param.name); });

TEST(Confirm, QuitWaitsForTheEscThatAskedToBeLetGo) {
  Game g(Column("11", "11"));
  g.run.IntroShown = true;
  g.host.HoldKey(keys::kEscape, 0, 500);  // held on: not yet an answer
  g.host.HoldKey(keys::kEnter, 700, kForever);
  EXPECT_EQ(g.Play(1), 0);
  EXPECT_GE(g.host.now, 700);
}

TEST(Confirm, EndsOnceTheWindowIsClosed) {
  Game g(Column("11", "11"));
  g.run.IntroShown = true;
  g.host.HoldKey(keys::kHome, 0, 20);
  g.host.mustEndAt = 300;
  EXPECT_EQ(g.Play(1), 0);
  EXPECT_EQ(g.Play(1), kResultMustEnd);
}

TEST(Frame, AMissingStageFileEndsTheGame) {
  Game g(Column("11", "11"));
  g.host.missingStage = 1;
  EXPECT_EQ(g.Play(1), kResultQuit);
  EXPECT_EQ(g.host.log, (std::vector<std::string>{"load 1"}));
}

TEST(Frame, AClosedWindowEndsTheGameAtTheNextFrame) {
  Game g(Column("11", "11"));
  g.Play(2);
  g.host.mustEnd = true;
  EXPECT_EQ(g.Play(1), kResultMustEnd);
  EXPECT_EQ(g.host.frames, 2);
}

TEST(CheckMenuKeys, EscBeforeHome) {
  ScriptedHost host;
  EXPECT_EQ(CheckMenuKeys(host), 0);
  host.HoldKey(keys::kHome, 0, kForever);
  EXPECT_EQ(CheckMenuKeys(host), 2);
  host.HoldKey(keys::kEscape, 0, kForever);
  EXPECT_EQ(CheckMenuKeys(host), 1);
}

}  // namespace
}  // namespace lumaro
