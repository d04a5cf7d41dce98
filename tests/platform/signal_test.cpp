// The operator's SIGINT or SIGTERM (the script's `terminate`) ends whatever box or dialog is
// open and then reaches the windows, even through boxes that have no way out but their buttons.
#include <gtest/gtest.h>

#include <functional>

#include "headless_fixture.h"
#include "platform/dialog.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

// The version dialog's way: Esc and the close box send Cancel, which it ignores.
DialogTemplate StubbornDialog() {
  DialogTemplate t;
  t.caption = "バージョン情報";
  t.size = Size{100, 40};
  t.controls = {{ControlKind::Button, kIdOk, "OK", Rect{25, 15, 75, 29}, true}};
  return t;
}

int OnlyOk(System& s, Window& w) {
  return s.RunDialog(&w, StubbornDialog(), [](Dialog& d, const DialogMessage& m) {
    if (m.kind == DialogMessage::Kind::Command && m.id == kIdOk) d.End(kIdOk);
    return true;
  });
}

struct SignalCase {
  const char* name;
  // Opens what the signal must close; returns what each box or dialog returned, in order.
  std::function<std::vector<int>(System&, Window&)> open;
  std::vector<int> results;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class Terminate : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Terminate, ClosesEveryBoxAndDialogThenReachesTheWindow) {
  HeadlessRun run("100 terminate\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  std::vector<int> results;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {
      run.system->KillTimer(win, 1);
      results = GetParam().open(*run.system, win);
    }
    if (m.kind == MessageKind::Destroy) run.system->PostQuit(0);
    return false;  // Close: destroyed by default
  };
  run.system->SetTimer(*w, 1, 10);
  Message m;
  std::vector<std::int64_t> closes;
  while (run.system->Get(m)) {
    if (m.kind == MessageKind::Close) closes.push_back(m.param);
    run.system->Dispatch(m);
  }
  EXPECT_EQ(results, GetParam().results);
  EXPECT_EQ(closes, std::vector<std::int64_t>{kCloseFromSignal});
  EXPECT_FALSE(w->Alive());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Terminate,
    ::testing::Values(
        SignalCase{"yes_no_box", [](System& s, Window& w) {
                     return std::vector<int>{s.MessageBox(&w, "続けますか", "確認", BoxButtons::YesNo)};
                   }, {kIdNo}},
        SignalCase{"ok_box", [](System& s, Window& w) {
                     return std::vector<int>{s.MessageBox(&w, "お知らせ", "確認")};
                   }, {kIdOk}},
        SignalCase{"yes_no_cancel_box", [](System& s, Window& w) {
                     return std::vector<int>{s.MessageBox(&w, "保存しますか", "確認", BoxButtons::YesNoCancel)};
                   }, {kIdCancel}},
        SignalCase{"dialog_that_ignores_cancel", [](System& s, Window& w) {
                     return std::vector<int>{OnlyOk(s, w)};
                   }, {kIdCancel}},
        SignalCase{"dialog_that_keeps_its_close_box_for_itself", [](System& s, Window& w) {
                     DialogTemplate t = StubbornDialog();
                     return std::vector<int>{s.RunDialog(&w, t, [](Dialog&, const DialogMessage& m) {
                       return m.kind == DialogMessage::Kind::Close;  // the close box does nothing
                     })};
                   }, {kIdCancel}},
        SignalCase{"a_box_opened_after_the_first_closed", [](System& s, Window& w) {
                     const int first = s.MessageBox(&w, "一", "確認", BoxButtons::YesNo);
                     const int second = s.MessageBox(&w, "二", "確認", BoxButtons::YesNo);
                     return std::vector<int>{first, second};
                   }, {kIdNo, kIdNo}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Terminate, ClosesABoxOpenOverADialogAndTheDialogUnderIt) {
  HeadlessRun run("100 terminate\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  int inner = 0;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {  // dispatched by the dialog's pump
      run.system->KillTimer(win, 1);
      inner = run.system->MessageBox(&win, "続けますか", "確認", BoxButtons::YesNo);
    }
    return false;
  };
  run.system->SetTimer(*w, 1, 10);
  EXPECT_EQ(OnlyOk(*run.system, *w), kIdCancel);
  EXPECT_EQ(inner, kIdNo);
  Message m;
  ASSERT_TRUE(run.system->Peek(m, true));
  EXPECT_EQ(m.kind, MessageKind::Close);
  EXPECT_EQ(m.param, kCloseFromSignal);
}

// A menu the keyboard opened (F10 selects the bar, Alt+letter opens a popup) is closed too, and
// the signal then reaches the window.
TEST(Terminate, ClosesAMenuTheKeyboardOpened) {
  for (const char* keys : {"10 press F10\n", "10 down LMenu\n+0 press G\n+0 up LMenu\n"}) {
    SCOPED_TRACE(keys);
    HeadlessRun run(std::string(keys) + "+10 terminate\n");
    Window* w = run.MakeWindow(Size{160, 120}, MenuBar{{"ゲーム(&G)", 0, {{"終了(&X)", 40001}}}});
    run.Drain();
    std::vector<std::int64_t> closes;
    bool inSystemKey = false, timerInsideMenu = false;
    run.then = [&](Window& win, const Message& m) {
      if (m.kind == MessageKind::Timer) {  // at 15 ms: dispatched by the menu's pump, if it runs
        run.system->KillTimer(win, 1);
        timerInsideMenu = inSystemKey;
      }
      if (m.kind == MessageKind::Close) closes.push_back(m.param);
      if (m.kind == MessageKind::Destroy) run.system->PostQuit(0);
      return false;
    };
    run.system->SetTimer(*w, 1, 15);
    Message m;
    while (run.system->Get(m)) {
      inSystemKey = m.kind == MessageKind::SysKeyDown || m.kind == MessageKind::SysKeyUp;
      run.system->Dispatch(m);
      inSystemKey = false;
    }
    EXPECT_TRUE(timerInsideMenu);
    EXPECT_EQ(closes, std::vector<std::int64_t>{kCloseFromSignal});
    EXPECT_FALSE(w->Alive());
  }
}

TEST(Terminate, WithNothingOpenIsACloseTheProgramMayRefuse) {
  HeadlessRun run("10 terminate\n+10 close\n");
  Window* w = run.MakeWindow();
  run.Drain();
  std::vector<std::int64_t> closes;
  run.then = [&](Window&, const Message& m) {
    if (m.kind == MessageKind::Close) closes.push_back(m.param);
    return m.kind == MessageKind::Close;  // refused, as a game still loading refuses
  };
  run.system->Sleep(30);
  run.Drain();
  EXPECT_EQ(closes, (std::vector<std::int64_t>{kCloseFromSignal, 0}));
  EXPECT_TRUE(w->Alive());
}

}  // namespace
