#include <gtest/gtest.h>

#include <sstream>

#include "core/chrome.h"
#include "headless_fixture.h"
#include "platform/dialog.h"

namespace {

using namespace platform;
using platform::testing_support::HeadlessRun;

DialogTemplate NameDialog(int limit) {
  DialogTemplate t;
  t.caption = "スコア登録";
  t.size = Size{150, 70};
  t.controls = {
      {ControlKind::Static, -1, "名前を入力してください", Rect{7, 7, 140, 17}},
      {ControlKind::Edit, 1000, "", Rect{7, 20, 140, 32}, false, limit},
      {ControlKind::Button, kIdOk, "OK", Rect{20, 45, 70, 59}, true},
      {ControlKind::Button, kIdCancel, "登録しない", Rect{80, 45, 130, 59}},
  };
  return t;
}

TEST(Dialog, EditKeepsCp932WithinItsByteLimitAndEditsByCharacter) {
  // 8 bytes: "AB" and three two-byte characters fill it, "え" and "お" are refused whole and
  // "😀" cannot be stored at all. Then Back removes one whole character (two bytes).
  HeadlessRun run("10 type AB😀あいうえお\n+10 press Back\n+10 type Z\n+10 press Return\n");
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  std::string bytes;
  const int r = run.system->RunDialog(w, NameDialog(8), [&](Dialog& d, const DialogMessage& m) {
    if (m.kind == DialogMessage::Kind::Command && m.id == kIdOk) {
      bytes = d.TextCp932(1000);
      EXPECT_EQ(d.Text(1000), "ABあいZ");
      d.End(kIdOk);
    }
    return true;
  });
  EXPECT_EQ(r, kIdOk);
  EXPECT_EQ(bytes, "AB\x82\xA0\x82\xA2Z");
}

TEST(Dialog, OnlyTheProcedureCloses) {
  // As the version dialog: Esc and the close box send Cancel, which the procedure ignores.
  HeadlessRun run("10 press Escape\n+10 close\n+10 answer 登録しない\n+10 answer #1\n");
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  std::vector<int> commands;
  const int r = run.system->RunDialog(w, NameDialog(0), [&](Dialog& d, const DialogMessage& m) {
    if (m.kind == DialogMessage::Kind::Init) d.SetText(1000, "初期");
    if (m.kind != DialogMessage::Kind::Command) return false;  // the close box becomes Cancel
    commands.push_back(m.id);
    if (m.id == kIdOk) d.End(77);
    return true;
  });
  EXPECT_EQ(r, 77);
  EXPECT_EQ(commands, (std::vector<int>{kIdCancel, kIdCancel, kIdCancel, kIdOk}));
  EXPECT_NE(run.backend->Transcript().find(
                "dialog caption=\"スコア登録\" text=\"名前を入力してください\" buttons=\"OK\",\"登録しない\""),
            std::string::npos);
}

TEST(Dialog, OwnerlessDialogWithoutProcedureEndsOnOkAndCancel) {
  HeadlessRun run("10 answer 登録しない\n");
  EXPECT_EQ(run.system->RunDialog(nullptr, NameDialog(0), nullptr), kIdCancel);
}

TEST(MessageBox, ButtonsByKeyboardAndMnemonic) {
  HeadlessRun run("10 press Right\n+1 press Return\n+10 press Y\n+10 press Escape\n");
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  EXPECT_EQ(run.system->MessageBox(w, "続けますか", "確認", BoxButtons::YesNo), kIdNo);
  EXPECT_EQ(run.system->MessageBox(w, "続けますか", "確認", BoxButtons::YesNoCancel), kIdYes);
  EXPECT_EQ(run.system->MessageBox(w, "エラー", "エラー"), kIdOk);  // Esc closes an OK box
}

MenuBar TwoPopups() {
  return {
      {"ﾌﾟﾛｸﾞﾗﾑ(&P)", 0, {{"終了", 40001}}},
      {"ﾍﾙﾌﾟ(&H)", 0, {{"その他(&O)", 0, {{"バージョン情報(&V)", 40005}}}}},
  };
}

std::vector<std::uint32_t> Commands(HeadlessRun& run, int count) {
  std::vector<std::uint32_t> got;
  Message m;
  while (static_cast<int>(got.size()) < count && run.system->Get(m)) {
    if (m.kind == MessageKind::Command) got.push_back(m.code);
    run.system->Dispatch(m);
  }
  return got;
}

TEST(Menu, MouseOpensPopupsAndChoosesNestedItems) {
  // Popup 0 sits under the bar's first item; its first item is 2..22 px below the canvas top.
  const MenuBar bar = TwoPopups();
  const int second = core::MenuBarHit(bar, Point{10, -10}) == 0 ? 0 : -1;
  ASSERT_EQ(second, 0);
  HeadlessRun run(
      "10 click 10 -10\n"   // open ﾌﾟﾛｸﾞﾗﾑ
      "+10 click 20 10\n"   // 終了
      "+10 click 400 -10\n" // nothing on the bar there
      "+10 menu 40005\n");  // a scripted command
  run.MakeWindow(Size{480, 200}, bar);
  EXPECT_EQ(Commands(run, 2), (std::vector<std::uint32_t>{40001, 40005}));
}

TEST(Menu, KeyboardWithMnemonicsAndArrows) {
  HeadlessRun run(
      "10 down LMenu\n+1 press H\n+1 up LMenu\n"  // Alt+H opens ﾍﾙﾌﾟ
      "+10 press O\n+10 press V\n"               // その他 > バージョン情報
      "+10 press F10\n+10 press Down\n+10 press Return\n");  // ﾌﾟﾛｸﾞﾗﾑ > 終了
  run.MakeWindow(Size{480, 200}, TwoPopups());
  EXPECT_EQ(Commands(run, 2), (std::vector<std::uint32_t>{40005, 40001}));
}

TEST(Menu, PopupsOpenedFromTheKeyboardSelectTheirFirstItem) {
  HeadlessRun run(
      "10 down LMenu\n+1 press P\n+1 up LMenu\n+10 press Return\n"  // Alt+P, Enter: 終了
      // F10 selects ﾌﾟﾛｸﾞﾗﾑ on the bar, Right ﾍﾙﾌﾟ, Down opens it on その他, Right opens その他
      // on バージョン情報.
      "+10 press F10\n+10 press Right\n+10 press Down\n+10 press Right\n+10 press Return\n");
  run.MakeWindow(Size{480, 200}, TwoPopups());
  EXPECT_EQ(Commands(run, 2), (std::vector<std::uint32_t>{40001, 40005}));
}

// The key messages the procedure got, as "KeyDown X" / "SysKeyUp Menu" / "Char h alt".
std::vector<std::string> KeyLog(const std::vector<Message>& log) {
  std::vector<std::string> v;
  for (const auto& m : log) {
    const char* kind = m.kind == MessageKind::KeyDown      ? "KeyDown"
                       : m.kind == MessageKind::KeyUp      ? "KeyUp"
                       : m.kind == MessageKind::SysKeyDown ? "SysKeyDown"
                       : m.kind == MessageKind::SysKeyUp   ? "SysKeyUp"
                       : m.kind == MessageKind::Char       ? "Char"
                       : m.kind == MessageKind::Command    ? "Command"
                                                           : nullptr;
    if (!kind) continue;
    std::string what = m.kind == MessageKind::Char      ? std::string(1, static_cast<char>(m.code))
                       : m.kind == MessageKind::Command ? std::to_string(m.code)
                                                        : std::string(KeyName(static_cast<Key>(m.code)));
    v.push_back(std::string(kind) + " " + what + (m.kind == MessageKind::Char && m.param == 1 ? " alt" : ""));
  }
  return v;
}

TEST(Keys, KeysWithAltReachTheProgramAsSystemKeys) {
  // Alt+X and Alt's own press come as system keys; a procedure that takes Alt+H keeps the
  // mnemonic from opening ﾍﾙﾌﾟ; Control+Alt (AltGr) types plain keys.
  HeadlessRun run(
      "10 down LMenu\n+1 press X\n+1 type x\n+1 up LMenu\n+1 press X\n"
      "+10 down LMenu\n+1 press H\n+1 up LMenu\n+1 press Return\n"
      "+10 down LControl\n+1 down RMenu\n+1 press Q\n+1 up RMenu\n+1 up LControl\n");
  run.MakeWindow(Size{100, 100}, TwoPopups());
  run.then = [](Window&, const Message& m) {
    return m.kind == MessageKind::SysKeyDown && m.code == static_cast<std::uint32_t>(Key::H);
  };
  run.system->Sleep(100);
  run.Drain();
  const std::vector<std::string> want = {
      "SysKeyDown Menu", "SysKeyDown X", "SysKeyUp X", "Char x alt", "SysKeyUp Menu", "KeyDown X", "KeyUp X",
      "SysKeyDown Menu", "SysKeyDown H", "SysKeyUp H", "SysKeyUp Menu", "KeyDown Return", "KeyUp Return",
      "KeyDown Control", "KeyDown Menu", "KeyDown Q", "KeyUp Q", "KeyUp Menu", "KeyUp Control",
  };
  EXPECT_EQ(KeyLog(run.log), want);
}

TEST(Keys, TypedCharactersReachTheWindowWithoutAnEdit) {
  HeadlessRun run("10 type aé日\n");
  run.MakeWindow();
  run.system->Sleep(20);
  run.Drain();
  std::vector<std::uint32_t> chars;
  for (const auto& m : run.log)
    if (m.kind == MessageKind::Char && m.param == 0) chars.push_back(m.code);
  EXPECT_EQ(chars, (std::vector<std::uint32_t>{U'a', U'é', U'日'}));
}

TEST(Keys, AcceleratorsSendTheirCommandInsteadOfTheKeyOrCharacter) {
  HeadlessRun run(
      "10 down LMenu\n+0 press Slash\n+0 type /\n+0 up LMenu\n"                             // Alt + "/"
      "+10 down LShift\n+0 down LMenu\n+0 press Slash\n+0 type ?\n+0 up LMenu\n+0 up LShift\n"  // Alt + "?"
      "+10 type ?\n"                                          // "?" without Alt: the program's
      "+10 down LMenu\n+0 press H\n+0 type h\n+0 up LMenu\n"  // Alt + "h" claims the mnemonic H
      "+10 down LControl\n+0 press S\n+0 up LControl\n"      // Control+S
      "+10 press S\n"                                         // S alone: the program's
      "+10 down LMenu\n+0 press Return\n+0 up LMenu\n");      // Alt+Enter
  WindowSpec spec;
  spec.canvas = Size{200, 100};
  spec.menu = TwoPopups();
  spec.accelerators = {
      {U'?', Key::None, true, false, false, 104}, {U'/', Key::None, true, false, false, 104},
      {U'h', Key::None, true, false, false, 300}, {0, Key::S, false, true, false, 400},
      {0, Key::Return, true, false, false, 500},
  };
  spec.proc = [&](Window&, const Message& m) {
    run.log.push_back(m);
    return false;
  };
  run.system->CreateWindow(std::move(spec));
  run.system->Sleep(100);
  run.Drain();  // a menu opened by the mnemonic would wait here for the keys that never come
  std::vector<std::string> commandsAndChars;
  for (const auto& e : KeyLog(run.log))
    if (e.rfind("Command", 0) == 0 || e.rfind("Char", 0) == 0 || e == "KeyDown S") commandsAndChars.push_back(e);
  const std::vector<std::string> want = {"Command 104", "Command 104", "Char ?", "Command 300", "Command 400",
                                         "KeyDown S", "Command 500"};
  EXPECT_EQ(commandsAndChars, want);
}

TEST(Chrome, BoxIsDrawnIntoTheComposedFrameNotTheCanvas) {
  HeadlessRun run("20 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200});
  run.Drain();
  Fill(w->Canvas(), MakeRgb(0, 0, 0));
  bool sawBox = false;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {
      auto& host = dynamic_cast<core::HostWindow&>(win);
      const PixelView f = host.ComposedFrame();
      sawBox = PixelAt(f, 160, 100) != 0;
      run.system->KillTimer(win, 1);
    }
    return false;
  };
  run.system->SetTimer(*w, 1, 5);
  run.system->MessageBox(w, "テキスト", "見出し");
  EXPECT_TRUE(sawBox);
  EXPECT_EQ(PixelAt(w->Canvas(), 160, 100), 0u);
}

MenuBar OtherBar() { return {{"ｹﾞｰﾑ(&G)", 0, {{"開始(&S)", 50001}}}}; }

TEST(Menu, BarRemovedAndRestored) {
  HeadlessRun run;
  Window* w = run.MakeWindow(Size{200, 100}, TwoPopups());
  auto& host = dynamic_cast<core::HostWindow&>(*w);
  run.Drain();
  EXPECT_EQ(host.FrameSize().height, 120);
  w->SetMenu({});
  EXPECT_EQ(host.BarHeight(), 0);
  EXPECT_EQ(host.FrameSize().height, 100);
  EXPECT_EQ(host.ComposedFrame().height, 100);
  EXPECT_EQ(w->ClientSize().height, 100);  // the client keeps its size; the window shrinks
  // Without a bar Alt+P opens nothing: the Enter after it is the program's.
  run.Script("+10 down LMenu\n+1 press P\n+1 up LMenu\n+10 press Return\n");
  run.system->Sleep(50);
  run.Drain();
  EXPECT_EQ(KeyLog(run.log).back(), "KeyUp Return");
  w->SetMenu(TwoPopups());
  EXPECT_EQ(host.FrameSize().height, 120);
  run.Script("+10 down LMenu\n+1 press P\n+1 up LMenu\n+10 press Return\n");
  EXPECT_EQ(Commands(run, 1), (std::vector<std::uint32_t>{40001}));
  const std::string t = run.backend->Transcript();
  const auto off = t.find("menubar off"), on = t.find("menubar on");
  EXPECT_NE(off, std::string::npos);
  EXPECT_NE(on, std::string::npos);
  EXPECT_LT(off, on);
}

TEST(Menu, ReplacingTheBarClosesTheMenuOpenOnIt) {
  // The menu is open when a timer puts another bar on the window: it closes with no choice,
  // and the keyboard then reaches the new bar.
  HeadlessRun run("10 click 10 -10\n+40 press F10\n+10 press Down\n+10 press Return\n");
  Window* w = run.MakeWindow(Size{200, 100}, TwoPopups());
  run.then = [](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {
      win.Owner().KillTimer(win, 1);
      win.SetMenu(OtherBar());
    }
    return false;
  };
  run.system->SetTimer(*w, 1, 25);
  EXPECT_EQ(Commands(run, 1), (std::vector<std::uint32_t>{50001}));
}

TEST(Menu, AltTapAndF10SelectTheBarWithoutOpeningIt) {
  HeadlessRun run(
      "10 down LMenu\n+10 up LMenu\n"         // a lone tap: ﾌﾟﾛｸﾞﾗﾑ selected
      "+10 press Right\n+10 press Return\n"    // ﾍﾙﾌﾟ, opened on その他
      "+10 press Return\n+10 press Return\n"   // その他 > バージョン情報
      "+10 press F10\n+10 press Escape\n"      // selected, then left
      "+10 press X\n"
      "+10 down LMenu\n+10 press X\n+10 up LMenu\n+10 press Return\n"       // not alone
      "+10 down LMenu\n+10 deactivate\n+10 activate\n+10 press Return\n"    // Alt+Tab away
      "+10 press F10\n+10 press Down\n+10 press Return\n");                  // ﾌﾟﾛｸﾞﾗﾑ > 終了
  run.MakeWindow(Size{300, 150}, TwoPopups());
  EXPECT_EQ(Commands(run, 2), (std::vector<std::uint32_t>{40005, 40001}));
  std::vector<std::string> keyDowns;
  for (const auto& e : KeyLog(run.log))
    if (e.rfind("KeyDown", 0) == 0) keyDowns.push_back(e);
  EXPECT_EQ(keyDowns, (std::vector<std::string>{"KeyDown X", "KeyDown Return", "KeyDown Return"}));
}

TEST(Menu, SelectedTitleIsDrawnHighlightedWithNoPopup) {
  HeadlessRun run("10 press F10\n+40 press Escape\n");
  Window* w = run.MakeWindow(Size{300, 150}, TwoPopups());
  run.Drain();
  Fill(w->Canvas(), MakeRgb(0, 0, 0));
  Rgb title = 0, below = 1;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {
      win.Owner().KillTimer(win, 1);
      const PixelView f = dynamic_cast<core::HostWindow&>(win).ComposedFrame();
      title = PixelAt(f, 4, 10);
      below = PixelAt(f, 10, 30);  // where the popup would hang
    }
    return false;
  };
  run.system->SetTimer(*w, 1, 30);
  run.system->Sleep(5);
  Message m;
  while (run.system->Get(m) && run.log.size() < 100) {
    run.system->Dispatch(m);
    if (m.kind == MessageKind::KeyUp) break;  // the Escape's let-go, after the menu closed
  }
  EXPECT_EQ(title, MakeRgb(204, 232, 255));
  EXPECT_EQ(below, MakeRgb(0, 0, 0));
}

