// The RankingClient against small servers of the test's own: silent, cut-off, byte-by-byte and
// resetting peers, and the reading of "ServerIP.txt". 127.0.0.2 and up stand for other hosts.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <semaphore>

#include "ranking/client.h"
#include "support.h"

namespace {

// While set, no thread of this process can start: pthread_create below refuses, as the system
// does when it runs out of threads or memory for a stack.
std::atomic<bool> g_refuseThreads{false};

}  // namespace

// Stands in for the system's pthread_create for the whole test binary (std::thread reaches it
// through the C library's symbol), passing every call through but while g_refuseThreads is set.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  if (g_refuseThreads.load() || real == nullptr) return EAGAIN;
  return real(thread, attr, start, arg);
}

namespace {

namespace rc = ranking::client;
namespace p = ranking::protocol;
using namespace client_test;
using namespace std::chrono_literals;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& b : parts) all.insert(all.end(), b.begin(), b.end());
  return all;
}

const Bytes kCloseBytes = AsBytes(p::EncodeCloseRequest());

// How a fake server answers: each request gets the reply the table gives, whole or one byte at
// a time; the reply to request number `cutOnRequest` (0-based) is cut after `cutAfter` bytes and
// the connection closed.
struct Script {
  ScriptedTable table;
  bool byteByByte = false;
  int cutOnRequest = -1;
  std::size_t cutAfter = 0;
  ScriptedTable cutTable{};  // values of the reply that is cut off
};

FakeServer::Handler Serve(Script script) {
  return [script](Peer& peer) {
    for (int i = 0;; ++i) {
      const auto request = peer.ReadRequest();
      if (!request || request->cmd == p::kCmdClose) {
        peer.ReadToEnd();
        return;
      }
      if (i == script.cutOnRequest) {
        const Bytes reply = script.cutTable.ReplyTo(*request);
        WriteAll(peer.Fd(), reply.data(), std::min(script.cutAfter, reply.size()));
        return;
      }
      const Bytes reply = script.table.ReplyTo(*request);
      if (!script.byteByByte) {
        WriteAll(peer.Fd(), reply);
        continue;
      }
      for (std::uint8_t b : reply) {
        WriteAll(peer.Fd(), &b, 1);
        std::this_thread::sleep_for(1ms);
      }
    }
  };
}

void ReadToEnd(Peer& peer) { peer.ReadToEnd(); }

ScriptedTable Table(std::int32_t rank, std::int32_t count, const char* name, std::int32_t score) {
  return ScriptedTable{rank, count, p::WireName::From(name), score, false};
}

class ClientTest : public ::testing::Test {
 protected:
  void TearDown() override { rc::DisconnectServer(); }

  // Makes the state's results known values through a server that answers everything.
  static void SetResults(std::int32_t rank, std::int32_t count, const char* name, std::int32_t score) {
    WorkDir dir;
    dir.WriteAddressFile("127.0.0.9");
    FakeServer server("127.0.0.9", Serve({Table(rank, count, name, score)}));
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    ASSERT_TRUE(rc::SaveScore(1, "x"));
    ASSERT_TRUE(rc::LoadCount());
    ASSERT_TRUE(rc::LoadEntry(0, true));
    rc::DisconnectServer();
  }

  WorkDir dir_;
  rc::RankingClientState& state_ = rc::ClientState();
};

