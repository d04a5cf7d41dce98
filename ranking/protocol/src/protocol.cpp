#include "ranking/protocol.h"

#include <algorithm>
#include <cstring>

namespace ranking::protocol {

void PutInt32(std::uint8_t* out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  out[0] = static_cast<std::uint8_t>(u >> 24);
  out[1] = static_cast<std::uint8_t>(u >> 16);
  out[2] = static_cast<std::uint8_t>(u >> 8);
  out[3] = static_cast<std::uint8_t>(u);
}

std::int32_t GetInt32(const std::uint8_t* in) {
  const std::uint32_t u = (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) |
                          (std::uint32_t{in[2]} << 8) | std::uint32_t{in[3]};
  return static_cast<std::int32_t>(u);
}

WireName WireName::From(std::string_view name) {
  WireName w;
  const std::size_t n = std::min(name.size(), kNameBytes);
  for (std::size_t i = 0; i < n && name[i] != '\0'; ++i) w.bytes[i] = static_cast<std::uint8_t>(name[i]);
  return w;
}

WireName WireName::FromWire(const std::uint8_t* in) {
  WireName w;
  std::memcpy(w.bytes.data(), in, kNameBytes);
  // A receiver ignores everything after the first zero byte.
  auto zero = std::find(w.bytes.begin(), w.bytes.end(), std::uint8_t{0});
  std::fill(zero, w.bytes.end(), std::uint8_t{0});
  return w;
}

std::string WireName::Text() const {
  auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return std::string(bytes.begin(), end);
}

void WireName::WriteTo(std::uint8_t* out) const { std::memcpy(out, bytes.data(), kNameBytes); }

std::array<std::uint8_t, kSaveRequestSize> EncodeSaveRequest(GameId game, const WireName& name, std::int32_t score) {
  std::array<std::uint8_t, kSaveRequestSize> r{};
  r[0] = kCmdSave;
  r[1] = game;
  name.WriteTo(&r[2]);
  PutInt32(&r[22], score);
  return r;
}

std::array<std::uint8_t, kReadRequestSize> EncodeReadRequest(std::uint8_t cmd, GameId game, std::int32_t index) {
  std::array<std::uint8_t, kReadRequestSize> r{};
  r[0] = cmd;
  r[1] = game;
  PutInt32(&r[2], index);
  return r;
}

std::array<std::uint8_t, kCountRequestSize> EncodeCountRequest(GameId game) { return {kCmdCount, game}; }

std::array<std::uint8_t, kCloseRequestSize> EncodeCloseRequest() { return {kCmdClose}; }

std::array<std::uint8_t, kSaveReplySize> EncodeSaveReply(std::int32_t rank) {
  std::array<std::uint8_t, kSaveReplySize> r{};
  r[0] = kReplySaved;
  PutInt32(&r[1], rank);
  return r;
}

std::array<std::uint8_t, kEntryReplySize> EncodeEntryReply(const WireName& name, std::int32_t score) {
  std::array<std::uint8_t, kEntryReplySize> r{};
  r[0] = kReplyEntry;
  name.WriteTo(&r[1]);
  PutInt32(&r[21], score);
  return r;
}

std::array<std::uint8_t, kBadIndexReplySize> EncodeBadIndexReply() { return {kReplyBadIndex}; }

std::array<std::uint8_t, kCountReplySize> EncodeCountReply(std::int32_t count) {
  std::array<std::uint8_t, kCountReplySize> r{};
  r[0] = kReplyCount;
  PutInt32(&r[1], count);
  return r;
}

std::size_t RequestSize(std::uint8_t cmd) {
  switch (cmd) {
    case kCmdSave: return kSaveRequestSize;
    case kCmdReadTop:
    case kCmdReadBottom: return kReadRequestSize;
    case kCmdCount: return kCountRequestSize;
    case kCmdClose: return kCloseRequestSize;
    default: return 0;
  }
}

std::size_t RequestReader::Missing() const { return have_ == 0 ? 0 : RequestSize(buf_[0]) - have_; }

std::optional<Request> RequestReader::Feed(const std::uint8_t* data, std::size_t size, std::size_t& consumed) {
  consumed = 0;
  while (consumed < size) {
    if (have_ == 0) {
      const std::uint8_t b = data[consumed++];
      if (!IsCommandByte(b)) {
        ++skipped_;
        continue;
      }
      buf_[have_++] = b;
    } else {
      const std::size_t take = std::min(Missing(), size - consumed);
      std::memcpy(&buf_[have_], data + consumed, take);
      have_ += take;
      consumed += take;
    }
    if (Missing() == 0) {
      Request r;
      r.cmd = buf_[0];
      switch (r.cmd) {
        case kCmdSave:
          r.game = buf_[1];
          r.name = WireName::FromWire(&buf_[2]);
          r.value = GetInt32(&buf_[22]);
          break;
        case kCmdReadTop:
        case kCmdReadBottom:
          r.game = buf_[1];
          r.value = GetInt32(&buf_[2]);
          break;
        case kCmdCount: r.game = buf_[1]; break;
        default: break;
      }
      have_ = 0;
      return r;
    }
  }
  return std::nullopt;
}

}  // namespace ranking::protocol
