// The RankingClient against the real ranking server, started for each test in a fresh working
// directory of its own (so every table starts empty).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

#include "file_test_support.h"
#include "ranking/client.h"
#include "support.h"

namespace {

namespace rc = ranking::client;
namespace p = ranking::protocol;
using namespace client_test;

class RankhallTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef RANKHALL_PATH
    GTEST_SKIP() << "rankhall is not part of this build";
#else
    server_ = std::make_unique<Rankhall>(RANKHALL_PATH);
    ASSERT_TRUE(server_->Ready()) << "rankhall did not start listening";
#endif
  }
  void TearDown() override { rc::DisconnectServer(); }

  static bool Connect(p::GameId game = p::kGameIdKelvane) { return rc::ConnectServer(game, rc::kRankingTimeoutMs); }

  WorkDir dir_;
  std::unique_ptr<Rankhall> server_;
  rc::RankingClientState& state_ = rc::ClientState();
};

TEST_F(RankhallTest, SaveCountAndReadAsAGameDoes) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 0);

  const struct {
    std::int32_t score;
    const char* name;
    std::int32_t rank;
  } saves[] = {{300, "A", 0}, {200, "B", 1}, {100, "D", 2}, {200, "C", 1}, {300, "E", 0}, {-5, "F", 5}, {0, "G", 5}};
  for (const auto& s : saves) {
    ASSERT_TRUE(rc::SaveScore(s.score, s.name)) << s.name;
    EXPECT_EQ(state_.LastRank, s.rank) << s.name;
  }
  ASSERT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 7);

  // From the top, a newer equal score first.
  const std::pair<const char*, std::int32_t> top[] = {{"E", 300}, {"A", 300}, {"C", 200}, {"B", 200}, {"D", 100}, {"G", 0}, {"F", -5}};
  for (std::int32_t i = 0; i < 7; ++i) {
    ASSERT_TRUE(rc::LoadEntry(i, true)) << i;
    EXPECT_STREQ(state_.EntryName.data(), top[i].first) << i;
    EXPECT_EQ(state_.EntryScore, top[i].second) << i;
  }
  ASSERT_TRUE(rc::LoadEntry(0, false));
  EXPECT_STREQ(state_.EntryName.data(), "F");
  EXPECT_EQ(state_.EntryScore, -5);

  rc::DisconnectServer();
  EXPECT_FALSE(state_.Connected);
}

TEST_F(RankhallTest, TwentyByteNameComesBackWholeWithAZeroAfterIt) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(rc::SaveScore(50, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));  // only the first 20 bytes count
  ASSERT_TRUE(rc::SaveScore(40, "\x83\x76\x83\x8C\x83\x43\x83\x84\x81\x5B"));  // Shift_JIS, kept as bytes
  ASSERT_TRUE(rc::LoadEntry(0, true));
  EXPECT_EQ(std::string(state_.EntryName.data()), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(state_.EntryName[20], '\0');
  ASSERT_TRUE(rc::LoadEntry(1, true));
  EXPECT_STREQ(state_.EntryName.data(), "\x83\x76\x83\x8C\x83\x43\x83\x84\x81\x5B");
}

TEST_F(RankhallTest, BadIndexFailsTheReadButKeepsTheConnectionAndTheResults) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(rc::SaveScore(10, "ONE"));
  ASSERT_TRUE(rc::SaveScore(20, "TWO"));
  ASSERT_TRUE(rc::LoadEntry(1, true));
  for (std::int32_t index : {2, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(rc::LoadEntry(index, true));
    EXPECT_FALSE(rc::LoadEntry(index, false));
    EXPECT_TRUE(state_.Connected);
    EXPECT_STREQ(state_.EntryName.data(), "ONE");
    EXPECT_EQ(state_.EntryScore, 10);
    ASSERT_TRUE(rc::LoadCount());
    EXPECT_EQ(state_.EntryCount, 2);
  }
}

TEST_F(RankhallTest, ConnectWhileConnectedChangesNothing) {
  ASSERT_TRUE(Connect(p::kGameIdKelvane));
  EXPECT_FALSE(Connect(p::kGameIdBurrin));
  EXPECT_TRUE(state_.Connected);
  ASSERT_TRUE(rc::SaveScore(1, "K"));  // into the first connection's table
  rc::DisconnectServer();

  ASSERT_TRUE(Connect(p::kGameIdBurrin));
  ASSERT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 0);
  rc::DisconnectServer();
  ASSERT_TRUE(Connect(p::kGameIdKelvane));
  ASSERT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 1);
}

TEST_F(RankhallTest, ResultsStayAfterDisconnectAndAFailedConnect) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(rc::SaveScore(70, "LAST"));
  ASSERT_TRUE(rc::SaveScore(90, "TOP"));
  ASSERT_TRUE(rc::LoadCount());
  ASSERT_TRUE(rc::LoadEntry(1, true));
  rc::DisconnectServer();
  dir_.WriteAddressFile("127.0.0.1x");
  EXPECT_FALSE(Connect());
  EXPECT_EQ(state_.LastRank, 0);
  EXPECT_EQ(state_.EntryCount, 2);
  EXPECT_STREQ(state_.EntryName.data(), "LAST");
  EXPECT_EQ(state_.EntryScore, 70);
}

// The server listens on every local address, so any loopback address in the file reaches it.
TEST_F(RankhallTest, AddressFileForms) {
  const struct {
    const char* label;
    std::optional<std::string> contents;  // nullopt: no file
    bool connects;
  } cases[] = {
      {"missing", std::nullopt, true},
      {"CR LF", "127.0.0.1\r\n", true},
      // Cut to its first 19 characters, "127.000000000.0.001"; the whole line does not convert.
      {"longer than 19", "127.000000000.0.0019\r\n", true},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ec;
    std::filesystem::remove(dir_.Path() / "ServerIP.txt", ec);
    if (c.contents) dir_.WriteAddressFile(*c.contents);
    EXPECT_EQ(Connect(), c.connects);
    EXPECT_EQ(rc::LoadCount(), c.connects);
    rc::DisconnectServer();
    EXPECT_EQ(dir_.ReadAddressFile(), c.contents ? c.contents : std::optional<std::string>("127.0.0.1"));
  }
}

// A "ServerIP.txt" that is no regular file fails the connect at once and is left as it is; nothing
// waits on a FIFO (which no game could ever close its window out of). The same server is reached
// once the name holds a file again.
TEST_F(RankhallTest, AnAddressFileThatIsNoRegularFileFailsAtOnce) {
  const file_test::HangGuard guard;
  namespace fs = std::filesystem;
  const fs::path file = dir_.Path() / "ServerIP.txt";
  const struct {
    const char* what;
    std::function<void()> make;
    fs::file_type type;
  } cases[] = {
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, fs::file_type::fifo},
      {"folder", [&] { fs::create_directory(file); }, fs::file_type::directory},
      {"link to a FIFO",
       [&] {
         ASSERT_EQ(::mkfifo((dir_.Path() / "fifo").c_str(), 0600), 0);
         fs::create_symlink("fifo", file);
       },
       fs::file_type::fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(file, ec);
    fs::remove(dir_.Path() / "fifo", ec);
    c.make();
    const auto start = Clock::now();
    EXPECT_FALSE(Connect());
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_FALSE(state_.Connected);
    EXPECT_EQ(fs::status(file).type(), c.type);
  }
  std::error_code ec;
  fs::remove_all(file, ec);
  dir_.WriteAddressFile("127.0.0.1\r\n");
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(rc::LoadCount());
}

}  // namespace