TEST(Menu, AMenuClosedByABoxIsNotDrawnUnderIt) {
  HeadlessRun run("10 click 10 -10\n+100 answer OK\n");
  Window* w = run.MakeWindow(Size{320, 200}, TwoPopups());
  run.Drain();
  Fill(w->Canvas(), MakeRgb(0, 0, 0));
  Rgb underBox = 1;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind != MessageKind::Timer) return false;
    win.Owner().KillTimer(win, m.code);
    if (m.code == 1) {  // inside the menu's pump: a box opens over it
      win.Owner().SetTimer(win, 2, 5);
      win.Owner().MessageBox(&win, "x", "y");
    } else {  // inside the box's pump
      underBox = PixelAt(dynamic_cast<core::HostWindow&>(win).ComposedFrame(), 10, 30);
    }
    return true;
  };
  run.system->SetTimer(*w, 1, 30);
  Message m;
  while (underBox == 1 && run.system->Get(m)) run.system->Dispatch(m);
  EXPECT_EQ(underBox, MakeRgb(0, 0, 0));  // the popup's place shows the canvas
}

TEST(MessageBox, TheMouseOverAnotherWindowDoesNotPressItsButtons) {
  // Two windows; a Yes/No box over the first. A click on the second window where the box's
  // いいえ would be is a click on a disabled window; the same click on the first presses it.
  HeadlessRun run("+100 answer はい\n+100 click 201 128\n");
  Window* a = run.MakeWindow(Size{320, 200});
  Window* b = run.MakeWindow(Size{320, 200});
  run.Drain();
  auto* sink = dynamic_cast<core::EventSink*>(run.system.get());
  ASSERT_TRUE(sink);
  run.then = [&](Window& win, const Message& m) {
    if (m.kind != MessageKind::Timer) return false;
    win.Owner().KillTimer(win, 1);
    for (auto kind : {core::InputEvent::Kind::MouseMove, core::InputEvent::Kind::ButtonDown,
                      core::InputEvent::Kind::ButtonUp}) {
      core::InputEvent e;
      e.kind = kind;
      e.window = dynamic_cast<core::HostWindow*>(b);
      e.key = Key::LButton;
      e.pos = Point{201, 128};
      sink->Feed(e);
    }
    return true;
  };
  run.system->SetTimer(*a, 1, 20);
  EXPECT_EQ(run.system->MessageBox(a, "?", "確認", BoxButtons::YesNo), kIdYes);
  EXPECT_EQ(run.system->MessageBox(a, "?", "確認", BoxButtons::YesNo), kIdNo);
}

