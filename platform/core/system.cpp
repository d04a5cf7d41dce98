#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "core/chrome.h"
#include "core/system_impl.h"
#include "core/utf8.h"
#include "platform/canvas.h"
#include "platform/dialog.h"

namespace platform::core {
namespace {

class SystemImpl;

bool IsInput(MessageKind k) {
  switch (k) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::MouseMove:
    case MessageKind::ButtonDown:
    case MessageKind::ButtonUp:
    case MessageKind::Close:
      return true;
    default:
      return false;
  }
}

bool Due(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) >= 0;
}

class WindowImpl final : public Window, public HostWindow {
 public:
  WindowImpl(SystemImpl& sys, WindowSpec spec);

  // Window
  PixelView Canvas() override {
    if (alive_) dirty_ = true;
    return canvas_.View();
  }
  Size CanvasSize() const override { return spec_.canvas; }
  void Invalidate(std::optional<Rect> r, bool erase) override {
    if (!alive_) return;
    Rect whole{0, 0, spec_.canvas.width, spec_.canvas.height};
    Rect c = r.value_or(whole);
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    c.right = std::min(c.right, whole.right);
    c.bottom = std::min(c.bottom, whole.bottom);
    if (c.Empty()) return;
    if (!invalid_) {
      invalidRect_ = c;
    } else {
      invalidRect_ = Rect{std::min(invalidRect_.left, c.left), std::min(invalidRect_.top, c.top),
                          std::max(invalidRect_.right, c.right), std::max(invalidRect_.bottom, c.bottom)};
    }
    invalid_ = true;
    erase_ = erase_ || erase;
  }
  PaintInfo BeginPaint() override {
    PaintInfo info;
    if (!invalid_) return info;
    info.invalid = invalidRect_;
    info.erased = erase_;
    if (erase_) FillRect(canvas_.View(), invalidRect_, spec_.background);
    invalid_ = false;
    erase_ = false;
    dirty_ = true;
    return info;
  }
  bool Invalid() const override { return alive_ && invalid_; }
  void Update() override;
  void Flip() override;
  void SetTitle(std::string_view utf8) override;
  void SetFullScreen(bool on) override;
  bool FullScreen() const override { return fullScreen_; }
  void SetCursorImage(const PixelBuffer& image, Point hotspot, Rgb key) override;
  void Destroy() override;
  bool Alive() const override { return alive_; }
  System& Owner() override;

  // HostWindow
  PixelView CanvasView() override { return canvas_.View(); }
  PixelView ComposedFrame() override;
  Size FrameSize() const override { return Size{spec_.canvas.width, spec_.canvas.height + bar_}; }
  int BarHeight() const override { return bar_; }
  const std::string& TitleText() const override { return spec_.title; }
  const PixelBuffer& IconImage() const override {
    return spec_.icon.Empty() ? DefaultIcon() : spec_.icon;
  }
  bool IsAlive() const override { return alive_; }

  SystemImpl& sys_;
  WindowSpec spec_;
  int bar_;
  PixelBuffer canvas_;
  PixelBuffer frame_;
  std::atomic<bool> alive_{true};  // also read by System::Post on other threads
  bool invalid_ = false;
  bool erase_ = false;
  Rect invalidRect_;
  bool dirty_ = true;
  bool fullScreen_ = false;
  bool flipped_ = false;
  std::uint32_t flipBase_ = 0;
  long flipFrame_ = 0;
  int barHighlight_ = -1;
  bool internalHost_ = false;  // made by the layer to hold an ownerless box
};

struct Timer {
  WindowImpl* window;
  std::uint32_t id;
  std::uint32_t period;
  std::uint32_t due;
};

struct Queued {
  Message m;
  Key specific = Key::None;  // the key as the device named it (LShift for Shift, ...)
};

struct OpenOverlay {
  WindowImpl* host;
  Overlay* overlay;
};

