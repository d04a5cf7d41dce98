// Cutting Shift_JIS (CP932) bytes to a byte limit without splitting a two-byte character.
//
// Byte limits on names (the server's 20 bytes, a score file's 31, an edit box's own) count CP932
// bytes; a name cut in the middle of a character would end in a lone lead byte that the next
// reader pairs with whatever follows. Pure and header-only: it needs no conversion tables, so the
// server uses it without the games' platform layer. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// True for a byte that starts a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The length of the longest prefix of `cp932` that holds at most `maxBytes` bytes and does not
// split a two-byte character. A lead byte as the very last byte of the input counts as one
// (broken) character.
inline std::size_t Cp932PrefixLength(std::string_view cp932, std::size_t maxBytes) {
  std::size_t i = 0;
  while (i < cp932.size()) {
    const std::size_t n =
        IsCp932LeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

// `cp932` cut to at most `maxBytes` bytes without splitting a two-byte character.
inline std::string CutCp932(std::string_view cp932, std::size_t maxBytes) {
  return std::string(cp932.substr(0, Cp932PrefixLength(cp932, maxBytes)));
}

}  // namespace common
