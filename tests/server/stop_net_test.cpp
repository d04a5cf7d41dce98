// Stopping the server under load and trouble: saves through a stop signal, a last save that
// cannot be written, and a console that has stopped reading.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net_fixture.h"

namespace rankhall_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kGoesOn = "サーバーは終了せずに動き続けます。";

// The entries' names of a data file, each with how often it occurs.
std::multiset<std::string> NamesInFile(const std::string& bytes) {
  std::multiset<std::string> names;
  std::istringstream in(bytes);
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) names.insert(line.substr(line.find(',') + 1));
  return names;
}

std::size_t CountLine(const std::string& bytes) {
  return static_cast<std::size_t>(std::stoul(bytes.substr(0, bytes.find('\n'))));
}

void ExpectExitedWith(const std::optional<int>& status, int code) {
  ASSERT_TRUE(status.has_value()) << "the server did not end";
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), code);
}

using StopSaves = ServerTest;

TEST_F(StopSaves, EverySaveAnsweredThroughAStopSignalIsInTheFiles) {
  // A big table makes the last save take a while, so that saves keep arriving while it writes.
  std::string big = "200000\n";
  for (int i = 0; i < 200000; ++i) big += std::to_string(200000 - i) + ",old" + std::to_string(i) + "\n";
  folder_.Write("data12.txt", big);
  Start({ServerProcess::Input::Null});

  constexpr int kClients = 32;
  std::vector<std::vector<std::string>> answered(kClients);  // names whose save got its rank
  std::atomic<int> saves{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < kClients; ++t) {
    clients.emplace_back([&, t] {
      const auto game = static_cast<wire::GameId>(1 + t % 4);
      Client c;
      for (int n = 0; c.ok(); ++n) {
        const std::string name = "c" + std::to_string(t) + "n" + std::to_string(n);
        if (c.Save(game, name, n)) {
          answered[t].push_back(name);
          ++saves;
        } else {
          c = Client();  // its connection ended: try a new one until the server refuses
        }
      }
    });
  }
  // Bounded, so that a server that stopped answering fails the test below instead of hanging it.
  for (const auto until = Clock::now() + std::chrono::seconds(20); saves < 2000 && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  server_->Signal(SIGTERM);
  ExpectExitedWith(server_->WaitExit(), 0);
  for (auto& c : clients) c.join();

  std::map<int, std::multiset<std::string>> in_files;
  for (int g = 1; g <= 4; ++g) in_files[g] = NamesInFile(folder_.Read("data" + std::to_string(g) + ".txt"));
  std::size_t total = 0;
  std::vector<std::string> lost;
  for (int t = 0; t < kClients; ++t) {
    total += answered[t].size();
    for (const auto& name : answered[t])
      if (in_files[1 + t % 4].count(name) != 1) lost.push_back(name);
  }
  EXPECT_GE(total, 2000u);
  EXPECT_TRUE(lost.empty()) << lost.size() << " of " << total << " answered saves are in no file, "
                            << lost.front() << " the first";
  EXPECT_EQ(CountLine(folder_.Read("data12.txt")), 200000u);

  // And a restart serves them.
  Start({ServerProcess::Input::Null});
  Client c;
  for (int g = 1; g <= 4; ++g) EXPECT_EQ(c.Count(static_cast<wire::GameId>(g)), static_cast<std::int32_t>(in_files[g].size()));
}

// A save of a server whose clients have taken every descriptor: by Enter (the server goes on
// serving, and its accept loop waits for a free descriptor) and by a stop signal.
enum class SaveBy { Enter, Signal };

class DescriptorLimit : public ServerTest, public ::testing::WithParamInterface<SaveBy> {};

TEST_P(DescriptorLimit, ASaveWithEveryDescriptorTakenStillWritesEveryFile) {
  const bool enter = GetParam() == SaveBy::Enter;
  Start({enter ? ServerProcess::Input::Terminal : ServerProcess::Input::Null, 256});
  // Let the start-up threads that end by themselves go first: under the sanitizers a thread's
  // end needs a descriptor of its own. Left: the accept loop, the signal thread, the console's
  // writer, the key reader with a terminal, and ThreadSanitizer's own thread.
  std::size_t threads = enter ? 4 : 3;
#if defined(__SANITIZE_THREAD__)
  ++threads;
#endif
  ASSERT_TRUE(server_->WaitThreads(threads)) << server_->Output();
  std::vector<Client> clients;
  for (int i = 0; i < 200; ++i) {
    clients.emplace_back();
    ASSERT_TRUE(clients.back().Save(static_cast<wire::GameId>(i % 8), "fd" + std::to_string(i), i)) << i;
  }
  // 200 more: the server runs out of descriptors and leaves the rest waiting.
  for (int i = 0; i < 200; ++i) clients.emplace_back();
  ASSERT_TRUE(server_->WaitFor("accept error\n"));
  if (enter) {
    // Several saves, each while the accept loop waits for a descriptor to come free.
    for (std::size_t n = 1; n <= 5; ++n) {
      server_->Type("\r");
      ASSERT_TRUE(server_->WaitFor(kSaved, n)) << server_->Output();
    }
  } else {
    server_->Signal(SIGTERM);
    ExpectExitedWith(server_->WaitExit(), 0);
    EXPECT_EQ(server_->Count(kSaved), 1u);
  }
  EXPECT_EQ(server_->Count("を保存できませんでした"), 0u) << server_->Output();
  for (int g = 0; g < 8; ++g) {
    const auto names = NamesInFile(folder_.Read("data" + std::to_string(g) + ".txt"));
    EXPECT_EQ(names.size(), 25u) << g;
    for (int i = g; i < 200; i += 8) EXPECT_EQ(names.count("fd" + std::to_string(i)), 1u) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, DescriptorLimit, ::testing::Values(SaveBy::Enter, SaveBy::Signal),
                         [](const ::testing::TestParamInfo<SaveBy>& info) {
                           return std::string(info.param == SaveBy::Enter ? "Enter" : "StopSignal");
                         });

// A file system of its own for the test's folder, small enough to fill: a tmpfs in a mount
// namespace of the test process, which the server started afterwards shares.
class TinyDisk {
 public:
  // Empty when it is mounted, else why it cannot be.
  std::string Mount(const fs::path& at, const char* size) {
    // A namespace needs a process of one thread (each test runs in a process of its own).
    if (::unshare(CLONE_NEWNS) != 0) {
      const std::string direct = std::strerror(errno);
      // Not privileged here: a user namespace of our own brings the right to mount.
      const uid_t uid = ::geteuid();
      const gid_t gid = ::getegid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "no mount namespace (" + direct + "; with a user namespace: " + std::strerror(errno) + ")";
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Nothing mounted here may show outside the namespace.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return std::string("tmpfs cannot be mounted: ") + std::strerror(errno);
    at_ = at;
    return {};
  }
  ~TinyDisk() {
    if (!at_.empty()) ::umount2(at_.c_str(), MNT_DETACH);
  }

  // Takes every byte left; gives it back when the file is removed.
  static void Fill(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string chunk(4096, 'f');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    while (::write(fd, chunk.data(), 1) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }

 private:
  fs::path at_;
};

class FullDisk : public ServerTest {
 protected:
  void TearDown() override {
    ServerTest::TearDown();
    // The server is gone; the folder's own files go with the mount.
    disk_.reset();
  }
  std::optional<TinyDisk> disk_;
};

TEST_F(FullDisk, AStopThatCannotWriteKeepsServingAndTheNextStopSavesEverything) {
  disk_.emplace();
  if (const std::string why = disk_->Mount(folder_.path(), "512k"); !why.empty()) GTEST_SKIP() << why;
  folder_.Write("data12.txt", "1\n1,old\n");
  Start({ServerProcess::Input::Null});
  Client c;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(c.Save(12, "full" + std::to_string(i), 100 + i));
  ASSERT_TRUE(c.Save(47, "other", 5));
  TinyDisk::Fill(folder_.path() / "filler");

  server_->Signal(SIGTERM);
  ASSERT_TRUE(server_->WaitFor(kGoesOn)) << server_->Output();
  const std::string out = server_->Output();
  EXPECT_NE(out.find("data12.txt を保存できませんでした ("), std::string::npos) << out;
  EXPECT_NE(out.find("No space left on device)\n"), std::string::npos) << out;
  EXPECT_EQ(server_->Count(kSaved), 0u);
  EXPECT_FALSE(server_->WaitExit(0.5).has_value()) << "the server ended with its results unsaved";
  EXPECT_EQ(folder_.Read("data12.txt"), "1\n1,old\n");  // the old file, whole

  // Still up, and serving: the stop closed the connections, new ones are taken and their saves
  // answered, since the next stop writes them.
  EXPECT_TRUE(c.SeesClose());
  Client after;
  EXPECT_EQ(after.Count(12), 21);
  EXPECT_EQ(after.Save(12, "later", 1000), 0);

  fs::remove(folder_.path() / "filler");
  server_->Signal(SIGTERM);
  ExpectExitedWith(server_->WaitExit(), 0);
  EXPECT_EQ(server_->Count(kSaved), 1u);
  const std::string twelve = folder_.Read("data12.txt");
  EXPECT_EQ(CountLine(twelve), 22u);
  const auto names = NamesInFile(twelve);
  for (const char* name : {"later", "old", "full0", "full19"}) EXPECT_EQ(names.count(name), 1u) << name;
  EXPECT_EQ(folder_.Read("data47.txt"), "1\n5,other\n");
}

class StuckConsole : public ServerTest {
 protected:
  // Starts a server whose console nobody reads; ready once it answers.
  void StartUnread() {
    Stop();
    server_.emplace(folder_.path(), ServerProcess::Options{.input = ServerProcess::Input::Null, .read_console = false});
    for (int i = 0; i < 200; ++i) {
      Client probe;
      if (probe.ok() && probe.Count(0)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    FAIL() << "the server did not come up";
  }
  // `batches` of 1000 count requests on one connection, each batch sent at once and answered:
  // two console lines per request, far more than a pipe holds.
  static bool Flood(Client& c, int batches) {
    std::string batch;
    for (int i = 0; i < 1000; ++i) batch += Bytes(wire::EncodeCountRequest(9));
    std::vector<std::uint8_t> replies(1000 * wire::kCountReplySize);
    for (int b = 0; b < batches; ++b)
      if (!c.Send(batch) || !c.Recv(replies.data(), replies.size())) return false;
    return true;
  }
  void TearDown() override {
    if (server_) {
      // Drain the console for the fixture's look at it.
      server_->ReadConsole();
      server_->WaitExit(1);
    }
    ServerTest::TearDown();
  }
};

TEST_F(StuckConsole, ClientsAreServedAndTheConsoleLearnsHowManyLinesItMissed) {
  StartUnread();
  Client flood;
  ASSERT_TRUE(Flood(flood, 50)) << "the server stopped answering once its console was full";
  const auto start = Clock::now();
  Client other;
  EXPECT_EQ(other.Save(9, "other", 1), 0);
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);

  server_->ReadConsole();
  ASSERT_TRUE(server_->WaitFor("行捨てました。\n")) << server_->Output().size();
  const std::string out = server_->Output();
  const std::size_t note = out.rfind("ログを ");
  const std::uint64_t dropped = std::stoull(out.substr(note + std::string("ログを ").size()));
  EXPECT_GT(dropped, 0u);
  // Every line is either shown or counted: four connections (the first probe, the flood, the
  // other client, the marker), 50,003 requests of two lines each.
  Client marker;
  ASSERT_EQ(marker.Count(9), 1);
  ASSERT_TRUE(server_->WaitFor("S サイズ送信 num=1\n"));
  std::size_t shown = 0;
  for (const char* kind : {"接続 127.0.0.1\n", " R サイズ要求\n", " S サイズ送信 num=", " R データ保存 ", " S ランク送信 "})
    shown += server_->Count(kind);
  EXPECT_EQ(shown + dropped, 4u + 2u * 50003u);
}

TEST_F(StuckConsole, AStopSignalSavesAndEndsTheServer) {
  StartUnread();
  Client c;
  ASSERT_TRUE(Flood(c, 40));
  ASSERT_EQ(c.Save(9, "kept", 7), 0);
  server_->Signal(SIGTERM);
  ExpectExitedWith(server_->WaitExit(), 0);
  EXPECT_EQ(folder_.Read("data9.txt"), "1\n7,kept\n");
}

}  // namespace
}  // namespace rankhall_test