TEST(Chrome, ProgramCursorOverTheClientArrowOverBarPopupsAndBoxes) {
  HeadlessRun run(
      "10 move 5 5\n+10 move 5 -5\n+10 move 160 100\n"  // client, bar, client
      "+40 move 5 5\n+10 move 160 100\n+10 answer OK\n"  // in the box's time: off it, over it
      "+10 click 10 -10\n+10 move 20 10\n+10 move 300 150\n+10 press Escape\n+10 press Escape\n");
  Window* w = run.MakeWindow(Size{320, 200}, TwoPopups());
  PixelBuffer cursor(8, 8, PixelFormat::Bgrx32);
  w->SetCursorImage(cursor, Point{0, 0}, MakeRgb(255, 0, 255));
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::Timer) {
      win.Owner().KillTimer(win, 1);
      win.Owner().MessageBox(&win, "テキスト", "見出し");  // centred: under (160, 100)
    }
    return false;
  };
  run.system->SetTimer(*w, 1, 40);
  run.system->Sleep(5);
  Message m;
  while (run.backend->Elapsed() < 140 && run.system->Get(m)) run.system->Dispatch(m);
  run.Drain();
  w->SetCursorImage(PixelBuffer{}, Point{}, 0);  // the arrow everywhere from now on
  std::vector<std::string> lines;
  std::istringstream in(run.backend->Transcript());
  for (std::string l; std::getline(in, l);)
    if (l.find(" cursor ") != std::string::npos) lines.push_back(l.substr(l.find(' ') + 1));
  const std::vector<std::string> want = {
      "cursor program", "cursor arrow", "cursor program",  // client, bar, client
      "cursor arrow", "cursor program", "cursor arrow",    // the box opens under it; off; over
      "cursor program",                                    // the box gone
      "cursor arrow", "cursor program",                    // the bar (the popup too), the client
      "cursor arrow",                                      // the program's cursor taken away
  };
  EXPECT_EQ(lines, want) << run.backend->Transcript();
}