// Held state of every key, with the either-side keys kept in step with their sides.
struct KeyStates {
  std::array<bool, kKeyCount + 1> down{};  // the extra slot: main Enter alone
  static constexpr int kMainReturn = kKeyCount;

  void Set(Key specific, bool on) {
    const int k = static_cast<int>(specific);
    if (k <= 0 || k >= kKeyCount) return;
    if (specific == Key::Return) {
      down[kMainReturn] = on;
    } else {
      down[k] = on;
    }
    auto either = [&](Key g, Key a, Key b) {
      down[static_cast<int>(g)] = down[static_cast<int>(a)] || down[static_cast<int>(b)];
    };
    switch (specific) {
      case Key::LShift: case Key::RShift: either(Key::Shift, Key::LShift, Key::RShift); break;
      case Key::LControl: case Key::RControl: either(Key::Control, Key::LControl, Key::RControl); break;
      case Key::LMenu: case Key::RMenu: either(Key::Menu, Key::LMenu, Key::RMenu); break;
      case Key::Return: case Key::KeypadEnter:
        down[static_cast<int>(Key::Return)] = down[kMainReturn] || down[static_cast<int>(Key::KeypadEnter)];
        break;
      default: break;
    }
  }
  bool Get(Key k) const {
    const int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount && down[i];
  }
};

// The key a key message carries: the either-side code, as the Windows platform's messages do.
Key MessageKey(Key specific) {
  switch (specific) {
    case Key::LShift: case Key::RShift: return Key::Shift;
    case Key::LControl: case Key::RControl: return Key::Control;
    case Key::LMenu: case Key::RMenu: return Key::Menu;
    case Key::KeypadEnter: return Key::Return;
    default: return specific;
  }
}

class SystemImpl final : public System, public EventSink {
 public:
  SystemImpl(std::unique_ptr<Backend> backend, std::string name)
      : backend_(std::move(backend)), name_(std::move(name)) {
    backend_->Attach(this);
  }
  ~SystemImpl() override {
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
    auto w = std::make_unique<WindowImpl>(*this, std::move(spec));
    if (!backend_->OpenWindow(*w)) return nullptr;
    windows_.push_back(std::move(w));
    WindowImpl* p = windows_.back().get();
    if (!active_) active_ = p;
    // A new window is wholly invalid, as on the Windows platform: its first Paint comes unasked.
    p->Invalidate(std::nullopt, true);
    Message create;
    create.kind = MessageKind::Create;
    create.window = p;
    create.time = backend_->Now();
    CallProc(*p, create);
    return p->alive_ ? p : nullptr;
  }
  Window* ActiveWindow() override { return active_ && active_->alive_ ? active_ : nullptr; }

  // ---- queue
  bool Peek(Message& out, bool remove) override {
    if (Take(out, remove)) return true;
    backend_->Pump(0);
    if (Take(out, remove)) return true;
    PresentDirty();
    backend_->EmptyPoll();
    return Take(out, remove);
  }
  bool Get(Message& out) override {
    for (;;) {
      if (Take(out, true)) return out.kind != MessageKind::Quit;
      PresentDirty();
      backend_->Pump(UntilNextTimer());
    }
  }
  bool WaitMessage(std::uint32_t timeoutMs) override {
    Message m;
    if (Take(m, false)) return true;
    backend_->Pump(0);
    if (Take(m, false)) return true;
    const std::uint32_t start = backend_->Now();
    for (;;) {
      const std::uint32_t spent = backend_->Now() - start;
      if (spent >= timeoutMs) return false;
      PresentDirty();
      backend_->Pump(std::min(timeoutMs - spent, UntilNextTimer()));
      if (Take(m, false)) return true;
    }
  }
  void Dispatch(const Message& m) override;
  void PostQuit(int exitCode) override { quit_ = exitCode; }
  bool Post(Window& w, std::uint32_t code, std::int64_t param) override {
    auto& wi = static_cast<WindowImpl&>(w);
    if (!wi.alive_) return false;
    {
      // The time stamp stays 0: the clock belongs to the UI thread. Take drops messages for a
      // window that died after this check.
      std::lock_guard<std::mutex> hold(postedLock_);
      Queued q;
      q.m.kind = MessageKind::User;
      q.m.window = &wi;
      q.m.code = code;
      q.m.param = param;
      posted_.push_back(q);
    }
    backend_->Wake();
    return true;
  }
  void PostCommand(Window& w, std::uint32_t id) override {
    Queued q;
    q.m.kind = MessageKind::Command;
    q.m.window = &w;
    q.m.code = id;
    q.m.time = backend_->Now();
    std::lock_guard<std::mutex> hold(postedLock_);
    posted_.push_back(q);
  }

