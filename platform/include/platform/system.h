// The program's platform: its window, message queue, timers, input, clock and modal chrome.
//
// One System per program, made by platform::Run (below) from the environment:
//   ARCADE_BACKEND=headless ARCADE_SCRIPT=run.txt ARCADE_OUT=dir   scripted, virtual clock
//   otherwise                                                       SDL2, a real window
// Everything here belongs to the one user-interface thread that Run calls the program on, except
// System::Post, which any thread may call while the System exists: every thread of the program's
// own that may post must have ended before its entry returns (the layer's periodic posts are
// stopped and joined by the layer itself). While the System is being taken down Post refuses.
//
// The queue behaves as the Windows platform's does where the games rely on it:
//  - Messages are taken in this order: posted messages (oldest first), then input (oldest first),
//    then Quit when PostQuit was called, then one Paint for a window whose canvas is invalid, then
//    one Timer message for a timer that is due. Paint and Timer are made when taken, never
//    stored: a window gets Paint again and again until it is validated (BeginPaint), and a
//    timer that fell behind yields one message, its next due time stepping on by whole
//    periods (missed periods are dropped, not queued).
//  - Posted messages are never dropped or merged, from whichever thread they come; a periodic
//    post (StartPeriodicPost) is the game clock that needs every period, none merged.
//  - Update paints a window at once (synchronously) when it is invalid.
//  - Message boxes, dialogs and open menus run a nested pump on the same queue: the owner gets no
//    input meanwhile, but its posted, Paint and Timer messages are still dispatched.
//  - Keys pressed or let go while Alt is held (Control not held), Alt itself and F10 come as
//    SysKeyDown / SysKeyUp, characters typed with Alt held as Char with param 1. Dispatch first
//    matches the window's accelerators (a match sends Command instead); what the procedure then
//    declines gets the default handling: Alt+letter opens the menu popup with that mnemonic,
//    Alt+F4 sends Close, F10 or Alt pressed and let go alone selects the bar's first popup.
//  - Typed characters come as Char whenever the window has the focus, not only inside an edit.
// The layer draws the menu bar above the canvas and every box, dialog and popup inside the window,
// in the Japanese font; the canvas keeps the size the program asked for.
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

namespace platform {

class System;
class Window;

enum class MessageKind : std::uint8_t {
  Quit,        // PostQuit was called; Get returns false on it. code = exit code
  Create,      // sent (not queued) inside CreateWindow once the window exists, before it returns
  Close,       // close box, Alt+F4 (by SysKeyDown's default), or scripted close; param =
               // kCloseFromSignal when the operator asked the program to end (SIGINT, SIGTERM).
               // Default: Destroy the window
  Destroy,     // sent (not queued) by Window::Destroy, after which the window is dead
  Paint,       // the canvas is invalid. Default: BeginPaint (validates, erases if asked)
  Timer,       // code = timer id
  Command,     // menu item or accelerator. code = item id
  KeyDown,     // code = Key; param = 1 for an auto-repeat, 0 for the first press
  KeyUp,       // code = Key
  SysKeyDown,  // a key pressed with Alt held, Alt itself, or F10; code and param as KeyDown.
               // Default: the system keys (menu mnemonics, Alt+F4, F10 and a lone Alt tap)
  SysKeyUp,    // a key let go with Alt held, or Alt let go; code = Key
  Char,        // code = Unicode code point of a typed character; param = 1 when Alt was held
  MouseMove,   // pos = cursor in canvas coordinates
  ButtonDown,  // code = Key::LButton / RButton / MButton; pos as MouseMove
  ButtonUp,
  Activate,    // code = 1 when the window became the active window, 0 when it stopped being it
  User,        // posted by the program: code and param are its own
};

// The keyboard and mouse messages: what a modal box keeps from its owner, and what a program may
// drop from its queue when it wants no typed-ahead input.
constexpr bool IsDeviceInput(MessageKind k) {
  switch (k) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
    case MessageKind::Char:
    case MessageKind::MouseMove:
    case MessageKind::ButtonDown:
    case MessageKind::ButtonUp:
      return true;
    default:
      return false;
  }
}

