// A whole arcade turn of Vantor: the fighter is rammed until its hit points are gone (about 40 s
// of the virtual clock), the curtains close, the name is typed into the dialog, the result goes
// to table 47 and the place and the top ten show for seven seconds, then the title is back. The
// program runs on the headless backend in a folder of its own (its "ServerIP.txt" made there by
// the client, naming the loopback server); the server is a real rankhall, a fake one that closes
// the connection as a restarted server does, or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/encoding.h"
#include "ranking_table.h"
#include "result_exchange.h"
#include "support.h"
#include "vantor_run.h"

namespace vantor::testing {
namespace {

using client_test::TableEntry;
constexpr auto kTable = ranking::protocol::kGameIdVantor;
constexpr int kH = 16;  // the default font's height

// The script of games played one after another by a fighter that stands still; each ends with a
// name typed (or the dialog answered otherwise).
class Turns {
 public:
  // One game from the next start: the dialog is open well before start + 55 s; `answer` is the
  // button pressed ("登録", "登録しない" or "close").
  Turns& Game(const std::string& nameUtf8, const std::string& answer = "登録") {
    Line(at_, "press Space");
    if (!nameUtf8.empty()) Line(at_ + 55000, "type " + nameUtf8);
    Line(at_ + 55010, answer == "close" ? "answer close" : "answer " + answer);
    at_ += 65000;  // the seven seconds of the result screen are over
    return *this;
  }
  // A line at `offset` ms from the start of the next game (negative: into the last one).
  Turns& At(long long offset, const std::string& what) {
    Line(at_ + offset, what);
    return *this;
  }
  long long Next() const { return at_; }
  // The script, its lines in time order (lines of one time in the order they were given).
  std::string Text() {
    long long last = at_;
    for (const auto& l : lines_) last = std::max(last, l.first + 10);
    Line(last, "close");
    std::stable_sort(lines_.begin(), lines_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "trace-text\n";
    for (const auto& [t, what] : lines_) out += std::to_string(t) + " " + what + "\n";
    return out;
  }

 private:
  void Line(long long t, const std::string& what) { lines_.emplace_back(t, what); }
  std::vector<std::pair<long long, std::string>> lines_;
  long long at_ = 500;
};

std::string Row(int n, int score, const std::string& nameUtf8) {
  return TextAt(50, (n + 3) * kH + 120) + "height=20 color=ffffff \"" + std::to_string(n) + "位　　　　　" +
         std::to_string(score) + "点 " + nameUtf8 + "\"";
}
std::string PlaceLine() { return TextAt(50, 2 * kH + 120) + "height=30 color=ffffff \""; }

// The score the result screen showed, from its score line.
int ShownScore(const VantorRun& run, int game = 0) {
  const auto lines = run.Lines("\"あなたのスコア　");
  if (static_cast<int>(lines.size()) <= game) return -1;
  const std::string& l = lines[game];
  const std::size_t at = l.find("スコア　") + std::string("スコア　").size();
  return std::stoi(l.substr(at));
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct VantorResult : ::testing::Test {
  VantorRun run;
};

TEST_F(VantorResult, FirstResultEverIsPlaceOneOfOne) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ASSERT_EQ(run.Run(Turns().Game("AB").Text()), 0) << run.Transcript();
  const int score = ShownScore(run);
  const std::vector<TableEntry> table = client_test::ReadTable(kTable);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0], (TableEntry{score, "AB"}));
  EXPECT_TRUE(run.Has(TextAt(50, 20) + "height=60 color=ff0000 \"ＧａｍｅＯｖｅｒ\""));
  EXPECT_TRUE(run.Has(PlaceLine() + "順位： 1位 (1人中)\""));
  EXPECT_TRUE(run.Has(Row(1, score, "AB")));
  for (int n = 2; n <= 10; ++n) EXPECT_TRUE(run.Has(Row(n, 0, ""))) << n;
  EXPECT_TRUE(run.Has(TextAt(50, 16 * kH + 120) + "height=30 color=ffffff \"プレイありがとうございました。\""));
  EXPECT_TRUE(run.Has(TextAt(50, 18 * kH + 120) + "height=30 color=ffffff \"次の方と代わってください。\""));
  EXPECT_EQ(ReadFile(run.Dir() / "ServerIP.txt"), "127.0.0.1");
  // Seven seconds after the result screen the title is back.
  const long long shown = run.TimeOf("\"次の方と代わってください。\"");
  long long titleAgain = -1;
  for (const std::string& l : run.Lines("Press Spacekey to Start!!"))
    if (std::stoll(l) > shown) {
      titleAgain = std::stoll(l);
      break;
    }
  EXPECT_GE(titleAgain - shown, 7000);
  EXPECT_LE(titleAgain - shown, 7100);
  // The server writes the table at its stop signal: the count, then "score,name" lines.
  ASSERT_TRUE(server.Stop());
  EXPECT_EQ(ReadFile(server.Dir() / "data47.txt"), "1\n" + std::to_string(score) + ",AB\n");
}

// More than ten results: the top ten whatever the player's place, and the place below them.
TEST_F(VantorResult, MoreThanTenEntriesShowTheTopTenAndThePlace) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  std::vector<TableEntry> seeded;
  for (int i = 0; i < 11; ++i) seeded.push_back({900000 - 1000 * i, "S" + std::to_string(i)});
  seeded[1].name = platform::Utf8ToCp932("東京太郎");
  ASSERT_TRUE(client_test::SeedTable(kTable, seeded));
  ASSERT_EQ(run.Run(Turns().Game("Z").Text()), 0) << run.Transcript();
  EXPECT_TRUE(run.Has(PlaceLine() + "順位： 12位 (12人中)\""));
  for (int n = 1; n <= 10; ++n)
    EXPECT_TRUE(run.Has(Row(n, seeded[n - 1].score, platform::Cp932ToUtf8(seeded[n - 1].name)))) << n;
  EXPECT_EQ(client_test::ReadTable(kTable).size(), 12u);
}

