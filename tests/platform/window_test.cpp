// A window's life and what is shown of it: Destroy from inside its own end, and the surface
// shown at every wait however it was drawn.
#include <gtest/gtest.h>

#include "core/window_impl.h"
#include "headless_fixture.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

int Count(const std::vector<Message>& log, MessageKind k) {
  int n = 0;
  for (const auto& m : log) n += m.kind == k;
  return n;
}

TEST(Destroy, FromInsideItsOwnDestroyHandlerIsNotEnteredAgain) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Destroy) {
      EXPECT_TRUE(win.Alive());  // still usable while it ends
      win.Destroy();             // going already: nothing
      run.system->SetTimer(win, 9, 1);  // refused: it would outlive the window
    }
    return false;
  };
  w->Destroy();
  EXPECT_FALSE(w->Alive());
  EXPECT_EQ(Count(run.log, MessageKind::Destroy), 1);
}

TEST(Destroy, ABoxInTheDestroyHandlerRunsNoTimerOfTheWindowThatEnds) {
  // The box's pump would dispatch the window's timer, whose handler destroys the window again.
  HeadlessRun run("100 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  run.system->SetTimer(*w, 1, 10);
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) win.Destroy();
    if (m.kind == MessageKind::Destroy) run.system->MessageBox(&win, "さようなら", "終了");
    return m.kind == MessageKind::Destroy;
  };
  w->Destroy();
  EXPECT_FALSE(w->Alive());
  EXPECT_EQ(Count(run.log, MessageKind::Destroy), 1);
  EXPECT_EQ(Count(run.log, MessageKind::Timer), 0);
  EXPECT_NE(run.backend->Transcript().find("closed box caption=\"終了\" result=1"), std::string::npos);
}

}  // namespace
