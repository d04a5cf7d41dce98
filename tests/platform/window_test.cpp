// A window's life and what is shown of it: Destroy from inside its own end, and the surface
// shown at every wait however it was drawn.
#include <gtest/gtest.h>

#include <functional>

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

// The canvas as the window last showed it.
PixelView Shown(Window* w) { return dynamic_cast<core::HostWindow&>(*w).ShownCanvas(); }

// Each way the program's thread can wait, after drawing through a view kept from before.
struct WaitCase {
  const char* name;
  std::function<void(HeadlessRun&, Window&)> wait;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class EveryWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(EveryWait, ShowsWhatWasDrawnThroughAKeptCanvasView) {
  HeadlessRun run("100 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  const PixelView kept = w->Canvas();
  run.system->Sleep(1);
  ASSERT_EQ(PixelAt(Shown(w), 5, 5), MakeRgb(255, 255, 255));
  SetPixel(kept, 5, 5, MakeRgb(255, 0, 0));
  EXPECT_EQ(PixelAt(Shown(w), 5, 5), MakeRgb(255, 255, 255));  // drawn, not shown yet
  GetParam().wait(run, *w);
  EXPECT_EQ(PixelAt(Shown(w), 5, 5), MakeRgb(255, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryWait,
    ::testing::Values(
        WaitCase{"sleep", [](HeadlessRun& r, Window&) { r.system->Sleep(5); }},
        WaitCase{"wait_message", [](HeadlessRun& r, Window&) { r.system->WaitMessage(5); }},
        WaitCase{"get", [](HeadlessRun& r, Window& w) {
                   r.system->SetTimer(w, 1, 5);
                   Message m;
                   r.system->Get(m);
                 }},
        WaitCase{"box", [](HeadlessRun& r, Window& w) { r.system->MessageBox(&w, "本文", "見出し"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Shown, AWindowThatDidNotChangeIsNotShownAgainAtEveryWait) {
  HeadlessRun run;
  Window* w = run.MakeWindow();
  run.Drain();
  run.system->Sleep(1);
  const long shown = run.backend->Presents();
  for (int i = 0; i < 10; ++i) run.system->WaitMessage(3);
  EXPECT_EQ(run.backend->Presents(), shown);
  SetPixel(w->Canvas(), 1, 1, MakeRgb(0, 0, 255));
  run.system->WaitMessage(3);
  EXPECT_EQ(run.backend->Presents(), shown + 1);
}

}  // namespace
