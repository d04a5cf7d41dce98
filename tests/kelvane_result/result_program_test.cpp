// The whole road of one result through the real programs on the headless backend: the title and
// the menus clicked, a timed game played to its end, a name typed on the keyboard, the result
// sent to a real rankhall on loopback (or to no server, or to one that never answers), the
// ranking display captured and checked against the server's table, and "終了" ending the
// program (and only a press that begins while the ranking shows ends it). kelvane-solo with its
// score file and the way back to the title, and with score files that are FIFOs, links or cannot
// be saved. A FIFO named "ServerIP.txt" fails the connect at once.
//
// Each program runs in a fresh working directory of its own (the client reads "ServerIP.txt"
// there, kelvane-solo writes its score files there) with dat/ linked to the program's pictures.
//
// The game's clock steps at most one second per tick and only while the window is active, so
// the script lets the window be active for a moment every 1010 virtual milliseconds: the
// 180 seconds of a game then take a few hundred ticks instead of ten thousand.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>

#include "file_test_support.h"
#include "platform/encoding.h"
#include "platform/png.h"
#include "ranking/client.h"
#include "ranking_table.h"
#include "result_fixture.h"

namespace kelvane::testing {
namespace {

namespace fs = std::filesystem;
namespace rc = ranking::client;
using client_test::Clock;
using client_test::SecondsSince;

// A run that has not ended after this much real time has hung.
constexpr auto kRunLimit = std::chrono::seconds(120);

struct ScriptPoint {
  int x, y;
};

// The script of one game and its result.
class Script {
 public:
  // Holds the left button on (x, y) for 100 ms; the button screens fire while it is down.
  Script& Button(int at, ScriptPoint p) {
    Line(at, "move " + std::to_string(p.x) + " " + std::to_string(p.y));
    Line(at, "down LButton");
    Line(at + 100, "up LButton");
    return *this;
  }
  // A click held for three ticks: the game polls the button once per tick.
  Script& Click(int at, platform::Point p) {
    Line(at, "move " + std::to_string(p.x) + " " + std::to_string(p.y));
    Line(at, "down LButton");
    Line(at + 50, "up LButton");
    return *this;
  }
  // The game from `at`: the window active for a moment every 1010 ms until well after the game's
  // 180 clock steps, then active for good from the returned time.
  // With fewer moments than the game's 180 clock steps the game ends while the window is active
  // for good, so the whole result scene runs at the steady pace of one tick every 17 ms.
  int PlayTimedGame(int at, int activeMoments = 190) {
    Line(at, "deactivate");
    int t = at + 1000;
    for (int k = 0; k < activeMoments; ++k, t += 1010) {
      Line(t, "activate");
      Line(t + 25, "deactivate");
    }
    Line(t, "activate");
    return t;
  }
  Script& Line(int at, const std::string& what) {
    text_ << at << " " << what << "\n";
    return *this;
  }
  // A setting line, which has no time ("trace-text").
  Script& Setting(const std::string& what) {
    settings_ += what + "\n";
    return *this;
  }
  std::string Text() const { return settings_ + text_.str(); }

 private:
  std::string settings_;
  std::ostringstream text_;
};

// When the name entry has surely begun after a game played from `activeFrom`: the result scene
// needs 250 ticks to its keyboard.
int NameEntryFrom(int activeFrom) { return activeFrom + 6000; }

struct RunResult {
  bool finished = false;  // within kRunLimit
  int status = -1;        // the process's exit status
  double seconds = 0;     // real time of the run
  std::string transcript;
};

// Runs `program` on the headless backend with `script` in `dir`. With `fileSizeLimit` the
// program may write no file beyond that many bytes (its saves fail where permissions would not
// bind it: the tests run as root).
RunResult RunProgram(const std::string& program, const fs::path& dir, const std::string& script,
                     std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  RunResult out;
  const fs::path scriptPath = dir / "script.txt";
  std::ofstream(scriptPath, std::ios::binary) << script;
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("ARCADE_", 0) != 0) env.push_back(v);
  }
  env.push_back("ARCADE_BACKEND=headless");
  env.push_back("ARCADE_SCRIPT=" + scriptPath.string());
  env.push_back("ARCADE_OUT=" + dir.string());
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  const std::string log = (dir / "program.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  const auto start = Clock::now();
  int spawned = 0;
  {
    // The child takes the limit (and SIGXFSZ ignored) with it through exec.
    std::optional<file_test::FileSizeLimit> limit;
    if (fileSizeLimit) limit.emplace(*fileSizeLimit);
    spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  }
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return out;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      out.finished = true;
      out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() - start > kRunLimit) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  out.seconds = SecondsSince(start);
  out.transcript = ReadText((dir / "transcript.txt").string());
  if (!out.finished || out.status != 0)
    ADD_FAILURE() << program << " ended with " << out.status << " after " << out.seconds << " s:\n"
                  << ReadText(log) << "\n" << out.transcript;
  return out;
}