  // ---- timers
  void SetTimer(Window& w, std::uint32_t id, std::uint32_t periodMs) override {
    auto& wi = static_cast<WindowImpl&>(w);
    if (!wi.alive_) return;
    periodMs = std::max<std::uint32_t>(periodMs, 1);
    const std::uint32_t due = backend_->Now() + periodMs;
    for (auto& t : timers_)
      if (t.window == &wi && t.id == id) {
        t.period = periodMs;
        t.due = due;
        return;
      }
    timers_.push_back(Timer{&wi, id, periodMs, due});
  }
  void KillTimer(Window& w, std::uint32_t id) override {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == &w && t.id == id; });
  }

  // ---- input
  bool KeyDown(Key k) const override { return syncKeys_.Get(k); }
  bool KeyDownNow(Key k) override {
    backend_->Pump(0);
    backend_->EmptyPoll();
    return asyncKeys_.Get(k);
  }
  Point CursorPos(const Window& w) override {
    auto& wi = const_cast<WindowImpl&>(static_cast<const WindowImpl&>(w));
    if (auto p = backend_->GlobalCursor(wi)) return *p;
    return &wi == cursorWindow_ ? cursor_ : Point{};
  }

  // ---- modal chrome
  int MessageBox(Window* owner, std::string_view text, std::string_view caption, BoxButtons buttons,
                 BoxIcon icon) override {
    WindowImpl* host = HostFor(owner, Size{320, 160});
    if (!host) return 0;
    auto box = MakeMessageBoxOverlay(text, caption, buttons, icon, host->spec_.canvas);
    const int r = RunOverlay(host, *box);
    ReleaseHost(host);
    return r;
  }
  int RunDialog(Window* owner, const DialogTemplate& t, DialogProc proc) override {
    const Size want{t.size.width * 3 / 2 + 8, t.size.height * 13 / 8 + 30};
    WindowImpl* host = HostFor(owner, want);
    if (!host) return -1;
    auto dialog = MakeDialogOverlay(owner, t, std::move(proc), host->spec_.canvas, DefaultIcon());
    dialog->Start();
    const int r = dialog->Done() ? dialog->Result() : RunOverlay(host, *dialog);
    ReleaseHost(host);
    return r;
  }

  // ---- time
  std::uint32_t Milliseconds() override { return backend_->Now(); }
  std::int64_t WallSeconds() override { return backend_->WallSeconds(); }
  void Sleep(std::uint32_t ms) override {
    PresentDirty();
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
  void Feed(const InputEvent& e) override;
  bool ModalOpen() const override {
    return !overlays_.empty() && overlays_.back().overlay->Answerable();
  }
  bool AnswerModal(std::string_view answer) override {
    if (!ModalOpen()) return false;
    OpenOverlay top = overlays_.back();
    const bool ok = top.overlay->Answer(answer);
    top.host->dirty_ = true;
    return ok;
  }
  std::vector<HostWindow*> Windows() override {
    std::vector<HostWindow*> v;
    for (auto& w : windows_) v.push_back(w.get());
    return v;
  }

  // ---- used by WindowImpl
  void SendPaint(WindowImpl& w) {
    Message m;
    m.kind = MessageKind::Paint;
    m.window = &w;
    m.time = backend_->Now();
    Dispatch(m);
  }
  void DestroyWindow(WindowImpl& w) {
    if (!w.alive_) return;
    Message m;
    m.kind = MessageKind::Destroy;
    m.window = &w;
    m.time = backend_->Now();
    CallProc(w, m);
    w.alive_ = false;
    std::erase_if(timers_, [&](const Timer& t) { return t.window == &w; });
    if (active_ == &w) active_ = nullptr;
    backend_->CloseWindow(w);
  }
  void Present(WindowImpl& w) {
    if (!w.alive_) return;
    backend_->Present(w);
    w.dirty_ = false;
  }
  Backend& backend() { return *backend_; }
  const std::vector<OpenOverlay>& overlays() const { return overlays_; }

 private:
  bool Take(Message& out, bool remove);
  std::uint32_t UntilNextTimer() {
    std::uint32_t best = kForever;
    const std::uint32_t now = backend_->Now();
    for (const auto& t : timers_) {
      if (!t.window->alive_) continue;
      if (Due(now, t.due)) return 0;
      best = std::min(best, t.due - now);
    }
    return best;
  }
  void PresentDirty() {
    for (auto& w : windows_)
      if (w->alive_ && w->dirty_) Present(*w);
  }
  bool CallProc(WindowImpl& w, const Message& m) {
    return w.spec_.proc ? w.spec_.proc(w, m) : false;
  }
  void DefaultHandling(WindowImpl& w, const Message& m) {
    if (m.kind == MessageKind::Close) w.Destroy();
    if (m.kind == MessageKind::Paint) w.BeginPaint();
  }
  void RouteInput(WindowImpl& w, const Message& m);
  void TrackMenu(WindowImpl& w, int popup, bool byKeyboard);
  int RunOverlay(WindowImpl* host, Overlay& o);
  void UpdateTextInput() {
    const bool on = !overlays_.empty() && overlays_.back().overlay->WantsText();
    if (on != textInput_) {
      textInput_ = on;
      backend_->TextInput(on);
    }
  }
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

  std::unique_ptr<Backend> backend_;
  std::string name_;
  std::vector<std::unique_ptr<WindowImpl>> windows_;
  std::mutex postedLock_;
  std::deque<Queued> posted_;  // guarded by postedLock_; every other member is the UI thread's
  std::deque<Queued> input_;
  std::optional<int> quit_;
  std::vector<Timer> timers_;
  KeyStates syncKeys_, asyncKeys_;
  WindowImpl* active_ = nullptr;
  WindowImpl* cursorWindow_ = nullptr;
  Point cursor_;
  std::vector<OpenOverlay> overlays_;
  bool textInput_ = false;
};

