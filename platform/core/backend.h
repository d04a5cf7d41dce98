// The seam between the layer's core (queue, timers, chrome) and a backend (SDL or headless).
//
// A backend owns the clock and the source of events. Every event it produces - a real one from
// SDL or a scripted one - enters the core through EventSink::Feed on the user-interface thread,
// the one input path, so polled state and queued messages always agree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/pixels.h"

namespace platform::core {

inline constexpr std::uint32_t kForever = 0xFFFFFFFFu;

// What a backend sees of a window.
class HostWindow {
 public:
  virtual ~HostWindow() = default;
  // The canvas as it was last shown (Window::Canvas may hold more since).
  virtual PixelView ShownCanvas() = 0;
  // Menu bar, the shown canvas and every open popup, box and dialog, composed now.
  virtual PixelView ComposedFrame() = 0;
  virtual Size FrameSize() const = 0;  // client width x (bar + client height)
  virtual int BarHeight() const = 0;   // the canvas starts this far below the frame's top
  virtual Size ClientSize() const = 0; // below the bar; the canvas size unless resized
  virtual bool Resizable() const = 0;
  virtual Size MinimumClient() const = 0;  // a resize never makes the client smaller
  virtual const std::string& TitleText() const = 0;
  virtual const PixelBuffer& IconImage() const = 0;
  virtual bool IsAlive() const = 0;
};

struct InputEvent {
  enum class Kind : std::uint8_t {
    MouseMove,    // pos
    ButtonDown,   // key (LButton/RButton/MButton), pos
    ButtonUp,
    KeyDown,      // key (specific: LShift, KeypadEnter...), repeat
    KeyUp,
    Text,         // text (UTF-8, one or more characters typed)
    Close,        // close box / window manager close; fromSignal: the operator's SIGINT/SIGTERM
    Activate,     // active
    Expose,       // the window needs showing again (no repaint)
    MenuCommand,  // id, as if chosen from the menu
    Resize,       // size: the new client area (the window less its menu bar)
    Composition,  // text: what the input method is composing (empty: nothing); caret in it, in
                  // characters
  };
  Kind kind = Kind::MouseMove;
  HostWindow* window = nullptr;  // null: the program's first window
  Point pos;                     // canvas coordinates
  Key key = Key::None;
  bool repeat = false;
  bool active = true;
  bool fromSignal = false;
  std::uint32_t id = 0;
  std::string text;
  Size size;
  int caret = 0;
};

// What a modal box or dialog shows, for the transcript.
struct ModalRecord {
  std::string kind;  // "box" or "dialog"
  std::string caption;
  std::string text;  // box: its text; dialog: the static texts joined by '|'
  std::vector<std::string> buttons;
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Feed(const InputEvent& e) = 0;
  // A box or dialog is the topmost overlay (what a scripted answer waits for).
  virtual bool ModalOpen() const = 0;
  virtual std::vector<HostWindow*> Windows() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;
  virtual void Attach(EventSink* sink) = 0;

  virtual std::uint32_t Now() = 0;
  virtual std::int64_t WallSeconds() = 0;
  // Feeds every event waiting. When there was none and `timeoutMs` > 0, waits at most that long
  // (kForever: without limit) for one, or for Wake.
  virtual void Pump(std::uint32_t timeoutMs) = 0;
  // Any thread: ends a Pump that is waiting (a message was posted).
  virtual void Wake() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  // Calls `tick` once every `periodMs` of the backend's clock until StopTicker, every period
  // once (none merged when the program is behind): the SDL backend from a thread of its own
  // (ThreadTicker; `tick` must be safe on any thread), the headless one on the user-interface
  // thread as its virtual clock passes each period, in time order with the script's lines.
  // Returns a handle (never 0), or 0 when it cannot start.
  virtual std::uint32_t StartTicker(std::uint32_t periodMs, std::function<void()> tick) = 0;
  // Once it returns `tick` is never called again (the thread is joined). Unknown handles: nothing.
  virtual void StopTicker(std::uint32_t handle) = 0;
  // The program looked at an empty queue (the headless clock moves on by 1 ms).
  virtual void EmptyPoll() = 0;

  virtual bool OpenWindow(HostWindow& w) = 0;
  virtual void CloseWindow(HostWindow& w) = 0;
  // Shows the window's composed frame. With `inStep` (a Flip) it waits for the refresh of a
  // display that runs at 60 Hz, where it can (vsync); otherwise (a wait, an Update) it never
  // waits for the display, as the Windows platform's drawing never holds up the message loop.
  virtual void Present(HostWindow& w, bool inStep) = 0;
  // A present in step waits for the refresh of a 60 Hz display, so it paces Flip itself;
  // otherwise Flip's limiter does, on the backend's clock.
  virtual bool PresentWaitsForRefresh(HostWindow& w) = 0;
  virtual void TitleChanged(HostWindow& w) = 0;
  virtual void SetFullScreen(HostWindow& w, bool on) = 0;
  // The window's frame changed size: its menu bar came or went, or its client was resized.
  virtual void FrameChanged(HostWindow& w) = 0;
  // The program's cursor for `w` (empty: the arrow), shown where CursorShape says.
  virtual void SetCursorImage(HostWindow& w, const PixelBuffer& image, Point hotspot, Rgb key) = 0;
  // The pointer over `w` moved between the client area (`program`: the program's cursor) and
  // the chrome or the bar (the arrow).
  virtual void CursorShape(HostWindow& w, bool program) = 0;
  // The cursor in canvas coordinates when the backend knows it outside the window too.
  virtual std::optional<Point> GlobalCursor(HostWindow& w) = 0;
  // Typed text reaches the program all the time; while an edit has the focus the input method
  // composes at `area` (canvas coordinates of `w`), and nowhere when none has it.
  virtual void EditArea(HostWindow* w, std::optional<Rect> area) = 0;

  // A scripted answer for the box or dialog whose nested pump asks, once nothing queued comes
  // before it: its button's text (mnemonic '&' ignored), or "#N" for the button with id N. The
  // pump presses it, so an answer is taken in turn with the input and only ever reaches a box
  // that is open. False when none is due (always, under SDL).
  virtual bool TakeAnswer(std::string& answer) = 0;
  // The box or dialog had no such button.
  virtual void AnswerUnmatched(std::string_view answer) = 0;
  virtual void ModalShown(const ModalRecord& r) = 0;
  virtual void ModalClosed(const ModalRecord& r, int result) = 0;
  // The program ends with `code`: from Run's return or ExitProcess.
  virtual void ProgramEnded(int code) = 0;
};

// Made by the backends' own files.
std::unique_ptr<Backend> MakeSdlBackend(std::string* error);

}  // namespace platform::core
