#include <gtest/gtest.h>

#include "platform/keys.h"

namespace {

using platform::Key;
using platform::KeyFromName;
using platform::KeyName;

struct NameCase {
  const char* written;  // as a script writes it
  Key key;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.written << '"'; }

class KeyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNames, NameTheKey) {
  const auto k = KeyFromName(GetParam().written);
  ASSERT_TRUE(k) << GetParam().written;
  EXPECT_EQ(*k, GetParam().key);
}

// A punctuation key by its name or by either character it types; a shifted character names the
// key that types it, with no Shift of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyNames,
    ::testing::Values(NameCase{"/", Key::Slash}, NameCase{"?", Key::Slash}, NameCase{"slash", Key::Slash},
                      NameCase{",", Key::Comma}, NameCase{"<", Key::Comma}, NameCase{".", Key::Period},
                      NameCase{">", Key::Period}, NameCase{";", Key::Semicolon}, NameCase{":", Key::Semicolon},
                      NameCase{"-", Key::Minus}, NameCase{"_", Key::Minus}, NameCase{"=", Key::Equals},
                      NameCase{"+", Key::Equals}, NameCase{"[", Key::LeftBracket}, NameCase{"}", Key::RightBracket},
                      NameCase{"\\", Key::Backslash}, NameCase{"|", Key::Backslash}, NameCase{"'", Key::Apostrophe},
                      NameCase{"\"", Key::Apostrophe}, NameCase{"`", Key::Grave}, NameCase{"~", Key::Grave},
                      NameCase{"Divide", Key::Divide}, NameCase{"1", Key::D1}, NameCase{"alt", Key::Menu}));

TEST(KeyNames, EveryNamedCodeComesBackFromItsName) {
  for (int i = 1; i < platform::kKeyCount; ++i) {
    const std::string_view name = KeyName(static_cast<Key>(i));
    if (name.empty()) continue;
    const auto back = KeyFromName(name);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(static_cast<int>(*back), i) << name;
  }
  EXPECT_EQ(KeyName(Key::Slash), "Slash");
  EXPECT_FALSE(KeyFromName("!"));  // a digit's shifted character is no key name
  EXPECT_FALSE(KeyFromName(""));
}

}  // namespace