// Message::param of a Close that comes from the operator's SIGINT or SIGTERM. It reaches the
// window once every open box, dialog and menu has been closed (see System::MessageBox).
inline constexpr std::int64_t kCloseFromSignal = 1;

struct Message {
  MessageKind kind = MessageKind::User;
  Window* window = nullptr;  // null only for Quit
  std::uint32_t code = 0;
  std::int64_t param = 0;
  Point pos;                 // mouse messages: canvas coordinates (may lie outside the canvas)
  std::uint32_t time = 0;    // Milliseconds() when the message entered the queue
};

// A menu as the program's resource gives it. `text` is UTF-8; "&P" marks P as the mnemonic
// (Alt+P opens a popup of the bar, P chooses an item of an open popup), "&&" is a plain "&".
struct MenuItem {
  std::string text;                // empty text with id 0: a separator
  std::uint32_t id = 0;            // command sent when chosen (items without children)
  std::vector<MenuItem> children{};  // non-empty: a popup (nested popups allowed)
  bool grayed = false;
};
using MenuBar = std::vector<MenuItem>;  // the popups of the bar, left to right

// A window's accelerator: a typed character or a pressed key that sends Command(command) to the
// window instead of reaching its procedure (TranslateAccelerator). A character is matched on the
// Char message, so it holds whatever the keyboard layout types ("?" with Alt: Alt+Shift+/ on a US
// layout); a key on KeyDown or SysKeyDown, with auto-repeats. The modifiers named must be held
// and the others not (Shift only for keys: a character already says it).
struct Accelerator {
  char32_t character = 0;     // set: a character accelerator
  Key key = Key::None;        // else: a key accelerator
  bool alt = false;
  bool control = false;       // keys only
  bool shift = false;         // keys only
  std::uint32_t command = 0;
};

// Handles a message for a window. Returns true when it handled it; false lets the default run
// (Close destroys the window, Paint validates it, SysKeyDown / SysKeyUp do the system keys;
// everything else is ignored).
using WindowProc = std::function<bool(Window&, const Message&)>;

struct WindowSpec {
  std::string title;           // UTF-8
  std::string className;       // kept for the single-instance key and logs
  Size canvas{640, 480};       // the client area the program draws in (below the menu bar)
  MenuBar menu;                // empty: no menu bar
  std::vector<Accelerator> accelerators;  // matched in Dispatch, before the procedure
  PixelBuffer icon;            // empty: the layer's own icon
  Rgb background = MakeRgb(255, 255, 255);  // what an erase fills with, and the margins
  // The user may resize and maximise the window. The canvas keeps its size and stays 1:1 at the
  // client area's top-left; a larger client shows margins of `background` right and below, a
  // smaller one shows part of the canvas. Each resize erases and invalidates the whole canvas.
  bool resizable = false;
  WindowProc proc;
};

struct PaintInfo {
  Rect invalid;   // the union of the rectangles invalidated since the last BeginPaint
  bool erased = false;  // an Invalidate asked for an erase; the rectangle was filled already
};

class Window {
 public:
  virtual ~Window() = default;

  // The persistent window surface (32-bit, canvas size). What is drawn here stays until drawn
  // over; it is shown when the thread next waits, sleeps, Updates or Flips. Drawing outside Paint
  // (as with a window device context) is allowed.
  virtual PixelView Canvas() = 0;
  virtual Size CanvasSize() const = 0;
  // The client area below the menu bar: the canvas size, or what the user made of a resizable
  // window (never below a small minimum).
  virtual Size ClientSize() const = 0;

