// Periodic posts: the game clock of a program that needs every period (a timer thread that
// only posts). Headless, the virtual clock posts them; the thread that does it for real is
// tested on its own below.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/thread_ticker.h"
#include "headless_fixture.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

constexpr std::uint32_t kTick = 0x464;

// The periodic messages waiting now, taken out; `others` counts everything else taken.
std::vector<std::int64_t> TakeTicks(HeadlessRun& run, int* others = nullptr) {
  std::vector<std::int64_t> ids;
  Message m;
  while (run.system->Peek(m, true)) {
    if (m.kind == MessageKind::User && m.code == kTick) {
      ids.push_back(m.param);
    } else {
      run.system->Dispatch(m);
      if (others) ++*others;
    }
  }
  return ids;
}

TEST(PeriodicPost, ThirtyThreeMsOverAVirtualSecondQueueThirtyNoneMerged) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();
  const std::uint32_t id = run.system->StartPeriodicPost(*w, 33, kTick);
  ASSERT_NE(id, 0u);
  run.system->Sleep(1000);  // the program is busy: every period still posts
  const auto ids = TakeTicks(run);
  EXPECT_EQ(ids.size(), 30u);
  for (auto got : ids) EXPECT_EQ(got, static_cast<std::int64_t>(id));
  run.system->StopPeriodicPost(id, false);
}

TEST(PeriodicPost, StopWithDropLeavesNoneQueuedAndNoneCome) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();
  const std::uint32_t dropped = run.system->StartPeriodicPost(*w, 33, kTick);
  const std::uint32_t kept = run.system->StartPeriodicPost(*w, 50, kTick);
  run.system->Sleep(200);
  run.system->StopPeriodicPost(dropped, true);
  run.system->StopPeriodicPost(kept, false);  // stopped, its four queued stay
  run.system->Sleep(500);
  const auto ids = TakeTicks(run);
  EXPECT_EQ(ids, std::vector<std::int64_t>(4, kept));
  run.system->StopPeriodicPost(dropped, true);  // again, and an unknown id: harmless
  run.system->StopPeriodicPost(12345, true);
}

TEST(PeriodicPost, TicksComeInTimeOrderWithTheScriptAndEveryRunIsTheSame) {
  auto record = [] {
    HeadlessRun run("50 press A\n+50 press B\n");
    Window* w = run.MakeWindow();
    run.Drain();
    run.system->Sleep(10 - run.system->Milliseconds());  // the clock as the script counts it
    const std::uint32_t id = run.system->StartPeriodicPost(*w, 33, kTick);
    std::vector<std::string> seen;
    Message m;
    while (seen.size() < 6 && run.system->Get(m)) {
      if (m.kind == MessageKind::KeyUp) continue;
      seen.push_back(std::to_string(run.system->Milliseconds()) + (m.kind == MessageKind::User ? " tick" : " key"));
    }
    run.system->StopPeriodicPost(id, true);
    return seen;
  };
  const auto first = record();
  // Ticks at 43, 76, 109, 142; keys at 50 and 100.
  EXPECT_EQ(first, (std::vector<std::string>{"43 tick", "50 key", "76 tick", "100 key", "109 tick", "142 tick"}));
  EXPECT_EQ(record(), first);
}

TEST(PeriodicPost, StopsWhenItsWindowIsDestroyed) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  Window* other = run.MakeWindow();
  run.Drain();
  run.system->StartPeriodicPost(*w, 10, kTick);
  const std::uint32_t lives = run.system->StartPeriodicPost(*other, 10, kTick);
  w->Destroy();
  EXPECT_EQ(run.system->StartPeriodicPost(*w, 10, kTick), 0u);  // dead: refused
  run.system->Sleep(100);
  EXPECT_EQ(TakeTicks(run), std::vector<std::int64_t>(10, lives));
}

// The thread a real clock uses.
TEST(ThreadTicker, TicksUntilStopAndNeverAfterStopReturns) {
  std::atomic<int> ticks{0};
  core::ThreadTicker ticker;
  ASSERT_TRUE(ticker.Start(1, [&] { ++ticks; }));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ticks < 5 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ticker.Stop();
  const int atStop = ticks;
  EXPECT_GE(atStop, 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks, atStop);
  ticker.Stop();  // again: harmless
}

TEST(ThreadTicker, StopWaitsForATickUnderWayAndTheDestructorJoins) {
  std::atomic<bool> inTick{false}, started{false};
  {
    core::ThreadTickers tickers;
    const std::uint32_t handle = tickers.Start(1, [&] {
      inTick = true;
      started = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      inTick = false;
    });
    ASSERT_NE(handle, 0u);
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tickers.Stop(handle);
    EXPECT_FALSE(inTick);  // the tick under way ended before Stop returned
    tickers.Stop(handle);  // unknown now: harmless
    tickers.Start(1, [&] { inTick = true; });  // left running: the table's end joins it
  }
  inTick = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(inTick);
}

}  // namespace