TEST(ServerAddressText, FirstLineUpToNineteenCharactersEndedByWhiteSpace) {
  const struct {
    std::string contents;
    std::string text;
  } cases[] = {
      {"10.0.0.5", "10.0.0.5"},
      {"10.0.0.5\r\n", "10.0.0.5"},
      {"10.0.0.5\n192.168.0.1\n", "10.0.0.5"},
      {"10.0.0.5 # the hall", "10.0.0.5"},
      {"10.0.0.5\t", "10.0.0.5"},
      {std::string("10.0.0.5\0junk", 13), "10.0.0.5"},
      {"1234567890123456789", "1234567890123456789"},
      {"12345678901234567890123", "1234567890123456789"},
      {"", ""},
      {"\r\n10.0.0.5", ""},
      {" 10.0.0.5", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rc::ServerAddressText(c.contents), c.text) << '"' << c.contents << '"';
}

TEST_F(ClientTest, RequestsWithoutAConnectionFailAtOnceAndStartNoThread) {
  EXPECT_FALSE(state_.Connected);
  const int threads = ThreadCount();
  const auto start = Clock::now();
  EXPECT_FALSE(rc::SaveScore(1, "x"));
  EXPECT_FALSE(rc::LoadEntry(0, true));
  EXPECT_FALSE(rc::LoadCount());
  rc::DisconnectServer();
  EXPECT_LT(SecondsSince(start), 2.5);
  EXPECT_FALSE(state_.Connected);
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_FALSE(state_.Worker);
}

TEST_F(ClientTest, MissingAddressFileIsCreatedWithTheDefaultAndReadAgainNextTime) {
  FakeServer local("127.0.0.1", ReadToEnd);
  FakeServer other("127.0.0.3", ReadToEnd);
  ASSERT_TRUE(local.Listening() && other.Listening());

  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_EQ(dir_.ReadAddressFile(), std::optional<std::string>("127.0.0.1"));  // no line end
  rc::DisconnectServer();
  EXPECT_TRUE(local.WaitHandled(1));

  dir_.WriteAddressFile("127.0.0.3\r\n");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  rc::DisconnectServer();
  EXPECT_TRUE(other.WaitHandled(1));
  EXPECT_EQ(local.Accepted(), 1);
  EXPECT_EQ(other.Accepted(), 1);
  EXPECT_EQ(dir_.ReadAddressFile(), std::optional<std::string>("127.0.0.3\r\n"));
}

// Which of three listening hosts each file content reaches, if any.
TEST_F(ClientTest, AddressFileContentsChooseTheHost) {
  FakeServer hosts[] = {{"127.0.0.1", ReadToEnd}, {"127.0.0.3", ReadToEnd}, {"127.0.0.4", ReadToEnd}};
  const struct {
    std::string contents;
    int host;  // index into hosts, -1 for none
  } cases[] = {
      {"127.0.0.3", 1},
      {"127.0.0.4\r\n", 2},
      {"127.0.0.3\n127.0.0.4\n", 1},
      {"127.0.0.4 ranking hall", 2},
      // Cut to 19 characters ("127.000000000.0.004", zeros read as octal as the classic
      // converter does); uncut, the trailing 9 would make it no address at all.
      {"127.000000000.0.0049", 2},
      {"", -1},
      {" 127.0.0.3", -1},
      {"localhost", -1},
      {"127.0.0.256", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE('"' + c.contents + '"');
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = hosts[i].Accepted();
    dir_.WriteAddressFile(c.contents);
    EXPECT_EQ(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs), c.host >= 0);
    rc::DisconnectServer();
    for (int i = 0; i < 3; ++i) {
      if (i == c.host) EXPECT_TRUE(hosts[i].WaitHandled(before[i] + 1)) << "host " << i;
      else EXPECT_EQ(hosts[i].Accepted(), before[i]) << "host " << i;
    }
  }
}

TEST_F(ClientTest, AddressTextThatDoesNotConvertSendsNothingAnywhere) {
  FakeServer everywhere("0.0.0.0", ReadToEnd);
  ASSERT_TRUE(everywhere.Listening());
  for (const char* text : {"", "localhost", "ranking.example", "127.0.0.256", "127.0.0.1x", "-1"}) {
    SCOPED_TRACE(text);
    dir_.WriteAddressFile(text);
    const auto start = Clock::now();
    EXPECT_FALSE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    EXPECT_LT(SecondsSince(start), 2.5);
    EXPECT_FALSE(state_.Connected);
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(everywhere.Accepted(), 0);
}

TEST_F(ClientTest, NoServerAtTheAddressFailsAndLeavesNothingOpen) {
  dir_.WriteAddressFile("127.0.0.5");
  EXPECT_FALSE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_FALSE(state_.Connected);
  EXPECT_FALSE(state_.Socket);
  rc::DisconnectServer();
  EXPECT_FALSE(state_.Connected);
}

// A host whose listen queue is full drops every further connection attempt unanswered.
TEST_F(ClientTest, ConnectToAHostThatDoesNotAnswerGivesUpAfterTheTimeOut) {
  FakeServer busy("127.0.0.6", nullptr, 0);
  ASSERT_TRUE(busy.Listening());
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(p::kRankingPort);
    ::inet_pton(AF_INET, "127.0.0.6", &a.sin_addr);
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(fd);
  }
  std::this_thread::sleep_for(100ms);
  dir_.WriteAddressFile("127.0.0.6");

  const auto start = Clock::now();
  EXPECT_FALSE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  const double took = SecondsSince(start);
  EXPECT_GE(took, 2.9);
  EXPECT_LT(took, 10.0);
  EXPECT_FALSE(state_.Connected);
  for (int fd : fillers) ::close(fd);
}

TEST_F(ClientTest, ServerThatNeverAnswersFailsTheSaveAfterTheTimeOutThenEverythingAtOnce) {
  FakeServer silent("127.0.0.2", ReadToEnd);
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));

  auto start = Clock::now();
  EXPECT_FALSE(rc::SaveScore(100, "AB"));
  const double took = SecondsSince(start);
  EXPECT_GE(took, 2.9);
  EXPECT_LT(took, 10.0);
  EXPECT_FALSE(state_.Connected);

  start = Clock::now();
  EXPECT_FALSE(rc::LoadCount());
  EXPECT_FALSE(rc::LoadEntry(0, true));
  EXPECT_FALSE(rc::SaveScore(1, "x"));
  EXPECT_LT(SecondsSince(start), 2.5);

  // The save went out whole, then the close request, then the connection ended.
  ASSERT_TRUE(silent.WaitHandled(1));
  const Bytes expected = Concat({AsBytes(p::EncodeSaveRequest(p::kGameIdKelvane, p::WireName::From("AB"), 100)), kCloseBytes});
  EXPECT_EQ(silent.Received(), expected);
}

