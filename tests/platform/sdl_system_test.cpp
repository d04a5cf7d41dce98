// The System over the real SDL backend on SDL's "dummy" video driver (no display needed): what
// only a real clock and real threads show, the periodic post's thread above all. Run under the
// sanitizers, so a thread left posting into a System that is gone shows as an error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "core/system_impl.h"
#include "platform/system.h"

namespace {

using namespace platform;

constexpr std::uint32_t kTick = 0x464;

class SdlSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto backend = core::MakeSdlBackend(&error);
    ASSERT_TRUE(backend) << error;
    system = core::MakeSystem(std::move(backend), "test");
    WindowSpec spec;
    spec.title = "test";
    spec.canvas = Size{64, 48};
    window = system->CreateWindow(std::move(spec));
    ASSERT_TRUE(window);
  }

  // Takes messages until `count` periodic ones came (each checked), within a real deadline.
  int TakeTicks(std::uint32_t id, int count) {
    int got = 0;
    const std::uint32_t deadline = system->Milliseconds() + 10000;
    Message m;
    while (got < count && static_cast<std::int32_t>(deadline - system->Milliseconds()) > 0) {
      if (!system->WaitMessage(100)) continue;
      system->Peek(m, true);
      if (m.kind == MessageKind::User && m.code == kTick) {
        EXPECT_EQ(m.param, static_cast<std::int64_t>(id));
        ++got;
      } else {
        system->Dispatch(m);
      }
    }
    return got;
  }

  int QueuedTicks() {
    int n = 0;
    Message m;
    while (system->Peek(m, true)) {
      if (m.kind == MessageKind::User && m.code == kTick) {
        ++n;
      } else {
        system->Dispatch(m);
      }
    }
    return n;
  }

  std::unique_ptr<System> system;
  Window* window = nullptr;
};

TEST_F(SdlSystem, APeriodicPostsThreadPostsEveryPeriodAndStopsWhenStopped) {
  const std::uint32_t id = system->StartPeriodicPost(*window, 2, kTick);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(TakeTicks(id, 20), 20);
  system->Sleep(50);  // busy: they queue up, none merged away
  system->StopPeriodicPost(id, false);
  EXPECT_GE(QueuedTicks(), 5);
  system->Sleep(20);
  EXPECT_EQ(QueuedTicks(), 0);  // stopped means joined: nothing came after
}

TEST_F(SdlSystem, StopWithDropLeavesNoneQueued) {
  const std::uint32_t id = system->StartPeriodicPost(*window, 1, kTick);
  system->Sleep(30);
  system->StopPeriodicPost(id, true);
  EXPECT_EQ(QueuedTicks(), 0);
  system->Sleep(10);
  EXPECT_EQ(QueuedTicks(), 0);
}

TEST_F(SdlSystem, TheSystemEndsWhilePostsRunWithoutAThreadLeftBehind) {
  system->StartPeriodicPost(*window, 1, kTick);
  system->StartPeriodicPost(*window, 1, kTick + 1);
  system->Sleep(5);
  system.reset();  // joins both; the sanitizers see any post into the freed queue
}

}  // namespace