using Entry = client_test::TableEntry;

// The table of kelvane's GameId, read through the client.
std::vector<Entry> ServerTable() { return client_test::ReadTable(ranking::protocol::kGameIdKelvane); }

bool Seed(const std::vector<Entry>& entries) {
  return client_test::SeedTable(ranking::protocol::kGameIdKelvane, entries);
}

// The network test's program folder: a working directory with dat/ beside it.
struct ProgramDir {
  explicit ProgramDir(const char* datDir) { fs::create_directory_symlink(datDir, dir.Path() / "dat"); }
  client_test::WorkDir dir;
  const fs::path& Path() const { return dir.Path(); }
};

std::string BoxLine(const std::string& caption, const std::string& text) {
  std::string quoted;
  for (char c : text) quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "box caption=\"" + caption + "\" text=\"" + quoted + "\"";
}

bool Has(const std::string& transcript, const std::string& what) {
  return transcript.find(what) != std::string::npos;
}

// The title's start button and the menu's play button of kelvane; after them the game.
constexpr ScriptPoint kTitleStart{200, 280};
constexpr ScriptPoint kMenuPlay{200, 360};
constexpr int kCaptures = 12;  // more than one blink period of 11 ticks

// kelvane's script: game, name, "決定", then (when the ranking shows) captures and "終了".
std::string KelvaneScript(const std::string& name, bool rankingShows) {
  Script s;
  s.Button(1500, kTitleStart).Button(3000, kMenuPlay);
  int t = NameEntryFrom(s.PlayTimedGame(3200));
  for (char ch : name) {
    s.Click(t, KeyPointFor(ch));
    t += 300;  // past the key's guard
  }
  s.Click(t, kConfirmOnlyPoint);
  if (!rankingShows) {
    s.Line(t + 100, "answer OK");
  } else {
    t += 5000;  // the rows stop 230 ticks after the display starts
    for (int k = 0; k < kCaptures; ++k) s.Line(t + 17 * k, "capture rank" + std::to_string(k) + ".png");
    s.Click(t + 1000, kEndOnlyPoint);
    s.Line(t + 1100, "answer OK");
  }
  s.Line(t + 60000, "end");
  return s.Text();
}

std::optional<platform::PixelBuffer> Capture(const fs::path& dir, int k) {
  return platform::ReadPng((dir / ("rank" + std::to_string(k) + ".png")).string());
}

// A display that shows no place (the result was not kept).
constexpr int kNoPlace = 0;