// "登録しない" and the close box send nothing: the score and the closing lines only.
TEST_F(VantorResult, DecliningSendsNothing) {
  for (const char* answer : {"登録しない", "close"}) {
    client_test::Rankhall server(RANKHALL_PATH);
    ASSERT_TRUE(server.Ready());
    VantorRun r;
    ASSERT_EQ(r.Run(Turns().Game("NOBODY", answer).Text()), 0) << r.Transcript();
    EXPECT_TRUE(client_test::ReadTable(kTable).empty()) << answer;
    EXPECT_EQ(Count(server.Console(), "データ保存"), 0) << answer;
    EXPECT_TRUE(r.Has(PlaceLine() + "\""));
    EXPECT_FALSE(r.Has("位　　　　　"));
    EXPECT_TRUE(r.Has("\"次の方と代わってください。\""));
  }
}

// A name longer than 20 bytes goes as its first 20, never half a character: "Aあ…け" is 19.
TEST_F(VantorResult, ALongNameIsCutOnACharacterBoundary) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ASSERT_EQ(run.Run(Turns().Game("Aあいうえおかきくけこ").Text()), 0) << run.Transcript();
  const std::vector<TableEntry> table = client_test::ReadTable(kTable);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, platform::Utf8ToCp932("Aあいうえおかきくけ"));
}

TEST(NameForServer, CutsAtTwentyBytesOnCharacters) {
  const std::string sjis20 = platform::Utf8ToCp932("あいうえおかきくけこ");
  EXPECT_EQ(NameForServer(sjis20), sjis20);
  EXPECT_EQ(NameForServer(sjis20 + "A"), sjis20);
  EXPECT_EQ(NameForServer("A" + sjis20), "A" + sjis20.substr(0, 18));
  EXPECT_EQ(NameForServer(std::string(25, 'x')), std::string(20, 'x'));
  EXPECT_EQ(NameForServer(""), "");
}

// Two players in a row over the one connection of the first paint: one connect in the server's
// log for both results, and one dialog each (a tick left over never starts a second).
TEST_F(VantorResult, TwoGamesInARowShareOneConnection) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ASSERT_EQ(run.Run(Turns().Game("ONE").Game("TWO").Text()), 0) << run.Transcript();
  // The log's connects: the helper's look whether the server listens, and the program's one.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Count(server.Console(), "接続 "), 2) << server.Console();
  EXPECT_EQ(Count(server.Console(), "データ保存"), 2);
  EXPECT_EQ(Count(run.Transcript(), " dialog caption=\"名前を入力してください...\"") -
                Count(run.Transcript(), "closed dialog caption=\"名前を入力してください...\""),
            2);
  const std::vector<TableEntry> table = client_test::ReadTable(kTable);
  ASSERT_EQ(table.size(), 2u);
  const int second = ShownScore(run, 1);
  EXPECT_TRUE(std::find(table.begin(), table.end(), TableEntry{second, "TWO"}) != table.end());
  EXPECT_TRUE(run.Has(PlaceLine() + "順位： "));
  // The second game started from the title with fresh flags: its dialog came, its save too.
  EXPECT_EQ(run.Lines(PlaceLine() + "順位： ").size(), 2u);
}

