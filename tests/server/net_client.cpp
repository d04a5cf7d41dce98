/*
 * Speaks the ranking protocol over one blocking TCP socket to loopback. Save, Count and Read each
 * send one encoded request and then block for its answer, so replies are paired with requests by
 * order alone. A failed send, a short receive or an unexpected first byte gives an empty result
 * and leaves the socket open.
 */
#include "net_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace rankhall_test {

Client::Client() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  // Bounds each single send or receive call, not a whole message; a call that times out returns
  // -1, which the loops below take as failure.
  timeval tv{10, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(wire::kRankingPort);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // ok() looks at fd_ alone, so a refused connect must close the socket to show.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) Shut();
}

Client::~Client() { Shut(); }

void Client::Shut() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Client::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer
    // into an error return instead of a SIGPIPE that would kill the test.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Client::Recv(void* out, std::size_t n) {
  auto* p = static_cast<char*>(out);
  while (n > 0) {
    const ssize_t r = ::recv(fd_, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool Client::SeesClose() {
  char c;
  for (;;) {
    const ssize_t r = ::recv(fd_, &c, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    // Zero is an orderly end; a waiting byte, a time-out or a reset gives false.
    return r == 0;
  }
}

std::optional<std::int32_t> Client::Save(wire::GameId game, std::string_view name, std::int32_t score) {
  if (!Send(Bytes(wire::EncodeSaveRequest(game, wire::WireName::From(name), score)))) return std::nullopt;
  std::uint8_t r[wire::kSaveReplySize];
  if (!Recv(r, sizeof r) || r[0] != wire::kReplySaved) return std::nullopt;
  return wire::GetInt32(r + 1);
}

std::optional<std::int32_t> Client::Count(wire::GameId game) {
  if (!Send(Bytes(wire::EncodeCountRequest(game)))) return std::nullopt;
  std::uint8_t r[wire::kCountReplySize];
  if (!Recv(r, sizeof r) || r[0] != wire::kReplyCount) return std::nullopt;
  return wire::GetInt32(r + 1);
}

std::optional<EntryReply> Client::Read(std::uint8_t cmd, wire::GameId game, std::int32_t index) {
  if (!Send(Bytes(wire::EncodeReadRequest(cmd, game, index)))) return std::nullopt;
  std::uint8_t r[wire::kEntryReplySize];
  // A bad index is answered by one byte alone, so asking for a full entry at once would block
  // until the time-out.
  if (!Recv(r, 1)) return std::nullopt;
  EntryReply e;
  if (r[0] == wire::kReplyBadIndex) {
    e.bad_index = true;
    return e;
  }
  if (r[0] != wire::kReplyEntry || !Recv(r + 1, sizeof r - 1)) return std::nullopt;
  e.raw_name.assign(r + 1, r + 21);
  e.name = wire::WireName::FromWire(r + 1).Text();
  e.score = wire::GetInt32(r + 21);
  return e;
}

void Client::SendClose() { Send(Bytes(wire::EncodeCloseRequest())); }

}  // namespace rankhall_test
