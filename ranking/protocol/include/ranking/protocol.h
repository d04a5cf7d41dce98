// The ranking wire format: fixed-size request and reply records over TCP.
//
// Pure encoding and decoding, no sockets. Integers are signed 32-bit big-endian; the GameId is
// one unsigned byte; a name is exactly 20 bytes on the wire, zero-filled after a shorter name,
// and its bytes (Shift_JIS) are never interpreted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ranking::protocol {

using GameId = std::uint8_t;

inline constexpr std::uint16_t kRankingPort = 7654;
inline constexpr std::size_t kNameBytes = 20;

inline constexpr GameId kGameIdKelvane = 12;
inline constexpr GameId kGameIdRankbridge = 35;
inline constexpr GameId kGameIdVantor = 47;
inline constexpr GameId kGameIdBurrin = 55;

// Command bytes (first byte of a request) and reply codes (first byte of a reply).
inline constexpr std::uint8_t kCmdSave = '(';
inline constexpr std::uint8_t kReplySaved = ')';
inline constexpr std::uint8_t kCmdReadTop = '*';
inline constexpr std::uint8_t kCmdReadBottom = '+';
inline constexpr std::uint8_t kReplyEntry = ',';
inline constexpr std::uint8_t kReplyBadIndex = '-';
inline constexpr std::uint8_t kCmdCount = '.';
inline constexpr std::uint8_t kReplyCount = '/';
inline constexpr std::uint8_t kCmdClose = '<';

// Record sizes in bytes.
inline constexpr std::size_t kSaveRequestSize = 26;
inline constexpr std::size_t kReadRequestSize = 6;
inline constexpr std::size_t kCountRequestSize = 2;
inline constexpr std::size_t kCloseRequestSize = 1;
inline constexpr std::size_t kSaveReplySize = 5;
inline constexpr std::size_t kEntryReplySize = 25;
inline constexpr std::size_t kBadIndexReplySize = 1;
inline constexpr std::size_t kCountReplySize = 5;

// True for the five bytes a request may start with; every other byte is skipped by the server.
constexpr bool IsCommandByte(std::uint8_t b) {
  return b == kCmdSave || b == kCmdReadTop || b == kCmdReadBottom || b == kCmdCount || b == kCmdClose;
}

// Big-endian 32-bit fields.
void PutInt32(std::uint8_t* out, std::int32_t value);
std::int32_t GetInt32(const std::uint8_t* in);

// The 20 name bytes of the wire. `Text()` is the name: the bytes up to the first zero, or all 20.
struct WireName {
  std::array<std::uint8_t, kNameBytes> bytes{};

  // Takes at most 20 bytes of `name`, stopping at a zero byte; the rest is zero-filled.
  static WireName From(std::string_view name);
  static WireName FromWire(const std::uint8_t* in);
  std::string Text() const;
  void WriteTo(std::uint8_t* out) const;
};

// Client side: encoded requests, each sent at once.
std::array<std::uint8_t, kSaveRequestSize> EncodeSaveRequest(GameId game, const WireName& name, std::int32_t score);
// `cmd` is kCmdReadTop or kCmdReadBottom.
std::array<std::uint8_t, kReadRequestSize> EncodeReadRequest(std::uint8_t cmd, GameId game, std::int32_t index);
std::array<std::uint8_t, kCountRequestSize> EncodeCountRequest(GameId game);
std::array<std::uint8_t, kCloseRequestSize> EncodeCloseRequest();

// Server side: encoded replies.
std::array<std::uint8_t, kSaveReplySize> EncodeSaveReply(std::int32_t rank);
std::array<std::uint8_t, kEntryReplySize> EncodeEntryReply(const WireName& name, std::int32_t score);
std::array<std::uint8_t, kBadIndexReplySize> EncodeBadIndexReply();
std::array<std::uint8_t, kCountReplySize> EncodeCountReply(std::int32_t count);

// One complete request as the server sees it.
struct Request {
  std::uint8_t cmd = 0;     // one of the five command bytes
  GameId game = 0;          // unused for kCmdClose
  WireName name;            // kCmdSave only
  std::int32_t value = 0;   // the score of a save, the index of a read
};

// Size of the request that starts with command byte `cmd` (0 for a byte that is no command).
std::size_t RequestSize(std::uint8_t cmd);

// Incremental request reader for a byte stream: feed whatever arrived, take whole requests out.
// Bytes that cannot start a request are skipped, as the server skips stray bytes; a request cut
// off in the middle stays pending until the rest arrives. Holds at most one request's bytes.
class RequestReader {
 public:
  // Consumes bytes from `data` and returns the first complete request, if any. `consumed` is
  // set to the number of bytes taken; call again with the rest of the buffer for more.
  std::optional<Request> Feed(const std::uint8_t* data, std::size_t size, std::size_t& consumed);
  // Bytes of a started request still missing (0 when waiting for a command byte).
  std::size_t Missing() const;
  // Skipped stray bytes so far.
  std::size_t Skipped() const { return skipped_; }

 private:
  std::array<std::uint8_t, kSaveRequestSize> buf_{};
  std::size_t have_ = 0;
  std::size_t skipped_ = 0;
};

}  // namespace ranking::protocol
