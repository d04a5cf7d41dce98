#include "shell.h"

#include <memory>

#include "kelvane/surface.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scene_machine.h"
#include "tick_pacer.h"

namespace kelvane {
namespace {

using platform::Message;
using platform::MessageKind;

constexpr int kCanvasSide = 480;
// While another window is active nothing moves; the loop still looks up now and then, in case
// the layer changes the active window without a message.
constexpr std::uint32_t kInactiveWaitMs = 100;

// The icon of the window and the version dialog: the four block colours in a square.
platform::PixelBuffer MakeIcon() {
  platform::PixelBuffer icon(32, 32, platform::PixelFormat::Bgr24);
  const platform::Rgb colours[4] = {platform::MakeRgb(248, 56, 56), platform::MakeRgb(56, 200, 56),
                                    platform::MakeRgb(56, 88, 248), platform::MakeRgb(248, 224, 40)};
  const platform::PixelView view = icon.View();
  platform::Fill(view, platform::MakeRgb(24, 24, 48));
  for (int q = 0; q < 4; ++q) {
    const int x = 2 + (q % 2) * 15, y = 2 + (q / 2) * 15;
    platform::FillRect(view, {x, y, x + 13, y + 13}, colours[q]);
  }
  return icon;
}

// The scenes' view of the layer: the game window's cursor and keys, the clock, the one random
// generator of the program (seeded when the frame loop starts) and the loader's failure box.
class ShellHost final : public SceneHost {
 public:
  ShellHost(platform::System& system, platform::Window& window) : system_(system), window_(window) {}

  platform::Point CursorPos() override { return system_.CursorPos(window_); }
  bool KeyDown(platform::Key key) override { return system_.KeyDown(key); }
  std::uint32_t Milliseconds() override { return system_.Milliseconds(); }
  std::int32_t Rand() override { return random_.Next(); }
  void ShowLoadFailure(const std::string& text, const std::string& caption) override {
    system_.MessageBox(nullptr, text, caption);
  }

  void Seed(std::uint32_t seed) { random_.Seed(seed); }

 private:
  platform::System& system_;
  platform::Window& window_;
  platform::Random15 random_;
};

// Process-wide state of the shell, one record for the program's one run.
struct Shell {
  platform::System& system;
  Edition edition;
  platform::Window* window = nullptr;
  Surface backBuffer;
  bool loadingFinished = false;
  bool quitTaken = false;  // the loading loop took the quit message

  void Paint(platform::Window& w) {
    w.BeginPaint();
    platform::Blit(w.Canvas(), {0, 0}, backBuffer.GetMemoryDC(), {0, 0}, {kCanvasSide, kCanvasSide});
  }

  void ShowVersion(platform::Window& w) {
    system.RunDialog(&w, VersionDialog(edition),
                     [](platform::Dialog& dialog, const platform::DialogMessage& m) {
                       // Only OK closes it: Esc and the close box come as other commands.
                       if (m.kind == platform::DialogMessage::Kind::Command && m.id == platform::kIdOk)
                         dialog.End(0);
                       return true;
                     });
  }

  bool Procedure(platform::Window& w, const Message& m) {
    switch (m.kind) {
      case MessageKind::Paint:
        Paint(w);
        return true;
      case MessageKind::Close:
        if (loadingFinished) w.Destroy();  // refused while the pictures load
        return true;
      case MessageKind::Command:
        if (m.code == kCommandQuit && loadingFinished) w.Destroy();
        if (m.code == kCommandVersion) ShowVersion(w);
        return true;
      case MessageKind::Destroy:
        system.PostQuit(0);
        return true;
      default:
        return false;
    }
  }

  // Takes one waiting message, if any. False when it was the quit message.
  bool HandleOneMessage() {
    Message m;
    if (!system.Peek(m, false)) return true;
    if (!system.Get(m)) return false;
    system.Dispatch(m);
    return true;
  }

  // Every LoadStep is painted at once; at most one message is handled between two steps.
  void RunLoading(SceneMachine& scenes) {
    for (;;) {
      if (!HandleOneMessage()) {
        quitTaken = true;
        break;
      }
      if (scenes.LoadStep() == 0) break;
      window->Invalidate();
      window->Update();
    }
    loadingFinished = true;
  }