  // Marks `r` (the whole canvas when absent) to be painted; clipped to the canvas, never fails.
  virtual void Invalidate(std::optional<Rect> r = std::nullopt, bool erase = false) = 0;
  // Validates the window as the Windows BeginPaint does: what was invalid until now is valid,
  // erased first if an Invalidate asked for it; an Invalidate made after this call (during the
  // painting) makes the window invalid again. Returns what was invalid.
  virtual PaintInfo BeginPaint() = 0;
  virtual bool Invalid() const = 0;
  // Sends Paint now when the window is invalid, then shows the surface.
  virtual void Update() = 0;
  // Shows the surface now, paced to 60 frames a second: on a 60 Hz display the present waits
  // for its refresh (vsync); elsewhere Flip sleeps until the next frame boundary (1/60 s of the
  // layer's clock) when the last Flip was less than a frame ago. A late Flip starts afresh.
  virtual void Flip() = 0;

  virtual void SetTitle(std::string_view utf8) = 0;
  // Puts `menu` on the window as its bar (SetMenu); an empty one removes the bar. The client
  // keeps its size, the window grows or shrinks by the bar; a menu open on the window closes.
  virtual void SetMenu(MenuBar menu) = 0;
  virtual void SetFullScreen(bool on) = 0;  // desktop full screen, canvas letterboxed
  virtual bool FullScreen() const = 0;
  // The cursor shown over the client area; over the menu bar and every popup, box and dialog
  // the arrow. Empty buffer: the arrow everywhere. Pixels equal to `key` are transparent.
  virtual void SetCursorImage(const PixelBuffer& image, Point hotspot, Rgb key) = 0;

  // Stops the window's timers, sends Destroy to the procedure, then the window is dead: no more
  // messages, its queued messages are gone, its methods do nothing. The object lives until the
  // System ends. Inside the Destroy handler the window is still alive but going: a Destroy
  // there does nothing, and it takes no new timer.
  virtual void Destroy() = 0;
  virtual bool Alive() const = 0;

  virtual System& Owner() = 0;
};

// What a message box offers; the return value of MessageBox is the button's id.
enum class BoxButtons : std::uint8_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class BoxIcon : std::uint8_t { None, Information, Warning, Error, Question };
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct DialogTemplate;  // platform/dialog.h
class Dialog;
struct DialogMessage;
using DialogProc = std::function<bool(Dialog&, const DialogMessage&)>;

class System {
 public:
  virtual ~System() = default;

  // ---- windows
  // Null when the backend cannot make it (the reason went to stderr).
  virtual Window* CreateWindow(WindowSpec spec) = 0;
  // The window that has the keyboard focus, or null when another program is active.
  virtual Window* ActiveWindow() = 0;

  // ---- the queue
  // Takes (remove) or looks at the next message in queue order. An empty queue shows the
  // backend's new events first; on the headless backend an empty look moves the clock 1 ms.
  virtual bool Peek(Message& out, bool remove) = 0;
  // Waits for and takes the next message. False when it is Quit (out then holds it).
  virtual bool Get(Message& out) = 0;
  // Waits at most `timeoutMs` for a message to be waiting (none taken). True if one is.
  virtual bool WaitMessage(std::uint32_t timeoutMs) = 0;
  // Hands the message to its window's procedure (and the default handling when it declines).
  virtual void Dispatch(const Message& m) = 0;
  // A Quit message with this exit code is taken once no posted or input message waits (before
  // any Paint or Timer).
  virtual void PostQuit(int exitCode) = 0;
  // Queues a User message; any thread, while the System exists (a thread of the program's own
  // that posts must have ended before the entry returns: a Post after that reaches freed
  // memory, and is the caller's fault). False when the window is dead or the System is being
  // taken down.
  virtual bool Post(Window& w, std::uint32_t code, std::int64_t param = 0) = 0;
  // Posts Command(id) as if a menu item was chosen (this thread only).
  virtual void PostCommand(Window& w, std::uint32_t id) = 0;

  // ---- timers: Timer messages every `periodMs` until killed; setting an id again restarts it
  // with the new period. A period of 0 is taken as 1 ms, one above 2^31 - 1 ms (about 24.8 days)
  // as 2^31 - 1, as the Windows platform clamps it. Killing an unknown timer is harmless.
  virtual void SetTimer(Window& w, std::uint32_t id, std::uint32_t periodMs) = 0;
  virtual void KillTimer(Window& w, std::uint32_t id) = 0;

