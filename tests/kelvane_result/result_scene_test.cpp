// The result scene tick by tick on a scripted host: its timings, the keyboard and its guards, and
// kelvane-solo's score files with the ranking display they give. A kelvane result here finds no
// server (the tests hold the port, and nothing listens), which is its failure path, except where
// a test starts the real rankhall.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ranking/client.h"
#include "result_fixture.h"
#include "file_test_support.h"

namespace kelvane::testing {
namespace {

// ---- timings --------------------------------------------------------------------------------------

// The box of end letter k: 30 wide from its x, the 42-pixel glyph's rows below y 128.
platform::Rect LetterBox(const EndLetter& l) { return {l.x, EndLetterY, l.x + 30, EndLetterY + 42}; }

struct LetterCase {
  const char* name;
  Edition edition;
  std::int32_t gameMode;
  const char* letters;
};

class EndLetterTimings : public ::testing::TestWithParam<LetterCase> {};

// Letter k appears at tick 20k and nothing else changes in between.
TEST_P(EndLetterTimings, OneLetterEveryTwentyTicks) {
  const LetterCase& c = GetParam();
  ResultFixture f(c.edition, 1234, c.gameMode);
  const auto& letters = EndLetters(c.edition == Edition::Solo ? c.gameMode : 1);
  for (int k = 0; k < EndLetterCount; ++k) EXPECT_EQ(letters[k].letter, c.letters[k]);
  for (int tick = 0; tick <= 119; ++tick) {
    f.Frame();
    const int drawn = std::min(tick / 20 + 1, EndLetterCount);
    for (int k = 0; k < EndLetterCount; ++k)
      ASSERT_EQ(AnyPixel(f.Back(), LetterBox(letters[k]), kWhite), k < drawn)
          << "letter " << k << " after tick " << tick;
    ASSERT_EQ(platform::PixelAt(f.Back(), 0, 0), kGameColour) << "tick " << tick;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Builds, EndLetterTimings,
    ::testing::Values(LetterCase{"Networked", Edition::Networked, 0, "TIMEUP"},
                      LetterCase{"SoloTimed", Edition::Solo, 1, "TIMEUP"},
                      LetterCase{"SoloEndless", Edition::Solo, 2, "THEEND"}),
    [](const ::testing::TestParamInfo<LetterCase>& i) { return i.param.name; });

// The wipe blackens 1, 5, 9, ... rows from tick 120, the whole picture at tick 239; the score
// line follows at 240 and the keyboard at 250.
TEST(ResultTimings, WipeScoreLineAndKeyboard) {
  ResultFixture f(Edition::Networked, 98765);
  f.Frames(120);
  for (int t = 0; t < 119; ++t) {
    f.Frame();
    const int rows = 1 + 4 * t;
    ASSERT_EQ(platform::PixelAt(f.Back(), 479, rows - 1), kBlack) << "wipe tick " << t;
    ASSERT_NE(platform::PixelAt(f.Back(), 479, rows), kBlack) << "wipe tick " << t;
  }
  EXPECT_EQ(f.R().ResultStep, 6);
  f.Frame();  // tick 239
  EXPECT_EQ(f.R().ResultStep, 7);
  EXPECT_FALSE(AnyPixel(f.Back(), {0, 0, 480, 480}, kGameColour));
  EXPECT_FALSE(AnyPixel(f.Back(), {0, 0, 480, 480}, kWhite));

  f.Frame();  // tick 240
  EXPECT_TRUE(BandShows(f.Back(), 8, {{100, 8, "あなたのスコア:98765"}}, f.R().TextFont));
  for (int t = 241; t < 250; ++t) {
    f.Frame();
    ASSERT_FALSE(AnyPixel(f.Back(), {100, 200, 480, 340}, kWhite)) << "tick " << t;
  }
  f.Frame();  // tick 250
  EXPECT_TRUE(BandShows(f.Back(), 200,
                        {{100, 200, "A"}, {140, 200, "B"}, {180, 200, "C"}, {220, 200, "D"},
                         {260, 200, "E"}, {300, 200, "F"}, {340, 200, "G"}, {380, 200, "H"}},
                        f.R().TextFont));
  EXPECT_TRUE(BandShows(f.Back(), 80, {{100, 80, "名前を入力してください"}}, f.R().TextFont));
  EXPECT_EQ(platform::PixelAt(f.Back(), 100, 140), kRed);  // the name box's left edge
}

// A button held from the first tick on a key types nothing before the name entry, and the key
// at its first tick.
TEST(ResultTimings, ClicksBeforeTheNameEntryDoNothing) {
  ResultFixture f(Edition::Solo, 10, 1);
  f.Hold(KeyPoint(0, 0));
  f.Frames(kNameEntryTick);
  EXPECT_EQ(f.R().NameLength, 0);
  EXPECT_EQ(f.R().ClickGuard, 0);
  f.Frame();
  EXPECT_EQ(f.Name(), "A");
}

// ---- the keyboard ----------------------------------------------------------------------------------

struct HoldCase {
  const char* name;
  int ticks;       // ticks the button stays down on "B"
  int typed;       // characters typed
};

class HeldKey : public ::testing::TestWithParam<HoldCase> {};

// The tick of a click sets the guard to 10 and already counts: the key types again every 10
// ticks while held, up to 16 characters.
TEST_P(HeldKey, RepeatsEveryTenTicksUpToSixteen) {
  const HoldCase& c = GetParam();
  ResultFixture f(Edition::Networked, 10);
  f.ToNameEntry();
  f.Hold(KeyPoint(0, 1));
  f.Frames(c.ticks);
  EXPECT_EQ(f.Name(), std::string(c.typed, 'B'));
  EXPECT_EQ(f.R().NameLength, c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKey,
    ::testing::Values(HoldCase{"OneTick", 1, 1}, HoldCase{"TenTicks", 10, 1},
                      HoldCase{"ElevenTicks", 11, 2}, HoldCase{"TwentyOneTicks", 21, 3},
                      HoldCase{"SixteenthCharacter", 151, 16}, HoldCase{"SeventeenthIgnored", 161, 16},
                      HoldCase{"LongHold", 400, 16}),
    [](const ::testing::TestParamInfo<HoldCase>& i) { return i.param.name; });

TEST(NameKeyboard, EveryKeyTypesItsCharacterAndDeleteTakesTheLast) {
  ResultFixture f(Edition::Networked, 10);
  f.ToNameEntry();
  f.Type("AZ!?");
  EXPECT_EQ(f.Name(), "AZ!?");
  f.Click(kDeletePoint);
  EXPECT_EQ(f.Name(), "AZ!");
  f.Frames(KeyGuardTicks);
  f.Type("+-&QX");
  EXPECT_EQ(f.Name(), "AZ!+-&QX");
  // Outside every key's zone (between two keys, or one pixel past a zone) nothing is typed.
  f.Click({121, 210});
  f.Click({110, 221});
  f.Click({99, 210});
  EXPECT_EQ(f.Name(), "AZ!+-&QX");
}

TEST(NameKeyboard, DeleteOnAnEmptyNameDoesNothingButGuards) {
  ResultFixture f(Edition::Networked, 10);
  f.ToNameEntry();
  f.Click(kDeletePoint);
  EXPECT_EQ(f.R().NameLength, 0);
  EXPECT_EQ(f.Name(), "");
  EXPECT_EQ(f.R().ClickGuard, KeyGuardTicks - 1);
  // Held on, it keeps deleting what is typed meanwhile.
  f.Frames(KeyGuardTicks);
  f.Type("AB");
  f.Hold(kDeletePoint);
  f.Frames(11);
  EXPECT_EQ(f.Name(), "");
}

TEST(NameKeyboard, HoveredKeyAndConfirmAreHighlighted) {
  ResultFixture f(Edition::Networked, 10);
  f.ToNameEntry();
  f.Move(KeyPoint(1, 2));
  f.Frame();
  EXPECT_EQ(platform::PixelAt(f.Back(), 93 + 80 + 1, 195 + 40 + 1), kWhite);  // inverted black
  EXPECT_EQ(platform::PixelAt(f.Back(), 93 + 40 + 1, 195 + 40 + 1), kBlack);
  f.Move(kDeletePoint);
  f.Frame();
  EXPECT_EQ(platform::PixelAt(f.Back(), 377, 316), kWhite);
  EXPECT_EQ(platform::PixelAt(f.Back(), 410, 351), kWhite);
  f.Move(kConfirmOnlyPoint);
  f.Frame();
  EXPECT_EQ(platform::PixelAt(f.Back(), 219, 399), kWhite);
  EXPECT_EQ(platform::PixelAt(f.Back(), 277, 427), kWhite);
}

// "決定" is not taken while a key's guard runs: a click on a key, then the button held over
// "決定", is taken on the tenth tick after the key's.
TEST(NameKeyboard, ConfirmWaitsForTheKeyGuard) {
  for (Edition edition : {Edition::Networked, Edition::Solo}) {
    ResultFixture f(edition, 10, 1);
    f.ToNameEntry();
    f.Hold(KeyPoint(0, 0));
    f.Frame();
    f.Move(kConfirmOnlyPoint);
    for (int t = 1; t <= 9; ++t) {
      f.Frame();
      ASSERT_EQ(f.R().ResultStep, 8) << "tick " << t << " after the key";
    }
    f.Frame();
    EXPECT_EQ(f.R().ResultStep, 9);
    EXPECT_EQ(f.R().ClickGuard, edition == Edition::Solo ? SoloConfirmGuardTicks : 0);
    EXPECT_EQ(f.Name(), "A");
  }
}

// kelvane with no server: "決定" even with an empty name goes to the exchange, which shows the
// error box and ends the program; nothing is drawn over the name entry meanwhile.
TEST(NetworkedResult, NoServerShowsTheBoxAndQuits) {
  ResultFixture f(Edition::Networked, 10);
  f.ToNameEntry();
  f.Click(kConfirmOnlyPoint);
  EXPECT_EQ(f.R().ResultStep, 9);
  EXPECT_TRUE(f.Boxes().empty());
  platform::PixelBuffer before(480, 480, platform::PixelFormat::Bgr24);
  platform::Blit(before.View(), {0, 0}, f.Back(), {0, 0}, {480, 480});
  EXPECT_EQ(f.Frame(), 0);
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.Boxes()[0], "エラー: サーバーに接続できませんでした。");
  EXPECT_EQ(f.State(), StateQuit);
  EXPECT_FALSE(f.R().RankingReady);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 480; ++x)
      ASSERT_EQ(platform::PixelAt(f.Back(), x, y), platform::PixelAt(before.View(), x, y));
  EXPECT_EQ(f.Frame(), 1);
}

// The zones of "決定" and "終了" overlap in y 420-430. kelvane takes "終了" only for a press that
// begins while the ranking is shown: a button still held there after "決定" does nothing, however
// long it stays down; once it has been let go, a new press shows the end box and the program ends.
TEST(NetworkedResult, AButtonHeldFromConfirmDoesNotEndTheRanking) {
  client_test::Rankhall server(RANKHALL_PATH);
  ASSERT_TRUE(server.Ready());
  ResultFixture f(Edition::Networked, 42);
  f.dir.WriteAddressFile("127.0.0.1");
  f.ToNameEntry();
  f.Type("Q");
  f.Hold(kOverlapPoint);
  f.Frame();
  ASSERT_EQ(f.R().ResultStep, 9);
  f.Frame();  // the exchange
  ASSERT_TRUE(f.R().RankingReady);
  EXPECT_EQ(f.R().ShownPlace, 0);
  EXPECT_EQ(f.R().ShownCount, 1);
  EXPECT_EQ(std::string(f.R().Rows[0].Name.data()), "Q");
  EXPECT_EQ(f.R().Rows[0].Score, 42);
  f.UntilRowsStopped();  // the place and its frame are shown all this time
  f.Move(kEndOnlyPoint);
  f.Frames(20);
  EXPECT_TRUE(f.Boxes().empty());
  EXPECT_EQ(f.State(), StateResult);
  EXPECT_TRUE(BandShows(f.Back(), 8, {{100, 8, PlaceLine(1, 1)}}, f.R().TextFont));

  f.Up();
  f.Frame();
  EXPECT_TRUE(f.Boxes().empty());
  f.Hold(kOverlapPoint);
  f.Frame();
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.Boxes()[0], "終了: これでゲームは終了です。\n\n次の人に代わってください。");
  EXPECT_EQ(f.State(), StateQuit);
  EXPECT_EQ(f.Frame(), 1);
}

// A save that went through is shown even when the server goes away before the count: the place
// the server gave, the count the client still holds from before (0 in a kelvane process, which
// has one exchange) and ten empty rows.
TEST(NetworkedResult, CountLostAfterAGoodSaveShowsThePlaceAndEmptyRows) {
  client_test::FakeServer server("127.0.0.1", [](client_test::Peer& peer) {
    const auto request = peer.ReadRequest();
    if (request && request->cmd == ranking::protocol::kCmdSave)
      client_test::WriteAll(peer.Fd(), client_test::ScriptedTable{.rank = 4, .count = 0, .name = {}}.ReplyTo(*request));
  });  // then the connection closes
  ASSERT_TRUE(server.Listening());
  ResultFixture f(Edition::Networked, 42);
  f.dir.WriteAddressFile("127.0.0.1");
  f.ToNameEntry();
  f.Click(kConfirmOnlyPoint);
  const std::int32_t heldCount = ranking::client::ClientState().EntryCount;
  f.Frame();  // the exchange
  ASSERT_TRUE(f.R().RankingReady);
  EXPECT_TRUE(f.Boxes().empty());
  f.UntilRowsStopped();
  EXPECT_TRUE(BandShows(f.Back(), 8, {{100, 8, PlaceLine(heldCount, 5)}}, f.R().TextFont));
  for (int i = 0; i < RankingRowCount; ++i)
    if (i != 4) {
      EXPECT_TRUE(BandShows(f.Back(), 100 + 30 * i, RowTexts(i, 0, ""), f.R().TextFont)) << i;
    }
}

// A save that gets no answer is not shown as a place: the error box and the end, as when the
// server cannot be reached.
TEST(NetworkedResult, SaveWithoutAnswerShowsTheBoxAndQuits) {
  client_test::FakeServer server("127.0.0.1", [](client_test::Peer& peer) { peer.ReadToEnd(); });
  ASSERT_TRUE(server.Listening());
  ResultFixture f(Edition::Networked, 42);
  f.dir.WriteAddressFile("127.0.0.1");
  f.ToNameEntry();
  f.Click(kConfirmOnlyPoint);
  const auto start = client_test::Clock::now();
  f.Frame();
  const double waited = client_test::SecondsSince(start);
  EXPECT_GE(waited, 2.9);
  EXPECT_LT(waited, 10.0);
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.Boxes()[0], "エラー: サーバーに接続できませんでした。");
  EXPECT_EQ(f.State(), StateQuit);
  EXPECT_FALSE(f.R().RankingReady);
}