  // Waiting messages always come before a tick; a tick runs only while the game window is the
  // active window and at least 17 ms after the previous one began, and missed ticks are never
  // made up. Between ticks the thread sleeps in the layer's wait until a message comes or the
  // next tick is due, so a waiting game costs no processor time.
  void RunFrames(SceneMachine& scenes, ShellHost& host) {
    host.Seed(static_cast<std::uint32_t>(system.WallSeconds()));
    TickPacer pacer(system.Milliseconds());
    for (;;) {
      Message m;
      if (system.Peek(m, false)) {
        if (!system.Get(m)) return;
        system.Dispatch(m);
        continue;
      }
      if (system.ActiveWindow() != window) {
        system.WaitMessage(kInactiveWaitMs);
        continue;
      }
      if (!pacer.Due(system.Milliseconds())) {
        // A message that came meanwhile is handled first; a wait that ran out is the tick's time.
        if (system.WaitMessage(pacer.WaitMs(system.Milliseconds()))) continue;
        if (system.ActiveWindow() != window || !pacer.Due(system.Milliseconds())) continue;
      }
      pacer.Begin(system.Milliseconds());
      if (scenes.Dispatch() != 0) return;
      window->Invalidate();
    }
  }
};

}  // namespace

platform::MenuBar KelvaneMenu() {
  return {
      {.text = "ﾌﾟﾛｸﾞﾗﾑ(&P)", .children = {{.text = "終了", .id = kCommandQuit}}},
      {.text = "ﾍﾙﾌﾟ(&H)", .children = {{.text = "バージョン情報(&V)", .id = kCommandVersion}}},
  };
}

platform::DialogTemplate VersionDialog(Edition edition) {
  using platform::ControlKind;
  platform::DialogTemplate t;
  t.caption = "バージョン情報";
  t.size = {159, 65};
  t.fontFace = "ＭＳ Ｐゴシック";
  t.fontPoints = 9;
  t.closeBox = true;
  t.icon = MakeIcon();
  t.controls = {
      {.kind = ControlKind::Button, .id = platform::kIdOk, .text = "OK", .rect = {100, 45, 150, 59},
       .defaultButton = true},
      {.kind = ControlKind::Icon, .rect = {10, 15, 30, 35}},
      {.kind = ControlKind::Static, .text = VersionText(edition), .rect = {40, 15, 87, 23}},
      {.kind = ControlKind::Static, .text = VersionSubText(edition), .rect = {40, 30, 80, 38}},
  };
  return t;
}

int RunKelvane(platform::System& system, Edition edition) {
  // Both programs take the same lock, so a running kelvane keeps kelvane-solo from starting and
  // the reverse; a second start ends silently.
  const auto lock = platform::InstanceLock::Acquire("GAMING", "Kelvane");
  if (!lock) return 0;

  Shell shell{.system = system, .edition = edition};
  platform::WindowSpec spec;
  spec.title = "Kelvane";
  spec.className = "GAMING";
  spec.canvas = {kCanvasSide, kCanvasSide};
  spec.menu = KelvaneMenu();
  spec.icon = MakeIcon();
  spec.background = platform::MakeRgb(255, 255, 255);
  spec.proc = [&shell](platform::Window& w, const Message& m) { return shell.Procedure(w, m); };
  shell.window = system.CreateWindow(std::move(spec));
  if (shell.window == nullptr) return 0;

  if (shell.backBuffer.CreateSurface(kCanvasSide, kCanvasSide) != 0) {
    system.MessageBox(shell.window, "画面を用意できませんでした。", "エラー");
    return 0;
  }
  platform::Fill(shell.backBuffer.GetMemoryDC(), platform::MakeRgb(255, 255, 255));

  ShellHost host(system, *shell.window);
  auto scenes = std::make_unique<SceneMachine>(edition, host);
  scenes->Init(shell.backBuffer);
  scenes->LoadErrorCount = 0;
  shell.RunLoading(*scenes);
  // Each picture that failed has shown its box already; the game does not start without them.
  if (scenes->LoadErrorCount == 0 && !shell.quitTaken) shell.RunFrames(*scenes, host);

  shell.backBuffer.DestroySurface();
  scenes->Release();
  return 0;
}

}  // namespace kelvane