// ---- WindowImpl

WindowImpl::WindowImpl(SystemImpl& sys, WindowSpec spec)
    : sys_(sys), spec_(std::move(spec)), bar_(spec_.menu.empty() ? 0 : kBarHeight),
      canvas_(spec_.canvas.width, spec_.canvas.height, PixelFormat::Bgrx32),
      frame_(spec_.canvas.width, spec_.canvas.height + bar_, PixelFormat::Bgrx32) {
  Fill(canvas_.View(), spec_.background);
}

void WindowImpl::Update() {
  if (!alive_) return;
  if (invalid_) sys_.SendPaint(*this);
  sys_.Present(*this);
}

void WindowImpl::Flip() {
  if (!alive_) return;
  sys_.Present(*this);
  // Pace to 60 frames a second: frame n is due at base + n * 1000 / 60 (16 or 17 ms apart); a
  // flip that comes late starts the spacing afresh instead of rushing to catch up.
  Backend& b = sys_.backend();
  const std::uint32_t now = b.Now();
  if (flipped_) {
    const std::uint32_t target =
        flipBase_ + static_cast<std::uint32_t>((flipFrame_ + 1) * 1000 / 60);
    const std::int32_t wait = static_cast<std::int32_t>(target - now);
    if (wait > 0) {
      b.Sleep(static_cast<std::uint32_t>(wait));
      if (++flipFrame_ == 60) {
        flipBase_ += 1000;
        flipFrame_ = 0;
      }
      return;
    }
  }
  flipped_ = true;
  flipBase_ = now;
  flipFrame_ = 0;
}