// No server at all: no place line and failed rows as the client leaves them; the title returns.
TEST_F(VantorResult, WithoutAServerTheResultScreenStillShows) {
  ASSERT_EQ(run.Run(Turns().Game("LOST").Text()), 0) << run.Transcript();
  EXPECT_TRUE(run.Has(PlaceLine() + "\""));
  EXPECT_FALSE(run.Has("順位："));
  EXPECT_TRUE(run.Has(Row(1, 0, "")));
  EXPECT_TRUE(run.Has("\"プレイありがとうございました。\""));
  EXPECT_GT(run.Lines("Press Spacekey to Start!!").size(), 2u);
}

// Keys do not carry over to the next player: one let go while the dialog had the keyboard leaves
// no flag behind, and Space pressed on the result screen starts nothing.
TEST_F(VantorResult, TheNextPlayerStartsFresh) {
  Turns turns;
  // The first game: Right held into the dialog and let go there, Space on the result screen.
  turns.At(30000, "down Right").At(55005, "up Right").At(55010 + 3000, "press Space");
  turns.Game("A");
  // Nothing may start before this Space: the title is up again, and the game starts fresh.
  turns.At(0, "press Space").At(300, "capture second.png");
  const long long secondStart = turns.Next();
  ASSERT_EQ(run.Run(turns.Text()), 0) << run.Transcript();
  const long long shown = run.TimeOf("\"次の方と代わってください。\"");
  for (const std::string& line : run.Lines(TextAt(350, 0))) {
    const long long t = std::stoll(line);
    EXPECT_FALSE(t > shown && t < secondStart) << line;
  }
  // The same first frames as a game started with no key ever held.
  VantorRun fresh;
  ASSERT_EQ(fresh.Run("500 press Space\n+300 capture second.png\n+10 close\n"), 0);
  platform::PixelBuffer a = run.Capture("second.png"), b = fresh.Capture("second.png");
  for (int y = 80; y < 150; y += 2)
    for (int x = 80; x < 240; x += 2) ASSERT_EQ(Px(a, x, y), Px(b, x, y)) << x << "," << y;
}

// A server that goes away between two games, as a restarted one does: the first result is saved
// and the connection then closed by the server; the second save finds it closed at once and is
// made over a new connection.
TEST_F(VantorResult, AfterTheServerWentAwayTheNextResultIsSavedOverANewConnection) {
  namespace p = ranking::protocol;
  std::vector<std::string> saved;
  std::mutex m;
  client_test::FakeServer server("127.0.0.1", [&](client_test::Peer& peer) {
    client_test::ScriptedTable table;
    table.count = 1;
    table.badIndex = true;
    // Serves one exchange (a save, the count, ten reads) and then hangs up.
    for (int requests = 0; requests < 12; ++requests) {
      const auto r = peer.ReadRequest();
      if (!r) return;
      if (r->cmd == p::kCmdSave) {
        std::lock_guard lock(m);
        saved.push_back(r->name.Text());
      }
      if (r->cmd == p::kCmdClose) return;
      if (!client_test::WriteAll(peer.Fd(), table.ReplyTo(*r))) return;
    }
  });
  ASSERT_TRUE(server.Listening());
  ASSERT_EQ(run.Run(Turns().Game("FIRST").Game("SECOND").Text()), 0) << run.Transcript();
  std::lock_guard lock(m);
  EXPECT_EQ(saved, (std::vector<std::string>{"FIRST", "SECOND"}));
  EXPECT_EQ(server.Accepted(), 2);
  EXPECT_EQ(run.Lines(PlaceLine() + "順位： 1位 (1人中)\"").size(), 2u);
}

}  // namespace
}  // namespace vantor::testing
