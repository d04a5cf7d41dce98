// How a game of the real burrin ends, on the headless backend: each of the six endings on small
// maps of the test's own with its boxes in order, its bonus and exit status 1; with no server,
// with a real rankhall on loopback (the entry saved in table 55, the first five entries shown, a
// long name cut on a character boundary, Esc and the close box of the name dialog), with a server
// that never answers; and the first ending as the only one while its boxes are held open across
// many ticks, a resize and the end of the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "burrin/paint_rules.h"
#include "ending_fixtures.h"
#include "platform/encoding.h"
#include "program_run.h"
#include "ranking/client.h"
#include "ranking_table.h"
#include "simulation.h"
#include "support.h"

namespace burrin::testing {
namespace {

namespace rc = ranking::client;

std::string BoxLine(const std::string& caption, const std::string& text) {
  return "box caption=\"" + caption + "\" text=\"" + text + "\" buttons=\"OK\"";
}
const std::string kNameDialog = "dialog caption=\"名前入力\" text=\"\" buttons=\"送信(S)\"";
const std::string kNoServer = BoxLine("残念!!", "接続失敗");

std::string ScoreBox(std::int32_t score) { return BoxLine("終了", "あなたのスコア" + std::to_string(score) + "点"); }
std::string RankingBox(int place, const std::string& name, std::int32_t score) {
  return BoxLine("ランキング", std::to_string(place) + "位  " + name + "  " + std::to_string(score) + " points");
}

// The boxes and dialogs in the order they opened.
std::vector<std::string> Modal(const ProgramRun& run) {
  std::vector<std::string> out;
  for (const std::string& l : run.Lines(" caption=\""))
    if (l.rfind("box ", 0) == 0 || l.rfind("dialog ", 0) == 0) out.push_back(l);
  return out;
}

using Entry = client_test::TableEntry;

std::vector<Entry> Table() { return client_test::ReadTable(ranking::protocol::kGameIdBurrin); }
bool Seed(const std::vector<Entry>& entries) { return client_test::SeedTable(ranking::protocol::kGameIdBurrin, entries); }

// Every test runs in a working folder of its own (the test's ranking client makes its
// "ServerIP.txt" there).
class BurrinResult : public ::testing::Test {
 protected:
  client_test::WorkDir work;
};

// The case of `name` from the endings' fixtures.
EndingCase Case(const std::string& name) {
  for (EndingCase& k : EndingCases())
    if (k.name == name) return k;
  ADD_FAILURE() << "no case " << name;
  return {};
}

// Plays `k` through the rules, then the same keys in the program, with `after` (answers) added;
// the simulation holds the state as the ending began.
int Play(const EndingCase& k, ProgramRun& run, Simulation& sim, const std::string& after, int titleTicks = 0) {
  for (const auto& [stage, text] : k.maps) run.SetMap(stage, text);
  sim.Hold({}, titleTicks);
  sim.StartPlay();
  k.play(sim);
  EXPECT_EQ(sim.ending, k.ending);
  return run.Run("trace-text\n" + KeyScript(sim) + after);
}

// Answer lines from `at` on, one each 100 ms.
std::string Answers(std::uint32_t at, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    at += 100;
    out += std::to_string(at) + " " + l + "\n";
  }
  return out;
}

TEST_F(BurrinResult, EachEndingWithNoServer) {
  for (const EndingCase& k : EndingCases()) {
    SCOPED_TRACE(k.name);
    ProgramRun run;
    Simulation sim(k.maps);
    ASSERT_EQ(Play(k, run, sim, "auto-answer\n"), 1) << run.Log();
    const GameState& s = sim.state;
    std::vector<std::string> expected;
    switch (k.ending) {
      case Ending::FloorSpike:
      case Ending::CeilingSpike: expected = {ScoreBox(s.Score + TimeBonus(s)), kNameDialog, kNoServer}; break;
      case Ending::Clear: expected = {ScoreBox(s.Score + ClearBonus(s)), kNameDialog, kNoServer}; break;
      case Ending::Enemy: expected = {kNameDialog, kNoServer}; break;
      case Ending::Pit: expected = {BoxLine("(´∀｀)σ", "GAMEOVER")}; break;
      default: break;
    }
    EXPECT_EQ(Modal(run), expected);
    EXPECT_TRUE(run.Lines("window-closed").empty()) << "the window is not destroyed";
    // The spike and enemy endings wait 1500 ms after the report.
    const auto closed = run.TimedLines("closed ");
    const auto end = run.TimedLines("end exit code=1");
    ASSERT_FALSE(closed.empty());
    ASSERT_EQ(end.size(), 1u);
    const bool waits = k.ending == Ending::FloorSpike || k.ending == Ending::CeilingSpike || k.ending == Ending::Enemy;
    EXPECT_EQ(end[0].first - closed.back().first, waits ? 1500 : 0);
  }
}

TEST_F(BurrinResult, TheTimeOutOnTheTitleScoresTheLives) {
  ProgramRun run;
  EXPECT_EQ(run.Run("auto-answer\n450113 down Return\n450138 up Return\n"), 1);
  EXPECT_EQ(Modal(run), (std::vector<std::string>{ScoreBox(1275), kNameDialog, kNoServer}));
  // The game-over picture is what the window shows.
  EXPECT_EQ(run.TimedLines("box caption=").at(0).first, 450125);
}

// Clear on the fixture, the name typed and sent, every box after it answered.
struct ClearRun {
  ProgramRun run;
  Simulation sim{Case("Clear").maps};
  int exit = -1;
  std::int32_t Shown() const { return sim.state.Score + ClearBonus(sim.state); }
  void Go(const std::vector<std::string>& answers) {
    const std::uint32_t end = [&] {
      Simulation probe(Case("Clear").maps);
      probe.StartPlay();
      Case("Clear").play(probe);
      return probe.tickTimes.back();
    }();
    exit = Play(Case("Clear"), run, sim, Answers(end, answers));
  }
};

std::vector<std::string> NameAndOk(const std::string& name, int boxes) {
  std::vector<std::string> a{"answer OK", "type " + name, "answer 送信"};
  for (int i = 0; i < boxes; ++i) a.push_back("answer OK");
  return a;
}

TEST_F(BurrinResult, TheResultReachesTable55AndTheFirstFiveEntriesAreShown) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  std::vector<Entry> seeded;
  for (int i = 0; i < 6; ++i) seeded.push_back({9000 - 1000 * i, "S" + std::to_string(i)});
  ASSERT_TRUE(Seed(seeded));
  ClearRun c;
  c.Go(NameAndOk("ぶりん", 5));
  EXPECT_EQ(c.exit, 1) << c.run.Log();
  // The player's entry goes in by its score; the first five are shown, one box each.
  std::vector<Entry> table = seeded;
  const Entry mine{c.Shown(), platform::Utf8ToCp932("ぶりん")};
  table.insert(std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.score < mine.score; }), mine);
  EXPECT_EQ(Table(), table);
  std::vector<std::string> expected{ScoreBox(c.Shown()), kNameDialog};
  for (int i = 0; i < 5; ++i)
    expected.push_back(RankingBox(i + 1, platform::Cp932ToUtf8(table[static_cast<std::size_t>(i)].name),
                                  table[static_cast<std::size_t>(i)].score));
  EXPECT_EQ(Modal(c.run), expected);
  EXPECT_EQ(c.run.ReadText(c.run.Dir() / "ServerIP.txt"), rc::kDefaultServerAddress);
}

