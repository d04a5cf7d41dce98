// The SDL2 backend: one SDL window per layer window, the composed frame uploaded to a streaming
// texture, every SDL event turned into the core's InputEvent. The only file that includes SDL.
//
// Text input is on for the whole run, so typed characters reach the program whatever has the
// focus (SDL's text input is the keyboard layout's and the input method's: Alt+Shift+/ types "?"
// on one layout and not on another). What an input method is composing comes as Composition for
// the focused edit, and its candidates are placed at that edit (SDL_SetTextInputRect). An input
// method switched on takes the keys it composes with, as it does on the Windows platform.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "core/backend.h"
#include "core/letterbox.h"
#include "core/presentation.h"
#include "core/thread_ticker.h"

namespace platform::core {
namespace {

Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Numpad1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_KP_0: return Key::Numpad0;
    case SDLK_RETURN: return Key::Return;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Back;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_PAUSE: return Key::Pause;
    case SDLK_LSHIFT: return Key::LShift;
    case SDLK_RSHIFT: return Key::RShift;
    case SDLK_LCTRL: return Key::LControl;
    case SDLK_RCTRL: return Key::RControl;
    case SDLK_LALT: return Key::LMenu;
    case SDLK_RALT: return Key::RMenu;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    case SDLK_BACKQUOTE: return Key::Grave;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    case SDLK_QUOTE: return Key::Apostrophe;
    case SDLK_KP_MULTIPLY: return Key::Multiply;
    case SDLK_KP_PLUS: return Key::Add;
    case SDLK_KP_MINUS: return Key::Subtract;
    case SDLK_KP_PERIOD: return Key::Decimal;
    case SDLK_KP_DIVIDE: return Key::Divide;
    default: return Key::None;
  }
}

