#include "rankhall/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayName, ShiftJisBecomesUtf8AndControlBytesAreEscaped) {
  struct Case {
    const char* what;
    std::string cp932;
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII", "Player1", "Player1"},
      {"two-byte characters, one with 0x5C as trail", "\x83\x5c\x83\x8a", "ソリ"},
      {"half-width katakana", "\xb1\xb2", "ｱｲ"},
      {"escape sequence", "\x1b[2JX", "\\x1b[2JX"},
      {"LF, CR, BEL and DEL", "A\nB\rC\x07\x7f", "A\\x0aB\\x0dC\\x07\\x7f"},
      {"lone lead byte at the end", "AB\x83", "AB\\x83"},
      {"lead byte before a control byte", "\x83\x0a", "\\x83\\x0a"},
      {"bytes that are no character", "\x80\xa0\xfd\xff", "\\x80\\xa0\\xfd\\xff"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rankhall::DisplayName(c.cp932), c.shown) << c.what;
}

}  // namespace
