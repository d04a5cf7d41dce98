#include <gtest/gtest.h>

#include <thread>

#include "core/queue.h"
#include "headless_fixture.h"
#include "platform/random.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

std::string KindName(MessageKind k) {
  switch (k) {
    case MessageKind::User: return "User";
    case MessageKind::KeyDown: return "KeyDown";
    case MessageKind::KeyUp: return "KeyUp";
    case MessageKind::Paint: return "Paint";
    case MessageKind::Timer: return "Timer";
    case MessageKind::Quit: return "Quit";
    case MessageKind::Command: return "Command";
    default: return "other";
  }
}

// What is waiting when the program next looks, and the order it must take it in.
struct OrderCase {
  const char* name;
  bool posted, input, invalid, timerDue, quit;
  std::vector<std::string> order;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }


class QueueOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(QueueOrder, PostedThenInputThenPaintThenTimer) {
  const OrderCase& c = GetParam();
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.then = [](Window& win, const Message& m) {
    if (m.kind == MessageKind::Paint) win.BeginPaint();
    return true;
  };
  run.Drain();  // the first paint of a new window
  if (c.timerDue) run.system->SetTimer(*w, 7, 10);
  run.system->Sleep(30);  // the timer falls three periods behind
  if (c.input) {
    run.Script("+0 down Return\n");
    run.system->Sleep(0);
  }
  Message probe;
  if (c.input) run.system->Peek(probe, false);  // lets the backend feed the due line
  if (c.posted) {
    run.system->Post(*w, 1);
    run.system->Post(*w, 2);
  }
  if (c.invalid) w->Invalidate();
  if (c.quit) run.system->PostQuit(5);

  std::vector<std::string> got;
  Message m;
  for (int i = 0; i < 10 && run.system->Peek(m, true); ++i) {
    got.push_back(KindName(m.kind) + (m.kind == MessageKind::User ? std::to_string(m.code) : ""));
    if (m.kind == MessageKind::Quit) continue;
    run.system->Dispatch(m);
    if (m.kind == MessageKind::Timer) run.system->KillTimer(*w, 7);  // one is enough to see
  }
  EXPECT_EQ(got, c.order) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, QueueOrder,
    ::testing::Values(
        OrderCase{"all", true, true, true, true, false, {"User1", "User2", "KeyDown", "Paint", "Timer"}},
        OrderCase{"paint before timer", false, false, true, true, false, {"Paint", "Timer"}},
        OrderCase{"input before paint", false, true, true, false, false, {"KeyDown", "Paint"}},
        OrderCase{"posted before input", true, true, false, false, false, {"User1", "User2", "KeyDown"}},
        OrderCase{"quit after posted and input, before paint", true, true, true, false, true,
                  {"User1", "User2", "KeyDown", "Quit", "Paint"}},
        OrderCase{"a late timer gives one message", false, false, false, true, false, {"Timer"}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Paint, RepeatsUntilValidatedAndSurvivesAnInvalidationDuringPaint) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  int paints = 0;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind != MessageKind::Paint) return false;
    ++paints;
    if (paints >= 3) win.BeginPaint();  // the first two paints forget to validate
    if (paints == 3) win.Invalidate(Rect{0, 0, 4, 4});  // drawn again after this one
    return true;
  };
  Message m;
  for (int i = 0; i < 10 && run.system->Peek(m, true); ++i) run.system->Dispatch(m);
  EXPECT_EQ(paints, 4);
  EXPECT_FALSE(w->Invalid());
}

TEST(Paint, DefaultHandlingValidatesAndUpdatePaintsAtOnce) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();  // not handled by the procedure: the default validates
  EXPECT_FALSE(w->Invalid());
  run.log.clear();
  w->Invalidate();
  w->Update();  // synchronous: the Paint is in the log before any queue call
  ASSERT_EQ(run.log.size(), 1u);
  EXPECT_EQ(run.log[0].kind, MessageKind::Paint);
  EXPECT_FALSE(w->Invalid());
  w->Update();  // valid: nothing
  EXPECT_EQ(run.log.size(), 1u);
}

