// SystemImpl: the System a program gets, tying the layer's pieces together over one Backend.
//
// Everything here is the user-interface thread's except Post (see queue.h). SystemImpl owns, in
// this order: the backend, the window list, the timers, the queue, the periodic posts, the input
// path, the modal pump and the system keys; each is a small class in the file named after it:
//   window_impl.h  a window: canvas, invalid region, composed frame, flip pacing
//   timers.h       SetTimer's timers and when each is due
//   queue.h        the queue and the order messages are taken in
//   periodic.h     the periodic posts, each on its own thread or the virtual clock
//   input.h        the one input path and the device's held state
//   modal.h        the nested pump of boxes, dialogs and menus
//   system_keys.h  accelerators, the menu bar under the mouse and the system keys' defaults
// What is left here is the System's own: making and destroying windows, the waits (Peek, Get,
// WaitMessage), dispatching to a window procedure, and choosing the window a box is shown in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/chrome.h"
#include "core/input.h"
#include "core/modal.h"
#include "core/periodic.h"
#include "core/queue.h"
#include "core/system_impl.h"
#include "core/system_keys.h"
#include "core/timers.h"
#include "core/window_impl.h"
#include "platform/canvas.h"
#include "platform/dialog.h"

namespace platform::core {
namespace {

bool IsInput(MessageKind k) { return IsDeviceInput(k) || k == MessageKind::Close; }

class SystemImpl final : public System,
                         public EventSink,
                         public WindowOwner,
                         public ModalPump::Loop {
 public:
  SystemImpl(std::unique_ptr<Backend> backend, std::string name)
      : backend_(std::move(backend)), name_(std::move(name)),
        queue_(*backend_, windows_, timers_), periodic_(*backend_, queue_),
        input_(*backend_, windows_, queue_),
        modal_(*backend_, queue_, *this), systemKeys_(queue_, modal_) {
    backend_->Attach(this);
  }
  ~SystemImpl() override {
    // No thread posts once the program is gone: the layer's own are joined, and a Post that a
    // program's thread still makes is refused instead of reaching a queue taken down below.
    periodic_.StopAll();
    queue_.Close();
    for (auto& w : windows_)
      if (w->alive_) backend_->CloseWindow(*w);
  }

  // ---- windows
  Window* CreateWindow(WindowSpec spec) override {
    if (spec.canvas.width <= 0 || spec.canvas.height <= 0 || spec.canvas.width > 16384 ||
        spec.canvas.height > 16384) {
      std::fprintf(stderr, "platform: refused a window of %d x %d\n", spec.canvas.width,
                   spec.canvas.height);
      return nullptr;
    }
    auto w = std::make_unique<WindowImpl>(*this, *backend_, std::move(spec));
    if (!backend_->OpenWindow(*w)) return nullptr;
    windows_.push_back(std::move(w));
    WindowImpl* p = windows_.back().get();
    input_.WindowMade(*p);
    // A new window is wholly invalid, as on the Windows platform: its first Paint comes unasked.
    p->Invalidate(std::nullopt, true);
    Message create;
    create.kind = MessageKind::Create;
    create.window = p;
    create.time = backend_->Now();
    CallProc(*p, create);
    return p->alive_ ? p : nullptr;
  }
  Window* ActiveWindow() override { return input_.Active(); }

  // ---- queue
  bool Peek(Message& out, bool remove) override {
    if (queue_.Take(out, remove)) return true;
    backend_->Pump(0);
    if (queue_.Take(out, remove)) return true;
    ShowChanged();
    backend_->EmptyPoll();
    return queue_.Take(out, remove);
  }
  bool Get(Message& out) override {
    for (;;) {
      if (queue_.Take(out, true)) return out.kind != MessageKind::Quit;
      WaitForMore();
    }
  }
  bool WaitMessage(std::uint32_t timeoutMs) override {
    Message m;
    if (queue_.Take(m, false)) return true;
    backend_->Pump(0);
    if (queue_.Take(m, false)) return true;
    const std::uint32_t start = backend_->Now();
    for (;;) {
      // Showing may itself wait for the display's refresh: the time left is measured after it.
      ShowChanged();
      const std::uint32_t spent = backend_->Now() - start;
      if (spent >= timeoutMs) return false;
      backend_->Pump(std::min(timeoutMs - spent, timers_.UntilNext(backend_->Now())));
      if (queue_.Take(m, false)) return true;
    }
  }
  void Dispatch(const Message& m) override;
  void PostQuit(int exitCode) override { queue_.PostQuit(exitCode); }
  bool Post(Window& w, std::uint32_t code, std::int64_t param) override {
    return queue_.Post(w, code, param);
  }
  void PostCommand(Window& w, std::uint32_t id) override { queue_.PostCommand(w, id); }

  // ---- timers
  void SetTimer(Window& w, std::uint32_t id, std::uint32_t periodMs) override {
    if (!w.Alive() || static_cast<WindowImpl&>(w).going_) return;
    timers_.Set(w, id, periodMs, backend_->Now());
  }
  void KillTimer(Window& w, std::uint32_t id) override { timers_.Kill(w, id); }
  std::uint32_t StartPeriodicPost(Window& w, std::uint32_t periodMs, std::uint32_t code) override {
    return periodic_.Start(static_cast<WindowImpl&>(w), periodMs, code);
  }
  void StopPeriodicPost(std::uint32_t id, bool dropQueued) override { periodic_.Stop(id, dropQueued); }

  // ---- input
  bool KeyDown(Key k) const override { return queue_.KeyDownAsTaken(k); }
  bool KeyDownNow(Key k) override {
    TakeInDevice();
    return input_.KeyDownNow(k);
  }
  KeySet KeySnapshot() override {
    TakeInDevice();
    return input_.HeldNow();
  }
  Point CursorPos(const Window& w) override {
    auto& wi = const_cast<WindowImpl&>(static_cast<const WindowImpl&>(w));
    if (auto p = backend_->GlobalCursor(wi)) return *p;
    return input_.Cursor(wi);
  }

  // ---- modal chrome
  int MessageBox(Window* owner, std::string_view text, std::string_view caption, BoxButtons buttons,
                 BoxIcon icon) override {
    WindowImpl* host = HostFor(owner, Size{320, 160});
    if (!host) return 0;
    auto box = MakeMessageBoxOverlay(text, caption, buttons, icon, host->ClientSize());
    const int r = modal_.Run(*host, *box);
    ReleaseHost(host);
    return r;
  }
  int RunDialog(Window* owner, const DialogTemplate& t, DialogProc proc) override {
    const Size want{t.size.width * 3 / 2 + 8, t.size.height * 13 / 8 + 30};
    WindowImpl* host = HostFor(owner, want);
    if (!host) return -1;
    auto dialog = MakeDialogOverlay(owner, t, std::move(proc), host->ClientSize(), DefaultIcon());
    dialog->Start();
    const int r = dialog->Done() ? dialog->Result() : modal_.Run(*host, *dialog);
    ReleaseHost(host);
    return r;
  }

  // ---- time
  std::uint32_t Milliseconds() override { return backend_->Now(); }
  std::int64_t WallSeconds() override { return backend_->WallSeconds(); }
  void Sleep(std::uint32_t ms) override {
    ShowChanged();
    backend_->Sleep(ms);
  }

  [[noreturn]] void ExitProcess(int code) override {
    std::fflush(stdout);
    std::fflush(stderr);
    backend_->ProgramEnded(code);
    std::_Exit(code);
  }
  std::string_view BackendName() const override { return backend_->Name(); }

  // ---- EventSink: the one input path
  void Feed(const InputEvent& e) override {
    if (e.kind == InputEvent::Kind::Composition) {
      modal_.Compose(e.text, e.caret);  // shown in the focused edit; never a message
      return;
    }
    input_.Feed(e);
  }
  bool ModalOpen() const override { return modal_.Answerable(); }
  std::vector<HostWindow*> Windows() override {
    std::vector<HostWindow*> v;
    for (auto& w : windows_) v.push_back(w.get());
    return v;
  }

  // ---- WindowOwner
  System& AsSystem() override { return *this; }
  void SendPaint(WindowImpl& w) override {
    Message m;
    m.kind = MessageKind::Paint;
    m.window = &w;
    m.time = backend_->Now();
    Dispatch(m);
  }
  void DestroyWindow(WindowImpl& w) override {
    if (!w.alive_ || w.going_) return;
    // Going before its procedure hears of it, and its timers stopped first: a Destroy from the
    // Destroy handler itself, or from a timer that a box opened in that handler would run, finds
    // the window going and does nothing (it used to recurse until the stack ran out).
    w.going_ = true;
    timers_.KillAll(w);
    periodic_.StopAllFor(w);
    Message m;
    m.kind = MessageKind::Destroy;
    m.window = &w;
    m.time = backend_->Now();
    CallProc(w, m);
    w.alive_ = false;
    input_.WindowGone(w);
    backend_->CloseWindow(w);
  }
  void DrawOverlays(const WindowImpl& w, const PixelView& frame) override {
    modal_.DrawOver(w, frame);
  }
  void MenuChanged(WindowImpl& w) override { modal_.CloseMenus(w); }

  // ---- ModalPump::Loop (also the program's own Get)
  void DispatchToWindow(const Message& m) override {
    auto& w = *static_cast<WindowImpl*>(m.window);
    if (w.alive_) ToProgram(w, m);
  }
  void WaitForMore() override {
    ShowChanged();
    backend_->Pump(timers_.UntilNext(backend_->Now()));
  }

  Backend& backend() { return *backend_; }

 private:
  // A look at the device: what the backend has waiting is fed in (the headless clock moves on
  // by the one millisecond of a look).
  void TakeInDevice() {
    backend_->Pump(0);
    backend_->EmptyPoll();
  }
  // Every wait shows every live window that changed since it was last shown, with the cursor
  // brought up to date first.
  void ShowChanged() {
    UpdateCursor();
    for (auto& w : windows_) w->ShowIfChanged();
  }
  // The program's cursor over the client area, the arrow over the bar and the chrome; brought up
  // to date whenever the thread is about to wait, as the pointer or the chrome under it moved.
  void UpdateCursor() {
    WindowImpl* w = input_.CursorWindow();
    if (!w || !w->alive_) return;
    const Point p = input_.Cursor(*w);
    const Size client = w->ClientSize();
    const bool program = p.x >= 0 && p.y >= 0 && p.x < client.width && p.y < client.height &&
                         !modal_.ChromeAt(*w, p);
    if (program == w->cursorProgram_) return;
    w->cursorProgram_ = program;
    backend_->CursorShape(*w, program);
  }
  bool CallProc(WindowImpl& w, const Message& m) {
    return w.spec_.proc ? w.spec_.proc(w, m) : false;
  }
  void DefaultHandling(WindowImpl& w, const Message& m) {
    if (m.kind == MessageKind::Close) w.Destroy();
    if (m.kind == MessageKind::Paint) w.BeginPaint();
    if ((m.kind == MessageKind::SysKeyDown || m.kind == MessageKind::SysKeyUp) &&
        systemKeys_.Default(w, m)) {
      Message c = m;
      c.kind = MessageKind::Close;
      ToProgram(w, c);
    }
  }
  void ToProgram(WindowImpl& w, const Message& m) {
    if (!CallProc(w, m)) DefaultHandling(w, m);
  }
  void RouteInput(WindowImpl& w, const Message& m);
  WindowImpl* HostFor(Window* owner, Size want) {
    if (owner && owner->Alive()) return static_cast<WindowImpl*>(owner);
    for (auto& w : windows_)
      if (w->alive_ && !w->internalHost_) return w.get();
    // No window to show it in: a plain window of its own, as a box without owner has.
    WindowSpec spec;
    spec.title = name_;
    spec.canvas = Size{std::max(want.width, 200), std::max(want.height, 100)};
    spec.background = MakeRgb(240, 240, 240);
    spec.proc = [](Window& w, const Message& m) {
      if (m.kind == MessageKind::Paint) {
        Fill(w.Canvas(), MakeRgb(240, 240, 240));
        w.BeginPaint();
        return true;
      }
      return m.kind == MessageKind::Close;  // the box handles closing
    };
    auto* w = static_cast<WindowImpl*>(CreateWindow(std::move(spec)));
    if (w) w->internalHost_ = true;
    return w;
  }
  void ReleaseHost(WindowImpl* host) {
    if (host->internalHost_ && host->alive_) DestroyWindow(*host);
  }

  // Declared in the order they are made: each one's constructor takes the ones above it.
  std::unique_ptr<Backend> backend_;
  std::string name_;
  WindowList windows_;
  Timers timers_;
  MessageQueue queue_;
  PeriodicPosts periodic_;
  Input input_;
  ModalPump modal_;
  SystemKeys systemKeys_;
};

void SystemImpl::Dispatch(const Message& m) {
  if (m.kind == MessageKind::Quit || !m.window) return;
  auto& w = *static_cast<WindowImpl*>(m.window);
  if (!w.alive_) return;
  if (IsInput(m.kind)) {
    RouteInput(w, m);
    return;
  }
  const bool handled = CallProc(w, m);
  if (!handled) DefaultHandling(w, m);
  if (m.kind == MessageKind::Paint) w.dirty_ = true;
}

void SystemImpl::RouteInput(WindowImpl& w, const Message& m) {
  // The operator's signal is not a close box a box may ignore: it closes every box, dialog and
  // menu still running and comes again once their pumps have returned, until it finds none and
  // reaches the window. Each round closes at least one overlay, so it cannot go round forever.
  if (m.kind == MessageKind::Close && m.param == kCloseFromSignal) {
    if (modal_.CloseAll()) {
      queue_.PutBackInput(Queued{m, Key::None});
      return;
    }
    ToProgram(w, m);
    return;
  }
  // While a box, dialog or menu is up, all input belongs to it: the owner is disabled.
  if (modal_.Any()) {
    modal_.Route(m);
    return;
  }
  std::uint32_t command = 0;
  switch (systemKeys_.Take(w, m, &command)) {
    case SystemKeys::Route::Taken:
      return;
    case SystemKeys::Route::Command: {
      // An accelerator: its command is sent at once, in place of the key or character.
      Message c = m;
      c.kind = MessageKind::Command;
      c.code = command;
      c.param = 0;
      ToProgram(w, c);
      return;
    }
    case SystemKeys::Route::ToProgram:
      ToProgram(w, m);
      return;
  }
}

}  // namespace

std::unique_ptr<System> MakeSystem(std::unique_ptr<Backend> backend, std::string programName) {
  return std::make_unique<SystemImpl>(std::move(backend), std::move(programName));
}

Backend& BackendOf(System& s) { return static_cast<SystemImpl&>(s).backend(); }

}  // namespace platform::core