Key MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return Key::LButton;
    case SDL_BUTTON_RIGHT: return Key::RButton;
    case SDL_BUTTON_MIDDLE: return Key::MButton;
    default: return Key::None;
  }
}

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Size textureSize;
  bool fullScreen = false;
  SDL_Cursor* cursor = nullptr;  // the program's; null: the arrow
  bool programCursor = false;    // the pointer is over the client, off the chrome
  bool vsyncable = false;        // the display runs at 60 Hz and the renderer can wait for it
  bool vsyncOn = false;          // the renderer's vsync as set now
};

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override {
    tickers_.StopAll();  // the System stops its posts first; no thread may outlive SDL
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [host, w] : windows_) Release(w);
    SDL_Quit();
  }
  bool Init(std::string* error) {
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL_QUIT then comes only from SIGINT / SIGTERM (which SDL catches): each window's own close
    // box already arrives as its own event and must not be delivered twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A long composition comes whole (SDL_TEXTEDITING_EXT) instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      if (error) *error = std::string("SDL cannot start: ") + SDL_GetError();
      return false;
    }
    // With no display SDL falls back to drivers that show nothing; a game would then run
    // unseen with no way to reach it. Those are taken only when asked for by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
      SDL_Quit();
      if (error)
        *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                 "ARCADE_BACKEND=headless runs without one";
      return false;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_StartTextInput();  // characters reach the program everywhere, not only in edits
    return true;
  }

  std::string_view Name() const override { return "sdl"; }
  void Attach(EventSink* sink) override { sink_ = sink; }
  std::uint32_t Now() override { return SDL_GetTicks(); }
  std::int64_t WallSeconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
  }

  void Pump(std::uint32_t timeoutMs) override {
    SDL_Event e;
    bool got;
    if (timeoutMs == 0) {
      got = SDL_PollEvent(&e);
    } else if (timeoutMs == kForever) {
      got = SDL_WaitEvent(&e);
    } else {
      got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<std::uint32_t>(timeoutMs, 1u << 30)));
    }
    while (got) {
      Handle(e);
      got = SDL_PollEvent(&e);
    }
  }
  void Wake() override {
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);  // thread-safe
  }
  // The window stays alive for the desktop while the program sleeps (no "not responding"): the
  // system's events are taken in until the time is up, as input queued for later, never handled.
  void Sleep(std::uint32_t ms) override {
    const Uint32 end = SDL_GetTicks() + ms;
    for (;;) {
      const Uint32 now = SDL_GetTicks();
      if (SDL_TICKS_PASSED(now, end)) return;
      Pump(end - now);
    }
  }
  std::uint32_t StartTicker(std::uint32_t periodMs, std::function<void()> tick) override {
    return tickers_.Start(periodMs, std::move(tick));
  }
  void StopTicker(std::uint32_t handle) override { tickers_.Stop(handle); }
  void EmptyPoll() override {}

  bool OpenWindow(HostWindow& host) override {
    const Size s = host.FrameSize();
    SdlWindow w;
    MakeRenderer(w, host);
    if (w.renderer) MakeTexture(w, s);
    if (w.renderer) UpdateVsync(w);
    if (!w.texture) {
      std::fprintf(stderr, "platform: cannot make the window: %s\n", SDL_GetError());
      Release(w);
      return false;
    }
    SetIcon(w, host.IconImage());
    SetMinimumSize(w, host);
    windows_[&host] = w;
    return true;
  }
  void FrameChanged(HostWindow& host) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return;
    SdlWindow& w = it->second;
    SetMinimumSize(w, host);
    if (w.fullScreen) return;  // leaving full screen sets the windowed size (SetFullScreen)
    FitWindow(w, host);
  }
  void CloseWindow(HostWindow& host) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return;
    Release(it->second);
    windows_.erase(it);
  }
  void Present(HostWindow& host, bool inStep) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return;
    SdlWindow& w = it->second;
    if (w.vsyncable && !SDL_GetHint(SDL_HINT_RENDER_VSYNC) && inStep != w.vsyncOn &&
        SDL_RenderSetVSync(w.renderer, inStep ? 1 : 0) == 0)
      w.vsyncOn = inStep;
    const PixelView f = host.ComposedFrame();
    if ((f.width != w.textureSize.width || f.height != w.textureSize.height) &&
        !MakeTexture(w, Size{f.width, f.height}))
      return;
    SDL_UpdateTexture(w.texture, nullptr, f.data, f.stride);
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    const SDL_Rect dst = OutputRect(w, host);
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
    SDL_RenderPresent(w.renderer);
  }
  bool PresentWaitsForRefresh(HostWindow& host) override {
    auto it = windows_.find(&host);
    return it != windows_.end() && it->second.vsyncable && it->second.vsyncOn;
  }
  void TitleChanged(HostWindow& host) override {
    if (auto it = windows_.find(&host); it != windows_.end())
      SDL_SetWindowTitle(it->second.window, host.TitleText().c_str());
  }
  void SetFullScreen(HostWindow& host, bool on) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return;
    it->second.fullScreen = on;
    SDL_SetWindowFullscreen(it->second.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back in a window the frame may have changed meanwhile (its menu bar came back).
    if (!on) FitWindow(it->second, host);
  }
  void SetCursorImage(HostWindow& host, const PixelBuffer& image, Point hotspot, Rgb key) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return;
    SdlWindow& w = it->second;
    SDL_Cursor* old = w.cursor;
    w.cursor = nullptr;
    if (!image.Empty())
      if (SDL_Surface* s = ToSurface(image, true, key)) {
        w.cursor = SDL_CreateColorCursor(s, hotspot.x, hotspot.y);
        SDL_FreeSurface(s);
      }
    ShowCursor(w);
    if (old) SDL_FreeCursor(old);  // no longer the one shown
  }
  void CursorShape(HostWindow& host, bool program) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return;
    it->second.programCursor = program;
    ShowCursor(it->second);
  }
  std::optional<Point> GlobalCursor(HostWindow& host) override {
    auto it = windows_.find(&host);
    if (it == windows_.end()) return std::nullopt;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) == "wayland") return std::nullopt;
    // Over the window its own motion events are exact and current. SDL's global state is a
    // cache refreshed only by raw device motion, so a pointer moved without it (warped, or
    // driven by a remote desktop or a test tool) would read as stale.
    if (SDL_GetMouseFocus() == it->second.window) return std::nullopt;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(it->second.window, &wx, &wy);
    return ToCanvas(it->second, host, gx - wx, gy - wy);
  }
  void EditArea(HostWindow* host, std::optional<Rect> area) override {
    if (!host || !area) return;
    auto it = windows_.find(host);
    if (it == windows_.end()) return;
    // Canvas -> frame -> output pixels (letterboxed in full screen) -> window coordinates.
    SdlWindow& w = it->second;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    const Size frame = host->FrameSize();
    const Rect placed = PlaceFrame(frame, Size{ow, oh}, w.fullScreen);
    if (frame.width <= 0 || frame.height <= 0 || ow <= 0 || oh <= 0) return;
    const double sx = static_cast<double>(placed.Width()) / frame.width * ww / ow;
    const double sy = static_cast<double>(placed.Height()) / frame.height * wh / oh;
    const double ox = static_cast<double>(placed.left) * ww / ow, oy = static_cast<double>(placed.top) * wh / oh;
    SDL_Rect r{static_cast<int>(ox + area->left * sx), static_cast<int>(oy + (area->top + host->BarHeight()) * sy),
               static_cast<int>(area->Width() * sx), static_cast<int>(area->Height() * sy)};
    SDL_SetTextInputRect(&r);
  }
  bool TakeAnswer(std::string&) override { return false; }
  void AnswerUnmatched(std::string_view) override {}
  void ModalShown(const ModalRecord&) override {}
  void ModalClosed(const ModalRecord&, int) override {}
  void ProgramEnded(int) override {}

 private:
  static void Release(SdlWindow& w) {
    if (w.cursor) {
      if (SDL_GetCursor() == w.cursor) SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(w.cursor);
    }
    if (w.texture) SDL_DestroyTexture(w.texture);
    if (w.renderer) SDL_DestroyRenderer(w.renderer);
    if (w.window) SDL_DestroyWindow(w.window);
    w = SdlWindow{};
  }

  static SDL_Window* MakeSdlWindow(HostWindow& host) {
    const Size s = host.FrameSize();
    const Uint32 flags = SDL_WINDOW_SHOWN | (host.Resizable() ? SDL_WINDOW_RESIZABLE : 0);
    return SDL_CreateWindow(host.TitleText().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                            s.height, flags);
  }

  // The window and its renderer. SDL_RENDER_DRIVER in the environment names the renderer.
  // Otherwise the accelerated one, unless it is OpenGL drawn by the processor (llvmpipe, where
  // there is no graphics driver: a virtual display, a remote desktop): SDL's software renderer
  // then writes the frame to the window directly, for a fraction of the processor time (an
  // idling game under Xvfb took about 30 % of a core through llvmpipe, 5 % without). The answer
  // holds for the whole run, so a second window is made software at once.
  void MakeRenderer(SdlWindow& w, HostWindow& host) {
    w.window = MakeSdlWindow(host);
    if (!w.window) return;
    bool software = false;
    if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named && *named) {
      if (SDL_strcasecmp(named, "software") == 0) software = true;
      else w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    } else if (!softwareGl_) {
      w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
      if (w.renderer && DrawsWithSoftwareGl(w.renderer)) {
        softwareGl_ = true;
        // A window that never held an OpenGL context, so the software renderer can take its
        // surface.
        SDL_DestroyRenderer(w.renderer);
        w.renderer = nullptr;
        SDL_DestroyWindow(w.window);
        w.window = MakeSdlWindow(host);
        if (!w.window) return;
      }
    }
    if (!w.renderer) {
      // The software renderer draws into the window's own surface, shown through X's shared
      // memory. Left alone, SDL may show that surface through OpenGL again, which costs as much
      // as the OpenGL renderer (Kelvane idle under Xvfb: 27 % of a core, 4 % without).
      if ((software || softwareGl_) && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    }
  }

  // The renderer is OpenGL and its GL_RENDERER names a software rasteriser. Right after it is
  // made, the renderer's context is the current one.
  static bool DrawsWithSoftwareGl(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string_view(info.name).substr(0, 6) != "opengl")
      return false;
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && IsSoftwareRasteriser(reinterpret_cast<const char*>(name));
  }

  // Whether a flip can be in step with the display: its refresh is 60 Hz (the pace the games
  // count) and the renderer offers vsync. Elsewhere (Xvfb, 75 Hz, 144 Hz, the software renderer)
  // Flip's limiter paces. Vsync is then on only for the presents of Flip (Present). With
  // SDL_RENDER_VSYNC in the environment, that setting holds for every present.
  static void UpdateVsync(SdlWindow& w) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w.window);
    const bool sixty = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && IsSixtyHertz(mode.refresh_rate);
    const bool fixed = SDL_GetHint(SDL_HINT_RENDER_VSYNC) != nullptr;
    if (!fixed) SDL_RenderSetVSync(w.renderer, sixty ? 1 : 0);  // to see whether it takes
    SDL_RendererInfo info{};
    const bool on = SDL_GetRendererInfo(w.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w.vsyncable = sixty && on;
    w.vsyncOn = on;
    if (!fixed && on && SDL_RenderSetVSync(w.renderer, 0) == 0) w.vsyncOn = false;  // waits never wait for it
  }

  static bool MakeTexture(SdlWindow& w, Size s) {
    if (w.texture) SDL_DestroyTexture(w.texture);
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  s.width, s.height);
    w.textureSize = w.texture ? s : Size{};
    if (!w.texture) std::fprintf(stderr, "platform: cannot make the window's texture: %s\n", SDL_GetError());
    return w.texture != nullptr;
  }

  // The window as large as its frame (its menu bar came or went; a resize kept to the minimum).
  static void FitWindow(SdlWindow& w, HostWindow& host) {
    const Size f = host.FrameSize();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    if (ww != f.width || wh != f.height) SDL_SetWindowSize(w.window, f.width, f.height);
  }

  static void SetMinimumSize(SdlWindow& w, HostWindow& host) {
    if (!host.Resizable()) return;
    const Size least = host.MinimumClient();
    SDL_SetWindowMinimumSize(w.window, least.width, least.height + host.BarHeight());
  }

  static void ShowCursor(SdlWindow& w) {
    SDL_SetCursor(w.programCursor && w.cursor ? w.cursor : SDL_GetDefaultCursor());
  }

  static SDL_Surface* ToSurface(const PixelBuffer& image, bool keyed, Rgb key) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    PixelBuffer copy = image;
    const PixelView v = copy.View();
    for (int y = 0; y < image.height; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = v.At(x, y);
        const Rgb c = MakeRgb(p[2], p[1], p[0]);
        const Uint32 a = keyed && c == key ? 0 : 255;
        row[x] = (a << 24) | (Uint32{p[2]} << 16) | (Uint32{p[1]} << 8) | p[0];
      }
    }
    return s;
  }

  static void SetIcon(SdlWindow& w, const PixelBuffer& icon) {
    if (icon.Empty()) return;
    if (SDL_Surface* s = ToSurface(icon, false, 0)) {
      SDL_SetWindowIcon(w.window, s);
      SDL_FreeSurface(s);
    }
  }

  static SDL_Rect OutputRect(SdlWindow& w, HostWindow& host) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    const Rect r = PlaceFrame(host.FrameSize(), Size{ow, oh}, w.fullScreen);
    return SDL_Rect{r.left, r.top, r.Width(), r.Height()};
  }

  // Window coordinates (SDL's logical units, which high-density outputs scale) to canvas
  // coordinates, back through the letterbox.
  static Point ToCanvas(SdlWindow& w, HostWindow& host, int x, int y) {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    const double px = ww > 0 ? static_cast<double>(ow) / ww : 1.0, py = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
    const Rect placed = PlaceFrame(host.FrameSize(), Size{ow, oh}, w.fullScreen);
    const Point f = OutputToFrame(placed, host.FrameSize(), x * px, y * py);
    return Point{f.x, f.y - host.BarHeight()};
  }

  HostWindow* HostOf(Uint32 windowId) {
    SDL_Window* sw = SDL_GetWindowFromID(windowId);
    for (auto& [host, w] : windows_)
      if (w.window == sw) return host;
    return nullptr;
  }

  void Handle(const SDL_Event& e) {
    InputEvent in;
    switch (e.type) {
      case SDL_MOUSEMOTION: {
        HostWindow* h = HostOf(e.motion.windowID);
        if (!h) return;
        in.kind = InputEvent::Kind::MouseMove;
        in.window = h;
        in.pos = ToCanvas(windows_[h], *h, e.motion.x, e.motion.y);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        HostWindow* h = HostOf(e.button.windowID);
        if (!h || MapButton(e.button.button) == Key::None) return;
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        in.window = h;
        in.key = MapButton(e.button.button);
        in.pos = ToCanvas(windows_[h], *h, e.button.x, e.button.y);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        in.key = MapKey(e.key.keysym.sym);
        if (in.key == Key::None) return;
        in.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        in.window = HostOf(e.key.windowID);
        in.repeat = e.key.repeat != 0;
        break;
      }
      case SDL_TEXTINPUT:
        in.kind = InputEvent::Kind::Text;
        in.window = HostOf(e.text.windowID);
        in.text = e.text.text;
        break;
      case SDL_TEXTEDITING:
        in.kind = InputEvent::Kind::Composition;
        in.window = HostOf(e.edit.windowID);
        in.text = e.edit.text;
        in.caret = e.edit.start;
        break;
      case SDL_TEXTEDITING_EXT:
        in.kind = InputEvent::Kind::Composition;
        in.window = HostOf(e.editExt.windowID);
        in.text = e.editExt.text ? e.editExt.text : "";
        in.caret = e.editExt.start;
        SDL_free(e.editExt.text);  // the event's own copy, ours to free
        break;
      case SDL_WINDOWEVENT: {
        in.window = HostOf(e.window.windowID);
        if (!in.window) return;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: in.kind = InputEvent::Kind::Close; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: in.kind = InputEvent::Kind::Activate; in.active = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: in.kind = InputEvent::Kind::Activate; in.active = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // A resizable window's client follows the window, less the bar; in full screen the
            // frame is only scaled into the desktop.
            HostWindow* h = in.window;
            auto it = windows_.find(h);
            if (it != windows_.end() && h->Resizable() && !it->second.fullScreen && sink_) {
              InputEvent resize;
              resize.kind = InputEvent::Kind::Resize;
              resize.window = h;
              resize.size = Size{e.window.data1, e.window.data2 - h->BarHeight()};
              sink_->Feed(resize);
              // Kept to the minimum: the window is made as large as the client it got.
              if (it->second.window) FitWindow(it->second, *h);
            }
            in.kind = InputEvent::Kind::Expose;
            break;
          }
          case SDL_WINDOWEVENT_DISPLAY_CHANGED:  // moved to a display that may refresh otherwise
            if (auto it = windows_.find(in.window); it != windows_.end() && it->second.renderer)
              UpdateVsync(it->second);
            return;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
            in.kind = InputEvent::Kind::Expose;
            break;
          default: return;
        }
        break;
      }
      case SDL_QUIT: {
        // Ctrl+C or kill: every box and dialog is closed, then every window is asked to end,
        // as the close box asks; the program decides (a game still loading may refuse, as it
        // refuses the close box).
        std::vector<HostWindow*> hosts;
        for (auto& [host, w] : windows_) hosts.push_back(host);
        for (HostWindow* h : hosts) {
          InputEvent close;
          close.kind = InputEvent::Kind::Close;
          close.fromSignal = true;
          close.window = h;
          if (sink_) sink_->Feed(close);
        }
        return;
      }
      default:
        return;
    }
    if (sink_) sink_->Feed(in);
  }

  EventSink* sink_ = nullptr;
  Uint32 wakeEvent_ = 0;
  // The accelerated renderer turned out to be OpenGL drawn by the processor: windows use the
  // software renderer.
  bool softwareGl_ = false;
  ThreadTickers tickers_;
  std::map<HostWindow*, SdlWindow> windows_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string* error) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->Init(error)) return nullptr;
  return b;
}

}  // namespace platform::core