TEST(Timer, CoalescesAndStepsOnByWholePeriods) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();
  const std::uint32_t start = run.system->Milliseconds();
  run.system->SetTimer(*w, 1, 25);
  run.system->Sleep(110);  // four periods missed while busy
  Message m;
  int timers = 0;
  while (run.system->Peek(m, true)) timers += m.kind == MessageKind::Timer;
  EXPECT_EQ(timers, 1);
  // The next one is due at start + 125, the first whole period after now.
  ASSERT_TRUE(run.system->Get(m));
  EXPECT_EQ(m.kind, MessageKind::Timer);
  EXPECT_EQ(m.time - start, 125u);
  run.system->KillTimer(*w, 1);
  run.system->KillTimer(*w, 99);  // unknown: harmless
}

TEST(Timer, APeriodBeyondHalfTheClockIsClampedNotDueAtOnce) {
  // 2^32 - 1 and 2^31 + 1 would compare as "long past" on the wrapping clock; both wait the
  // longest period the layer keeps, 2^31 - 1 ms.
  for (const std::uint32_t period : {0xFFFFFFFFu, 0x80000001u}) {
    HeadlessRun run("limit 3000000000\n");
    Window* w = run.MakeWindow();
    run.Drain();
    const std::uint32_t start = run.system->Milliseconds();
    run.system->SetTimer(*w, 1, period);
    run.system->Sleep(1000);
    Message m;
    EXPECT_FALSE(run.system->Peek(m, true)) << period;
    ASSERT_TRUE(run.system->Get(m));
    EXPECT_EQ(m.kind, MessageKind::Timer);
    EXPECT_EQ(m.time - start, 0x7FFFFFFFu) << period;
  }
}

TEST(Timer, RunsAcrossTheClockWrap) {
  HeadlessRun run("clock 4294967200\n");
  EXPECT_EQ(run.system->Milliseconds(), 4294967200u);
  Window* w = run.MakeWindow();
  run.Drain();
  const std::uint32_t t0 = run.system->Milliseconds();
  run.system->SetTimer(*w, 1, 60);
  std::vector<std::uint32_t> times;
  Message m;
  while (times.size() < 3 && run.system->Get(m))
    if (m.kind == MessageKind::Timer) times.push_back(m.time);
  EXPECT_EQ(times, (std::vector<std::uint32_t>{t0 + 60, t0 + 120, t0 + 180}));
  EXPECT_LT(times[1], times[0]);  // the clock wrapped between the first two
}

TEST(Clock, FlipsPaceSixtyFramesASecond) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  w->Flip();
  const std::uint32_t start = run.system->Milliseconds();
  for (int i = 0; i < 60; ++i) w->Flip();
  EXPECT_EQ(run.system->Milliseconds() - start, 1000u);
  run.system->Sleep(100);  // a late frame starts the spacing afresh instead of rushing
  const std::uint32_t late = run.system->Milliseconds();
  w->Flip();
  w->Flip();
  EXPECT_EQ(run.system->Milliseconds() - late, 16u);
}

TEST(Clock, WallSecondsFollowTheVirtualClock) {
  HeadlessRun run("wall 1700000000\n");
  EXPECT_EQ(run.system->WallSeconds(), 1700000000);
  run.system->Sleep(2500);
  EXPECT_EQ(run.system->WallSeconds(), 1700000002);
}

TEST(Post, FromAnotherThreadNothingDroppedOrReordered) {
  HeadlessRun run("", 10000);
  Window* w = run.MakeWindow();
  run.Drain();
  constexpr int kCount = 2000;
  std::thread poster([&] {
    for (int i = 0; i < kCount; ++i) run.system->Post(*w, 42, i);
  });
  std::vector<std::int64_t> got;
  Message m;
  // Get blocks between posts; the poster's Wake ends each wait.
  while (static_cast<int>(got.size()) < kCount && run.system->Get(m))
    if (m.kind == MessageKind::User) got.push_back(m.param);
  poster.join();
  ASSERT_EQ(static_cast<int>(got.size()), kCount);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[i], i);
}

TEST(Post, RefusedOnceTheQueueIsClosedAsTheSystemEnds) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  const core::WindowList none;
  core::Timers timers;
  core::MessageQueue queue(*run.backend, none, timers);
  EXPECT_TRUE(queue.Post(*w, 1, 0));
  queue.Close();
  EXPECT_FALSE(queue.Post(*w, 2, 0));
  EXPECT_FALSE(queue.PostPeriodic(*w, 3, 7));
  Message m;
  ASSERT_TRUE(queue.Take(m, true));
  EXPECT_EQ(m.code, 1u);
  EXPECT_FALSE(queue.Take(m, true));
}

