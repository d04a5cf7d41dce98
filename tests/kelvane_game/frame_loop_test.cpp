// The shell's loops on the layer's headless backend, whose clock moves only when the program
// waits: when the ticks come (17 ms apart, none while another window is active, one at once on
// return, no catch-up after a slow tick, across the wrap of the clock), and that the loading loop
// paints every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "shell.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// Runs `body` on a headless System fed by `script` (a line far in the future keeps the run going
// until the body returns); the transcript goes to a scratch folder.
void RunHeadless(const std::string& script, const std::function<void(platform::System&, platform::Window&)>& body) {
  const fs::path dir = fs::temp_directory_path() /
                       ("kelvane_frames_" + std::to_string(::getpid()) + "_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(dir);
  const fs::path file = dir / "script.txt";
  std::ofstream(file) << script << "\n9000000 end\n";
  ::setenv("ARCADE_BACKEND", "headless", 1);
  ::setenv("ARCADE_SCRIPT", file.c_str(), 1);
  ::setenv("ARCADE_OUT", dir.c_str(), 1);
  const int code = platform::Run({.name = "frame_loop_test"}, [&](platform::System& system) {
    platform::WindowSpec spec;
    spec.title = "Kelvane";
    spec.canvas = {480, 480};
    platform::Window* window = system.CreateWindow(std::move(spec));
    EXPECT_NE(window, nullptr);
    if (window) body(system, *window);
    return 7;
  });
  EXPECT_EQ(code, 7);
  fs::remove_all(dir);
}

// The clock readings at which `ticks` ticks began; `during` runs inside each tick.
std::vector<std::uint32_t> TickTimes(const std::string& script, int ticks,
                                     const std::function<void(platform::System&, int)>& during = {}) {
  std::vector<std::uint32_t> times;
  RunHeadless(script, [&](platform::System& system, platform::Window& window) {
    RunFrameLoop(system, window, [&] {
      times.push_back(system.Milliseconds());
      if (during) during(system, static_cast<int>(times.size()));
      return static_cast<int>(times.size()) >= ticks ? 1 : 0;
    });
  });
  return times;
}

std::vector<std::uint32_t> Gaps(const std::vector<std::uint32_t>& times) {
  std::vector<std::uint32_t> gaps;
  for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}

TEST(FrameLoop, TicksAreSeventeenMillisecondsApart) {
  const auto times = TickTimes("", 60);
  ASSERT_EQ(times.size(), 60u);
  for (std::uint32_t gap : Gaps(times)) EXPECT_EQ(gap, 17u);
}

TEST(FrameLoop, NothingMovesWhileAnotherWindowIsActiveAndOneTickRunsOnReturn) {
  const auto times = TickTimes("200 deactivate\n5000 activate\n", 30);
  std::vector<std::uint32_t> gaps = Gaps(times);
  std::size_t paused = 0;
  for (std::size_t i = 0; i < times.size(); ++i)
    if (times[i] > 200 && times[i] < 5000) ++paused;
  EXPECT_EQ(paused, 0u);
  // The first tick after the return comes as the activation is taken, the next 17 ms later.
  std::size_t back = 0;
  while (back < times.size() && times[back] < 5000) ++back;
  ASSERT_LT(back + 1, times.size());
  EXPECT_LT(times[back] - 5000, 17u);
  EXPECT_EQ(times[back + 1] - times[back], 17u);
  for (std::size_t i = 0; i + 1 < back; ++i) EXPECT_EQ(gaps[i], 17u);
}

// A tick that takes 100 ms is followed by one tick at once, then the usual spacing: the missed
// ticks are not made up.
TEST(FrameLoop, SlowTickIsNotMadeUp) {
  const auto times = TickTimes("", 12, [](platform::System& system, int n) {
    if (n == 5) system.Sleep(100);
  });
  const auto gaps = Gaps(times);
  // The tick after the slow one begins as soon as the loop has looked at its queue once more.
  EXPECT_GE(gaps[4], 100u);
  EXPECT_LT(gaps[4], 117u);
  for (std::size_t i = 5; i < gaps.size(); ++i) EXPECT_EQ(gaps[i], 17u);
}

TEST(FrameLoop, TicksGoOnAcrossTheWrapOfTheClock) {
  const auto times = TickTimes("clock 4294967000\n", 40);
  ASSERT_EQ(times.size(), 40u);
  EXPECT_GT(times.front(), 4294960000u);
  EXPECT_LT(times.back(), 1000u);  // wrapped
  for (std::uint32_t gap : Gaps(times)) EXPECT_EQ(gap, 17u);
}

// A message that waits is handled before the tick: a key pressed at a time is seen by the first
// tick that begins after it.
TEST(FrameLoop, WaitingMessagesComeBeforeTheTick) {
  std::vector<bool> held;
  std::vector<std::uint32_t> times;
  RunHeadless("100 down Return\n", [&](platform::System& system, platform::Window& window) {
    RunFrameLoop(system, window, [&] {
      times.push_back(system.Milliseconds());
      held.push_back(system.KeyDown(platform::Key::Return));
      return times.size() >= 10 ? 1 : 0;
    });
  });
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_EQ(held[i], times[i] >= 100) << times[i];
}

TEST(LoadingLoop, PaintsEveryStep) {
  int steps = 0, paints = 0;
  RunHeadless("", [&](platform::System& system, platform::Window& window) {
    // Counting paints needs the window's procedure, so the loop runs on a second window.
    platform::WindowSpec spec;
    spec.title = "loading";
    spec.canvas = {480, 480};
    spec.proc = [&](platform::Window& w, const platform::Message& m) {
      if (m.kind != platform::MessageKind::Paint) return false;
      w.BeginPaint();
      ++paints;
      return true;
    };
    platform::Window* loading = system.CreateWindow(std::move(spec));
    ASSERT_NE(loading, nullptr);
    paints = 0;
    EXPECT_TRUE(RunLoadingLoop(system, *loading, [&] { return ++steps < 29 ? 1 : 0; }));
    (void)window;
  });
  EXPECT_EQ(steps, 29);
  EXPECT_GE(paints, 28);
}

}  // namespace
}  // namespace kelvane
