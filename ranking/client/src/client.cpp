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

namespace ranking::client {

namespace proto = ranking::protocol;

class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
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
  std::atomic<bool> closed_{false};
};

enum class Direction { Send, Recv };

// Caller and worker share this record; whichever finishes last frees it. The worker writes only
// here (its own copy of the bytes), so a worker that outlives its wait changes nothing the
// caller or a later request reads.
struct TimedJob {
  TimedJob(Direction d, std::shared_ptr<Connection> c, std::size_t n) : direction(d), socket(std::move(c)), count(n) {}

  const Direction direction;
  const std::shared_ptr<Connection> socket;
  const std::size_t count;
  std::array<std::uint8_t, proto::kSaveRequestSize> buffer{};

  std::mutex mutex;
  std::condition_variable endedCv;
  bool ended = false;    // guarded by mutex
  bool movedAll = false; // guarded by mutex
};

namespace {

constinit RankingClientState g_state;

void StepWorker(const std::shared_ptr<TimedJob>& job) {
  bool moved = false;
  if (!job->socket->IsClosed()) {
    moved = job->direction == Direction::Send ? job->socket->SendAll(job->buffer.data(), job->count)
                                              : job->socket->RecvAll(job->buffer.data(), job->count);
  }
  {
    std::lock_guard lock(job->mutex);
    job->ended = true;
    job->movedAll = moved;
  }
  job->endedCv.notify_one();
}

bool JobEnded(TimedJob& job) {
  std::lock_guard lock(job.mutex);
  return job.ended;
}

// Joins the workers that have ended; the others stay until they do.
void ReapEnded(RankingClientState& s) {
  auto ended = std::stable_partition(s.Unjoined.begin(), s.Unjoined.end(),
                                     [](UnjoinedWorker& w) { return !JobEnded(*w.job); });
  for (auto it = ended; it != s.Unjoined.end(); ++it) it->thread.join();
  s.Unjoined.erase(ended, s.Unjoined.end());
}

std::chrono::milliseconds StepLimit(std::int32_t timeoutMs) { return std::chrono::milliseconds(std::max(timeoutMs, 0)); }

// One timed step: the send or receive of `n` bytes runs on a worker thread of its own, and the
// caller waits for it at most timeoutMs. True when the worker moved all n bytes in that time.
// A worker that cannot be started fails the step at once.
bool RunTimedStep(RankingClientState& s, Direction direction, std::uint8_t* bytes, std::size_t n,
                  std::int32_t timeoutMs) {
  if (!s.Socket || n > proto::kSaveRequestSize) return false;
  ReapEnded(s);
  std::shared_ptr<TimedJob> job;
  std::thread worker;
  try {
    job = std::make_shared<TimedJob>(direction, s.Socket, n);
    s.Unjoined.reserve(s.Unjoined.size() + 1);  // so that keeping the thread below cannot throw
    if (direction == Direction::Send) std::memcpy(job->buffer.data(), bytes, n);
    worker = std::thread(StepWorker, job);
  } catch (const std::exception&) {
    return false;  // no worker could be started: the step fails at once
  }

  bool ended = false;
  bool movedAll = false;
  {
    std::unique_lock lock(job->mutex);
    ended = job->endedCv.wait_for(lock, StepLimit(timeoutMs), [&] { return job->ended; });
    movedAll = job->movedAll;
  }
  // Ended or not, the thread is joined later: at once it could still be on its way out, and a
  // worker left behind by the time-out ends only when the request's failure handling shuts the
  // connection down.
  s.Unjoined.push_back({job, std::move(worker)});
  if (!ended || !movedAll) return false;
  if (direction == Direction::Recv) std::memcpy(bytes, job->buffer.data(), n);
  return true;
}

bool SendTimed(RankingClientState& s, std::int32_t n, const std::uint8_t* bytes, std::int32_t timeoutMs) {
  return RunTimedStep(s, Direction::Send, const_cast<std::uint8_t*>(bytes), static_cast<std::size_t>(n), timeoutMs);
}

bool RecvTimed(RankingClientState& s, std::int32_t n, std::uint8_t* bytes, std::int32_t timeoutMs) {
  return RunTimedStep(s, Direction::Recv, bytes, static_cast<std::size_t>(n), timeoutMs);
}

void Disconnect(RankingClientState& s) {
  if (!s.Connected) return;
  const auto close = proto::EncodeCloseRequest();
  s.Socket->SendOnceNoWait(close.data(), close.size());
  s.Socket->Shutdown();
  s.Socket.reset();
  s.Connected = false;
}

// ---- The server address ----

// Reads the address text from the ServerAddressFile, creating the file with the default address
// when it is missing. The file is never overwritten: it is created only when it does not exist.
std::string ReadServerAddress() {
  if (std::FILE* f = std::fopen(kServerAddressFile, "rb")) {
    char buf[kServerAddressMaxChars];
    const std::size_t got = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    return ServerAddressText(std::string_view(buf, got));
  }
  const int fd = ::open(kServerAddressFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    const std::size_t len = std::strlen(kDefaultServerAddress);
    (void)!::write(fd, kDefaultServerAddress, len);
    ::close(fd);
  }
  return kDefaultServerAddress;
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
  // Every connection is shut down by now, so each worker still running ends at its next
  // send or receive; joining them here keeps any of them from outliving the module's code.
  for (auto& w : Unjoined) w.thread.join();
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
  const std::string text = ReadServerAddress();
  in_addr address{};
  if (::inet_aton(text.c_str(), &address) == 0) return false;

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