TEST(Modal, BoxBlocksInputButStillDeliversPaintAndTimers) {
  HeadlessRun run("100 click 10 10\n+1 press A\n+400 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  int timers = 0, paints = 0, input = 0;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {
      ++timers;
      win.Invalidate();
    }
    if (m.kind == MessageKind::Paint) {
      ++paints;
      win.BeginPaint();
    }
    if (m.kind == MessageKind::ButtonDown || m.kind == MessageKind::KeyDown) ++input;
    return true;
  };
  run.system->SetTimer(*w, 3, 50);
  const int r = run.system->MessageBox(w, "本文", "見出し");
  EXPECT_EQ(r, kIdOk);
  EXPECT_EQ(input, 0);      // the click and the key went to the box
  EXPECT_GE(timers, 9);     // about 501 ms of 50 ms ticks
  EXPECT_GE(paints, 9);     // each tick's invalidation painted inside the modal pump
  EXPECT_NE(run.backend->Transcript().find("box caption=\"見出し\" text=\"本文\" buttons=\"OK\""),
            std::string::npos);
}

TEST(Modal, QuitInsideTheBoxEndsItAndReachesTheProgramLoop) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();
  run.system->SetTimer(*w, 1, 10);
  run.then = [&](Window&, const Message& m) {
    if (m.kind == MessageKind::Timer) run.system->PostQuit(9);
    return true;
  };
  run.system->MessageBox(w, "x", "y");
  Message m;
  while (run.system->Get(m)) {
  }
  EXPECT_EQ(m.kind, MessageKind::Quit);
  EXPECT_EQ(m.code, 9u);
}

TEST(Input, PolledStateFollowsTheMessagesTaken) {
  HeadlessRun run("10 move 300 -40\n+0 down LButton\n+0 down LShift\n");
  Window* w = run.MakeWindow();
  run.Drain();
  run.system->Sleep(10);
  // Fed but not taken: the device state knows, the message state does not yet.
  EXPECT_TRUE(run.system->KeyDownNow(Key::LButton));
  EXPECT_TRUE(run.system->KeyDownNow(Key::Shift));
  EXPECT_FALSE(run.system->KeyDown(Key::LButton));
  run.Drain();
  EXPECT_TRUE(run.system->KeyDown(Key::LButton));
  EXPECT_TRUE(run.system->KeyDown(Key::Shift));
  EXPECT_TRUE(run.system->KeyDown(Key::LShift));
  EXPECT_FALSE(run.system->KeyDown(Key::RShift));
  // The cursor is known outside the canvas too.
  EXPECT_EQ(run.system->CursorPos(*w), (Point{300, -40}));
  // Losing the focus lets every held key go.
  run.Script("+0 deactivate\n");
  run.system->Sleep(1);
  run.Drain();
  EXPECT_FALSE(run.system->KeyDown(Key::LButton));
  EXPECT_EQ(run.system->ActiveWindow(), nullptr);
}

TEST(Window, CloseDestroysByDefaultAndDestroyEndsEverything) {
  HeadlessRun run("10 close\n");
  Window* w = run.MakeWindow();
  run.system->SetTimer(*w, 1, 5);
  bool destroyed = false;
  run.then = [&](Window&, const Message& m) {
    if (m.kind == MessageKind::Destroy) {
      destroyed = true;
      run.system->PostQuit(0);
    }
    return false;
  };
  Message m;
  while (run.system->Get(m)) run.system->Dispatch(m);
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(w->Alive());
  EXPECT_FALSE(run.system->Post(*w, 1));
  EXPECT_FALSE(run.system->Peek(m, true));  // its timer is gone
}

TEST(Random15, FirstValuesOfKnownSeeds) {
  Random15 r(1);
  const int seed1[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int v : seed1) EXPECT_EQ(r.Next(), v);
  r.Seed(1);
  EXPECT_EQ(r.Next(), 41);  // srand restarts the sequence
  Random15 big(4294967295u);
  for (int i = 0; i < 1000; ++i) {
    const int v = big.Next();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, Random15::kMax);
  }
}

}  // namespace
