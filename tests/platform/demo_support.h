// What the demo programs share: bytes written out as hexadecimal, so a transcript shows exactly
// what an edit held (its CP932 bytes).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace demo {

inline std::string Hex(std::string_view bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X", c);
    hex += b;
  }
  return hex;
}

}  // namespace demo
