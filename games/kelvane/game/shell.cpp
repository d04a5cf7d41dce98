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
  void ShowMessageBox(const std::string& text, const std::string& caption, BoxOwner owner) override {
    system_.MessageBox(owner == BoxOwner::Window ? &window_ : nullptr, text, caption);
  }

  void Seed(std::uint32_t seed) { random_.Seed(seed); }

 private:
  platform::System& system_;
  platform::Window& window_;
  platform::Random15 random_;
};

// Process-wide state of the shell, one record for the program's one run.
struct Shell {
  Shell(platform::System& s, Edition e) : system(s), edition(e) {}

  platform::System& system;
  Edition edition;
  platform::Window* window = nullptr;
  Surface backBuffer;
  bool loadingFinished = false;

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
};

// Takes one waiting message, if any. False when it was the quit message.
bool HandleOneMessage(platform::System& system) {
  Message m;
  if (!system.Peek(m, false)) return true;
  if (!system.Get(m)) return false;
  system.Dispatch(m);
  return true;
}

}  // namespace

bool RunLoadingLoop(platform::System& system, platform::Window& window,
                    const std::function<int()>& loadStep) {
  for (;;) {
    if (!HandleOneMessage(system)) return false;
    if (loadStep() == 0) return true;
    window.Invalidate();
    window.Update();
  }
}

// Waiting messages always come before a tick; a tick runs only while the game window is the
// active window and at least 17 ms after the previous one began, and missed ticks are never
// made up. Between ticks the thread sleeps in the layer's wait until a message comes or the next
// tick is due, so a waiting game costs no processor time.
void RunFrameLoop(platform::System& system, platform::Window& window,
                  const std::function<int()>& tick) {
  TickPacer pacer(system.Milliseconds());
  for (;;) {
    Message m;
    if (system.Peek(m, false)) {
      if (!system.Get(m)) return;
      system.Dispatch(m);
      continue;
    }
    if (system.ActiveWindow() != &window) {
      system.WaitMessage(kInactiveWaitMs);
      continue;
    }
    if (!pacer.Due(system.Milliseconds())) {
      // A message that came meanwhile is handled first; a wait that ran out is the tick's time.
      if (system.WaitMessage(pacer.WaitMs(system.Milliseconds()))) continue;
      if (system.ActiveWindow() != &window || !pacer.Due(system.Milliseconds())) continue;
    }
    pacer.Begin(system.Milliseconds());
    if (tick() != 0) return;
    window.Invalidate();
  }
}

platform::MenuBar KelvaneMenu() {
  auto item = [](const char* text, std::uint32_t id) {
    platform::MenuItem m;
    m.text = text;
    m.id = id;
    return m;
  };
  auto popup = [](const char* text, platform::MenuItem child) {
    platform::MenuItem m;
    m.text = text;
    m.children.push_back(std::move(child));
    return m;
  };
  return {popup("ﾌﾟﾛｸﾞﾗﾑ(&P)", item("終了", kCommandQuit)),
          popup("ﾍﾙﾌﾟ(&H)", item("バージョン情報(&V)", kCommandVersion))};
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
  // Rectangles in dialog units: (left, top, right, bottom). The texts reach to the dialog's
  // right edge, since the layer's font is wider than the one the dialog was laid out for.
  t.controls = {
      {ControlKind::Button, platform::kIdOk, "OK", {100, 45, 150, 59}, true},
      {ControlKind::Icon, -1, "", {10, 15, 30, 35}},
      {ControlKind::Static, -1, VersionText(edition), {40, 15, 155, 23}},
      {ControlKind::Static, -1, VersionSubText(edition), {40, 30, 155, 38}},
  };
  return t;
}

int RunKelvane(platform::System& system, Edition edition) {
  // Both programs take the same lock, so a running kelvane keeps kelvane-solo from starting and
  // the reverse; a second start ends silently.
  const auto lock = platform::InstanceLock::Acquire("GAMING", "Kelvane");
  if (!lock) return 0;

  // The window's procedure shares the shell record, so a message the layer still hands the
  // window after this function has returned finds it alive.
  auto shell = std::make_shared<Shell>(system, edition);
  platform::WindowSpec spec;
  spec.title = "Kelvane";
  spec.className = "GAMING";
  spec.canvas = {kCanvasSide, kCanvasSide};
  spec.menu = KelvaneMenu();
  spec.icon = MakeIcon();
  spec.background = platform::MakeRgb(255, 255, 255);
  spec.proc = [shell](platform::Window& w, const Message& m) { return shell->Procedure(w, m); };
  platform::Window* window = system.CreateWindow(std::move(spec));
  if (window == nullptr) return 0;
  shell->window = window;

  Surface& backBuffer = shell->backBuffer;
  if (backBuffer.CreateSurface(kCanvasSide, kCanvasSide) != 0) {
    system.MessageBox(window, "画面を用意できませんでした。", "エラー");
    return 0;
  }
  platform::Fill(backBuffer.GetMemoryDC(), platform::MakeRgb(255, 255, 255));

  ShellHost host(system, *window);
  auto scenes = std::make_unique<SceneMachine>(edition, host);
  scenes->Init(backBuffer);
  scenes->LoadErrorCount = 0;
  // The window refuses to close until loading is over.
  const bool quitTaken = !RunLoadingLoop(system, *window, [&] { return scenes->LoadStep(); });
  shell->loadingFinished = true;
  // Each picture that failed has shown its box already; the game does not start without them.
  if (scenes->LoadErrorCount == 0 && !quitTaken) {
    host.Seed(static_cast<std::uint32_t>(system.WallSeconds()));  // the program's only seeding
    RunFrameLoop(system, *window, [&] { return scenes->Dispatch(); });
  }

  backBuffer.DestroySurface();
  scenes->Release();
  return 0;
}

}  // namespace kelvane
