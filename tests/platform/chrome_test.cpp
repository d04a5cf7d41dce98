#include <gtest/gtest.h>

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
    if (m.kind != DialogMessage::Kind::Command) return true;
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
      "+10 press F10\n+10 press Right\n+10 press Right\n+10 press Return\n");  // ﾍﾙﾌﾟ > その他 > バージョン情報
  run.MakeWindow(Size{480, 200}, TwoPopups());
  EXPECT_EQ(Commands(run, 2), (std::vector<std::uint32_t>{40001, 40005}));
}

TEST(Menu, AltKeysNeverReachTheProgram) {
  HeadlessRun run("10 down LMenu\n+1 press X\n+1 up LMenu\n+1 press X\n");
  Window* w = run.MakeWindow(Size{100, 100}, TwoPopups());
  run.Drain();
  run.system->Sleep(10);
  run.Drain();
  int keyDowns = 0;
  for (const auto& m : run.log) keyDowns += m.kind == MessageKind::KeyDown;
  EXPECT_EQ(keyDowns, 1);  // only the X without Alt
  (void)w;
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

}  // namespace