TEST(Frame, ResizeErasesAndInvalidatesTheWholeCanvas) {
  HeadlessRun run("10 resize 500 400\n+10 resize 10 10\n");
  WindowSpec spec;
  spec.canvas = Size{300, 200};
  spec.resizable = true;
  spec.background = MakeRgb(255, 255, 255);
  std::vector<PaintInfo> paints;
  spec.proc = [&](Window& w, const Message& m) {
    if (m.kind != MessageKind::Paint) return false;
    paints.push_back(w.BeginPaint());
    return true;
  };
  Window* w = run.system->CreateWindow(std::move(spec));
  run.Drain();
  paints.clear();
  w->Invalidate(Rect{0, 0, 10, 10});
  run.system->Sleep(15);
  run.Drain();  // the small invalidation and the resize come to one paint of the whole canvas
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_TRUE(paints[0].erased);
  EXPECT_EQ(paints[0].invalid.right, 300);
  EXPECT_EQ(paints[0].invalid.bottom, 200);
  EXPECT_EQ(w->ClientSize().width, 500);
  run.system->Sleep(15);
  run.Drain();
  EXPECT_EQ(paints.size(), 2u);
  EXPECT_EQ(w->ClientSize().width, 200);  // the minimum client
  EXPECT_EQ(w->ClientSize().height, 150);
  EXPECT_EQ(w->CanvasSize().width, 300);  // the canvas never changes

  // A window that is not resizable refuses.
  HeadlessRun fixed("10 resize 500 400\n");
  Window* f = fixed.MakeWindow(Size{100, 80});
  fixed.system->Sleep(15);
  fixed.Drain();
  EXPECT_EQ(f->ClientSize().width, 100);
  EXPECT_NE(fixed.backend->Transcript().find("resize refused"), std::string::npos);
}

