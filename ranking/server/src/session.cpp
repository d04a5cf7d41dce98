#include "rankhall/session.h"

#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "rankhall/server.h"
#include "ranking/protocol.h"

namespace rankhall {
namespace {

namespace wire = ranking::protocol;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kSessionStack = 4u << 20;
#else
// A connection thread needs little stack; small stacks let thousands of idle clients wait.
constexpr std::size_t kSessionStack = 256u << 10;
#endif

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
        const std::optional<std::uint32_t> rank = state_.store.InsertRanked(r.game, r.value, r.name);
        // A stop has taken its last copy of the tables: a rank now would promise a result that
        // reaches no file. No answer, and the connection ends; the game shows a failed save.
        if (!rank) return false;
        Send(wire::EncodeSaveReply(static_cast<std::int32_t>(*rank)));
        state_.console.Line(Prefix(r.game, " S ランク送信 rank=") + std::to_string(*rank));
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
  Connections::Entry open{data.socket};
  data.server->connections.Add(open);
  try {
    Session(data).Run();
  } catch (const std::exception&) {
    // Out of memory (or a thread resource) while serving: this connection ends, nothing else.
  }
  data.server->connections.CloseAndRemove(open);
  return nullptr;
}

}  // namespace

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


}  // namespace rankhall