// ---- kelvane-solo: score files and the ranking display ---------------------------------------------

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& l : lines) out << l << "\r\n";
}

// Plays a result from its start: `name` typed (after what the previous result left), "決定",
// the record tick; stops before the first tick of the ranking display.
void ConfirmName(ResultFixture& f, const std::string& name) {
  f.ToNameEntry();
  f.Type(name);
  f.Click(kConfirmOnlyPoint);
  ASSERT_EQ(f.R().ResultStep, 9);
  f.Frame();
  ASSERT_TRUE(f.R().RankingReady);
}

struct SoloCase {
  const char* name;
  std::int32_t gameMode;
  std::int32_t score;
  std::vector<std::string> before;  // the file's lines before the result ({} : no file)
  int place;                        // 1-based, as shown
  int count;                        // as shown
  std::vector<std::string> after;   // the file's lines after it
};

class SoloScoreFile : public ::testing::TestWithParam<SoloCase> {};

// The place line, the rows as the file gives them (empty ones with 0), the file itself, and the
// frame on the player's row only, 5 ticks in every 11 once the row has stopped.
TEST_P(SoloScoreFile, ShowsThePlaceTheRowsAndTheFrame) {
  const SoloCase& c = GetParam();
  ResultFixture f(Edition::Solo, c.score, c.gameMode);
  const std::string file = ScoreFileName(c.gameMode);
  if (!c.before.empty()) WriteLines(file, c.before);
  ConfirmName(f, "ME");
  f.UntilRowsStopped();
  ASSERT_EQ(f.R().Rows[9].X, RowStopX);

  const platform::Font& font = f.R().TextFont;
  EXPECT_TRUE(BandShows(f.Back(), 8, {{100, 8, PlaceLine(c.count, c.place)}}, font));
  for (int i = 0; i < RankingRowCount; ++i) {
    std::int32_t score = 0;
    std::string name;
    if (i < static_cast<int>(c.after.size())) {
      const std::string& line = c.after[i];
      score = std::stoi(line.substr(0, line.find(',')));
      name = line.substr(line.find(',') + 1);
    }
    if (i + 1 != c.place) {
      EXPECT_TRUE(BandShows(f.Back(), 100 + 30 * i, RowTexts(i, score, name), font)) << "row " << i;
    }
  }
  std::string expectedFile;
  for (const auto& l : c.after) expectedFile += l + "\r\n";
  EXPECT_EQ(ReadText(file), expectedFile);

  std::string blink;
  for (int t = 0; t < 33; ++t) {
    f.Frame();
    bool framed = false;
    for (int i = 0; i < RankingRowCount; ++i) {
      if (!RowFramed(f.Back(), i)) continue;
      EXPECT_EQ(i + 1, c.place) << "frame round row " << i;
      framed = true;
    }
    blink += framed ? '#' : '.';
  }
  if (c.place > RankingRowCount) {
    EXPECT_EQ(blink.find('#'), std::string::npos) << blink;
  } else {
    // Runs of 5 framed ticks, 6 unframed between them.
    const auto first = blink.find('#');
    ASSERT_NE(first, std::string::npos) << blink;
    for (std::size_t t = first; t < blink.size(); ++t)
      EXPECT_EQ(blink[t], (t - first) % 11 < 5 ? '#' : '.') << blink;
  }
}