TEST(Dialog, CloseBoxComesAsCloseBeforeItFallsBackToCancel) {
  // Esc is Cancel; the owner's close, Alt+F4 and the close box are Close, which a procedure that
  // handles it keeps from becoming Cancel; the owner's close says it is the owner's.
  HeadlessRun run(
      "10 press Escape\n+10 close\n+10 down LMenu\n+0 press F4\n+0 up LMenu\n+10 answer close\n+10 answer #1\n"
      "+10 answer close\n+10 answer #1\n"
      "+10 answer close\n");
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  auto runWith = [&](bool handleClose) {
    std::vector<std::string> got;
    run.system->RunDialog(w, NameDialog(0), [&](Dialog& d, const DialogMessage& m) {
      if (m.kind == DialogMessage::Kind::Close) {
        got.push_back(m.id == kCloseOfOwner ? "Close of owner" : "Close");
        return handleClose;
      }
      if (m.kind == DialogMessage::Kind::Command) {
        got.push_back(std::to_string(m.id));
        if (m.id == kIdOk) d.End(0);
      }
      return true;
    });
    return got;
  };
  EXPECT_EQ(runWith(true), (std::vector<std::string>{"2", "Close of owner", "Close", "Close", "1"}));
  EXPECT_EQ(runWith(false), (std::vector<std::string>{"Close", "2", "1"}));
  EXPECT_EQ(run.system->RunDialog(w, NameDialog(0), nullptr), kIdCancel);  // no procedure: Cancel ends it
}

