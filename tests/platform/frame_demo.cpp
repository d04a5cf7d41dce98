// A small program on the platform layer for the window's frame and keyboard: a resizable window
// whose picture stays at the client's top-left, accelerators on typed characters with Alt, a bar
// that comes and goes, the program's own cursor, and a name dialog whose button has a mnemonic
// and whose close box takes the name while Esc does nothing. Run by the end-to-end tests under
// the headless backend, by tests/platform/sdl_frame_smoke.sh under Xvfb, and by hand.
//
// Keys: M removes or restores the menu bar; P shows what was counted so far (timer messages,
// paints, characters typed outside any edit, accelerator commands); N opens the name dialog.
#include <string>

#include "demo_support.h"
#include "platform/canvas.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

using namespace platform;

constexpr std::uint32_t kVersionCommand = 104;
constexpr std::uint32_t kDestroyCommand = 105;
constexpr std::uint32_t kNameCommand = 106;
constexpr int kNameEdit = 1000;
constexpr Rgb kPicture = MakeRgb(90, 160, 220);  // the canvas, told apart from the white margins

MenuBar DemoMenu() {
  return {
      {"File", 0, {{"DESTROY", kDestroyCommand}, {"名前(&N)", kNameCommand}}},
      {"ﾍﾙﾌﾟ(&H)", 0, {{"ﾊﾞｰｼﾞｮﾝ情報(&A) ...", kVersionCommand}}},
  };
}

PixelBuffer CrossCursor() {
  PixelBuffer b(15, 15, PixelFormat::Bgrx32);
  Fill(b.View(), MakeRgb(255, 0, 255));  // the key colour: transparent
  FillRect(b.View(), Rect{7, 0, 8, 15}, MakeRgb(0, 0, 0));
  FillRect(b.View(), Rect{0, 7, 15, 8}, MakeRgb(0, 0, 0));
  return b;
}

struct FrameDemo {
  explicit FrameDemo(System& s) : sys(s) {}

  System& sys;
  Window* window = nullptr;
  Font font = OpenFont(FontSpec{"", 16, 400, true, false});
  long timers = 0, paints = 0, commands = 0;
  std::string typed;  // UTF-8, characters typed outside any edit
  bool barShown = true;

  void AskName() {
    DialogTemplate t;
    t.caption = "名前入力";
    t.size = Size{187, 27};
    t.controls = {
        {ControlKind::Edit, kNameEdit, "", Rect{7, 6, 124, 20}, false, 15},
        {ControlKind::Button, kIdOk, "送信(&S)", Rect{130, 6, 180, 20}, true},
    };
    std::string name;
    std::string how;
    sys.RunDialog(window, t, [&](Dialog& d, const DialogMessage& m) {
      // The close box takes the name as the button does; Esc (Cancel) is left alone.
      const bool close = m.kind == DialogMessage::Kind::Close;
      if (close || (m.kind == DialogMessage::Kind::Command && m.id == kIdOk)) {
        name = d.TextCp932(kNameEdit);
        how = close ? "close" : "button";
        d.End(0);
        return true;
      }
      return false;
    });
    sys.MessageBox(window, "name " + demo::Hex(name) + " by " + how, "名前");
  }

  bool Proc(Window& w, const Message& m) {
    switch (m.kind) {
      case MessageKind::Paint: {
        ++paints;
        w.BeginPaint();  // erases first when a resize asked for it, then the picture goes on top
        const PixelView c = w.Canvas();
        Fill(c, kPicture);
        DrawText(c, font, 4, 4, "paint " + std::to_string(paints), TextStyle{MakeRgb(255, 255, 255)});
        return true;
      }
      case MessageKind::Timer:
        ++timers;
        w.Invalidate();
        return true;
      case MessageKind::Char:
        if (m.param == 0) {
          std::string ch;
          if (m.code < 0x80) ch = std::string(1, static_cast<char>(m.code));
          else ch = "?";
          typed += ch;
        }
        return true;
      case MessageKind::KeyDown:
        if (m.code == static_cast<std::uint32_t>(Key::M)) {
          barShown = !barShown;
          w.SetMenu(barShown ? DemoMenu() : MenuBar{});
        }
        if (m.code == static_cast<std::uint32_t>(Key::P))
          sys.MessageBox(&w, "timers " + std::to_string(timers) + " paints " + std::to_string(paints) +
                                 " commands " + std::to_string(commands) + " typed " + typed,
                         "数");
        if (m.code == static_cast<std::uint32_t>(Key::N)) AskName();
        return true;
      case MessageKind::Command:
        if (m.code == kVersionCommand) ++commands;
        if (m.code == kDestroyCommand) w.Destroy();
        if (m.code == kNameCommand) AskName();
        return true;
      case MessageKind::Destroy:
        sys.PostQuit(7);
        return true;
      default:
        return false;
    }
  }

  int Main() {
    WindowSpec spec;
    spec.title = "枠デモ";
    spec.className = "FRAMEDEMO";
    spec.canvas = Size{240, 180};
    spec.menu = DemoMenu();
    spec.accelerators = {
        {U'?', Key::None, true, false, false, kVersionCommand},
        {U'/', Key::None, true, false, false, kVersionCommand},
    };
    spec.resizable = true;
    spec.proc = [this](Window& w, const Message& m) { return Proc(w, m); };
    window = sys.CreateWindow(spec);
    if (!window) return 1;
    window->SetCursorImage(CrossCursor(), Point{7, 7}, MakeRgb(255, 0, 255));
    sys.SetTimer(*window, 1, 25);
    Message m;
    while (sys.Get(m)) sys.Dispatch(m);
    return static_cast<int>(m.code);
  }
};

}  // namespace

int main() {
  return platform::Run(platform::ProgramInfo{"frame-demo"}, [](platform::System& sys) {
    FrameDemo demo(sys);
    return demo.Main();
  });
}
