/*
 * Converts tables of strings between CP932 and UTF-8 in both directions and checks what malformed
 * or unmappable input turns into.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct DecodeCase {
  const char* name;
  std::string cp932;
  std::string utf8;
};

TEST(Cp932ToUtf8, EdgeCases) {
  // A bad pair costs only its lead byte: 82 20 5A gives "? Z", the space being decoded on its own.
  const DecodeCase cases[] = {
      {"ascii", "Kelvane 1.20", "Kelvane 1.20"},
      {"two-byte", "\x98\x41\x8D\xBD", "連鎖"},
      {"half-width katakana", "\xCC\xDF\xDB\xB8\xDE\xD7\xD1", "ﾌﾟﾛｸﾞﾗﾑ"},
      {"cp932 wave dash", "\x81\x60", "～"},
      {"nec circled digit", "\x87\x40", "①"},
      {"lone lead byte at the end", "AB\x82", "AB?"},
      {"lead byte with a bad trail", "\x82\x20Z", "? Z"},
      {"undefined single byte", "\xA0X", "?X"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

TEST(Utf8ToCp932, EdgeCasesAndReplacement) {
  const DecodeCase cases[] = {
      {"two-byte", "\x96\xBC\x91\x4F", "名前"},
      {"wave dash to cp932", "\x81\x60", "～"},
      {"half-width", "\xB6", "ｶ"},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so the check fails if the call leaves it
    // unset.
    bool ok = false;
    EXPECT_EQ(Utf8ToCp932(c.utf8, "?", &ok), c.cp932) << c.name;
    EXPECT_TRUE(ok) << c.name;
  }
  bool ok = true;
  EXPECT_EQ(Utf8ToCp932("a😀b", "?", &ok), "a?b");
  EXPECT_FALSE(ok);
  // The cut-off pair E3 81 yields one "?", not two; the literal is split because "b" would
  // otherwise extend the \xFF escape.
  EXPECT_EQ(Utf8ToCp932("a\xFF" "b\xE3\x81"), "a?b?");  // invalid and cut-off UTF-8
}

// The cut (CutCp932, Cp932PrefixLength) lives below the layer: tests/common.

}  // namespace