// The worker left waiting on the silent host must not touch the next connection, which the
// system may give the same descriptor number.
TEST_F(ClientTest, WorkerLeftBehindByATimeOutNeverTouchesTheNextConnection) {
  FakeServer silent("127.0.0.2", ReadToEnd);
  FakeServer good("127.0.0.3", Serve({Table(3, 8, "NEXT", 640)}));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_FALSE(rc::LoadCount());

  dir_.WriteAddressFile("127.0.0.3");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_TRUE(rc::SaveScore(5, "P"));
  EXPECT_TRUE(rc::LoadCount());
  EXPECT_TRUE(rc::LoadEntry(2, true));
  rc::DisconnectServer();
  EXPECT_EQ(state_.LastRank, 3);
  EXPECT_EQ(state_.EntryCount, 8);
  EXPECT_STREQ(state_.EntryName.data(), "NEXT");
  EXPECT_EQ(state_.EntryScore, 640);

  ASSERT_TRUE(good.WaitHandled(1));
  EXPECT_EQ(good.Received(), Concat({AsBytes(p::EncodeSaveRequest(p::kGameIdKelvane, p::WireName::From("P"), 5)),
                                     AsBytes(p::EncodeCountRequest(p::kGameIdKelvane)),
                                     AsBytes(p::EncodeReadRequest(p::kCmdReadTop, p::kGameIdKelvane, 2)), kCloseBytes}));
  ASSERT_TRUE(silent.WaitHandled(1));
  EXPECT_EQ(silent.Received(), Concat({AsBytes(p::EncodeCountRequest(p::kGameIdKelvane)), kCloseBytes}));
}

enum class Kind { Save, Entry, Count };

struct CutCase {
  const char* label;
  Kind kind;
  std::size_t cutAfter;  // bytes of the reply the server sends before it closes
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.label; }

class CutOffReply : public ClientTest, public ::testing::WithParamInterface<CutCase> {};