// Checks the captures of a ranking display: the place line, every row but the player's as the
// table gives it (missing rows empty with 0), and the frame blinking on the player's row only.
// With kNoPlace: no place line and no frame at all.
void ExpectRankingDisplay(const fs::path& dir, const std::vector<Entry>& table, int place) {
  const platform::Font font = platform::OpenFont(ResultTextFontSpec());
  bool framed = false;
  for (int k = 0; k < kCaptures; ++k) {
    auto capture = Capture(dir, k);
    ASSERT_TRUE(capture) << "capture " << k;
    const platform::PixelView v = capture->View();
    if (place == kNoPlace)
      EXPECT_TRUE(BandShows(v, 8, {}, font)) << "a place line in capture " << k;
    else
      EXPECT_TRUE(BandShows(v, 8, {{100, 8, PlaceLine(static_cast<int>(table.size()), place)}}, font));
    for (int i = 0; i < RankingRowCount; ++i) {
      if (RowFramed(v, i)) {
        EXPECT_EQ(i + 1, place) << "frame round row " << i;
        framed = true;
        continue;
      }
      const Entry e = i < static_cast<int>(table.size()) ? table[i] : Entry{0, ""};
      EXPECT_TRUE(BandShows(v, 100 + 30 * i, RowTexts(i, e.score, platform::Cp932ToUtf8(e.name)), font))
          << "row " << i << " capture " << k;
    }
  }
  EXPECT_EQ(framed, place != kNoPlace && place <= RankingRowCount);
}

// The virtual time of the first transcript line that holds `what`, or -1.
long TimeOfFirst(const std::string& transcript, const std::string& what) {
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) return std::stol(line);
  return -1;
}

class KelvaneProgram : public ::testing::Test {
 protected:
  ProgramDir program{KELVANE_DAT_DIR};
};

// No table yet: place 1 of 1. With no "ServerIP.txt" the client makes one for the loopback
// server and finds it; the name and the score reach table 12, "終了" shows the end box and the
// program ends.
TEST_F(KelvaneProgram, FirstResultEverIsPlaceOneOfOne) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), KelvaneScript("AB", true));
  EXPECT_TRUE(Has(run.transcript, BoxLine("終了", "これでゲームは終了です。\n\n次の人に代わってください。")));
  EXPECT_FALSE(Has(run.transcript, "caption=\"エラー\""));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  EXPECT_EQ(ReadText((program.Path() / "ServerIP.txt").string()), rc::kDefaultServerAddress);

  const std::vector<Entry> table = ServerTable();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "AB");
  ExpectRankingDisplay(program.Path(), table, 1);
}

struct TableCase {
  const char* name;
  int seeded;  // results in the table before, all above the player's
  int place;
};

class KelvaneTables : public KelvaneProgram, public ::testing::WithParamInterface<TableCase> {};

// More than ten results: the top ten and the place below them, no frame. Fewer than ten: the
// rest of the rows empty with 0.
TEST_P(KelvaneTables, ShowThePlaceAndTheTopTen) {
  const TableCase& c = GetParam();
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  program.dir.WriteAddressFile("127.0.0.1\r\n");
  std::vector<Entry> seeded;
  for (int i = 0; i < c.seeded; ++i) seeded.push_back({100000 - 1000 * i, "S" + std::to_string(i)});
  // Names are shown as received: all 20 bytes of a full one, Shift_JIS as its characters.
  seeded[0].name = "ABCDEFGHIJKLMNOPQRST";
  seeded[1].name = platform::Utf8ToCp932("名人ケルヴァン");
  ASSERT_TRUE(Seed(seeded));

  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), KelvaneScript("Z", true));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  const std::vector<Entry> table = ServerTable();
  ASSERT_EQ(static_cast<int>(table.size()), c.seeded + 1);
  EXPECT_EQ(table[c.place - 1].name, "Z");
  ExpectRankingDisplay(program.Path(), table, c.place);
}

INSTANTIATE_TEST_SUITE_P(Rankhall, KelvaneTables,
                         ::testing::Values(TableCase{"MoreThanTen", 11, 12},
                                           TableCase{"FewerThanTen", 2, 3}),
                         [](const ::testing::TestParamInfo<TableCase>& i) { return i.param.name; });

// Nobody listens: the error box at "決定", then the end; no ranking and no end box.
TEST_F(KelvaneProgram, NoServerShowsTheBoxThenEnds) {
  program.dir.WriteAddressFile("127.0.0.1");
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), KelvaneScript("AB", false));
  EXPECT_TRUE(Has(run.transcript, BoxLine("エラー", "サーバーに接続できませんでした。")));
  EXPECT_FALSE(Has(run.transcript, "caption=\"終了\""));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
}

