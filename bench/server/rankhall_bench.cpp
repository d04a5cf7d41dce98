// Load generator for rankhall: N connections (1, 8, 64, 512) over loopback on tables of 1e3,
// 1e5 and 1e6 entries, five workloads each, against the real server and, as the ceiling, a
// null server (thread per connection, one fixed 5-byte reply per request) run in this process.
//
//   rankhall_bench [seconds-per-cell [op-name-part]]   (default 0.2, every op)
//
// The real server listens on its fixed port 7654, so nothing else may hold it; run inside a
// private network namespace to be sure: unshare -rn sh -c 'ip link set lo up; rankhall_bench'.
// Its console goes to /dev/null.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ranking/protocol.h"

namespace {

namespace wire = ranking::protocol;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- sockets ----

int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Turns off Nagle's algorithm, so a small request goes out at once instead of waiting for an
  // earlier segment to be acknowledged.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure no descriptor stays open, so main can call this in a loop until the server starts
  // listening.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// send may take only part of the buffer, so the loop moves on by what was accepted. An interrupted
// call is retried, and MSG_NOSIGNAL turns a closed peer into an error return.
bool SendAll(int fd, const void* p, std::size_t n) {
  auto* b = static_cast<const char*>(p);
  while (n > 0) {
    const ssize_t r = ::send(fd, b, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    b += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// A stream can deliver one reply in several pieces, hence the loop. The peer closing before n
// bytes have arrived counts as failure, even if some are already in p.
bool RecvAll(int fd, void* p, std::size_t n) {
  auto* b = static_cast<char*>(p);
  while (n > 0) {
    const ssize_t r = ::recv(fd, b, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    b += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// ---- the null server ----

class NullServer {
 public:
  NullServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // sin_port stays 0, so bind takes a free port picked by the kernel and getsockname reads it
    // back into the same struct for port().
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4096) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      std::perror("null server");
      std::exit(2);
    }
    port_ = ntohs(a.sin_port);
    // The detached thread works through this and its loop has no exit, so the object must stay
    // alive while connections are accepted.
    std::thread([this] { AcceptLoop(); }).detach();
  }
  std::uint16_t port() const { return port_; }

 private:
  void AcceptLoop() {
    for (;;) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::thread([fd] { Serve(fd); }).detach();
    }
  }
  static void Serve(int fd) {
    // Five bytes is what Exchange reads for any request to a null target; it does not look at
    // their values.
    static constexpr std::uint8_t kReply[5] = {'/', 0, 0, 0, 0};
    // Declared outside the receive loop, so one reader sees the whole byte stream of the
    // connection, including a request split over two recv calls.
    wire::RequestReader reader;
    std::uint8_t buf[4096];
    for (;;) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      std::size_t used = 0;
      bool closed = false;
      // One recv can hold several requests. Feed reports in used how many bytes it took, off
      // advances by that, and each completed request gets its own reply. When no request is
      // complete, the inner loop ends and the next recv brings more bytes.
      for (std::size_t off = 0; off < static_cast<std::size_t>(n); off += used) {
        const auto r = reader.Feed(buf + off, static_cast<std::size_t>(n) - off, used);
        if (!r) break;
        // A close request gets no reply. The break leaves only the inner loop, so the flag carries
        // the decision to the outer one.
        if (r->cmd == wire::kCmdClose) {
          closed = true;
          break;
        }
        SendAll(fd, kReply, sizeof kReply);
      }
      if (closed) break;
    }
    ::close(fd);
  }
  int listener_ = -1;
  std::uint16_t port_ = 0;
};

// ---- workloads ----

enum class Op { Save, TopTen, Count, RandomRead, Game };
// These names are both the first output column and the text that the op-name-part argument is
// matched against.
const char* OpName(Op op) {
  switch (op) {
    case Op::Save: return "save+rank";
    case Op::TopTen: return "top 10 reads";
    case Op::Count: return "count";
    case Op::RandomRead: return "random read";
    case Op::Game: return "game exchange";
  }
  return "?";
}

struct Target {
  std::uint16_t port;
  bool null;  // every reply is 5 bytes
};

// One request and its whole reply.
bool Exchange(int fd, const Target& t, const std::uint8_t* req, std::size_t size) {
  if (!SendAll(fd, req, size)) return false;
  // The first request byte is the command, and it decides the reply length. Save and count replies
  // take 5 bytes; a read reply is one code byte, followed by the rest of the entry unless the code
  // is kReplyBadIndex. The length must be exact: a byte left unread would be taken as the start of
  // the next reply.
  std::uint8_t reply[wire::kEntryReplySize];
  if (t.null || (req[0] != wire::kCmdReadTop && req[0] != wire::kCmdReadBottom)) return RecvAll(fd, reply, 5);
  if (!RecvAll(fd, reply, 1)) return false;
  return reply[0] == wire::kReplyBadIndex || RecvAll(fd, reply + 1, wire::kEntryReplySize - 1);
}

// Results of one connection. Each thread writes only its own element, and Measure reads them after
// the joins, so no lock is needed.
struct Worker {
  std::vector<float> micros;
  bool failed = false;
};

// One op: a save, a count, a read (the top-ten workload cycles through indexes 0 to 9, each read
// its own op), or a whole game exchange.
bool RunOp(Op op, int& fd, const Target& t, wire::GameId game, std::uint32_t table_size, std::mt19937& random,
           std::uint32_t& step) {
  // The lambdas hold fd by reference, so in the Game case they use the connection opened there.
  // The modulus keeps scores at or below 1999999999, within int32 range.
  auto save = [&] {
    const auto r = wire::EncodeSaveRequest(game, wire::WireName::From("bench"),
                                           static_cast<std::int32_t>(random() % 2000000000u));
    return Exchange(fd, t, r.data(), r.size());
  };
  auto count = [&] {
    const auto r = wire::EncodeCountRequest(game);
    return Exchange(fd, t, r.data(), r.size());
  };
  auto top_ten = [&] {
    for (std::int32_t i = 0; i < 10; ++i) {
      const auto r = wire::EncodeReadRequest(wire::kCmdReadTop, game, i);
      if (!Exchange(fd, t, r.data(), r.size())) return false;
    }
    return true;
  };
  switch (op) {
    case Op::Save: return save();
    case Op::TopTen: {
      const auto r = wire::EncodeReadRequest(wire::kCmdReadTop, game, static_cast<std::int32_t>(step++ % 10));
      return Exchange(fd, t, r.data(), r.size());
    }
    case Op::Count: return count();
    case Op::RandomRead: {
      // A table of 1000 entries gives indexes 0 to 999.
      const auto r = wire::EncodeReadRequest(wire::kCmdReadTop, game, static_cast<std::int32_t>(random() % table_size));
      return Exchange(fd, t, r.data(), r.size());
    }
    case Op::Game: {
      fd = Connect(t.port);
      if (fd < 0) return false;
      // The first failed step skips the others, but the close below still runs, so a failed
      // exchange leaves no descriptor open.
      const bool ok = save() && count() && top_ten();
      const auto close = wire::EncodeCloseRequest();
      SendAll(fd, close.data(), close.size());
      // Wait for the server's close: it ends the connection first, so the TIME_WAIT stays on
      // its side and the client's ports do not run out.
      char c;
      while (::recv(fd, &c, 1, 0) > 0) {
      }
      ::close(fd);
      // Tells the cleanup in Measure that nothing is left to close; the old number may by then
      // belong to another thread's socket.
      fd = -1;
      return ok;
    }
  }
  return false;
}

struct Figures {
  double ops_per_s = 0;
  double p50_us = 0;
  double p99_us = 0;
  bool ok = true;
};

// Runs one cell: a thread per connection, all held at a gate until every one is connected, then
// released together for the given time. The samples of all threads are merged before the
// percentiles are taken.
Figures Measure(Op op, const Target& t, wire::GameId game, std::uint32_t table_size, int conns, double seconds) {
  std::vector<Worker> workers(static_cast<std::size_t>(conns));
  std::atomic<int> ready{0};
  std::atomic<bool> go{false}, stop{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < conns; ++w) {
    threads.emplace_back([&, w] {
      Worker& me = workers[static_cast<std::size_t>(w)];
      // A fixed seed per worker (1, 7920, 15839, ...) gives each connection its own sequence, the
      // same in every run.
      std::mt19937 random(static_cast<unsigned>(w * 7919 + 1));
      std::uint32_t step = 0;
      // The game workload connects inside each op, so its connection set-up is part of the
      // measured time.
      int fd = op == Op::Game ? -1 : Connect(t.port);
      if (op != Op::Game && fd < 0) me.failed = true;
      // Counted even when the connection failed; otherwise the wait for ready to reach conns would
      // not end.
      ++ready;
      while (!go) std::this_thread::yield();
      // stop is checked between ops, so one in flight is finished and recorded. That is why the
      // elapsed time is taken after the joins and not assumed equal to seconds.
      while (!stop && !me.failed) {
        const auto start = Clock::now();
        if (!RunOp(op, fd, t, game, table_size, random, step)) {
          me.failed = true;
          break;
        }
        me.micros.push_back(std::chrono::duration<float, std::micro>(Clock::now() - start).count());
      }
      if (fd >= 0) {
        const auto close = wire::EncodeCloseRequest();
        SendAll(fd, close.data(), close.size());
        ::close(fd);
      }
    });
  }
  while (ready < conns) std::this_thread::yield();
  const auto start = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& th : threads) th.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<float> all;
  Figures f;
  for (auto& w : workers) {
    all.insert(all.end(), w.micros.begin(), w.micros.end());
    f.ok = f.ok && !w.failed;
  }
  // Without samples there is nothing to index below, so the cell is reported as failed.
  if (all.empty()) return Figures{0, 0, 0, false};
  std::sort(all.begin(), all.end());
  f.ops_per_s = static_cast<double>(all.size()) / elapsed;
  f.p50_us = all[all.size() / 2];
  // With 1000 samples this is index 990; with a single one it is index 0.
  f.p99_us = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  return f;
}

// ---- the real server ----

void WriteTable(const fs::path& file, std::uint32_t entries) {
  // Seeding with the size makes the scores of a table the same in every run.
  std::mt19937 random(entries);
  std::vector<std::int32_t> scores(entries);
  for (auto& s : scores) s = static_cast<std::int32_t>(random() % 2000000000u);
  std::sort(scores.begin(), scores.end(), std::greater<>());
  // The first line is the entry count, then one "score,playerN" line per entry, highest score
  // first.
  std::string text = std::to_string(entries) + "\n";
  for (std::uint32_t i = 0; i < entries; ++i) text += std::to_string(scores[i]) + ",player" + std::to_string(i) + "\n";
  std::ofstream(file, std::ios::binary) << text;
}

// The child runs in dir, where main has put the data files. execl returns only on failure, and
// _exit then ends the child without flushing stdio buffers copied from the parent.
pid_t StartServer(const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(dir.c_str()) == 0) ::execl(RANKHALL_PATH, RANKHALL_PATH, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.2;
  const std::string only = argc > 2 ? argv[2] : "";
  ::signal(SIGPIPE, SIG_IGN);
  struct Table {
    wire::GameId game;
    std::uint32_t size;
  };
  const Table tables[] = {{1, 1000}, {2, 100000}, {3, 1000000}};
  const int conn_counts[] = {1, 8, 64, 512};
  const Op ops[] = {Op::Save, Op::TopTen, Op::Count, Op::RandomRead, Op::Game};

  // The process id keeps the directories of simultaneous runs apart.
  const fs::path dir = fs::temp_directory_path() / ("rankhall-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const Table& t : tables) WriteTable(dir / ("data" + std::to_string(t.game) + ".txt"), t.size);

  const auto launched = Clock::now();
  const pid_t server = StartServer(dir);
  int fd = -1;
  // WNOHANG makes waitpid return 0 while the server runs, so each round first checks for an early
  // exit and then tries to connect. Without that check a server that failed to start would be
  // retried forever.
  while (fd < 0) {
    int status;
    if (::waitpid(server, &status, WNOHANG) == server) {
      std::fprintf(stderr, "rankhall ended at start (port 7654 in use?); run inside unshare -rn\n");
      fs::remove_all(dir);
      return 2;
    }
    fd = Connect(wire::kRankingPort);
    if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The count waits for the load: its reply marks the moment the tables are ready.
  const auto count = wire::EncodeCountRequest(3);
  std::uint8_t reply[5];
  SendAll(fd, count.data(), count.size());
  RecvAll(fd, reply, 5);
  ::close(fd);
  const double load_s = std::chrono::duration<double>(Clock::now() - launched).count();
  std::printf("rankhall start-up and load of %u+%u+%u entries: %.3f s (count of table 3: %d)\n", tables[0].size,
              tables[1].size, tables[2].size, load_s, wire::GetInt32(reply + 1));

  // Created after the fork in StartServer, so this process has no extra threads at that point.
  NullServer null_server;
  const Target real{wire::kRankingPort, false};
  const Target null{null_server.port(), true};

  std::printf("\n%-14s %6s %10s %9s %9s %12s %9s %9s %9s %6s\n", "op", "conns", "null ops/s", "null p50", "null p99",
              "table", "ops/s", "p50", "p99", "ratio");
  std::printf("%-14s %6s %10s %9s %9s %12s %9s %9s %9s %6s\n", "", "", "", "us", "us", "entries", "", "us", "us",
              "/null");
  double save_1k = 0, save_1m = 0;
  for (Op op : ops) {
    // A substring match: "read" selects both "top 10 reads" and "random read".
    if (std::string(OpName(op)).find(only) == std::string::npos) continue;
    for (int conns : conn_counts) {
      // Measured once per connection count; the three table rows that follow share it as their
      // baseline.
      const Figures n = Measure(op, null, 1, tables[0].size, conns, seconds);
      for (const Table& t : tables) {
        const Figures f = Measure(op, real, t.game, t.size, conns, seconds);
        std::printf("%-14s %6d %10.0f %9.1f %9.1f %12u %9.0f %9.1f %9.1f %6.2f%s\n", OpName(op), conns, n.ops_per_s,
                    n.p50_us, n.p99_us, t.size, f.ops_per_s, f.p50_us, f.p99_us,
                    n.ops_per_s > 0 ? f.ops_per_s / n.ops_per_s : 0.0, f.ok && n.ok ? "" : "  (errors)");
        if (op == Op::Save && conns == 1 && t.size == 1000) save_1k = f.p50_us;
        if (op == Op::Save && conns == 1 && t.size == 1000000) save_1m = f.p50_us;
      }
    }
    std::printf("\n");
  }
  // Printed only if the save workload ran, since save_1k otherwise keeps its initial 0 and would
  // be the divisor.
  if (save_1k > 0) std::printf("save+rank p50 at 1e6 / at 1e3 (1 connection): %.2f\n", save_1m / save_1k);

  ::kill(server, SIGKILL);
  ::waitpid(server, nullptr, 0);
  // Comes after the kill and the wait, so the server no longer runs in the directory being
  // deleted.
  fs::remove_all(dir);
  return 0;
}