TEST(Dialog, ButtonMnemonicWithAltOrAloneAwayFromTheEdit) {
  HeadlessRun run(
      "10 type s\n+10 press S\n"                          // in the edit: typing, not a button
      "+10 down LMenu\n+0 press S\n+0 up LMenu\n"         // Alt+S: 送信(&S)
      "+10 press Tab\n+10 press C\n");                     // on a button, C alone: 取消(&C)
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  DialogTemplate t = NameDialog(0);
  t.controls[2].text = "送信(&S)";
  t.controls[3].text = "取消(&C)";
  std::vector<int> commands;
  std::string text;
  run.system->RunDialog(w, t, [&](Dialog& d, const DialogMessage& m) {
    if (m.kind != DialogMessage::Kind::Command) return false;
    commands.push_back(m.id);
    text = d.Text(1000);
    if (m.id == kIdCancel) d.End(0);
    return true;
  });
  EXPECT_EQ(commands, (std::vector<int>{kIdOk, kIdCancel}));
  EXPECT_EQ(text, "s");
}

TEST(Dialog, TheCharacterOfTheKeyThatOpensItIsTheWindows) {
  // N opens the dialog; the "n" that key typed was meant for the window, not for the edit.
  HeadlessRun run("10 press N\n+0 type n\n+10 type t\n+10 press Return\n");
  run.MakeWindow(Size{320, 240});
  std::string text;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind == MessageKind::KeyDown && m.code == static_cast<std::uint32_t>(Key::N))
      win.Owner().RunDialog(&win, NameDialog(0), [&](Dialog& d, const DialogMessage& dm) {
        if (dm.kind == DialogMessage::Kind::Command && dm.id == kIdOk) {
          text = d.Text(1000);
          d.End(kIdOk);
        }
        return true;
      });
    return false;
  };
  Message m;
  while (text.empty() && run.system->Get(m)) run.system->Dispatch(m);
  EXPECT_EQ(text, "t");
  std::vector<std::string> chars;
  for (const auto& e : KeyLog(run.log))
    if (e.rfind("Char", 0) == 0) chars.push_back(e);
  EXPECT_EQ(chars, (std::vector<std::string>{"Char n"}));
}