TEST_F(BurrinResult, FewerThanFiveEntriesShowThatMany) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ClearRun c;
  c.Go(NameAndOk("AB", 1));
  EXPECT_EQ(Modal(c.run), (std::vector<std::string>{ScoreBox(c.Shown()), kNameDialog, RankingBox(1, "AB", c.Shown())}));
  EXPECT_EQ(Table(), (std::vector<Entry>{{c.Shown(), "AB"}}));
}

TEST_F(BurrinResult, TheNameIsCutTo15BytesOnACharacterBoundary) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  struct Case {
    const char* typed;
    const char* saved;  // UTF-8 of the bytes saved
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNO"},
      {"あいうえおかきく", "あいうえおかき"},   // 14 bytes: the eighth character would need 16
      {"Aあいうえおかきく", "Aあいうえおかき"},  // exactly 15
      {"ﾌﾞﾘﾝ×ﾌﾞﾘﾝ", "ﾌﾞﾘﾝ×ﾌﾞﾘﾝ"},          // half-width kana are one byte each
  };
  std::int32_t score = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    ClearRun c;
    c.Go(NameAndOk(k.typed, 5));
    score = c.Shown();
    const std::vector<Entry> table = Table();
    ASSERT_FALSE(table.empty());
    const std::string want = platform::Utf8ToCp932(k.saved);
    EXPECT_LE(want.size(), 15u);
    EXPECT_EQ(std::count(table.begin(), table.end(), Entry{score, want}), 1);
  }
}

TEST_F(BurrinResult, EscLeavesTheNameDialogOpenAndItsCloseBoxSendsTheName) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ClearRun c;
  c.Go({"answer OK", "type AB", "press Escape", "type C", "answer close", "answer OK"});
  EXPECT_EQ(c.exit, 1) << c.run.Log();
  EXPECT_EQ(Table(), (std::vector<Entry>{{c.Shown(), "ABC"}}));
  EXPECT_EQ(c.run.Lines("closed dialog").size(), 1u);
}