void WindowImpl::SetTitle(std::string_view utf8) {
  spec_.title = std::string(utf8);
  if (alive_) sys_.backend().TitleChanged(*this);
}

void WindowImpl::SetFullScreen(bool on) {
  if (!alive_ || on == fullScreen_) return;
  fullScreen_ = on;
  sys_.backend().SetFullScreen(*this, on);
  dirty_ = true;
}

void WindowImpl::SetCursorImage(const PixelBuffer& image, Point hotspot, Rgb key) {
  if (alive_) sys_.backend().SetCursorImage(*this, image, hotspot, key);
}

void WindowImpl::Destroy() { sys_.DestroyWindow(*this); }

System& WindowImpl::Owner() { return sys_; }

PixelView WindowImpl::ComposedFrame() {
  PixelView f = frame_.View();
  if (bar_ > 0) DrawMenuBar(f, spec_.menu, barHighlight_);
  Blit(f, Point{0, bar_}, canvas_.View(), Point{0, 0}, spec_.canvas);
  for (const auto& o : sys_.overlays())
    if (o.host == this) o.overlay->Draw(f, bar_);
  return f;
}

// ---- the queue

bool SystemImpl::Take(Message& out, bool remove) {
  {
    std::lock_guard<std::mutex> hold(postedLock_);
    while (!posted_.empty() && !static_cast<WindowImpl*>(posted_.front().m.window)->alive_)
      posted_.pop_front();
    if (!posted_.empty()) {
      out = posted_.front().m;
      if (remove) posted_.pop_front();
      return true;
    }
  }
  while (!input_.empty() && !static_cast<WindowImpl*>(input_.front().m.window)->alive_)
    input_.pop_front();
  if (!input_.empty()) {
    const Queued q = input_.front();
    out = q.m;
    if (remove) {
      input_.pop_front();
      // Held state follows the messages taken, as GetKeyState does.
      if (q.m.kind == MessageKind::KeyDown || q.m.kind == MessageKind::ButtonDown)
        syncKeys_.Set(q.specific, true);
      if (q.m.kind == MessageKind::KeyUp || q.m.kind == MessageKind::ButtonUp)
        syncKeys_.Set(q.specific, false);
    }
    return true;
  }
  if (quit_) {
    out = Message{};
    out.kind = MessageKind::Quit;
    out.code = static_cast<std::uint32_t>(*quit_);
    out.time = backend_->Now();
    if (remove) quit_.reset();
    return true;
  }
  for (auto& w : windows_) {
    if (w->alive_ && w->invalid_) {
      out = Message{};
      out.kind = MessageKind::Paint;
      out.window = w.get();
      out.time = backend_->Now();
      return true;  // never stored: it comes again until the window is validated
    }
  }
  const std::uint32_t now = backend_->Now();
  for (auto& t : timers_) {
    if (!t.window->alive_ || !Due(now, t.due)) continue;
    out = Message{};
    out.kind = MessageKind::Timer;
    out.window = t.window;
    out.code = t.id;
    out.time = now;
    if (remove) {
      // Missed periods are dropped: the next one is the first due time after now.
      const std::uint32_t behind = now - t.due;
      t.due += (behind / t.period + 1) * t.period;
    }
    return true;
  }
  return false;
}