// The first three requests set every result; the fourth is cut off. It fails at once, not after
// the time-out, and leaves every result as it was.
TEST_P(CutOffReply, FailsAtOnceAndKeepsTheResults) {
  const CutCase& c = GetParam();
  Script script{Table(4, 9, "OLD", 77)};
  script.cutOnRequest = 3;
  script.cutAfter = c.cutAfter;
  script.cutTable = Table(1, 2, "NEW", 5);
  FakeServer server("127.0.0.2", Serve(script));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  ASSERT_TRUE(rc::SaveScore(10, "OLD"));
  ASSERT_TRUE(rc::LoadCount());
  ASSERT_TRUE(rc::LoadEntry(0, true));

  const auto start = Clock::now();
  switch (c.kind) {
    case Kind::Save: EXPECT_FALSE(rc::SaveScore(10, "NEW")); break;
    case Kind::Entry: EXPECT_FALSE(rc::LoadEntry(0, true)); break;
    case Kind::Count: EXPECT_FALSE(rc::LoadCount()); break;
  }
  EXPECT_LT(SecondsSince(start), 2.5);
  EXPECT_FALSE(state_.Connected);
  EXPECT_EQ(state_.LastRank, 4);
  EXPECT_EQ(state_.EntryCount, 9);
  EXPECT_STREQ(state_.EntryName.data(), "OLD");
  EXPECT_EQ(state_.EntryScore, 77);
}

INSTANTIATE_TEST_SUITE_P(Replies, CutOffReply,
                         ::testing::Values(CutCase{"SaveBeforeReplyCode", Kind::Save, 0}, CutCase{"SaveAfterReplyCode", Kind::Save, 1},
                                           CutCase{"SaveInRank", Kind::Save, 3}, CutCase{"EntryAfterReplyCode", Kind::Entry, 1},
                                           CutCase{"EntryInName", Kind::Entry, 11}, CutCase{"EntryAfterName", Kind::Entry, 21},
                                           CutCase{"EntryInScore", Kind::Entry, 23}, CutCase{"CountAfterReplyCode", Kind::Count, 1},
                                           CutCase{"CountInCount", Kind::Count, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ClientTest, RepliesArrivingByteByByteAreGatheredWhole) {
  Script script{Table(2, 11, "SLOW", -250)};
  script.byteByByte = true;
  FakeServer server("127.0.0.2", Serve(script));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdVantor, rc::kRankingTimeoutMs));
  ASSERT_TRUE(rc::SaveScore(300, "AB"));
  EXPECT_EQ(state_.LastRank, 2);
  ASSERT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 11);
  ASSERT_TRUE(rc::LoadEntry(0, false));
  EXPECT_STREQ(state_.EntryName.data(), "SLOW");
  EXPECT_EQ(state_.EntryScore, -250);
  rc::DisconnectServer();

  ASSERT_TRUE(server.WaitHandled(1));
  const Bytes got = server.Received();
  // The name "AB" goes out as its two bytes and eighteen zeros; the read from the lowest score
  // uses "+"; every request names the GameId given to the connect.
  const Bytes save = {'(', p::kGameIdVantor, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x2C};
  EXPECT_EQ(got, Concat({save, {'.', p::kGameIdVantor}, {'+', p::kGameIdVantor, 0, 0, 0, 0}, kCloseBytes}));
}

TEST_F(ClientTest, BadIndexReplyFailsTheReadButKeepsTheConnection) {
  SetResults(0, 0, "KEPT", 42);
  ScriptedTable table = Table(0, 3, "UNSEEN", 1);
  table.badIndex = true;
  FakeServer server("127.0.0.2", Serve({table}));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_FALSE(rc::LoadEntry(3, true));
  EXPECT_TRUE(state_.Connected);
  EXPECT_STREQ(state_.EntryName.data(), "KEPT");
  EXPECT_EQ(state_.EntryScore, 42);
  EXPECT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 3);
}

TEST_F(ClientTest, TwentyByteNamesAreSentWholeAndReadBackWithAZeroAfterThem) {
  const char twenty[] = "ABCDEFGHIJKLMNOPQRST";
  FakeServer server("127.0.0.2", Serve({Table(0, 1, twenty, 9)}));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  // Exactly 20 bytes with no terminator: reading a byte beyond them is caught by the sanitizer.
  auto name = std::make_unique<char[]>(20);
  std::memcpy(name.get(), twenty, 20);
  ASSERT_TRUE(rc::SaveScore(9, name.get()));
  ASSERT_TRUE(rc::LoadEntry(0, true));
  EXPECT_EQ(std::string(state_.EntryName.data()), twenty);
  EXPECT_EQ(state_.EntryName[20], '\0');
  EXPECT_FALSE(rc::SaveScore(9, nullptr));
  EXPECT_TRUE(state_.Connected);
  rc::DisconnectServer();

  ASSERT_TRUE(server.WaitHandled(1));
  const Bytes got = server.Received();
  ASSERT_GE(got.size(), 26u);
  EXPECT_EQ(Bytes(got.begin() + 2, got.begin() + 22), Bytes(twenty, twenty + 20));
}