// A server that takes the connection and the save but never answers: the wait is bounded by
// the client's time-out, the save counts as failed (no place is shown for it), the error box
// follows and the program ends.
TEST_F(KelvaneProgram, SilentServerEndsWithTheBoxAfterABoundedWait) {
  program.dir.WriteAddressFile("127.0.0.1");
  client_test::FakeServer silent("127.0.0.1", [](client_test::Peer& peer) { peer.ReadToEnd(); });
  ASSERT_TRUE(silent.Listening());
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), KelvaneScript("AB", false));
  EXPECT_TRUE(Has(run.transcript, BoxLine("エラー", "サーバーに接続できませんでした。")));
  EXPECT_FALSE(Has(run.transcript, "caption=\"終了\""));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  EXPECT_GE(run.seconds, 2.9);
  ASSERT_TRUE(silent.WaitHandled(1));
  const client_test::Bytes got = silent.Received();
  ASSERT_GE(got.size(), 26u);
  EXPECT_EQ(got[0], '(');
  EXPECT_EQ(got[1], ranking::protocol::kGameIdKelvane);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got[2]), 3), std::string("AB\0", 3));
}

// The click on the lower part of "決定" lies in the zone of "終了" too. Held there through the
// exchange and the whole display, it ends nothing: the player sees the place. Let go and pressed
// again, it shows the end box and the program ends.
TEST_F(KelvaneProgram, AButtonHeldFromConfirmDoesNotEndTheRanking) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  program.dir.WriteAddressFile("127.0.0.1");
  Script s;
  s.Button(1500, kTitleStart).Button(3000, kMenuPlay);
  int t = NameEntryFrom(s.PlayTimedGame(3200));
  s.Click(t, KeyPointFor('H'));
  t += 300;
  s.Line(t, "move " + std::to_string(kOverlapPoint.x) + " " + std::to_string(kOverlapPoint.y));
  s.Line(t, "down LButton");
  t += 5000;  // the rows have stopped
  for (int k = 0; k < kCaptures; ++k) s.Line(t + 17 * k, "capture rank" + std::to_string(k) + ".png");
  const int release = t + 1000, press = t + 1500;
  s.Line(release, "up LButton").Line(press, "down LButton").Line(press + 50, "up LButton");
  s.Line(press + 100, "answer OK").Line(t + 60000, "end");
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), s.Text());
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  const long box = TimeOfFirst(run.transcript, BoxLine("終了", "これでゲームは終了です。\n\n次の人に代わってください。"));
  EXPECT_GE(box, press) << run.transcript;
  EXPECT_LT(box, press + 100);
  const std::vector<Entry> table = ServerTable();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "H");
  ExpectRankingDisplay(program.Path(), table, 1);
}

// A FIFO named "ServerIP.txt" fails the connect at once, as a server that cannot be reached: the
// box and the end. Nothing reaches the server.
TEST_F(KelvaneProgram, AnAddressFileThatIsAFifoFailsTheConnectAtOnce) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  const fs::path address = program.Path() / "ServerIP.txt";
  ASSERT_EQ(::mkfifo(address.c_str(), 0600), 0);
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), KelvaneScript("AB", false));
  EXPECT_TRUE(Has(run.transcript, BoxLine("エラー", "サーバーに接続できませんでした。")));
  EXPECT_FALSE(Has(run.transcript, "caption=\"終了\""));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  EXPECT_EQ(fs::status(address).type(), fs::file_type::fifo);
  fs::remove(address);
  program.dir.WriteAddressFile("127.0.0.1");  // for this test's own client
  EXPECT_TRUE(ServerTable().empty());
}

// ---- the name entry of the real program, through the texts it draws ------------------------

// One text the program drew, from a transcript written with "trace-text".
struct DrawnText {
  int ms = 0, x = 0, y = 0, height = 0;
  std::string text;
};