void SystemImpl::Feed(const InputEvent& e) {
  WindowImpl* w = static_cast<WindowImpl*>(e.window);
  if (!w) {
    for (auto& c : windows_)
      if (c->alive_ && !c->internalHost_) { w = c.get(); break; }
    if (!w)
      for (auto& c : windows_)
        if (c->alive_) { w = c.get(); break; }
  }
  if (!w || !w->alive_) return;
  Queued q;
  q.m.window = w;
  q.m.time = backend_->Now();
  q.m.pos = e.pos;
  switch (e.kind) {
    case InputEvent::Kind::MouseMove:
      cursorWindow_ = w;
      cursor_ = e.pos;
      q.m.kind = MessageKind::MouseMove;
      break;
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp: {
      const bool down = e.kind == InputEvent::Kind::ButtonDown;
      cursorWindow_ = w;
      cursor_ = e.pos;
      asyncKeys_.Set(e.key, down);
      q.m.kind = down ? MessageKind::ButtonDown : MessageKind::ButtonUp;
      q.m.code = static_cast<std::uint32_t>(e.key);
      q.specific = e.key;
      break;
    }
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      const bool down = e.kind == InputEvent::Kind::KeyDown;
      if (e.key == Key::LButton || e.key == Key::RButton || e.key == Key::MButton) {
        InputEvent b = e;
        b.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        b.pos = cursor_;
        Feed(b);
        return;
      }
      asyncKeys_.Set(e.key, down);
      q.m.kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
      q.m.code = static_cast<std::uint32_t>(MessageKey(e.key));
      q.m.param = e.repeat ? 1 : 0;
      q.specific = e.key;
      break;
    }
    case InputEvent::Kind::Text: {
      const bool alt = asyncKeys_.Get(Key::Menu);
      ForEachCodePoint(e.text, [&](char32_t cp) {
        Queued c = q;
        c.m.kind = MessageKind::Char;
        c.m.code = cp;
        c.m.param = alt ? 1 : 0;
        input_.push_back(c);
      });
      return;
    }
    case InputEvent::Kind::Close:
      q.m.kind = MessageKind::Close;
      break;
    case InputEvent::Kind::Activate: {
      WindowImpl* before = ActiveWindow() ? active_ : nullptr;
      active_ = e.active ? w : (active_ == w ? nullptr : active_);
      if ((before == w) == e.active) return;  // no change
      Message m;
      m.kind = MessageKind::Activate;
      m.window = w;
      m.code = e.active ? 1 : 0;
      m.time = backend_->Now();
      if (!e.active) {
        // Keys held while the window loses the focus are let go, so nothing stays held.
        for (int k = 1; k < kKeyCount; ++k) {
          if (!asyncKeys_.Get(static_cast<Key>(k))) continue;
          InputEvent up;
          up.window = w;
          up.kind = (k == 1 || k == 2 || k == 4) ? InputEvent::Kind::ButtonUp : InputEvent::Kind::KeyUp;
          up.key = static_cast<Key>(k);
          up.pos = cursor_;
          if (k != static_cast<int>(Key::Shift) && k != static_cast<int>(Key::Control) &&
              k != static_cast<int>(Key::Menu))
            Feed(up);
        }
      }
      input_.push_back(Queued{m, Key::None});
      return;
    }
    case InputEvent::Kind::Expose:
      w->dirty_ = true;
      return;
    case InputEvent::Kind::MenuCommand:
      PostCommand(*w, e.id);
      return;
  }
  input_.push_back(q);
}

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
  // While a box, dialog or menu is up, all input belongs to it: the owner is disabled.
  if (!overlays_.empty()) {
    OpenOverlay top = overlays_.back();
    top.overlay->Handle(m, top.host->bar_);
    top.host->dirty_ = true;
    UpdateTextInput();  // the focus may have moved to or from an edit
    return;
  }
  const bool alt = syncKeys_.Get(Key::Menu);
  switch (m.kind) {
    case MessageKind::ButtonDown:
    case MessageKind::ButtonUp:
    case MessageKind::MouseMove:
      if (m.pos.y < 0) {  // on the menu bar: not the program's
        if (m.kind == MessageKind::ButtonDown && m.code == static_cast<std::uint32_t>(Key::LButton)) {
          const int hit = MenuBarHit(w.spec_.menu, m.pos);
          if (hit >= 0) TrackMenu(w, hit, false);
        }
        return;
      }
      break;
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
      // With Alt held keys are system keys: menu mnemonics and Alt+F4, never the program's.
      if (m.code == static_cast<std::uint32_t>(Key::Menu)) return;
      if (alt || m.code == static_cast<std::uint32_t>(Key::F10)) {
        if (m.kind != MessageKind::KeyDown) return;
        if (m.code == static_cast<std::uint32_t>(Key::F4) && alt) {
          Message c = m;
          c.kind = MessageKind::Close;
          if (!CallProc(w, c)) DefaultHandling(w, c);
          return;
        }
        if (!w.spec_.menu.empty()) {
          const int hit = m.code == static_cast<std::uint32_t>(Key::F10)
                              ? 0
                              : MenuMnemonic(w.spec_.menu, static_cast<char32_t>(m.code));
          if (hit >= 0) TrackMenu(w, hit, true);
        }
        if (m.code == static_cast<std::uint32_t>(Key::F10)) return;
        return;
      }
      break;
    default:
      break;
  }
  if (!CallProc(w, m)) DefaultHandling(w, m);
}