TEST_F(ClientTest, ConnectWhileConnectedIsRefusedAndTheFirstConnectionGoesOn) {
  FakeServer server("127.0.0.2", Serve({Table(0, 6, "", 0)}));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_FALSE(rc::ConnectServer(p::kGameIdBurrin, 10));
  EXPECT_TRUE(state_.Connected);
  EXPECT_EQ(state_.CurrentGameId, p::kGameIdKelvane);
  EXPECT_EQ(state_.TimeoutMs, rc::kRankingTimeoutMs);
  EXPECT_TRUE(rc::LoadCount());
  rc::DisconnectServer();
  ASSERT_TRUE(server.WaitHandled(1));
  EXPECT_EQ(server.Accepted(), 1);
  EXPECT_EQ(server.Received(), Concat({AsBytes(p::EncodeCountRequest(p::kGameIdKelvane)), kCloseBytes}));
}

// A worker thread that cannot be started fails the request at once, like any failed step: the
// connection is closed (the close request is all the server gets), no exception leaves the
// module, the results stay, and the next connection works once threads can start again.
TEST_F(ClientTest, WorkerThatCannotStartFailsTheRequestAtOnceAndClosesTheConnection) {
  SetResults(6, 60, "KEEP", 600);
  FakeServer server("127.0.0.2", Serve({Table(1, 2, "NEW", 3)}));
  dir_.WriteAddressFile("127.0.0.2");
  for (Kind kind : {Kind::Save, Kind::Entry, Kind::Count}) {
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    g_refuseThreads = true;
    const auto start = Clock::now();
    switch (kind) {
      case Kind::Save: EXPECT_FALSE(rc::SaveScore(1, "x")); break;
      case Kind::Entry: EXPECT_FALSE(rc::LoadEntry(0, true)); break;
      case Kind::Count: EXPECT_FALSE(rc::LoadCount()); break;
    }
    g_refuseThreads = false;
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_FALSE(state_.Connected);
    EXPECT_FALSE(state_.Worker);
  }
  EXPECT_EQ(state_.LastRank, 6);
  EXPECT_EQ(state_.EntryCount, 60);
  EXPECT_STREQ(state_.EntryName.data(), "KEEP");
  EXPECT_EQ(state_.EntryScore, 600);

  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_TRUE(rc::LoadCount());
  EXPECT_EQ(state_.EntryCount, 2);
  rc::DisconnectServer();
  ASSERT_TRUE(server.WaitHandled(4));
  EXPECT_EQ(server.Received(), Concat({kCloseBytes, kCloseBytes, kCloseBytes, AsBytes(p::EncodeCountRequest(p::kGameIdKelvane)), kCloseBytes}));
}

TEST_F(ClientTest, ResultsSurviveDisconnectAndTheNextConnect) {
  SetResults(7, 70, "STAY", 700);
  FakeServer server("127.0.0.2", ReadToEnd);
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  EXPECT_EQ(state_.LastRank, 7);
  EXPECT_EQ(state_.EntryCount, 70);
  EXPECT_STREQ(state_.EntryName.data(), "STAY");
  EXPECT_EQ(state_.EntryScore, 700);
}

