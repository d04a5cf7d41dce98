#include "rankhall/server.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "rankhall/datafile.h"
#include "rankhall/session.h"
#include "rankhall/terminal.h"
#include "ranking/protocol.h"

namespace rankhall {
namespace {

namespace wire = ranking::protocol;

// The kernel clamps this to its own limit (net.core.somaxconn); a burst of a few hundred
// connects must wait in the queue, not be refused.
constexpr int kBacklog = 4096;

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

// How long a stop waits for its connection threads to close their sockets.
constexpr std::chrono::milliseconds kCloseWait{2000};
// How long the last lines may wait for a console that has stopped reading.
constexpr std::chrono::milliseconds kLastLinesWait{2000};

}  // namespace

void SpareDescriptors::Take() {
  for (int& fd : fds_)
    if (fd < 0) fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void SpareDescriptors::Release() {
  for (int& fd : fds_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

namespace {

void SetWritingFiles(ServerState& state, bool writing) {
  {
    std::lock_guard guard(state.accept_lock);
    state.writing_files = writing;
  }
  if (!writing) state.accept_cv.notify_all();
}

// The server goes on serving while an Enter's save writes; only an accept loop that has run out
// of descriptors holds back, so that it does not take the spares the files need.
void SaveOnEnter(ServerState& state) {
  std::lock_guard one_save(state.save_lock);
  SaveSteps steps;
  steps.before_write = [&] {
    SetWritingFiles(state, true);
    state.spare.Release();
  };
  steps.after_write = [&] {
    state.spare.Take();
    SetWritingFiles(state, false);
  };
  SaveAllTables(state.store, state.data_dir, state.console, steps);
}

void StopAccepting(ServerState& state) {
  {
    std::lock_guard guard(state.accept_lock);
    state.accepting = false;
  }
  // Wakes the accept loop, and refuses the connects still waiting in the queue and those to come.
  ::shutdown(state.listener, SHUT_RD);
}

void ResumeAccepting(ServerState& state) {
  // The socket keeps its port through the shutdown: listening again is all it takes.
  if (::listen(state.listener, kBacklog) != 0) {
    // Nothing can connect; the held results still reach the files at the next stop.
    state.console.Text("listen Error\n");
    return;
  }
  {
    std::lock_guard guard(state.accept_lock);
    state.accepting = true;
  }
  state.accept_cv.notify_all();
}

// A stop: once the signal is in, no connection is taken and no entry added after the tables are
// copied; every connection ends, then every file is written. True when all were written and the
// process may end. When a file cannot be written the server does not end: it says so and takes
// up serving again as before the signal, since the results it holds (and those that come after)
// reach the files at the next Enter or stop, while refusing saves until then would lose the
// players' results for nothing.
bool StopAndSave(ServerState& state) {
  StopAccepting(state);
  std::lock_guard one_save(state.save_lock);
  SaveSteps steps;
  steps.last = true;
  steps.before_write = [&] {
    // Only reads are left to the connections, and the process is about to end: their
    // descriptors (and a server at its descriptor limit has no others) go to the files.
    state.connections.CloseAll(kCloseWait);
    state.spare.Release();
  };
  steps.after_write = [&] { state.spare.Take(); };
  if (SaveAllTables(state.store, state.data_dir, state.console, steps)) return true;
  state.console.Text(std::string("保存できなかったデータを失わないよう、サーバーは終了せずに動き続けます。") +
                     (state.keys_read ? "Enter か停止シグナルで" : "停止シグナルで") + "もう一度保存します。\n");
  state.store.Unseal();
  state.connections.Reopen();
  ResumeAccepting(state);
  return false;
}

// Turns each stop signal into a stop. Runs on its own thread: a save needs locks, memory and
// files, none of which a signal handler may touch.
void SignalThread(ServerState& state) {
  const sigset_t stop = StopSignals();
  for (;;) {
    int sig = 0;
    if (::sigwait(&stop, &sig) != 0) continue;
    if (!StopAndSave(state)) continue;  // still up: the next signal tries again
    terminal::Restore();
    // The save's lines go out unless the console has stopped reading; the end does not wait for
    // it beyond a bound.
    state.console.Flush(kLastLinesWait);
    // _exit: the other threads may still run; static destructors under them would pull the store
    // away from their feet.
    ::_exit(0);
  }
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
  state.keys_read = true;
  for (;;) {
    unsigned char key = 0;
    const ssize_t n = ::read(STDIN_FILENO, &key, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal hung up
    if (key == 13) SaveOnEnter(state);
  }
  state.keys_read = false;
  terminal::Restore();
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

// While a stop holds the accept loop: waits until the server takes connections again.
void WaitWhileStopped(ServerState& state) {
  if (state.accepting.load()) return;
  std::unique_lock lock(state.accept_lock);
  state.accept_cv.wait(lock, [&] { return state.accepting.load(); });
}

// For an accept loop out of descriptors: waits while a save writes with the spares let go.
void WaitWhileWritingFiles(ServerState& state) {
  std::unique_lock lock(state.accept_lock);
  state.accept_cv.wait(lock, [&] { return !state.writing_files; });
}

[[noreturn]] void AcceptLoop(ServerState& state) {
  // Connections wait in the backlog until the data files are read: a crowd of clients could
  // otherwise take the descriptors the load needs, and a file that fails to open would load
  // as an empty table and be overwritten at the next save.
  state.store.WaitUntilLoaded();
  bool starved = false;  // out of descriptors or memory: said once, until an accept succeeds
  for (;;) {
    WaitWhileStopped(state);
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    const std::uint64_t ends_seen = state.connections.Ends();
    const int fd = ::accept4(state.listener, reinterpret_cast<sockaddr*>(&from), &from_len, SOCK_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      if (err == EINTR || !state.accepting.load()) continue;  // a stop has shut the socket down
      if (IsOneClientError(err)) {
        state.console.Text("accept error\n");
        continue;
      }
      // The waiting connection stays queued, so trying again at once would spin. Wait until a
      // connection thread gives a descriptor back, or a little while.
      if (!starved) state.console.Text("accept error\n");
      starved = true;
      state.connections.WaitForEnd(ends_seen, std::chrono::milliseconds(100));
      WaitWhileWritingFiles(state);
      continue;
    }
    starved = false;
    if (!state.accepting.load()) {
      // Taken just as a stop came in: it must not be served.
      ::close(fd);
      continue;
    }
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
  state.listener = listener;
  state.spare.Take();

  if (!StartThread([] { SignalThread(state); })) {
    // Without the thread nobody waits for the stop signals: let them end the process as usual.
    const sigset_t stop = StopSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  }
  if (!StartThread([] { ConsoleThread(state); })) {
    // No console thread: load here, before the first connection is taken, and go on without keys.
    LoadTables(state);
  }
  AcceptLoop(state);
}

}  // namespace rankhall