std::vector<std::string> Lines(int n, int top) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(std::to_string(top - 10 * i) + ",P" + std::to_string(i));
  return v;
}

std::vector<std::string> WithAt(std::vector<std::string> v, std::size_t at, const std::string& line) {
  v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), line);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoloScoreFile,
    ::testing::Values(
        SoloCase{"FirstResultOfTheMode", 1, 500, {}, 1, 1, {"500,ME"}},
        SoloCase{"EndlessHasItsOwnFile", 2, 77, {}, 1, 1, {"77,ME"}},
        SoloCase{"EqualScoreGoesAbove", 1, 300, {"400,A", "300,B", "100,C"}, 2, 4,
                 {"400,A", "300,ME", "300,B", "100,C"}},
        SoloCase{"FewerThanTenLeaveEmptyRows", 1, 5, Lines(3, 100), 4, 4,
                 WithAt(Lines(3, 100), 3, "5,ME")},
        SoloCase{"TenthPlaceIsFramed", 1, 1, Lines(9, 1000), 10, 10, WithAt(Lines(9, 1000), 9, "1,ME")},
        SoloCase{"BelowTheTopTenNoFrame", 1, 1, Lines(12, 1000), 13, 13,
                 WithAt(Lines(12, 1000), 12, "1,ME")}),
    [](const ::testing::TestParamInfo<SoloCase>& i) { return i.param.name; });