// While a box or the dialog is open the window cannot be closed: DESTROY does nothing, and the
// window's close request goes to the box or the dialog as its own close box.
TEST_F(BurrinResult, TheWindowStaysWhileTheBoxesAreOpen) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ClearRun c;
  c.Go({"menu 105", "answer OK", "type XY", "close", "answer OK"});
  EXPECT_EQ(c.exit, 1) << c.run.Log();
  EXPECT_TRUE(c.run.Lines("window-closed").empty());
  EXPECT_EQ(Modal(c.run), (std::vector<std::string>{ScoreBox(c.Shown()), kNameDialog, RankingBox(1, "XY", c.Shown())}));
  EXPECT_EQ(Table(), (std::vector<Entry>{{c.Shown(), "XY"}}));
}

TEST_F(BurrinResult, AnEmptyNameIsSent) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ClearRun c;
  c.Go({"answer OK", "answer 送信", "answer OK"});
  EXPECT_EQ(Table(), (std::vector<Entry>{{c.Shown(), ""}}));
}

TEST_F(BurrinResult, NamesFromTheServerAreShownWhateverTheirBytes) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ASSERT_TRUE(Seed({{90000, "AB\x82"}, {80000, "C\nD%s%n"}, {70000, "\x82\xD4\x82\xE8\x82\xF1"}}));
  ClearRun c;
  c.Go(NameAndOk("Z", 4));
  EXPECT_EQ(c.exit, 1) << c.run.Log();
  const std::vector<std::string> modal = Modal(c.run);
  ASSERT_EQ(modal.size(), 6u);
  EXPECT_EQ(modal[2], RankingBox(1, "AB?", 90000)) << "a lone lead byte";
  EXPECT_EQ(modal[3], RankingBox(2, "C?D%s%n", 80000)) << "a control character, and no format";
  EXPECT_EQ(modal[4], RankingBox(3, "ぶりん", 70000));
}

TEST_F(BurrinResult, AServerThatNeverAnswersShowsNoRankingAndTheGameEnds) {
  client_test::FakeServer silent("127.0.0.1", [](client_test::Peer& peer) { peer.ReadToEnd(); });
  ASSERT_TRUE(silent.Listening());
  ClearRun c;
  c.Go(NameAndOk("AB", 0));
  EXPECT_EQ(c.exit, 1) << c.run.Log();
  // The save's reply never came: the connection closed, the reads failed at once, no box.
  EXPECT_EQ(Modal(c.run), (std::vector<std::string>{ScoreBox(c.Shown()), kNameDialog}));
  EXPECT_EQ(silent.Accepted(), 1);
}

// The score box held open: ticks, a resize and the end of the time meanwhile change nothing.
TEST_F(BurrinResult, TheFirstEndingIsTheOnlyOne) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  // 440 s on the title, so the time runs out while the box is open.
  const EndingCase k = Case("Clear");
  Simulation probe(k.maps);
  probe.Hold({}, 17600);
  probe.StartPlay();
  k.play(probe);
  ASSERT_EQ(probe.ending, Ending::Clear);
  ASSERT_LT(probe.state.TimeTicks, 40 * 20);
  const std::uint32_t end = probe.tickTimes.back();
  ProgramRun run;
  Simulation sim(k.maps);
  const std::string answers = std::to_string(end + 500) + " resize 900 700\n" + std::to_string(end + 1000) +
                              " capture clear.png\n" + std::to_string(end + 40000) + " answer OK\n" +
                              Answers(end + 40000, {"type AB", "answer 送信", "answer OK"});
  EXPECT_EQ(Play(k, run, sim, answers, 17600), 1) << run.Log();
  const std::int32_t shown = sim.state.Score + ClearBonus(sim.state);
  EXPECT_EQ(Modal(run), (std::vector<std::string>{ScoreBox(shown), kNameDialog, RankingBox(1, "AB", shown)}));
  EXPECT_EQ(Table(), (std::vector<Entry>{{shown, "AB"}}));
  platform::PixelBuffer shot = run.Capture("clear.png");
  platform::PixelBuffer clear = ProgramRun::Picture("CLEAR");
  EXPECT_TRUE(SameBlock(shot, {0, 0}, clear, {CanvasWidth, CanvasHeight})) << "the resize showed the picture again";
}

TEST_F(BurrinResult, ThePitBoxHeldOpenWithKeysDownEndsOnlyThat) {
  const EndingCase k = Case("Pit");
  Simulation probe(k.maps);
  probe.StartPlay();
  k.play(probe);
  const std::uint32_t end = probe.tickTimes.back();
  ProgramRun run;
  Simulation sim(k.maps);
  // Right held while the box is open: the timer runs on, its ticks move nothing.
  const std::string after = std::to_string(end + 100) + " down Right\n" + std::to_string(end + 30000) +
                            " up Right\n" + std::to_string(end + 30100) + " answer OK\n";
  EXPECT_EQ(Play(k, run, sim, after), 1);
  EXPECT_EQ(Modal(run), (std::vector<std::string>{BoxLine("(´∀｀)σ", "GAMEOVER")}));
  EXPECT_EQ(run.TimedLines("end exit code=1").at(0).first, end + 30100);
}

}  // namespace
}  // namespace burrin::testing