TEST(MessageBox, CloseBoxByScriptAndAltF4) {
  HeadlessRun run("10 answer close\n+10 down LMenu\n+0 press F4\n+0 up LMenu\n");
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  EXPECT_EQ(run.system->MessageBox(w, "終わり", "終了"), kIdOk);
  EXPECT_EQ(run.system->MessageBox(w, "続けますか", "確認", BoxButtons::OkCancel), kIdCancel);
  EXPECT_TRUE(w->Alive());  // Alt+F4 closed the box, not the window under it
}

// Dark pixels of a frame, and the longest run of black pixels along one row.
struct Ink {
  int dark = 0;
  int longestBlackRow = 0;
};
Ink InkOf(const PixelView& f) {
  Ink ink;
  for (int y = 0; y < f.height; ++y) {
    int run = 0;
    for (int x = 0; x < f.width; ++x) {
      const Rgb c = PixelAt(f, x, y);
      ink.dark += RedOf(c) < 100 && GreenOf(c) < 100 && BlueOf(c) < 100;
      run = c == 0 ? run + 1 : 0;
      ink.longestBlackRow = std::max(ink.longestBlackRow, run);
    }
  }
  return ink;
}

TEST(Dialog, TextBeingComposedIsShownUnderlinedAndIsNotTheEdits) {
  HeadlessRun run("10 type ab\n+10 compose かなかな\n+20 compose\n+20 press Return\n");
  Window* w = run.MakeWindow(Size{320, 240});
  run.Drain();
  Fill(w->Canvas(), MakeRgb(255, 255, 255));
  Ink composing, plain;
  run.then = [&](Window& win, const Message& m) {
    if (m.kind != MessageKind::Timer) return false;
    const PixelView f = dynamic_cast<core::HostWindow&>(win).ComposedFrame();
    (m.code == 1 ? composing : plain) = InkOf(f);
    win.Owner().KillTimer(win, m.code);
    return true;
  };
  run.system->SetTimer(*w, 1, 25);
  run.system->SetTimer(*w, 2, 45);
  std::string bytes;
  run.system->RunDialog(w, NameDialog(16), [&](Dialog& d, const DialogMessage& m) {
    if (m.kind == DialogMessage::Kind::Command && m.id == kIdOk) {
      bytes = d.TextCp932(1000);
      d.End(kIdOk);
    }
    return true;
  });
  EXPECT_EQ(bytes, "ab");
  EXPECT_GT(composing.dark, plain.dark + 20);                         // the composition's glyphs
  EXPECT_GE(composing.longestBlackRow, plain.longestBlackRow + 20);  // and its underline
}

}  // namespace