std::vector<DrawnText> DrawnTexts(const std::string& transcript) {
  std::vector<DrawnText> texts;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    DrawnText t;
    char quote = 0;
    int consumed = 0;
    if (std::sscanf(line.c_str(), "%d text x=%d y=%d height=%d color=%*6x %c%n", &t.ms, &t.x, &t.y,
                    &t.height, &quote, &consumed) != 5 || quote != '"')
      continue;
    t.text = line.substr(static_cast<std::size_t>(consumed));
    if (!t.text.empty() && t.text.back() == '"') t.text.pop_back();
    texts.push_back(t);
  }
  return texts;
}

constexpr int kTickMs = 17;  // the headless clock moves 1 ms per look; a tick waits for 17

// The scene's timings and its keyboard on the real kelvane, ticking at its steady pace: the end
// letters every 20 ticks, the score line at tick 240, the keyboard at 250; "消" held on the empty
// name does nothing; "B" held types every 10 ticks and stops at 16 characters; after one more
// "消" the button, still held and moved onto "決定", is taken only on the tenth tick after it.
// Nothing listens, so "決定" ends in the error box.
TEST_F(KelvaneProgram, NameEntryTimingsAndKeyboard) {
  program.dir.WriteAddressFile("127.0.0.1");
  Script s;
  s.Setting("trace-text");
  s.Button(1500, kTitleStart).Button(3000, kMenuPlay);
  const int activeFrom = s.PlayTimedGame(3200, 170);
  const int t = activeFrom + 20000;  // the game's last seconds and the scene's 250 ticks are over
  const platform::Point del = KeyPointFor(0), b = KeyPointFor('B');
  s.Line(t, "move " + std::to_string(del.x) + " " + std::to_string(del.y)).Line(t, "down LButton");
  s.Line(t + 400, "up LButton");
  s.Line(t + 600, "move " + std::to_string(b.x) + " " + std::to_string(b.y)).Line(t + 600, "down LButton");
  s.Line(t + 3600, "up LButton");  // 177 ticks: 18 key clicks
  s.Line(t + 4000, "move " + std::to_string(del.x) + " " + std::to_string(del.y)).Line(t + 4000, "down LButton");
  s.Line(t + 4020, "move 240 410").Line(t + 4500, "up LButton");
  s.Line(t + 5000, "answer OK").Line(t + 60000, "end");
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), s.Text());
  EXPECT_TRUE(Has(run.transcript, BoxLine("エラー", "サーバーに接続できませんでした。")));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0"));
  const std::vector<DrawnText> texts = DrawnTexts(run.transcript);

  std::vector<DrawnText> letters;
  for (const DrawnText& d : texts)
    if (d.height == 42) letters.push_back(d);
  ASSERT_EQ(letters.size(), static_cast<std::size_t>(EndLetterCount));
  const int t0 = letters[0].ms;
  ASSERT_GT(t0, activeFrom) << "the game ended before the window was active for good";
  for (int k = 0; k < EndLetterCount; ++k) {
    EXPECT_EQ(letters[k].text, std::string(1, EndLetters(1)[k].letter));
    EXPECT_EQ(letters[k].x, EndLetters(1)[k].x);
    EXPECT_EQ(letters[k].y, EndLetterY);
    EXPECT_EQ(letters[k].ms, t0 + 20 * k * kTickMs) << "letter " << k;
  }

  auto firstAt = [&](int x, int y, const std::string& text) {
    for (const DrawnText& d : texts)
      if (d.x == x && d.y == y && d.text == text && d.height == 26) return d.ms;
    return -1;
  };
  const std::string scoreLine = "あなたのスコア:0";  // nothing was played
  EXPECT_EQ(firstAt(100, 8, scoreLine), t0 + 240 * kTickMs);
  const int entry = t0 + kNameEntryTick * kTickMs;
  for (int row = 0; row < NameKeyRows; ++row)
    for (int column = 0; column < NameKeyColumns; ++column)
      EXPECT_EQ(firstAt(NameKeyTextX(column), NameKeyTextY(row), std::string(NameKeyAt(row, column).label)),
                entry) << "key " << row << "," << column;
  EXPECT_EQ(firstAt(220, 400, "決定"), entry);
  EXPECT_EQ(firstAt(100, 80, "名前を入力してください"), entry);

  // The name box: each new name with the time it first shows.
  std::vector<DrawnText> names;
  for (const DrawnText& d : texts)
    if (d.x == 102 && d.y == 130 && (names.empty() || names.back().text != d.text)) names.push_back(d);
  ASSERT_EQ(names.size(), 17u);  // "B" to 16 B's, then 15 again; nothing while "消" met an empty name
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(names[k].text, std::string(k + 1, 'B'));
    EXPECT_EQ(names[k].ms, names[0].ms + 10 * k * kTickMs) << "character " << k + 1;
  }
  EXPECT_EQ(names[16].text, std::string(15, 'B'));
  int lastEntryTick = -1;
  for (const DrawnText& d : texts)
    if (d.x == 100 && d.y == 8 && d.text == scoreLine) lastEntryTick = d.ms;
  EXPECT_EQ(lastEntryTick, names[16].ms + 10 * kTickMs) << "\"決定\" must wait for the key's guard";
}

