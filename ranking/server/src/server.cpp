#include "rankhall/server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "rankhall/datafile.h"
#include "rankhall/terminal.h"
#include "ranking/protocol.h"

namespace rankhall {
namespace {

namespace wire = ranking::protocol;

// The kernel clamps this to its own limit (net.core.somaxconn); a burst of a few hundred
// connects must wait in the queue, not be refused.
constexpr int kBacklog = 4096;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kSessionStack = 4u << 20;
#else
// A connection thread needs little stack; small stacks let thousands of idle clients wait.
constexpr std::size_t kSessionStack = 256u << 10;
#endif

// The stop signals; blocked in every thread and taken by the signal thread alone.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

// The socket layer's start-up: what must hold before any socket or thread exists.
bool StartSockets() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // A peer that vanishes mid-reply must not end the process; a data file past the file-size
  // limit must fail its save, not kill the server.
  if (::sigaction(SIGPIPE, &ignore, nullptr) != 0 || ::sigaction(SIGXFSZ, &ignore, nullptr) != 0) return false;
  const sigset_t stop = StopSignals();
  return ::pthread_sigmask(SIG_BLOCK, &stop, nullptr) == 0;
}

void PrintStartupReport(Console& console) {
  rlimit files{};
  unsigned max_sockets = 65535;
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < max_sockets)
    max_sockets = static_cast<unsigned>(files.rlim_cur);
  console.Text("wVersion = 1.1\n");
  console.Text("wHighVersion = 1.1\n");
  console.Text("szDescription = Linux TCP/IP sockets\n");
  console.Text("szSystemStatus = Running\n");
  console.Line("iMaxSockets = " + std::to_string(max_sockets));
  console.Text("iMaxUdpDg = 65507\n");  // the largest UDP payload over IPv4
}

// Saves every non-empty table, then ends the process. Runs on its own thread: a save needs
// locks, memory and files, none of which a signal handler may touch.
void SignalThread(ServerState& state) {
  const sigset_t stop = StopSignals();
  int sig = 0;
  while (::sigwait(&stop, &sig) != 0) {
  }
  const bool saved = SaveAllTables(state.store, state.data_dir, state.console);
  terminal::Restore();
  // _exit: the other threads are still serving; running static destructors under them would
  // pull the store away from their feet.
  ::_exit(saved ? 0 : 1);
}

void LoadTables(ServerState& state) {
  state.store.Load([&](RankingTables& tables) { LoadAllTables(tables, state.data_dir); });
  state.console.Text("全データをロードしました。\n");
}

void ConsoleThread(ServerState& state) {
  // Raw mode first, so keys typed during the load are not echoed.
  const bool keys = terminal::EnterRaw(STDIN_FILENO);
  LoadTables(state);
  if (!keys) return;  // no terminal to read keys from: the server goes on without them
  for (;;) {
    unsigned char key = 0;
    const ssize_t n = ::read(STDIN_FILENO, &key, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal hung up
    if (key == 13) SaveAllTables(state.store, state.data_dir, state.console);
  }
  terminal::Restore();
}

struct ClientLink {
  int socket = -1;
  sockaddr_in address{};
  ServerState* server = nullptr;
};

class Session {
 public:
  explicit Session(const ClientLink& data) : state_(*data.server), fd_(data.socket) {
    char text[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &data.address.sin_addr, text, sizeof text);
    address_ = text;
  }

  void Run() {
    state_.console.Line("接続 " + address_);
    std::uint8_t buf[4096];
    wire::RequestReader reader;
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        state_.console.Text("recvエラーです\n");
        return;
      }
      if (n == 0) return;  // the client closed its end
      std::size_t used = 0;
      for (std::size_t off = 0; off < static_cast<std::size_t>(n); off += used) {
        const auto request = reader.Feed(buf + off, static_cast<std::size_t>(n) - off, used);
        if (!request) break;
        if (!Serve(*request) || send_failed_) return;
      }
    }
  }

 private:
  // Every reply goes out in one send call, so it never waits on the client's acknowledgement.
  template <std::size_t N>
  void Send(const std::array<std::uint8_t, N>& reply) {
    std::size_t sent = 0;
    while (sent < N) {
      const ssize_t n = ::send(fd_, reply.data() + sent, N - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Not acted on here: the handler finishes its steps, then the connection ends. Linux
        // still hands out what was received before a reset, so waiting for a receive to fail
        // would serve every queued request into the dead connection, three lines each.
        state_.console.Text("sendエラーです\n");
        send_failed_ = true;
        return;
      }
      sent += static_cast<std::size_t>(n);
    }
  }

  std::string Prefix(wire::GameId game, const char* mark) const {
    return address_ + ":" + std::to_string(unsigned{game}) + mark;
  }

  // Table work holds StoreLock; the log lines and the replies come before or after it, never
  // inside, so a client that stops reading stalls nobody but itself.
  bool Serve(const wire::Request& r) {
    switch (r.cmd) {
      case wire::kCmdSave: {
        state_.console.Line(Prefix(r.game, " R データ保存 name=") + DisplayName(r.name.Text()) +
                            " score=" + std::to_string(r.value));
        const std::uint32_t rank = state_.store.WithTables(
            [&](RankingTables& t) { return t[r.game].InsertRanked(r.value, r.name); });
        Send(wire::EncodeSaveReply(static_cast<std::int32_t>(rank)));
        state_.console.Line(Prefix(r.game, " S ランク送信 rank=") + std::to_string(rank));
        return true;
      }
      case wire::kCmdReadTop:
      case wire::kCmdReadBottom: {
        state_.console.Line(Prefix(r.game, " R データ要求 order=") + std::to_string(r.value));
        const auto entry = state_.store.WithTables([&](RankingTables& t) -> std::optional<RankingEntry> {
          const RankingTable& table = t[r.game];
          const auto index = static_cast<std::uint32_t>(r.value);  // every negative index is out of range
          if (index >= table.Size()) return std::nullopt;
          return r.cmd == wire::kCmdReadTop ? table.EntryFromTop(index) : table.EntryFromBottom(index);
        });
        if (!entry) {
          Send(wire::EncodeBadIndexReply());
          state_.console.Line(Prefix(r.game, " S 添字エラー"));
          return true;
        }
        Send(wire::EncodeEntryReply(entry->name, entry->score));
        state_.console.Line(Prefix(r.game, " S データ送信 name=") + DisplayName(entry->name.Text()) +
                            " score=" + std::to_string(entry->score));
        return true;
      }
      case wire::kCmdCount: {
        state_.console.Line(Prefix(r.game, " R サイズ要求"));
        const std::uint32_t count =
            state_.store.WithTables([&](RankingTables& t) { return t[r.game].Size(); });
        Send(wire::EncodeCountReply(static_cast<std::int32_t>(count)));
        state_.console.Line(Prefix(r.game, " S サイズ送信 num=") + std::to_string(count));
        return true;
      }
      case wire::kCmdClose:
        state_.console.Line("切断 " + address_);
        return false;
      default:
        return true;  // the reader hands out command bytes only
    }
  }

  ServerState& state_;
  int fd_;
  std::string address_;
  bool send_failed_ = false;
};

