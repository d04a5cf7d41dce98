// A tiny program on the platform layer, run by the end-to-end test under the headless backend
// (and by hand, or under Xvfb, with SDL). It paces ticks as the Kelvane shell does, draws a tick
// counter and text, marks left clicks, and opens a box, a dialog and the menu's commands.
#include <string>

#include "demo_support.h"
#include "platform/canvas.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

using namespace platform;

constexpr std::uint32_t kQuitCommand = 40001;
constexpr std::uint32_t kNameCommand = 40005;
constexpr int kNameEdit = 1000;

struct Demo {
  System& sys;
  Window* window = nullptr;
  PixelBuffer back{160, 120, PixelFormat::Bgr24};
  Font font = OpenFont(FontSpec{"ＭＳ ゴシック", 16, 600, true, false});
  long ticks = 0;
  bool smoke = false;

  void AskName() {
    DialogTemplate t;
    t.caption = "名前";
    t.size = Size{100, 60};
    t.controls = {
        {ControlKind::Static, -1, "名前を入力してください", Rect{5, 5, 95, 15}},
        {ControlKind::Edit, kNameEdit, "", Rect{5, 18, 95, 30}, false, 8},
        {ControlKind::Button, kIdOk, "OK", Rect{25, 38, 75, 52}, true},
    };
    std::string name;
    const int r = sys.RunDialog(window, t, [&](Dialog& d, const DialogMessage& m) {
      if (m.kind == DialogMessage::Kind::Command && m.id == kIdOk) {
        name = d.TextCp932(kNameEdit);
        d.End(kIdOk);
      }
      return true;  // Esc and the close box do not close it
    });
    sys.MessageBox(window, "result " + std::to_string(r) + " bytes " + demo::Hex(name), "名前");
  }

  bool Proc(Window& w, const Message& m) {
    switch (m.kind) {
      case MessageKind::Paint:
        Blit(w.Canvas(), Point{0, 0}, back.View(), Point{0, 0}, Size{160, 120});
        w.BeginPaint();
        return true;
      case MessageKind::ButtonDown:
        if (m.code == static_cast<std::uint32_t>(Key::LButton))
          FillRect(back.View(), Rect{m.pos.x - 3, m.pos.y - 3, m.pos.x + 4, m.pos.y + 4}, MakeRgb(255, 0, 0));
        return true;
      case MessageKind::KeyDown:
        if (m.code == static_cast<std::uint32_t>(Key::Return)) sys.MessageBox(&w, "こんにちは\n世界", "挨拶");
        if (m.code == static_cast<std::uint32_t>(Key::X)) sys.ExitProcess(1);  // exit() from a handler
        return true;
      case MessageKind::Command:
        if (m.code == kQuitCommand) w.Destroy();
        if (m.code == kNameCommand) AskName();
        return true;
      case MessageKind::Destroy:
        sys.PostQuit(7);
        return true;
      default:
        return false;
    }
  }

  void Tick() {
    ++ticks;
    FillRect(back.View(), Rect{0, 0, 160, 20}, MakeRgb(255, 255, 255));
    DrawText(back.View(), font, 2, 2, "TICK " + std::to_string(ticks), TextStyle{MakeRgb(0, 0, 128)});
    window->Invalidate();
  }

  int Main() {
    WindowSpec spec;
    spec.title = "デモ";
    spec.className = "DEMO";
    spec.canvas = Size{160, 120};
    spec.menu = {
        {"ﾌﾟﾛｸﾞﾗﾑ(&P)", 0, {{"終了", kQuitCommand}}},
        {"ﾍﾙﾌﾟ(&H)", 0, {{"名前(&N)", kNameCommand}}},
    };
    spec.proc = [this](Window& w, const Message& m) { return Proc(w, m); };
    window = sys.CreateWindow(spec);
    if (!window) return 1;
    if (smoke) {
      // The display check: no input needed, ten flipped frames, then ends by itself after ten
      // timer messages.
      for (int i = 0; i < 10; ++i) {
        Tick();
        window->Flip();
      }
      sys.SetTimer(*window, 1, 20);
      int timers = 0;
      Message m;
      while (sys.Get(m)) {
        if (m.kind == MessageKind::Timer && ++timers == 10) window->Destroy();
        if (m.kind == MessageKind::Timer) Tick();
        sys.Dispatch(m);
      }
      return static_cast<int>(m.code);
    }
    Fill(back.View(), MakeRgb(255, 255, 255));
    DrawText(back.View(), font, 10, 60, "あいう ABC", TextStyle{MakeRgb(0, 0, 0)});

    // The Kelvane shell's pacing: waiting messages first, no tick while inactive, a tick when
    // at least 17 ms have passed (the difference taken as uint32, so the clock may wrap).
    std::uint32_t last = sys.Milliseconds();
    for (;;) {
      Message m;
      if (sys.Peek(m, false)) {
        if (!sys.Get(m)) return static_cast<int>(m.code);
        sys.Dispatch(m);
        continue;
      }
      if (sys.ActiveWindow() != window) {
        sys.WaitMessage(1000);
        continue;
      }
      const std::uint32_t elapsed = sys.Milliseconds() - last;
      if (static_cast<double>(elapsed) < 1000.0 / 60) {
        sys.WaitMessage(17 - elapsed);
        continue;
      }
      last = sys.Milliseconds();
      Tick();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
  return platform::Run(platform::ProgramInfo{"demo"}, [smoke](platform::System& sys) {
    Demo demo{sys};
    demo.smoke = smoke;
    return demo.Main();
  });
}
