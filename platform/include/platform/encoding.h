// Shift_JIS (the CP932 code page) to and from UTF-8.
//
// Text is UTF-8 in code; bytes that cross a file, the wire or an edit box are CP932. These
// helpers are the one place where the two meet. They never read past the buffer they are given
// and accept any bytes: an invalid or cut-off sequence (a lone lead byte at the end included)
// becomes one replacement character, the rest is still converted. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// CP932 bytes to UTF-8; each undecodable byte becomes `replacement` (default "?").
std::string Cp932ToUtf8(std::string_view cp932, std::string_view replacement = "?");

// UTF-8 to CP932 bytes; a character CP932 cannot hold, and each invalid UTF-8 byte, becomes
// `replacement` (default "?"). `ok`, if given, is set to false when anything was replaced.
std::string Utf8ToCp932(std::string_view utf8, std::string_view replacement = "?",
                        bool* ok = nullptr);

// True for a byte that starts a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The length of the longest prefix of `cp932` that holds at most `maxBytes` bytes and does not
// split a two-byte character. A lead byte as the very last byte of the input counts as one
// (broken) character.
// Inline and free of the layer's libraries, so the server and the score-file module share it.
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

}  // namespace platform
