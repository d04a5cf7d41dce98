#include "common/cp932_cut.h"

#include <gtest/gtest.h>

namespace {

using common::CutCp932;
using common::Cp932PrefixLength;

TEST(Cp932Prefix, NeverSplitsATwoByteCharacter) {
  struct Case {
    std::string in;
    std::size_t limit;
    std::string out;
  };
  const std::string ai = "\x82\xA0\x82\xA2";  // あい
  const Case cases[] = {
      {ai, 4, ai},
      {ai, 3, "\x82\xA0"},
      {ai, 1, ""},
      {"A" + ai, 2, "A"},
      {"A" + ai, 3, "A\x82\xA0"},
      {"AB", 0, ""},
      {"AB\x82", 3, "AB\x82"},  // a lone lead byte at the end is one (broken) character
      {"\xB1\xB2", 1, "\xB1"},  // half-width katakana are one byte each
  };
  for (const auto& c : cases) EXPECT_EQ(CutCp932(c.in, c.limit), c.out) << c.limit;
}

TEST(Cp932Prefix, LengthMatchesTheCut) {
  EXPECT_EQ(Cp932PrefixLength("\x82\xA0\x82\xA2", 3), 2u);
  EXPECT_EQ(Cp932PrefixLength("", 5), 0u);
  EXPECT_EQ(Cp932PrefixLength("ABC", 99), 3u);
}

}  // namespace
