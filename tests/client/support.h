// Helpers of the client tests: a private working directory, small fake servers on loopback
// addresses, and the real rankhall started as a child process.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ranking/protocol.h"

namespace client_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh temporary directory made the working directory for the life of the object, since the
// client reads "ServerIP.txt" from there.
class WorkDir {
 public:
  WorkDir() {
    std::string pattern = (fs::temp_directory_path() / "client-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    previous_ = fs::current_path();
    if (!path_.empty()) fs::current_path(path_);
  }
  ~WorkDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

  void WriteAddressFile(const std::string& contents) const {
    std::ofstream(path_ / "ServerIP.txt", std::ios::binary) << contents;
  }
  std::optional<std::string> ReadAddressFile() const {
    std::ifstream in(path_ / "ServerIP.txt", std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path path_;
  fs::path previous_;
};

template <std::size_t N>
Bytes AsBytes(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

// The threads of this process: one folder each in /proc/self/task.
inline int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Waits (bounded) until the process is back to `n` threads.
inline bool ThreadsReturnTo(int n) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (ThreadCount() != n) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline bool WriteAll(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::send(fd, data, n, MSG_NOSIGNAL);
    if (r <= 0) return false;
    data += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

inline bool WriteAll(int fd, const Bytes& bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

// One connection accepted by a fake server, as its handler sees it. Every byte received is
// recorded for the test to inspect after the connection ended.
class Peer {
 public:
  Peer(int fd, Bytes& log, std::mutex& mutex) : fd_(fd), log_(log), mutex_(mutex) {}
  int Fd() const { return fd_; }
  // Receives exactly n bytes; false when the client closed first.
  bool Read(std::size_t n, Bytes* out = nullptr) {
    std::uint8_t buf[64];
    while (n > 0) {
      const ssize_t r = ::recv(fd_, buf, std::min(n, sizeof buf), 0);
      if (r <= 0) return false;
      Record(buf, static_cast<std::size_t>(r));
      if (out) out->insert(out->end(), buf, buf + r);
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  // Receives until the client closes.
  void ReadToEnd() {
    std::uint8_t buf[256];
    for (;;) {
      const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
      if (r <= 0) return;
      Record(buf, static_cast<std::size_t>(r));
    }
  }
  // Reads one request the way the server does, skipping nothing: the command byte, then its fields.
  std::optional<ranking::protocol::Request> ReadRequest() {
    Bytes first;
    if (!Read(1, &first)) return std::nullopt;
    const std::size_t size = ranking::protocol::RequestSize(first[0]);
    Bytes rest;
    if (size > 1 && !Read(size - 1, &rest)) return std::nullopt;
    first.insert(first.end(), rest.begin(), rest.end());
    ranking::protocol::RequestReader reader;
    std::size_t consumed = 0;
    return reader.Feed(first.data(), first.size(), consumed);
  }

 private:
  void Record(const std::uint8_t* data, std::size_t n) {
    std::lock_guard lock(mutex_);
    log_.insert(log_.end(), data, data + n);
  }
  int fd_;
  Bytes& log_;
  std::mutex& mutex_;
};

// A server thread of the test's own on address:7654 (127.0.0.2 and up stand for other hosts).
// Each accepted connection is handed to the handler on the server thread, one after another;
// the handler returns when it is done with it, and the connection is then closed.
class FakeServer {
 public:
  using Handler = std::function<void(Peer&)>;

  FakeServer(const char* address, Handler handler, int backlog = 8) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(ranking::protocol::kRankingPort);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    listening_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener_, backlog) == 0;
    if (listening_ && handler_) thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    ::shutdown(listener_, SHUT_RDWR);  // wakes the accept
    {
      // and a handler still waiting on a client that is still connected
      std::lock_guard lock(peerMutex_);
      stopping_ = true;
      if (peerFd_ >= 0) ::shutdown(peerFd_, SHUT_RDWR);
    }
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  bool Listening() const { return listening_; }
  int Accepted() const { return accepted_.load(); }
  // Every byte received on every connection so far, in order.
  Bytes Received() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Waits (bounded) until `n` connections have been handled completely.
  bool WaitHandled(int n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    const auto deadline = Clock::now() + limit;
    while (handled_.load() < n) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

 private:
  void Serve() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      ++accepted_;
      {
        std::lock_guard lock(peerMutex_);
        if (stopping_) {
          ::close(fd);
          return;
        }
        peerFd_ = fd;
      }
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      Peer peer(fd, log_, mutex_);
      handler_(peer);
      {
        std::lock_guard lock(peerMutex_);
        peerFd_ = -1;
        ::close(fd);
      }
      ++handled_;
    }
  }

  Handler handler_;
  int listener_ = -1;
  bool listening_ = false;
  std::thread thread_;
  std::atomic<int> accepted_{0};
  std::atomic<int> handled_{0};
  mutable std::mutex mutex_;
  Bytes log_;
  std::mutex peerMutex_;
  int peerFd_ = -1;       // guarded by peerMutex_
  bool stopping_ = false; // guarded by peerMutex_
};

// The full reply the real server would give to a request, from a table the test chooses.
struct ScriptedTable {
  std::int32_t rank = 0;
  std::int32_t count = 0;
  ranking::protocol::WireName name;
  std::int32_t score = 0;
  bool badIndex = false;

  Bytes ReplyTo(const ranking::protocol::Request& r) const {
    namespace p = ranking::protocol;
    auto asBytes = [](const auto& a) { return Bytes(a.begin(), a.end()); };
    switch (r.cmd) {
      case p::kCmdSave: return asBytes(p::EncodeSaveReply(rank));
      case p::kCmdCount: return asBytes(p::EncodeCountReply(count));
      case p::kCmdReadTop:
      case p::kCmdReadBottom: return badIndex ? asBytes(p::EncodeBadIndexReply()) : asBytes(p::EncodeEntryReply(name, score));
      default: return {};
    }
  }
};

// The real ranking server, started in a fresh temporary working directory of its own and ended
// when the object goes. Its console input is a pipe that stays open and silent.
class Rankhall {
 public:
  explicit Rankhall(const std::string& program) {
    std::string pattern = (fs::temp_directory_path() / "rankhall-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    dir_ = pattern;
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    consoleIn_ = in[1];
    const std::string log = (dir_ / "console.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (pid_ > 0) ready_ = WaitListening();
  }
  ~Rankhall() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (consoleIn_ >= 0) ::close(consoleIn_);
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool Ready() const { return ready_; }
  // The server's working directory, where its data files are written.
  const fs::path& Dir() const { return dir_; }
  // The operator's stop signal (SIGTERM): the server saves every table and ends. True when it
  // ended within a few seconds.
  bool Stop() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return true;
  }
  std::string Console() const {
    std::ifstream in(dir_ / "console.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  bool WaitListening() {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(ranking::protocol::kRankingPort);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      if (up) {
        const std::uint8_t close = ranking::protocol::kCmdClose;
        WriteAll(fd, &close, 1);
      }
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path dir_;
  pid_t pid_ = -1;
  int consoleIn_ = -1;
  bool ready_ = false;
};

}  // namespace client_test