// "決定" with an empty name saves a result with an empty name.
TEST_F(KelvaneProgram, ConfirmWithAnEmptyNameSavesAnEmptyName) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  program.dir.WriteAddressFile("127.0.0.1");
  const RunResult run = RunProgram(KELVANE_PATH, program.Path(), KelvaneScript("", true));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  const std::vector<Entry> table = ServerTable();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "");
  ExpectRankingDisplay(program.Path(), table, 1);
}

// kelvane-solo's script: the timed game, the name "I", "決定" (with OK for the box it shows when
// `box`), the ranking display captured, "終了" back to the title, and the title's exit.
std::string SoloScript(bool box) {
  Script s;
  s.Button(1500, kTitleStart).Button(3000, {200, 280}).Button(4500, {200, 360});  // mode, menu
  int t = NameEntryFrom(s.PlayTimedGame(4700));
  s.Click(t, KeyPoint(1, 0)).Click(t + 300, kConfirmOnlyPoint);
  if (box) s.Line(t + 400, "answer OK");
  t += 5300;
  for (int k = 0; k < kCaptures; ++k) s.Line(t + 17 * k, "capture rank" + std::to_string(k) + ".png");
  s.Click(t + 1000, kEndOnlyPoint);
  s.Button(t + 3000, {200, 430});  // the title's exit, once its fade is over
  s.Line(t + 60000, "end");
  return s.Text();
}

// The lines of a score file, as entries.
std::vector<Entry> FileEntries(const std::string& text) {
  std::vector<Entry> entries;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    entries.push_back({std::stoi(line), line.substr(line.find(',') + 1)});
  }
  return entries;
}

// The 1-based place of the player "I" in a score file's entries.
int PlaceOfI(const std::vector<Entry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == "I") return static_cast<int>(i) + 1;
  return kNoPlace;
}

// kelvane-solo: the first timed result creates score01.txt and shows place 1 of 1; "終了" leads
// back to the title without a box, and the title's exit ends the program.
TEST(KelvaneSoloProgram, ResultGoesToTheScoreFileAndBackToTheTitle) {
  ProgramDir program{KELVANE_SOLO_DAT_DIR};
  const RunResult run = RunProgram(KELVANE_SOLO_PATH, program.Path(), SoloScript(false));
  EXPECT_FALSE(Has(run.transcript, "box "));
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;

  const std::string file = ReadText((program.Path() / "score01.txt").string());
  ASSERT_EQ(file.rfind(",I\r\n"), file.size() - 4) << file;
  ASSERT_EQ(std::count(file.begin(), file.end(), '\n'), 1) << file;
  ExpectRankingDisplay(program.Path(), {{std::stoi(file), "I"}}, 1);
}

constexpr char kSaveFailedBox[] =
    "スコアを保存できませんでした。\nCDから直接起動されている可能性があります。\n"
    "「Kelvane」本体と「dat」フォルダをハードディスクなどにコピーしてから実行してみてください。";

