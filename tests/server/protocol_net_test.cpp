// Requests and replies as clients see them, against the real server.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "net_fixture.h"

namespace rankhall_test {
namespace {

using Protocol = ServerTest;

TEST_F(Protocol, StartupReportComesInOrderBeforeTheLoad) {
  Start({ServerProcess::Input::Null});
  const std::string out = server_->Output();
  const char* lines[] = {"使用するポート番号---7654\n", "wVersion = 1.1\n", "wHighVersion = 1.1\n",
                         "szDescription = ", "szSystemStatus = ", "iMaxSockets = ", "iMaxUdpDg = 65507\n",
                         "ソケットオープンしました\n", "bind関数成功です\n",
                         "listen関数成功です\naccept関数で待機します\n", kLoaded};
  // Each search starts at the previous hit, so a line that is printed too early is not found and
  // fails the test.
  std::size_t at = 0;
  for (const char* line : lines) {
    const std::size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found;
  }
  // rfind with position 0 can match only at the very start: nothing is printed before the port
  // line.
  EXPECT_EQ(out.rfind("使用するポート番号", 0), 0u);
}

TEST_F(Protocol, SecondServerFailsAtBindWithMinusThree) {
  Start();
  TempFolder other;
  ServerProcess second(other.path(), {ServerProcess::Input::Null});
  const auto status = second.WaitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  // An exit status keeps only the low eight bits, so -3 arrives as 253; the cast to signed char
  // brings the sign back.
  EXPECT_EQ(static_cast<signed char>(WEXITSTATUS(*status)), -3);
  const std::string out = second.Output();
  EXPECT_GE(out.size(), 10u);
  EXPECT_EQ(out.substr(out.size() - 10), "bind Error") << out;  // with no line end
  EXPECT_EQ(out.find(kLoaded), std::string::npos);
}

// One table of saves with the answers expected. ranks[i] is the rank given at the moment of save
// i, the number of strictly higher scores stored by then, and later saves do not change it. In the
// second case the last 200 gets rank 1, as only 300 is higher, yet stands above the older 200s, so
// top_order begins 0, 4, 2, 1.
struct RankCase {
  const char* what;
  std::vector<std::int32_t> scores;
  std::vector<std::int32_t> ranks;
  std::vector<std::int32_t> top_order;  // indexes into scores, from the top
};

TEST_F(Protocol, RanksAndOrderFromBothEnds) {
  const RankCase cases[] = {
      {"ties: newest first", {100, 100, 100}, {0, 0, 0}, {2, 1, 0}},
      {"300 200 200 100 then 200", {300, 200, 200, 100, 200}, {0, 1, 1, 3, 1}, {0, 4, 2, 1, 3}},
      {"equal to the top goes to the top", {50, 50}, {0, 0}, {1, 0}},
      {"signed and extreme scores", {0, -5, INT32_MIN, INT32_MAX, -1}, {0, 1, 2, 0, 2}, {3, 0, 4, 1, 2}},
  };
  Start();
  Client c;
  ASSERT_TRUE(c.ok());
  wire::GameId game = 100;
  for (const auto& rc : cases) {
    SCOPED_TRACE(rc.what);
    // A game number of its own for each case, 101 to 104, gives it an empty table without a
    // restart.
    ++game;
    EXPECT_EQ(c.Count(game), 0);
    for (std::size_t i = 0; i < rc.scores.size(); ++i)
      EXPECT_EQ(c.Save(game, "n" + std::to_string(i), rc.scores[i]), rc.ranks[i]) << i;
    const auto n = static_cast<std::int32_t>(rc.scores.size());
    ASSERT_EQ(c.Count(game), n);
    for (std::int32_t k = 0; k < n; ++k) {
      const auto want = rc.top_order[static_cast<std::size_t>(k)];
      const auto top = c.Read(wire::kCmdReadTop, game, k);
      // Counted from the bottom, n - 1 - k is the same entry as k from the top: with five entries,
      // top 1 is bottom 3.
      const auto bottom = c.Read(wire::kCmdReadBottom, game, n - 1 - k);
      ASSERT_TRUE(top && bottom);
      EXPECT_EQ(top->name, "n" + std::to_string(want));
      EXPECT_EQ(top->score, rc.scores[static_cast<std::size_t>(want)]);
      EXPECT_EQ(bottom->name, top->name);
    }
  }
}

TEST_F(Protocol, BadIndexesAnswerMinusAndTheConnectionGoesOn) {
  Start();
  Client c;
  // Tests that an answer came, not its value: a rank of 0 passes too.
  ASSERT_TRUE(c.Save(7, "only", 10));
  const std::int32_t indexes[] = {1, 2, -1, INT32_MIN, INT32_MAX};
  // Counts the refused reads, ten by the end, because WaitFor below wants the total of error lines
  // in the whole console.
  std::size_t bad = 0;
  for (std::uint8_t cmd : {wire::kCmdReadTop, wire::kCmdReadBottom}) {
    for (std::int32_t i : indexes) {
      const auto r = c.Read(cmd, 7, i);
      ASSERT_TRUE(r) << i;
      EXPECT_TRUE(r->bad_index) << i;
      ++bad;
      EXPECT_EQ(c.Count(7), 1);  // still served
    }
    const auto first = c.Read(cmd, 7, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "only");
  }
  ASSERT_TRUE(server_->WaitFor(":7 S 添字エラー\n", bad));
  EXPECT_TRUE(server_->WaitFor("127.0.0.1:7 R データ要求 order=-2147483648\n"));
}

TEST_F(Protocol, StrayBytesBetweenRequestsAreSkippedSilently) {
  Start();
  Client c;
  // The length is given because the text holds a zero byte, at which a plain conversion from a
  // literal would stop after the A.
  ASSERT_TRUE(c.Send(std::string("A\0\xff)\x80", 5)));
  EXPECT_EQ(c.Count(3), 0);
  ASSERT_TRUE(c.Send(std::string("\0\0zz", 4)));
  EXPECT_EQ(c.Save(3, "x", 1), 0);
  c.SendClose();
  EXPECT_TRUE(c.SeesClose());
  // The whole log is compared next, so the connection's last line must have arrived first.
  ASSERT_TRUE(server_->WaitFor("切断 127.0.0.1\n"));
  EXPECT_EQ(Log(),
            "接続 127.0.0.1\n"
            "127.0.0.1:3 R サイズ要求\n"
            "127.0.0.1:3 S サイズ送信 num=0\n"
            "127.0.0.1:3 R データ保存 name=x score=1\n"
            "127.0.0.1:3 S ランク送信 rank=0\n"
            "切断 127.0.0.1\n");
}

TEST_F(Protocol, RequestsOneBytePerSegmentAreAnsweredAsWhole) {
  Start();
  Client c;
  // Relies on the client's TCP_NODELAY: with the pause, each byte goes out by itself instead of
  // being gathered with its neighbours. A failed ASSERT leaves only the lambda, and the Recv after
  // it then reports the missing answer.
  auto dribble = [&](const std::string& bytes) {
    for (char b : bytes) {
      ASSERT_TRUE(c.Send(std::string(1, b)));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  dribble(Bytes(wire::EncodeSaveRequest(9, wire::WireName::From("slow"), -77)));
  std::uint8_t r[5];
  ASSERT_TRUE(c.Recv(r, 5));
  EXPECT_EQ(r[0], wire::kReplySaved);
  EXPECT_EQ(wire::GetInt32(r + 1), 0);
  dribble(Bytes(wire::EncodeReadRequest(wire::kCmdReadBottom, 9, 0)));
  // An entry reply is one kind byte, 20 name bytes and a four-byte score, which is why the score
  // is read at offset 21.
  std::uint8_t e[25];
  ASSERT_TRUE(c.Recv(e, 25));
  EXPECT_EQ(wire::WireName::FromWire(e + 1).Text(), "slow");
  EXPECT_EQ(wire::GetInt32(e + 21), -77);
}

TEST_F(Protocol, TwentyByteNamesComeBackWholeAndShortNamesZeroFilled) {
  Start();
  Client c;
  // Fills the name field to its last byte, leaving no zero to mark the end.
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  ASSERT_TRUE(c.Save(20, twenty, 2));
  ASSERT_TRUE(c.Save(20, "ab", 1));
  const auto full = c.Read(wire::kCmdReadTop, 20, 0);
  const auto small = c.Read(wire::kCmdReadTop, 20, 1);
  ASSERT_TRUE(full && small);
  EXPECT_EQ(full->raw_name, twenty);
  EXPECT_EQ(small->raw_name, std::string("ab") + std::string(18, '\0'));
  // The log shows the 20 bytes and nothing after them.
  EXPECT_TRUE(server_->WaitFor("R データ保存 name=" + twenty + " score=2\n"));
  EXPECT_TRUE(server_->WaitFor("S データ送信 name=" + twenty + " score=2\n"));
}

TEST_F(Protocol, ClientsSavingAtOnceAllGetConsistentRanks) {
  Start();
  constexpr int kClients = 8;
  constexpr int kSaves = 150;
  // Sized before the threads start, and each thread appends only to its own inner list, so no lock
  // is needed.
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> got(kClients);  // score, rank
  std::vector<std::thread> threads;
  for (int t = 0; t < kClients; ++t) {
    threads.emplace_back([&, t] {
      Client c;
      for (int i = 0; i < kSaves; ++i) {
        // The products run over 0 to 1199 before the factor 7. As 7 and 1000 share no divisor, the
        // first 1000 give each score once and the last 200 repeat earlier ones, which makes the
        // ties.
        const std::int32_t score = (i * kClients + t) * 7 % 1000;  // spread, with ties
        const auto rank = c.Save(5, "t" + std::to_string(t), score);
        // A save without an answer is kept as -1, so that the main thread's check for rank >= 0
        // catches it after the join.
        got[static_cast<std::size_t>(t)].emplace_back(score, rank.value_or(-1));
      }
    });
  }
  for (auto& th : threads) th.join();
  Client c;
  ASSERT_EQ(c.Count(5), kClients * kSaves);
  // Sorted from high to low, so lower_bound(score) stops at the first entry not above score and
  // its distance from the start is the number of higher ones. In 9, 7, 7, 3 a score of 7 gives 1.
  std::multiset<std::int32_t, std::greater<>> all;
  std::int32_t previous = INT32_MAX;
  for (int k = 0; k < kClients * kSaves; ++k) {
    const auto e = c.Read(wire::kCmdReadTop, 5, k);
    ASSERT_TRUE(e);
    EXPECT_LE(e->score, previous);
    previous = e->score;
    all.insert(e->score);
  }
  for (const auto& list : got) {
    for (auto [score, rank] : list) {
      ASSERT_GE(rank, 0);
      // No more entries can have been above it than end up above it.
      const auto higher = static_cast<std::int32_t>(std::distance(all.begin(), all.lower_bound(score)));
      // An upper bound, not equality: a save is ranked among the entries present at that moment,
      // and higher ones may have come later.
      EXPECT_LE(rank, higher);
    }
  }
}

}  // namespace
}  // namespace rankhall_test
