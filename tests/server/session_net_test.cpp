// Connections: their console lines, how they end, and clients that misbehave or crowd in.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net_fixture.h"

namespace rankhall_test {
namespace {

using Sessions = ServerTest;

// Sends `request` again and again without reading a reply, until the server's replies fill both
// socket buffers and its connection thread blocks in send. Leaves the client non-blocking.
bool SendWithoutReading(Client& c, const std::string& request) {
  ::fcntl(c.fd(), F_SETFL, O_NONBLOCK);
  std::string batch;
  for (int i = 0; i < 1000; ++i) batch += request;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int would_block = 0;
  while (would_block < 20 && std::chrono::steady_clock::now() < until) {
    if (::send(c.fd(), batch.data(), batch.size(), MSG_NOSIGNAL) < 0) {
      if (errno != EAGAIN) return false;
      ++would_block;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return would_block == 20;
}

TEST_F(Sessions, ConnectAndCloseShowTwoLinesOnly) {
  Start();
  Client c;
  c.SendClose();
  EXPECT_TRUE(c.SeesClose());
  ASSERT_TRUE(server_->WaitFor("切断 127.0.0.1\n"));
  EXPECT_EQ(Log(), "接続 127.0.0.1\n切断 127.0.0.1\n");
}

TEST_F(Sessions, SaveAndReadShowFourLines) {
  Start();
  Client c;
  EXPECT_EQ(c.Save(12, "ABC", 500), 0);
  const auto e = c.Read(wire::kCmdReadTop, 12, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "ABC");
  EXPECT_EQ(e->score, 500);
  ASSERT_TRUE(server_->WaitFor("S データ送信"));
  EXPECT_EQ(Log(),
            "接続 127.0.0.1\n"
            "127.0.0.1:12 R データ保存 name=ABC score=500\n"
            "127.0.0.1:12 S ランク送信 rank=0\n"
            "127.0.0.1:12 R データ要求 order=0\n"
            "127.0.0.1:12 S データ送信 name=ABC score=500\n");
}

TEST_F(Sessions, ClosingWithoutTheCommandEndsOnlyThatConnection) {
  Start();
  Client other;
  {
    Client c;
    ASSERT_EQ(c.Count(1), 0);
    // Half a save, then the socket goes: nothing may be stored.
    ASSERT_TRUE(c.Send(Bytes(wire::EncodeSaveRequest(1, wire::WireName::From("half"), 5)).substr(0, 12)));
  }
  ASSERT_TRUE(server_->WaitFor("接続 127.0.0.1\n", 2));
  EXPECT_EQ(other.Count(1), 0);
  EXPECT_EQ(other.Save(1, "whole", 5), 0);
  const std::string log = Log();
  EXPECT_EQ(log.find("切断"), std::string::npos) << log;
  EXPECT_EQ(log.find("name=half"), std::string::npos) << log;
}

TEST_F(Sessions, FiveHundredIdleConnectionsInOneBurstDoNotHoldUpAnother) {
  Start();
  constexpr int kIdle = 500;
  // All connects start at once: the listen queue must take the burst.
  std::vector<int> fds;
  for (int i = 0; i < kIdle; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(wire::kRankingPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ASSERT_TRUE(r == 0 || errno == EINPROGRESS);
    fds.push_back(fd);
  }
  for (int fd : fds) {
    pollfd p{fd, POLLOUT, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1);
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    ASSERT_EQ(err, 0);
  }
  ASSERT_TRUE(server_->WaitFor("接続 127.0.0.1\n", kIdle));
  Client c;
  EXPECT_EQ(c.Save(2, "busy", 9), 0);
  EXPECT_EQ(c.Count(2), 1);
  for (int fd : fds) ::close(fd);
}

TEST_F(Sessions, AClientThatNeverReadsStallsNobodyElse) {
  Start();
  Client stuck;
  ASSERT_TRUE(stuck.Save(4, "first", 1));
  ASSERT_TRUE(SendWithoutReading(stuck, Bytes(wire::EncodeReadRequest(wire::kCmdReadTop, 4, 0))));
  Client c;
  EXPECT_EQ(c.Save(4, "other", 2), 0);
  EXPECT_EQ(c.Count(4), 2);
  const auto e = c.Read(wire::kCmdReadBottom, 4, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "first");
}

TEST_F(Sessions, AFailedSendEndsTheConnectionAfterItsRequest) {
  // Console on a pipe: the flood logs some 400,000 lines, faster than the test may read them, so
  // the console can drop lines, the send error's among them. A thread that went on serving into
  // the dead connection would fail a send for each request it holds: thousands of lines, which
  // no drop hides.
  Start({ServerProcess::Input::Null});
  Client gone;
  // The connection thread blocks in send with many more requests already received.
  ASSERT_TRUE(SendWithoutReading(gone, Bytes(wire::EncodeCountRequest(6))));
  // Reset: the blocked send fails. The requests the thread still holds are not served into a
  // dead connection, one failed send and three lines each.
  const linger reset{1, 0};
  ::setsockopt(gone.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  gone.Shut();
  const auto dropped = [&] { return server_->Output().find("行捨てました。\n") != std::string::npos; };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server_->Count("sendエラーです\n") == 0 && !dropped() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Client c;
  EXPECT_EQ(c.Count(6), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (dropped())
    EXPECT_LE(server_->Count("sendエラーです\n"), 1u);
  else
    EXPECT_EQ(server_->Count("sendエラーです\n"), 1u);
}

TEST_F(Sessions, RestartBindsAtOnceAfterServerClosedConnections) {
  Start();
  for (int i = 0; i < 5; ++i) {
    Client c;
    ASSERT_EQ(c.Count(0), 0);
    c.SendClose();
    EXPECT_TRUE(c.SeesClose());  // the server closed first: its side lingers in TIME_WAIT
  }
  server_->Signal(SIGKILL);
  server_->WaitExit();
  Start();
  EXPECT_NE(server_->Output().find("bind関数成功です\n"), std::string::npos);
  Client c;
  EXPECT_EQ(c.Count(0), 0);
}

TEST_F(Sessions, AcceptAtTheDescriptorLimitNeitherSpinsNorFloods) {
  Start({ServerProcess::Input::Null, 40});
  // Without a terminal the console thread ends after the load: the accept loop, the signal
  // thread and the console's writer stay, beside ThreadSanitizer's own background thread.
#if defined(__SANITIZE_THREAD__)
  constexpr std::size_t kThreads = 4;
#else
  constexpr std::size_t kThreads = 3;
#endif
  ASSERT_TRUE(server_->WaitThreads(kThreads)) << server_->Output();
  std::vector<Client> clients;
  for (int i = 0; i < 80; ++i) clients.emplace_back();
  ASSERT_TRUE(server_->WaitFor("accept error\n"));
  const double cpu_before = server_->CpuSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_LT(server_->CpuSeconds() - cpu_before, 0.5);
  EXPECT_EQ(server_->Count("accept error\n"), 1u);
  // Descriptors come free: the waiting connections are taken and served.
  const std::size_t served_before = server_->Count("接続 ");
  clients.erase(clients.begin(), clients.begin() + 40);
  ASSERT_TRUE(server_->WaitFor("接続 ", served_before + 20));
  Client late;
  clients.clear();
  EXPECT_EQ(late.Count(8), 0);
}

TEST_F(Sessions, StandardInputThatIsNoTerminalIsLeftAlone) {
  Start({ServerProcess::Input::Null});
  const double cpu_before = server_->CpuSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(server_->CpuSeconds() - cpu_before, 0.25);  // the console thread is not spinning
  Client c;
  EXPECT_EQ(c.Save(1, "x", 1), 0);
}

}  // namespace
}  // namespace rankhall_test