// Score files that are not plain files beside the program, on the real kelvane-solo.
struct OddScoreFile {
  const char* name;
  std::function<void(const fs::path&)> make;  // given the program's folder
  std::optional<rlim_t> fileSizeLimit;
  bool saved;                  // the result reaches the file the name leads to
  const char* resultFile;      // where the list ends up, relative to the folder
  fs::file_type scoreFileType; // what "score01.txt" is afterwards
};

void PrintTo(const OddScoreFile& c, std::ostream* os) { *os << c.name; }

class KelvaneSoloScoreFiles : public ::testing::TestWithParam<OddScoreFile> {};

// A FIFO under the score file's name: the save-failed box at "決定", at once, and a display with
// no place and no frame. A FIFO left under the temporary name of older versions: never opened,
// the result saved. A symbolic link: the file it points at gets the result, the link stays. A
// save that fails with the file in place (the program may write no file beyond 1 MiB, the file
// being larger): the box, the file as it was, its rows shown, no place and no frame.
TEST_P(KelvaneSoloScoreFiles, AreSavedAtTheirTargetOrFailAtOnce) {
  const OddScoreFile& c = GetParam();
  ProgramDir program{KELVANE_SOLO_DAT_DIR};
  c.make(program.Path());
  const fs::path result = program.Path() / c.resultFile;
  const std::string before = fs::is_regular_file(result) ? ReadText(result.string()) : "";
  const RunResult run = RunProgram(KELVANE_SOLO_PATH, program.Path(), SoloScript(!c.saved), c.fileSizeLimit);
  EXPECT_TRUE(Has(run.transcript, "end exit code=0")) << run.transcript;
  EXPECT_EQ(Has(run.transcript, BoxLine("エラー", kSaveFailedBox)), !c.saved) << run.transcript;
  EXPECT_EQ(fs::symlink_status(program.Path() / "score01.txt").type(), c.scoreFileType);
  if (c.saved) {
    const std::vector<Entry> entries = FileEntries(ReadText(result.string()));
    ASSERT_EQ(entries.size(), FileEntries(before).size() + 1);
    ExpectRankingDisplay(program.Path(), entries, PlaceOfI(entries));
  } else {
    if (fs::is_regular_file(result)) {
      EXPECT_EQ(ReadText(result.string()), before);
    }
    ExpectRankingDisplay(program.Path(), FileEntries(before), kNoPlace);
  }
  for (const auto& f : fs::directory_iterator(program.Path()))
    EXPECT_FALSE(f.path().string().ends_with(".tmp") && f.path().filename() != "score01.txt.tmp")
        << f.path();
}

void MakeFifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Ten results and then enough low ones to pass 1 MiB.
std::string LargeScoreFile() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += std::to_string(90000 - 1000 * i) + ",P" + std::to_string(i) + "\r\n";
  while (text.size() < (3u << 20) / 2) text += "0,low\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Odd, KelvaneSoloScoreFiles,
    ::testing::Values(
        OddScoreFile{"Fifo", [](const fs::path& d) { MakeFifo(d / "score01.txt"); }, std::nullopt,
                     false, "score01.txt", fs::file_type::fifo},
        OddScoreFile{"StaleTemporaryFifo",
                     [](const fs::path& d) {
                       WriteFile(d / "score01.txt", "900,A\r\n");
                       MakeFifo(d / "score01.txt.tmp");
                     },
                     std::nullopt, true, "score01.txt", fs::file_type::regular},
        OddScoreFile{"SymbolicLink",
                     [](const fs::path& d) {
                       fs::create_directory(d / "saved");
                       WriteFile(d / "saved" / "timed.txt", "900,A\r\n");
                       fs::create_symlink("saved/timed.txt", d / "score01.txt");
                     },
                     std::nullopt, true, "saved/timed.txt", fs::file_type::symlink},
        OddScoreFile{"FailingSave", [](const fs::path& d) { WriteFile(d / "score01.txt", LargeScoreFile()); },
                     rlim_t{1} << 20, false, "score01.txt", fs::file_type::regular}),
    [](const ::testing::TestParamInfo<OddScoreFile>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace kelvane::testing