// A peer that resets the connection: the failing request and the close request that follows
// must not raise SIGPIPE (which would end this test process), and the state ends not connected.
// The peer resets only once the connect has returned: a reset arriving while the connect is still
// being checked would fail the connect itself.
TEST_F(ClientTest, PeerThatResetsTheConnectionRaisesNoSignal) {
  std::counting_semaphore<> connected{0};
  FakeServer resetting("127.0.0.2", [&connected](Peer& peer) {
    (void)connected.try_acquire_for(5s);
    const linger abort{1, 0};
    ::setsockopt(peer.Fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  });
  dir_.WriteAddressFile("127.0.0.2");
  for (bool requestFirst : {true, false}) {
    SCOPED_TRACE(requestFirst ? "request, then disconnect" : "disconnect only");
    const int handled = resetting.Accepted();
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    connected.release();
    ASSERT_TRUE(resetting.WaitHandled(handled + 1));
    std::this_thread::sleep_for(20ms);
    if (requestFirst) {
      const auto start = Clock::now();
      EXPECT_FALSE(rc::SaveScore(1, "x"));
      EXPECT_LT(SecondsSince(start), 2.5);
    }
    rc::DisconnectServer();
    EXPECT_FALSE(state_.Connected);
    EXPECT_FALSE(state_.Socket);
  }
}

// A child forked while the connection is open shares its socket, and ending the child runs the
// client's clean-up at exit: that must leave the parent's connection alone, with no close request
// sent and nothing shut down, so the parent's next request is answered.
TEST_F(ClientTest, ForkedChildEndingLeavesTheParentsConnectionOpen) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer does not support a child forked from a threaded process: "
                  "joining the parent's threads there never returns";
#endif
  FakeServer server("127.0.0.2", Serve({Table(0, 8, "", 0)}));
  dir_.WriteAddressFile("127.0.0.2");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  ASSERT_TRUE(rc::LoadCount());  // the connection's worker is running
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) std::exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_TRUE(rc::LoadCount());
  EXPECT_TRUE(state_.Connected);
  rc::DisconnectServer();
  ASSERT_TRUE(server.WaitHandled(1));
  const Bytes count = AsBytes(p::EncodeCountRequest(p::kGameIdKelvane));
  EXPECT_EQ(server.Received(), Concat({count, count, kCloseBytes}));
}

// Each connection has a worker thread of its own that ends with it, whatever ends the connection:
// a disconnect after good replies, a step that runs out of time (its worker still inside the
// receive), a reply cut off, a bad index that keeps the connection. After many such exchanges in
// a row the process is back to the threads it had, and the next connect has joined them all.
TEST_F(ClientTest, ConnectionWorkersEndWithTheirConnectionsAndNoThreadIsLeft) {
  FakeServer good("127.0.0.3", Serve({Table(1, 5, "GOOD", 10)}));
  FakeServer silent("127.0.0.2", ReadToEnd);
  Script cutting{Table(1, 5, "CUT", 10)};
  cutting.cutOnRequest = 1;
  cutting.cutAfter = 2;
  FakeServer cut("127.0.0.4", Serve(cutting));
  ScriptedTable bad = Table(0, 0, "", 0);
  bad.badIndex = true;
  FakeServer badIndex("127.0.0.5", Serve({bad}));
  ASSERT_TRUE(good.Listening() && silent.Listening() && cut.Listening() && badIndex.Listening());
  const int base = ThreadCount();

  constexpr std::int32_t kShortTimeoutMs = 20;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    dir_.WriteAddressFile("127.0.0.3");
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    EXPECT_TRUE(rc::SaveScore(round, "R"));
    EXPECT_TRUE(rc::LoadCount());
    EXPECT_TRUE(rc::LoadEntry(0, true));
    rc::DisconnectServer();

    dir_.WriteAddressFile("127.0.0.2");
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, kShortTimeoutMs));
    EXPECT_FALSE(rc::LoadCount());
    EXPECT_FALSE(state_.Connected);

    dir_.WriteAddressFile("127.0.0.4");
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    EXPECT_TRUE(rc::LoadCount());
    EXPECT_FALSE(rc::LoadCount());
    EXPECT_FALSE(state_.Connected);

    dir_.WriteAddressFile("127.0.0.5");
    ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
    EXPECT_FALSE(rc::LoadEntry(9, true));
    EXPECT_TRUE(state_.Connected);
    rc::DisconnectServer();
  }
  EXPECT_TRUE(ThreadsReturnTo(base)) << ThreadCount() << " threads, " << base << " before";

  dir_.WriteAddressFile("127.0.0.3");
  ASSERT_TRUE(rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs));
  rc::DisconnectServer();
  EXPECT_TRUE(state_.Retired.empty());
  EXPECT_FALSE(state_.Worker);
}

}  // namespace