// The rows come in from the right, 50 pixels apart, 4 a tick: row 0 stops after 118 ticks of
// the display, row 9 after 230.
TEST(SoloRanking, RowsSlideInAndStop) {
  ResultFixture f(Edition::Solo, 5, 1);
  ConfirmName(f, "");
  for (int i = 0; i < RankingRowCount; ++i) EXPECT_EQ(f.R().Rows[i].X, 480 + 50 * i);
  f.Frames(117);
  EXPECT_EQ(f.R().Rows[0].X, 10 + 2);  // 480 - 4 x 117
  f.Frame();
  EXPECT_EQ(f.R().Rows[0].X, RowStopX);
  f.Frames(111);
  EXPECT_GT(f.R().Rows[9].X, RowStopX);
  f.Frame();
  EXPECT_EQ(f.R().Rows[9].X, RowStopX);
  EXPECT_EQ(ReadText("score01.txt"), "5,\r\n");  // "決定" with an empty name
}

// "決定" sets the guard to 9 and the record tick takes one off: a button still held over the
// overlap of "決定" and "終了" ends the display on its ninth tick, not before; the title follows
// and the next result starts over with the name kept.
TEST(SoloRanking, HeldButtonEndsTheDisplayOnlyOnItsNinthTick) {
  ResultFixture f(Edition::Solo, 5, 1);
  f.ToNameEntry();
  f.Type("KV");
  f.Hold(kOverlapPoint);
  f.Frame();
  ASSERT_EQ(f.R().ResultStep, 9);
  f.Frame();  // the record tick
  for (int t = 1; t <= 8; ++t) {
    f.Frame();
    ASSERT_EQ(f.State(), StateResult) << "display tick " << t;
  }
  f.Frame();
  EXPECT_EQ(f.State(), StateTitle);
  EXPECT_TRUE(f.Boxes().empty());
  EXPECT_EQ(f.R().ResultStep, 0);
  EXPECT_EQ(f.R().WipeRows, 1);
  EXPECT_FALSE(f.R().RankingReady);
  EXPECT_EQ(f.Name(), "KV");
}

