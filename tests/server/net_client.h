// A test client of the ranking protocol over loopback, with a receive time-out so a test that
// goes wrong fails instead of hanging.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ranking/protocol.h"

namespace rankhall_test {

namespace wire = ranking::protocol;

struct EntryReply {
  bool bad_index = false;
  std::string name;                 // the name's bytes up to the first zero
  std::string raw_name;             // all 20 name bytes of the reply
  std::int32_t score = 0;
};

class Client {
 public:
  // Connects to 127.0.0.1:7654; ok() tells whether it worked.
  Client();
  ~Client();
  Client(Client&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Client(const Client&) = delete;
  Client& operator=(Client&& other) noexcept {
    if (this != &other) {
      Shut();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Client& operator=(const Client&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  bool Send(std::string_view bytes);
  bool Recv(void* out, std::size_t n);
  // True when the server closes its end (a receive of nothing) within the time-out.
  bool SeesClose();

  std::optional<std::int32_t> Save(wire::GameId game, std::string_view name, std::int32_t score);
  std::optional<std::int32_t> Count(wire::GameId game);
  std::optional<EntryReply> Read(std::uint8_t cmd, wire::GameId game, std::int32_t index);
  void SendClose();
  void Shut();  // close without the close command

 private:
  int fd_ = -1;
};

template <std::size_t N>
std::string Bytes(const std::array<std::uint8_t, N>& a) {
  return std::string(a.begin(), a.end());
}

}  // namespace rankhall_test
