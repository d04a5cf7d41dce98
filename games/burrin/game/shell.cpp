#include "shell.h"

#include <memory>

#include "burrin/game_state.h"
#include "burrin/paint_rules.h"
#include "burrin/stage_map.h"
#include "burrin/timer_tick.h"
#include "endings.h"
#include "frame.h"
#include "pictures.h"
#include "stage_file.h"
#include "platform/canvas.h"

namespace burrin {
namespace {

using platform::Key;
using platform::Message;
using platform::MessageKind;

// The program's one game: the record, the map, the pictures, the frame picture and the window.
// The paint hooks are the program's drawing, waits, map reads and endings.
class Game final : public PaintHooks {
 public:
  explicit Game(platform::System& system)
      : sys_(system), endings_(system, state_, pictures_, [this](const platform::PixelBuffer& p) { ToWindow(p); }) {}

  bool Procedure(platform::Window& w, const Message& m) {
    switch (m.kind) {
      case MessageKind::Create:
        window_ = &w;
        endings_.SetWindow(&w);
        sys_.SetTimer(w, kTimerId, kTimerPeriodMs);
        LoadStageMap();
        pictures_ = LoadPictures();
        return true;
      case MessageKind::Timer:
        if (m.code == kTimerId) TimerMessage(w);
        return true;
      case MessageKind::Paint:
        PaintMessage(w);
        return true;
      case MessageKind::Command:
        // While an ending runs the window is the owner of its boxes and cannot be closed.
        if (m.code == kCommandDestroy && !state_.EndingActive) w.Destroy();
        return m.code == kCommandDestroy || m.code == kCommandVersion;
      case MessageKind::Destroy:
        pictures_ = Pictures{};
        if (!state_.TimerStopped) sys_.KillTimer(w, kTimerId);
        sys_.PostQuit(0);
        return true;
      default:
        return false;
    }
  }

  // ---- PaintHooks
  void DrawTitleScreen() override { ToWindow(pictures_.title); }
  void DrawExplanationScreen() override { ToWindow(pictures_.setumei); }
  void ComposeFrame() override { burrin::ComposeFrame(frame_.View(), pictures_, font_, state_, map_); }
  void ShowFrame() override { ToWindow(frame_); }
  void Wait(std::uint32_t ms) override { sys_.Sleep(ms); }
  // A missing or unreadable file keeps every cell the map had.
  void LoadStageMap() override { LoadStageMapFile(StageMapPath(state_.Stage).data(), map_); }
  void RunEnding(Ending e) override { endings_.Run(e); }

 private:
  void TimerMessage(platform::Window& w) {
    if (state_.EndingActive) return;
    const TickKeys keys{.Enter = sys_.KeyDown(Key::Return),
                        .Up = sys_.KeyDown(Key::Up),
                        .Z = sys_.KeyDown(Key::Z),
                        .X = sys_.KeyDown(Key::X),
                        .Left = sys_.KeyDown(Key::Left),
                        .Right = sys_.KeyDown(Key::Right)};
    if (TimerTick(state_, map_, keys, sys_.Milliseconds()).Invalidate) w.Invalidate(std::nullopt, false);
  }

  void PaintMessage(platform::Window& w) {
    w.BeginPaint();
    // While an ending runs, a paint (from one of its boxes' loops, a resize) only shows again
    // what the window showed.
    if (state_.EndingActive) {
      if (shown_) ToWindow(*shown_);
      return;
    }
    PaintFrame(state_, map_, *this);
  }

  // A 750 x 600 picture to the window's top-left, and what the window now shows.
  void ToWindow(const platform::PixelBuffer& picture) {
    shown_ = &picture;
    if (!window_ || picture.Empty()) return;
    platform::Blit(window_->Canvas(), {0, 0}, const_cast<platform::PixelBuffer&>(picture).View(), {0, 0},
                   {CanvasWidth, CanvasHeight});
  }

  platform::System& sys_;
  platform::Window* window_ = nullptr;
  GameState state_;
  StageMap map_;
  Pictures pictures_;
  platform::PixelBuffer frame_{CanvasWidth, CanvasHeight, platform::PixelFormat::Bgrx32};
  platform::Font font_ = OpenStatusFont();
  const platform::PixelBuffer* shown_ = nullptr;
  Endings endings_;
};

platform::MenuBar MainMenu() {
  return {
      {"File", 0, {{"DESTROY", kCommandDestroy}}},
      {"ﾍﾙﾌﾟ(&H)", 0, {{"ﾊﾞｰｼﾞｮﾝ情報(&A) ...", kCommandVersion}}},
  };
}

}  // namespace

platform::WindowSpec MainWindowSpec() {
  platform::WindowSpec spec;
  spec.title = "Burrin×Burrin";
  spec.className = "QUENDLE";
  spec.canvas = {CanvasWidth, CanvasHeight};
  spec.menu = MainMenu();
  // Alt and the typed characters "?" and "/", whichever keys type them.
  spec.accelerators = {
      {.character = U'?', .alt = true, .command = kCommandVersion},
      {.character = U'/', .alt = true, .command = kCommandVersion},
  };
  spec.background = platform::MakeRgb(255, 255, 255);
  spec.resizable = true;
  return spec;
}

int RunBurrin(platform::System& system) {
  // The procedure shares the game, so a message the layer hands the window after this function
  // has returned still finds it alive.
  auto game = std::make_shared<Game>(system);
  platform::WindowSpec spec = MainWindowSpec();
  spec.icon = LoadIcon();
  spec.proc = [game](platform::Window& w, const Message& m) { return game->Procedure(w, m); };
  platform::Window* window = system.CreateWindow(std::move(spec));
  if (window == nullptr) return 0;
  window->Update();
  Message m;
  while (system.Get(m)) system.Dispatch(m);
  return static_cast<int>(m.code);
}

}  // namespace burrin