// After "終了" the next result looks like the first (its letters in the 42-pixel font again),
// starts its name entry with the name typed last, which "消" can take away, and places its
// result in the same file.
TEST(SoloRanking, NextResultStartsAfreshWithTheNameKept) {
  ResultFixture f(Edition::Solo, 200, 1);
  f.Frame();
  platform::PixelBuffer firstLetter(480, 480, platform::PixelFormat::Bgr24);
  platform::Blit(firstLetter.View(), {0, 0}, f.Back(), {0, 0}, {480, 480});
  f.Frames(kNameEntryTick);
  f.Type("AB");
  f.Click(kConfirmOnlyPoint);
  f.Frames(20);
  f.Click(kEndOnlyPoint);
  ASSERT_EQ(f.State(), StateTitle);

  // The game scene would draw its last picture; the test puts back the same one.
  platform::Fill(f.Back(), kGameColour);
  f.scene.scenes.State = StateResult;
  f.scene.scenes.values.LastGameScore = 300;
  f.Frame();
  for (int y = EndLetterY; y < EndLetterY + 42; ++y)
    for (int x = 100; x < 150; ++x)
      ASSERT_EQ(platform::PixelAt(f.Back(), x, y), platform::PixelAt(firstLetter.View(), x, y));

  f.Frames(kNameEntryTick);
  EXPECT_EQ(f.Name(), "AB");
  f.Click(kDeletePoint);
  EXPECT_EQ(f.Name(), "A");
  f.Frames(KeyGuardTicks);
  f.Click(kConfirmOnlyPoint);
  f.Frame();
  EXPECT_EQ(f.R().ShownPlace, 0);
  EXPECT_EQ(f.R().ShownCount, 1);
  EXPECT_EQ(ReadText("score01.txt"), "300,A\r\n200,AB\r\n");
}