  // ---- periodic posts: a game clock of its own, as a timer thread that only posts. Every
  // `periodMs` (clamped as a timer's period) a User message (code, param = the post's id) is
  // posted to `w`, as Post would; none is merged or dropped when the program falls behind (they
  // queue up and are all handled), unlike Timer messages. Under SDL a thread of its own posts on
  // the steady clock; under headless the virtual clock does, in order with the script, so a run
  // is the same every time. Returns the post's id (never 0), or 0 when it cannot start.
  virtual std::uint32_t StartPeriodicPost(Window& w, std::uint32_t periodMs, std::uint32_t code) = 0;
  // Once this returns nothing more is posted (the thread has ended). With `dropQueued` the
  // post's messages still waiting are removed as well. An unknown or stopped id is harmless.
  // A window's periodic posts stop when it is destroyed, and every one stops when the System ends.
  virtual void StopPeriodicPost(std::uint32_t id, bool dropQueued) = 0;

  // ---- input, polled
  // Held state as of the last input message taken from the queue (GetKeyState).
  virtual bool KeyDown(Key k) const = 0;
  // Held state now: first takes in whatever the backend has waiting (GetAsyncKeyState).
  // Key::Return is either Enter; MainEnter and KeypadEnter tell them apart.
  virtual bool KeyDownNow(Key k) = 0;
  // Every key and button held now, in one look (what KeyDownNow would say of each): a scan of
  // the keyboard costs one call, and one headless millisecond, not one per key.
  virtual KeySet KeySnapshot() = 0;
  // The cursor in `w`'s canvas coordinates, also when it is outside the window.
  virtual Point CursorPos(const Window& w) = 0;

  // ---- modal chrome (each runs the nested pump described above; `owner` may be null)
  // The operator's SIGINT or SIGTERM closes every open box and dialog before it reaches the
  // windows as Close: a box ends with Cancel when it has one, else No (Yes/No) or OK (an OK
  // box); a dialog ends with kIdCancel without its procedure being asked; a menu closes with no
  // choice. A box opened before the Close reached the window is closed the same way.
  virtual int MessageBox(Window* owner, std::string_view textUtf8, std::string_view captionUtf8,
                         BoxButtons buttons = BoxButtons::Ok, BoxIcon icon = BoxIcon::None) = 0;
  // Runs the dialog until its procedure calls Dialog::End; returns End's value.
  virtual int RunDialog(Window* owner, const DialogTemplate& t, DialogProc proc) = 0;

  // ---- time (no game code calls libc for these)
  // Milliseconds since an arbitrary start, wrapping after 2^32 (timeGetTime).
  virtual std::uint32_t Milliseconds() = 0;
  // Seconds since the epoch (time(NULL)).
  virtual std::int64_t WallSeconds() = 0;
  // Sleeps without handling messages (the window surface is shown first). The desktop's events
  // are still taken in meanwhile, as input queued for after the sleep, so the window stays
  // responsive to the desktop.
  virtual void Sleep(std::uint32_t ms) = 0;

  // ---- ending
  // Ends the process at once with `code`, without unwinding (exit() from inside a handler): the
  // transcript records it, the backend is closed, nothing else runs.
  [[noreturn]] virtual void ExitProcess(int code) = 0;
  // "sdl" or "headless".
  virtual std::string_view BackendName() const = 0;
};

// The program's information for the backend.
struct ProgramInfo {
  std::string name;  // for logs and the transcript, e.g. "kelvane"
};

// Makes the System from the environment, runs `entry` on this thread, and returns its result as
// the process exit code (the headless backend first records it in the transcript). When no backend
// can start, writes why to stderr and returns 1 without calling `entry`.
int Run(const ProgramInfo& info, const std::function<int(System&)>& entry);

}  // namespace platform
