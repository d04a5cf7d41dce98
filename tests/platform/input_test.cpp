// Held keys as the program polls them: the snapshot, the two Enter keys, and what losing the
// focus lets go.
#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

// A script pressing and holding each of `keys` at 10 ms.
std::string HoldAt10(const std::vector<std::string>& keys) {
  // Every line carries the same time, so the keys go down together: {"Return", "KeypadEnter"}
  // gives "10 down Return\n10 down KeypadEnter\n".
  std::string script;
  for (const auto& k : keys) script += "10 down " + k + "\n";
  return script;
}

TEST(KeySnapshot, OneLookHoldsEveryKeyAndAgreesWithKeyDownNow) {
  HeadlessRun run("10 down A\n+0 down LShift\n+0 down LButton\n+0 down Left\n");
  run.MakeWindow();
  run.Drain();
  // The script's lines fall due only as the virtual clock moves, so nothing is held until this
  // sleep has reached 10 ms.
  run.system->Sleep(10);
  const std::uint32_t before = run.system->Milliseconds();
  const KeySet held = run.system->KeySnapshot();
  EXPECT_EQ(run.system->Milliseconds() - before, 1u);  // one look, not one per key
  for (Key k : {Key::A, Key::Shift, Key::LShift, Key::LButton, Key::Left}) EXPECT_TRUE(held.Held(k));
  for (Key k : {Key::RShift, Key::B, Key::Return, Key::RButton}) EXPECT_FALSE(held.Held(k));
  EXPECT_TRUE(held.AnyKey());
  // Starts at 1 to skip code 0, then checks the snapshot against a separate poll of each key code.
  for (int k = 1; k < kKeyCount; ++k)
    EXPECT_EQ(held.Held(static_cast<Key>(k)), run.system->KeyDownNow(static_cast<Key>(k))) << k;

  // A mouse button alone is no key held.
  run.Script("+0 up A\n+0 up LShift\n+0 up Left\n");
  // Lets the three releases just added fall due. LButton gets none, so it must still be held
  // below.
  run.system->Sleep(1);
  const KeySet after = run.system->KeySnapshot();
  EXPECT_FALSE(after.AnyKey());
  EXPECT_TRUE(after.Held(Key::LButton));
}

// Return has no field here because it must read as held in every row, whichever Enter is down.
struct EnterCase {
  const char* name;
  std::vector<std::string> down;  // script key names pressed and held
  bool main, keypad;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in place of its raw
// bytes.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

class Enters : public ::testing::TestWithParam<EnterCase> {};

TEST_P(Enters, MainAndKeypadHeldApartBothSayReturn) {
  const EnterCase& c = GetParam();
  HeadlessRun run(HoldAt10(c.down));
  run.MakeWindow();
  run.Drain();
  run.system->Sleep(10);
  // Taken before the drain: the snapshot sees keys whose messages are still queued, while KeyDown
  // further down follows only messages already taken.
  const KeySet now = run.system->KeySnapshot();
  EXPECT_EQ(now.Held(Key::MainEnter), c.main);
  EXPECT_EQ(now.Held(Key::KeypadEnter), c.keypad);
  EXPECT_TRUE(now.Held(Key::Return));
  run.log.clear();
  run.Drain();
  EXPECT_EQ(run.system->KeyDown(Key::MainEnter), c.main);
  EXPECT_EQ(run.system->KeyDown(Key::KeypadEnter), c.keypad);
  EXPECT_TRUE(run.system->KeyDown(Key::Return));
  for (const auto& m : run.log) {
    // The message names Return for either key; only polling tells the two apart.
    if (m.kind == MessageKind::KeyDown) {
      EXPECT_EQ(m.code, static_cast<std::uint32_t>(Key::Return));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Enters,
    ::testing::Values(EnterCase{"main", {"Return"}, true, false},
                      EnterCase{"main_by_its_own_name", {"MainEnter"}, true, false},
                      EnterCase{"keypad", {"KeypadEnter"}, false, true},
                      EnterCase{"both", {"Return", "KeypadEnter"}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct LetGoCase {
  const char* name;
  std::vector<std::string> down;
  // The release messages expected once the focus is lost, keys and mouse buttons counted apart.
  int keyUps, buttonUps;
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

class LetGo : public ::testing::TestWithParam<LetGoCase> {};

TEST_P(LetGo, LosingTheFocusLetsEachHeldKeyGoOnce) {
  const LetGoCase& c = GetParam();
  HeadlessRun run(HoldAt10(c.down) + "20 deactivate\n");
  run.MakeWindow();
  run.Drain();
  // Lands between the presses at 10 and the deactivation at 20, so the presses are taken and
  // cleared from the log before the focus goes.
  run.system->Sleep(15);
  run.Drain();
  run.log.clear();
  run.system->Sleep(10);
  run.Drain();
  int keyUps = 0, buttonUps = 0;
  for (const auto& m : run.log) {
    keyUps += m.kind == MessageKind::KeyUp;
    buttonUps += m.kind == MessageKind::ButtonUp;
  }
  EXPECT_EQ(keyUps, c.keyUps);
  EXPECT_EQ(buttonUps, c.buttonUps);
  EXPECT_FALSE(run.system->KeySnapshot().AnyKey());
  // Covers the mouse buttons too, which AnyKey leaves out.
  for (int k = 1; k < kKeyCount; ++k) EXPECT_FALSE(run.system->KeyDown(static_cast<Key>(k))) << k;
}

// Releases count per physical key: both Enters give 2 though they share Return, and two shifts
// with Q give 3, with no extra one for the plain Shift.
INSTANTIATE_TEST_SUITE_P(
    Table, LetGo,
    ::testing::Values(LetGoCase{"keypad_enter_alone", {"KeypadEnter"}, 1, 0},
                      LetGoCase{"main_enter_alone", {"Return"}, 1, 0},
                      LetGoCase{"both_enters", {"Return", "KeypadEnter"}, 2, 0},
                      LetGoCase{"both_shifts_and_a_letter", {"LShift", "RShift", "Q"}, 3, 0},
                      LetGoCase{"buttons", {"LButton", "MButton"}, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