constexpr char kSaveFailedBox[] =
    "エラー: スコアを保存できませんでした。\nCDから直接起動されている可能性があります。\n"
    "「Kelvane」本体と「dat」フォルダをハードディスクなどにコピーしてから実行してみてください。";

// No place line, and no frame round any row, for the 33 ticks after the rows have stopped.
void ExpectNoPlace(ResultFixture& f) {
  f.UntilRowsStopped();
  EXPECT_TRUE(BandShows(f.Back(), 8, {}, f.R().TextFont)) << "a place line";
  for (int t = 0; t < 33; ++t) {
    f.Frame();
    for (int i = 0; i < RankingRowCount; ++i) ASSERT_FALSE(RowFramed(f.Back(), i)) << "row " << i << " tick " << t;
  }
}

// A score file that can be neither read nor written (here a folder in its place): the module's
// box, owned by no window, naming Kelvane and its "dat" folder; then no place and ten empty rows.
TEST(SoloRanking, UnwritableFileShowsTheBoxAndNoPlace) {
  ResultFixture f(Edition::Solo, 5, 1);
  std::filesystem::create_directory("score01.txt");
  ConfirmName(f, "A");
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.Boxes()[0], kSaveFailedBox);
  EXPECT_FALSE(f.R().PlaceShown);
  f.UntilRowsStopped();
  for (int i = 0; i < RankingRowCount; ++i)
    EXPECT_TRUE(BandShows(f.Back(), 100 + 30 * i, RowTexts(i, 0, ""), f.R().TextFont));
  ExpectNoPlace(f);
}