void SystemImpl::TrackMenu(WindowImpl& w, int popup, bool byKeyboard) {
  std::uint32_t chosen = 0;
  auto tracker = MakeMenuTracker(
      w.spec_.menu, popup, byKeyboard, w.spec_.canvas, [&](std::uint32_t id) { chosen = id; },
      [&](int index) { w.barHighlight_ = index; });
  RunOverlay(&w, *tracker);
  w.barHighlight_ = -1;
  w.dirty_ = true;
  if (chosen != 0 && w.alive_) PostCommand(w, chosen);
}

int SystemImpl::RunOverlay(WindowImpl* host, Overlay& o) {
  // A box or dialog closes any menu that is open (its tracker ends with no choice).
  if (o.Answerable())
    for (auto& open : overlays_)
      if (!open.overlay->Answerable()) open.overlay->ForceClose();
  overlays_.push_back(OpenOverlay{host, &o});
  const ModalRecord record = o.Record();
  if (o.Answerable()) backend_->ModalShown(record);
  UpdateTextInput();
  host->dirty_ = true;
  // The nested pump: everything keeps being dispatched (posted, Paint, Timer for the owner);
  // input goes to the overlay through RouteInput.
  // The overlay may finish without a message (a scripted answer), so the pump looks at Done
  // after every wait instead of blocking in Get.
  while (!o.Done()) {
    if (!host->alive_) {
      o.ForceClose();
      break;
    }
    Message m;
    if (!Take(m, true)) {
      PresentDirty();
      backend_->Pump(UntilNextTimer());
      continue;
    }
    if (m.kind == MessageKind::Quit) {
      quit_ = static_cast<int>(m.code);  // the program's own loop still has to see it
      o.ForceClose();
      break;
    }
    Dispatch(m);
  }
  overlays_.erase(std::find_if(overlays_.begin(), overlays_.end(),
                               [&](const OpenOverlay& x) { return x.overlay == &o; }));
  UpdateTextInput();
  if (o.Answerable()) backend_->ModalClosed(record, o.Result());
  host->dirty_ = true;
  return o.Result();
}

}  // namespace

std::unique_ptr<System> MakeSystem(std::unique_ptr<Backend> backend, std::string programName) {
  return std::make_unique<SystemImpl>(std::move(backend), std::move(programName));
}

Backend& BackendOf(System& s) { return static_cast<SystemImpl&>(s).backend(); }

}  // namespace platform::core
