#include "ranking/client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include "common/regular_file.h"

namespace ranking::client {

namespace proto = ranking::protocol;

class Connection {
 public:
  explicit Connection(int fd) : fd_(fd), opener_(::getpid()) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // The descriptor is closed only here, when the caller and every worker have let go of it, so
  // its number cannot be handed to a later connection while a worker may still use it.
  ~Connection() { ::close(fd_); }

  // Ends the connection for everyone holding it: a worker blocked in a send or receive returns
  // at once, and every later send or receive fails.
  void Shutdown() {
    closed_.store(true, std::memory_order_relaxed);
    ::shutdown(fd_, SHUT_RDWR);
  }
  bool IsClosed() const { return closed_.load(std::memory_order_relaxed); }
  // False in a child forked while the connection was open: the socket is shared with the parent.
  bool OpenedByThisProcess() const { return ::getpid() == opener_; }

  // Moves all n bytes, however many sends or receives that takes; false on an error, or when the
  // peer closes before n bytes arrived. MSG_NOSIGNAL: a peer that went away must not raise SIGPIPE.
  bool SendAll(const std::uint8_t* bytes, std::size_t n) const {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t r = ::send(fd_, bytes + done, n - done, MSG_NOSIGNAL);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      done += static_cast<std::size_t>(r);
    }
    return true;
  }
  bool RecvAll(std::uint8_t* bytes, std::size_t n) const {
    std::size_t done = 0;
    while (done < n) {
      const ssize_t r = ::recv(fd_, bytes + done, n - done, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      done += static_cast<std::size_t>(r);
    }
    return true;
  }
  // One send that never blocks: the close request goes out if the socket can take it at once.
  void SendOnceNoWait(const std::uint8_t* bytes, std::size_t n) const {
    (void)::send(fd_, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
  }

 private:
  const int fd_;
  const pid_t opener_;
  std::atomic<bool> closed_{false};
};

enum class Direction { Send, Recv };

// One step, handed by the caller to the connection's worker. Caller and worker share it, and
// whichever lets go last frees it. The worker writes only here (its own copy of the bytes), so a
// worker that outlives its wait changes nothing the caller or a later request reads.
struct TimedJob {
  TimedJob(Direction d, std::size_t n) : direction(d), count(n) {}

  const Direction direction;
  const std::size_t count;
  std::array<std::uint8_t, proto::kSaveRequestSize> buffer{};
  bool movedAll = false;  // written before `ended` is set
  std::atomic<bool> ended{false};  // set under the channel's mutex
};

// One connection's hand-over point. The caller posts one job at a time and waits for its end;
// the worker takes it, runs it, marks it ended. `stop` is set when the connection closes; a job
// not taken by then is never run.
struct WorkerChannel {
  std::mutex mutex;
  std::condition_variable jobPosted;  // the worker waits here for a job or for `stop`
  std::condition_variable jobEnded;   // the caller waits here, at most the time-out
  std::shared_ptr<TimedJob> next;     // guarded by mutex
  bool stop = false;                  // guarded by mutex
  // Set with `next` or `stop`, cleared when the job is taken: a hint the worker looks at before
  // it sleeps, read without the mutex; what it then does is decided under the mutex.
  std::atomic<bool> hasWork{false};
  bool inStep = false;                // guarded by mutex: the worker is running a job
  bool exited = false;                // guarded by mutex: the worker has left its loop for good
};

namespace {

constinit RankingClientState g_state;

// How long each side looks for the other before it sleeps on the channel. Most sends, and the
// receives of a reply already arriving, end within a few microseconds, well before a sleeping
// caller would be woken again; and within a request the caller hands over the next step about a
// microsecond after the last one ended. Measured on loopback, the two looks cut the whole
// exchange by a third and the process's CPU time a little (see docs/client.md). Both are bounded
// per step, and skipped on a single CPU, where looking would only hold up the other side.
constexpr std::chrono::microseconds kCallerSpin{20};
constexpr std::chrono::microseconds kWorkerSpin{5};

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// True when `ready()` turned true within `limit`; false at once on a single CPU.
template <class Ready>
bool SpinUntil(Ready ready, std::chrono::microseconds limit) {
  static const bool severalCpus = std::thread::hardware_concurrency() > 1;
  if (!severalCpus) return false;
  const auto until = std::chrono::steady_clock::now() + limit;
  do {
    for (int i = 0; i < 32; ++i) {
      if (ready()) return true;
      CpuRelax();
    }
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

// The body of a connection's worker. It knows only its channel and its own reference to the
// connection's socket; a job still running when the connection is shut down fails at once, and
// the worker ends at the next look at its channel.
void ConnectionWorkerLoop(const std::shared_ptr<WorkerChannel>& channel, const std::shared_ptr<Connection>& socket) {
  for (;;) {
    std::shared_ptr<TimedJob> job;
    SpinUntil([&] { return channel->hasWork.load(std::memory_order_relaxed); }, kWorkerSpin);
    {
      std::unique_lock lock(channel->mutex);
      channel->jobPosted.wait(lock, [&] { return channel->next || channel->stop; });
      if (channel->stop) {
        channel->exited = true;
        return;
      }
      job = std::move(channel->next);
      channel->hasWork.store(false, std::memory_order_relaxed);
      channel->inStep = true;
    }
    bool moved = false;
    if (!socket->IsClosed()) {
      moved = job->direction == Direction::Send ? socket->SendAll(job->buffer.data(), job->count)
                                                : socket->RecvAll(job->buffer.data(), job->count);
    }
    {
      std::lock_guard lock(channel->mutex);
      job->movedAll = moved;
      job->ended.store(true, std::memory_order_release);
      channel->inStep = false;
    }
    channel->jobEnded.notify_one();
  }
}

bool WorkerExited(ConnectionWorker& w) {
  std::lock_guard lock(w.channel->mutex);
  return w.channel->exited;
}

// Joins the retired workers that have ended; the others stay until they do.
void ReapEnded(RankingClientState& s) {
  auto ended = std::stable_partition(s.Retired.begin(), s.Retired.end(), [](ConnectionWorker& w) { return !WorkerExited(w); });
  for (auto it = ended; it != s.Retired.end(); ++it) it->thread.join();
  s.Retired.erase(ended, s.Retired.end());
}

// Starts the worker of the open connection. False when no thread could be started.
bool StartWorker(RankingClientState& s) {
  try {
    s.Retired.reserve(s.Retired.size() + 1);  // so that retiring this worker cannot throw
    auto channel = std::make_shared<WorkerChannel>();
    std::thread thread(ConnectionWorkerLoop, channel, s.Socket);
    s.Worker.emplace(ConnectionWorker{std::move(channel), std::move(thread)});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Tells the worker of the connection being closed (its socket already shut down) to end. An idle
// worker is joined at once: it only has to wake and leave. One still inside a step, abandoned by
// a time-out, ends as soon as the shutdown makes its send or receive return, but closing does not
// wait for a system call to come back: it is kept in Retired and joined once it has ended.
void RetireWorker(RankingClientState& s) {
  if (!s.Worker) return;
  bool idle = false;
  {
    std::lock_guard lock(s.Worker->channel->mutex);
    s.Worker->channel->stop = true;
    s.Worker->channel->hasWork.store(true, std::memory_order_relaxed);
    idle = !s.Worker->channel->inStep;
  }
  s.Worker->channel->jobPosted.notify_one();
  if (idle) {
    s.Worker->thread.join();
    s.Worker.reset();
    return;
  }
  s.Retired.push_back(std::move(*s.Worker));  // room was reserved when it started
  s.Worker.reset();
}

std::chrono::milliseconds StepLimit(std::int32_t timeoutMs) { return std::chrono::milliseconds(std::max(timeoutMs, 0)); }

// One timed step: the send of `n` bytes from `out` or the receive of `n` bytes into `in` runs on
// the connection's worker, and the caller waits for it at most timeoutMs. True when the worker
// moved all n bytes in that time. A worker that cannot be started fails the step at once. After
// a failed step the request's failure handling must close the connection, which retires the
// worker (possibly still inside the step); no later step is handed to it.
bool RunTimedStep(RankingClientState& s, Direction direction, const std::uint8_t* out, std::uint8_t* in,
                  std::size_t n, std::int32_t timeoutMs) {
  if (!s.Socket || n > proto::kSaveRequestSize) return false;
  if (!s.Worker && !StartWorker(s)) return false;
  std::shared_ptr<TimedJob> job;
  try {
    job = std::make_shared<TimedJob>(direction, n);
  } catch (const std::exception&) {
    return false;
  }
  if (direction == Direction::Send) std::memcpy(job->buffer.data(), out, n);

  WorkerChannel& channel = *s.Worker->channel;
  {
    std::lock_guard lock(channel.mutex);
    channel.next = job;
    channel.hasWork.store(true, std::memory_order_relaxed);
  }
  channel.jobPosted.notify_one();
  bool ended = false;
  bool movedAll = false;
  if (SpinUntil([&] { return job->ended.load(std::memory_order_acquire); }, kCallerSpin)) {
    ended = true;
    movedAll = job->movedAll;
  } else {
    std::unique_lock lock(channel.mutex);
    ended = channel.jobEnded.wait_for(lock, StepLimit(timeoutMs), [&] { return job->ended.load(std::memory_order_relaxed); });
    movedAll = job->movedAll;
  }
  if (!ended || !movedAll) return false;
  if (direction == Direction::Recv) std::memcpy(in, job->buffer.data(), n);
  return true;
}

bool SendTimed(RankingClientState& s, std::int32_t n, const std::uint8_t* bytes, std::int32_t timeoutMs) {
  return RunTimedStep(s, Direction::Send, bytes, nullptr, static_cast<std::size_t>(n), timeoutMs);
}

bool RecvTimed(RankingClientState& s, std::int32_t n, std::uint8_t* bytes, std::int32_t timeoutMs) {
  return RunTimedStep(s, Direction::Recv, nullptr, bytes, static_cast<std::size_t>(n), timeoutMs);
}

void Disconnect(RankingClientState& s) {
  if (!s.Connected) return;
  // The connection belongs to the process that opened it. A child forked meanwhile (whose exit
  // runs this through the state's destructor) only lets go of its copy of the descriptor: a
  // close request or a shutdown would end the parent's connection, which goes on being used.
  if (s.Socket->OpenedByThisProcess()) {
    const auto close = proto::EncodeCloseRequest();
    s.Socket->SendOnceNoWait(close.data(), close.size());
    s.Socket->Shutdown();
  }
  RetireWorker(s);
  s.Socket.reset();
  s.Connected = false;
  ReapEnded(s);
}

// ---- The server address ----

// Reads the address text from the ServerAddressFile, creating the file with the default address
// when it is missing. The file is never overwritten: it is created only when it does not exist.
// Nothing when the name is there but is no regular file (a FIFO would hold the open, and with it
// the game's window, for ever): the connect then fails at once.
std::optional<std::string> ReadServerAddress() {
  common::OpenedFile file = common::OpenRegularFile(kServerAddressFile, O_RDONLY);
  if (file.status == common::OpenStatus::NotRegular) return std::nullopt;
  if (file) {
    char buf[kServerAddressMaxChars];
    std::size_t got = 0;
    while (got < sizeof buf) {
      const ssize_t n = ::read(file.fd.get(), buf + got, sizeof buf - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    return ServerAddressText(std::string_view(buf, got));
  }
  const int fd = ::open(kServerAddressFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    const std::size_t len = std::strlen(kDefaultServerAddress);
    (void)!::write(fd, kDefaultServerAddress, len);
    ::close(fd);
  }
  return std::string(kDefaultServerAddress);
}

// Connects a new TCP socket to address:port within timeoutMs. The socket is non-blocking only
// for the connect, so an address that does not answer cannot hold the caller for minutes.
std::optional<int> ConnectWithin(const in_addr& address, std::int32_t timeoutMs) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(proto::kRankingPort);
  peer.sin_addr = address;

  bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
  if (!connected && errno == EINPROGRESS) {
    const auto deadline = std::chrono::steady_clock::now() + StepLimit(timeoutMs);
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
      if (r < 0 && errno == EINTR) continue;
      if (r > 0) {
        int error = 0;
        socklen_t len = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
      }
      break;
    }
  }
  if (connected) {
    const int flags = ::fcntl(fd, F_GETFL);
    connected = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  if (!connected) {
    ::close(fd);
    return std::nullopt;
  }
  // Each request goes out in one send and its reply is awaited: nothing gains from coalescing.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// The steps of a request that can fail; every one is handled alike at the request's end (the
// connection is closed and the request returns false). They only mark where it failed.
enum class Failure { SendRequest = 0, ReplyCode = 1, FirstField = 2, SecondField = 3 };

}  // namespace

RankingClientState::~RankingClientState() {
  Disconnect(*this);
  // Every connection is shut down and every worker told to end by now, so each one still running
  // ends at once; joining them here keeps any of them from outliving the module's code.
  for (auto& w : Retired) w.thread.join();
}

RankingClientState& ClientState() { return g_state; }

std::string ServerAddressText(std::string_view fileContents) {
  const std::string_view head = fileContents.substr(0, kServerAddressMaxChars);
  const auto end = std::find_if(head.begin(), head.end(), [](char c) {
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  });
  return std::string(head.begin(), end);
}

namespace {

bool Connect(RankingClientState& s, GameId gameId, std::int32_t timeoutMs) {
  if (s.Connected) return false;
  s.CurrentGameId = gameId;
  s.TimeoutMs = timeoutMs;
  ReapEnded(s);

  // Host names are not resolved; the numeric forms of the classic converter are accepted. A text
  // that does not convert fails here, before anything is sent anywhere.
  const std::optional<std::string> text = ReadServerAddress();
  in_addr address{};
  if (!text || ::inet_aton(text->c_str(), &address) == 0) return false;

  // There is no sockets library to start or stop on this system, so the only failure left after
  // the address is the connect itself (which also covers a socket that could not be made).
  const std::optional<int> fd = ConnectWithin(address, timeoutMs);
  if (!fd) return false;
  try {
    s.Socket = std::make_shared<Connection>(*fd);
  } catch (const std::bad_alloc&) {
    ::close(*fd);
    throw;
  }
  s.Connected = true;
  return true;
}

}  // namespace

bool ConnectServer(GameId gameId, std::int32_t timeoutMs) {
  try {
    return Connect(g_state, gameId, timeoutMs);
  } catch (const std::exception&) {
    return false;  // out of memory: nothing is open
  }
}

void DisconnectServer() { Disconnect(g_state); }

namespace {

std::optional<Failure> SaveScoreSteps(RankingClientState& s, std::int32_t score, const char* name) {
  const auto wireName = proto::WireName::From(std::string_view(name, ::strnlen(name, proto::kNameBytes)));
  const auto request = proto::EncodeSaveRequest(s.CurrentGameId, wireName, score);
  if (!SendTimed(s, request.size(), request.data(), s.TimeoutMs)) return Failure::SendRequest;
  std::uint8_t code = 0;  // not examined
  if (!RecvTimed(s, 1, &code, s.TimeoutMs)) return Failure::ReplyCode;
  std::uint8_t rank[4];
  if (!RecvTimed(s, 4, rank, s.TimeoutMs)) return Failure::FirstField;
  s.LastRank = proto::GetInt32(rank);
  return std::nullopt;
}

// `badIndex` is set for the one failed read that keeps the connection: the server answered "-".
std::optional<Failure> LoadEntrySteps(RankingClientState& s, std::int32_t index, bool fromTop, bool& badIndex) {
  const auto request = proto::EncodeReadRequest(fromTop ? proto::kCmdReadTop : proto::kCmdReadBottom, s.CurrentGameId, index);
  if (!SendTimed(s, request.size(), request.data(), s.TimeoutMs)) return Failure::SendRequest;
  std::uint8_t code = 0;
  if (!RecvTimed(s, 1, &code, s.TimeoutMs)) return Failure::ReplyCode;
  if (code == proto::kReplyBadIndex) {
    badIndex = true;
    return std::nullopt;
  }
  std::uint8_t name[proto::kNameBytes];
  if (!RecvTimed(s, proto::kNameBytes, name, s.TimeoutMs)) return Failure::FirstField;
  std::uint8_t score[4];
  if (!RecvTimed(s, 4, score, s.TimeoutMs)) return Failure::SecondField;
  std::memcpy(s.EntryName.data(), name, proto::kNameBytes);  // the bytes after them stay zero
  s.EntryScore = proto::GetInt32(score);
  return std::nullopt;
}

std::optional<Failure> LoadCountSteps(RankingClientState& s) {
  const auto request = proto::EncodeCountRequest(s.CurrentGameId);
  if (!SendTimed(s, request.size(), request.data(), s.TimeoutMs)) return Failure::SendRequest;
  std::uint8_t code = 0;  // not examined
  if (!RecvTimed(s, 1, &code, s.TimeoutMs)) return Failure::ReplyCode;
  std::uint8_t count[4];
  if (!RecvTimed(s, 4, count, s.TimeoutMs)) return Failure::FirstField;
  s.EntryCount = proto::GetInt32(count);
  return std::nullopt;
}

// The end of every request: a failed step closes the connection, so the requests that follow in
// the same exchange fail at once.
bool Finish(RankingClientState& s, std::optional<Failure> failure) {
  if (!failure) return true;
  Disconnect(s);
  return false;
}

}  // namespace

bool SaveScore(std::int32_t score, const char* name) {
  RankingClientState& s = g_state;
  if (!s.Connected || name == nullptr) return false;
  return Finish(s, SaveScoreSteps(s, score, name));
}

bool LoadEntry(std::int32_t index, bool fromTop) {
  RankingClientState& s = g_state;
  if (!s.Connected) return false;
  bool badIndex = false;
  const bool ok = Finish(s, LoadEntrySteps(s, index, fromTop, badIndex));
  return ok && !badIndex;
}

bool LoadCount() {
  RankingClientState& s = g_state;
  if (!s.Connected) return false;
  return Finish(s, LoadCountSteps(s));
}

}  // namespace ranking::client