// A save that fails with the file in place (here the rewrite may not grow a file beyond 8 bytes,
// which binds root too): the box, the file as it was, and the rows as the file holds them with no
// place line and no frame, not the player as place 1 with another player's row framed.
TEST(SoloRanking, AFailedSaveShowsTheFileAsItIsWithNoPlace) {
  ResultFixture f(Edition::Solo, 500, 1);
  WriteLines("score01.txt", {"900,A", "100,B"});
  f.ToNameEntry();
  f.Type("ME");
  f.Click(kConfirmOnlyPoint);
  {
    const file_test::FileSizeLimit limit(8);
    f.Frame();  // the record tick
  }
  ASSERT_TRUE(f.R().RankingReady);
  ASSERT_EQ(f.Boxes().size(), 1u);
  EXPECT_EQ(f.Boxes()[0], kSaveFailedBox);
  EXPECT_EQ(ReadText("score01.txt"), "900,A\r\n100,B\r\n");
  f.UntilRowsStopped();
  EXPECT_TRUE(BandShows(f.Back(), 100, RowTexts(0, 900, "A"), f.R().TextFont));
  EXPECT_TRUE(BandShows(f.Back(), 130, RowTexts(1, 100, "B"), f.R().TextFont));
  for (int i = 2; i < RankingRowCount; ++i)
    EXPECT_TRUE(BandShows(f.Back(), 100 + 30 * i, RowTexts(i, 0, ""), f.R().TextFont)) << i;
  ExpectNoPlace(f);

  // The next result that can be saved shows its place again.
  f.Frames(10);
  f.Click(kEndOnlyPoint);
  ASSERT_EQ(f.State(), StateTitle);
  f.scene.scenes.State = StateResult;
  ConfirmName(f, "");
  EXPECT_TRUE(f.R().PlaceShown);
  EXPECT_EQ(f.R().ShownPlace, 1);
  EXPECT_EQ(ReadText("score01.txt"), "900,A\r\n500,ME\r\n100,B\r\n");
}

}  // namespace
}  // namespace kelvane::testing