void* SessionThread(void* arg) {
  ClientLink data;
  {
    // The thread owns the link from here on.
    const std::unique_ptr<ClientLink> link(static_cast<ClientLink*>(arg));
    data = *link;
  }
  try {
    Session(data).Run();
  } catch (const std::exception&) {
    // Out of memory (or a thread resource) while serving: this connection ends, nothing else.
  }
  ::close(data.socket);
  ServerState& state = *data.server;
  {
    std::lock_guard guard(state.ends_lock);
    ++state.ends;
  }
  state.ends_cv.notify_one();
  return nullptr;
}

bool StartSession(ServerState& state, int fd, const sockaddr_in& from) {
  std::unique_ptr<ClientLink> link;
  try {
    link = std::make_unique<ClientLink>(ClientLink{fd, from, &state});
  } catch (const std::bad_alloc&) {
    return false;
  }
  pthread_attr_t attr;
  if (::pthread_attr_init(&attr) != 0) return false;
  ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  ::pthread_attr_setstacksize(&attr, kSessionStack);
  pthread_t thread;
  const int r = ::pthread_create(&thread, &attr, SessionThread, link.get());
  ::pthread_attr_destroy(&attr);
  if (r != 0) return false;
  link.release();  // now the thread's
  return true;
}

// accept errors that belong to one client's failed connect; the next accept may well succeed.
bool IsOneClientError(int err) {
  switch (err) {
    case ECONNABORTED: case EPROTO: case EPERM: case ENETDOWN: case ENOPROTOOPT: case EHOSTDOWN:
    case ENONET: case EHOSTUNREACH: case EOPNOTSUPP: case ENETUNREACH: case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void AcceptLoop(ServerState& state, int listener) {
  bool starved = false;  // out of descriptors or memory: said once, until an accept succeeds
  for (;;) {
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    std::uint64_t ends_seen;
    {
      std::lock_guard guard(state.ends_lock);
      ends_seen = state.ends;
    }
    const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &from_len, SOCK_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      if (IsOneClientError(err)) {
        state.console.Text("accept error\n");
        continue;
      }
      // The waiting connection stays queued, so trying again at once would spin. Wait until a
      // connection thread gives a descriptor back, or a little while.
      if (!starved) state.console.Text("accept error\n");
      starved = true;
      std::unique_lock lock(state.ends_lock);
      state.ends_cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return state.ends != ends_seen; });
      continue;
    }
    starved = false;
    const int one = 1;
    // Replies are one send each already; no-delay also keeps pipelined replies from waiting.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!StartSession(state, fd, from)) {
      state.console.Text("beginthread error\n");
      ::close(fd);
    }
  }
}

template <class F>
bool StartThread(F&& body) {
  try {
    std::thread(std::forward<F>(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

int RunServer() {
  // Lives as long as the process: once threads run, this function never returns.
  static ServerState state;
  Console& console = state.console;

  const std::string port_text = std::to_string(wire::kRankingPort);
  console.Line("使用するポート番号---" + port_text);
  if (!StartSockets()) {
    console.Text("Error\n");
    return -1;
  }
  PrintStartupReport(console);

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    console.Text("ソケットオープンエラー\n");
    return -2;
  }
  console.Text("ソケットオープンしました\n");
  // A restart binds at once although connections of the last run linger in TIME_WAIT; a second
  // live server still fails, as Linux never shares a listening port through this option.
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(wire::kRankingPort);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    console.Text("bind Error");
    ::close(listener);
    return -3;
  }
  console.Text("bind関数成功です\n");
  if (::listen(listener, kBacklog) != 0) {
    console.Text("listen Error\n");
    ::close(listener);
    return -4;
  }
  console.Text("listen関数成功です\naccept関数で待機します\n");

  if (!StartThread([] { SignalThread(state); })) {
    // Without the thread nobody waits for the stop signals: let them end the process as usual.
    const sigset_t stop = StopSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  }
  if (!StartThread([] { ConsoleThread(state); })) {
    // No console thread: load here, before the first connection is taken, and go on without keys.
    LoadTables(state);
  }
  AcceptLoop(state, listener);
}

}  // namespace rankhall
