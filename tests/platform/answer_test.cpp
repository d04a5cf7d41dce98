// Scripted answers are input: the pump of the box or dialog takes each in its turn.
#include <gtest/gtest.h>

#include <functional>

#include "headless_fixture.h"
#include "platform/dialog.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

DialogTemplate OkDialog() {
  DialogTemplate t;
  t.caption = "確認";
  t.size = Size{100, 40};
  t.controls = {{ControlKind::Button, kIdOk, "OK", Rect{25, 15, 75, 29}, true}};
  return t;
}

// What the program is in the middle of when the answer's time comes (a timer handler that the
// dialog's pump dispatched).
struct BusyCase {
  const char* name;
  std::function<void(System&)> busy;
};

void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.name; }

class AnswerInTurn : public ::testing::TestWithParam<BusyCase> {};

TEST_P(AnswerInTurn, NeverRunsTheProcedureInsideAnotherCall) {
  HeadlessRun run("50 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  bool busy = false;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind != MessageKind::Timer) return false;
    run.system->KillTimer(win, 1);
    busy = true;
    GetParam().busy(*run.system);  // the answer falls due in here
    busy = false;
    return true;
  };
  run.system->SetTimer(*w, 1, 20);
  std::vector<bool> busyAtCommand;
  const int r = run.system->RunDialog(w, OkDialog(), [&](Dialog& d, const DialogMessage& m) {
    if (m.kind == DialogMessage::Kind::Command) {
      busyAtCommand.push_back(busy);
      d.End(m.id);
    }
    return true;
  });
  EXPECT_EQ(r, kIdOk);
  EXPECT_EQ(busyAtCommand, std::vector<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnswerInTurn,
    ::testing::Values(BusyCase{"sleep", [](System& s) { s.Sleep(100); }},
                      BusyCase{"peek", [](System& s) {
                                 Message m;
                                 for (int i = 0; i < 100; ++i) s.Peek(m, false);
                               }},
                      BusyCase{"key_poll", [](System& s) {
                                 for (int i = 0; i < 100; ++i) s.KeyDownNow(Key::Space);
                               }},
                      BusyCase{"snapshot", [](System& s) {
                                 for (int i = 0; i < 100; ++i) s.KeySnapshot();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two answers at one instant, for two boxes the program opens one after the other, or the
// second from inside the first's procedure: each box takes one, none is left unanswered.
TEST(AnswerInTurn, TwoAnswersAtOneInstantReachTwoBoxes) {
  for (const bool nested : {false, true}) {
    HeadlessRun run("50 answer OK\n+0 answer OK\n");
    Window* w = run.MakeWindow(Size{320, 200});
    run.Drain();
    int second = 0;
    const int first = run.system->RunDialog(w, OkDialog(), [&](Dialog& d, const DialogMessage& m) {
      if (m.kind != DialogMessage::Kind::Command) return true;
      if (nested) second = run.system->MessageBox(w, "二つ目", "二");
      d.End(m.id);
      return true;
    });
    if (!nested) second = run.system->MessageBox(w, "二つ目", "二");
    EXPECT_EQ(first, kIdOk) << nested;
    EXPECT_EQ(second, kIdOk) << nested;
    const std::string t = run.backend->Transcript();
    EXPECT_NE(t.find("closed dialog caption=\"確認\" result=1"), std::string::npos) << t;
    EXPECT_NE(t.find("closed box caption=\"二\" result=1"), std::string::npos) << t;
  }
}

// An answer whose box was closed by the input before it waits for the next box.
TEST(AnswerInTurn, AnAnswerAfterTheKeyThatClosedTheBoxWaitsForTheNext) {
  HeadlessRun run("50 press Escape\n+0 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  EXPECT_EQ(run.system->MessageBox(w, "一", "一", BoxButtons::OkCancel), kIdCancel);
  run.system->Sleep(100);  // no box: the answer waits
  EXPECT_EQ(run.system->MessageBox(w, "二", "二", BoxButtons::OkCancel), kIdOk);
}

}  // namespace
