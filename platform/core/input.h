// The one input path: every device event, from SDL or from a headless script, enters the layer
// through Input::Feed, which keeps the device's held state (keys, buttons, the cursor, which
// window is active) and queues the input messages the event makes.
//
// Owned by SystemImpl, on the user-interface thread. The rules it keeps:
//  - An event without a window goes to the program's first live window (a window the layer made
//    to hold an ownerless box only when there is no other).
//  - Key messages carry the either-side key (Shift, not LShift; Return also for the keypad's
//    Enter), as the Windows platform's messages do; the held state keeps the specific key
//    (MainEnter and KeypadEnter apart).
//  - A key pressed or let go with Alt held (not Control), Alt itself and F10 come as
//    SysKeyDown / SysKeyUp.
//  - A resize of a resizable window takes effect as it comes in (the window's geometry is what
//    the backend shows), and the Paint it asks for is queued as any.
//  - Typed text becomes one Char message per character, with param 1 when Alt is held.
//  - A window that loses the focus lets go of every key and button still held, so nothing stays
//    held while another program has the keyboard.
//  - A menu command from the backend is posted, not queued as input.
// KeyDownNow reads the state kept here; KeyDown reads the queue's (see queue.h). Both come from
// the same events, so they agree once the queue is drained.
#pragma once

#include <cstdint>

#include "core/backend.h"
#include "core/key_states.h"
#include "core/queue.h"
#include "core/window_impl.h"

namespace platform::core {

class Input {
 public:
  Input(Backend& backend, const WindowList& windows, MessageQueue& queue)
      : backend_(backend), windows_(windows), queue_(queue) {}

  void Feed(const InputEvent& e);

  // Held now, as the device has reported it so far.
  bool KeyDownNow(Key k) const { return device_.Get(k); }
  const KeySet& HeldNow() const { return device_.All(); }
  // The last cursor position fed over `w`; the origin when the cursor was last over another.
  Point Cursor(const WindowImpl& w) const { return &w == cursorWindow_ ? cursor_ : Point{}; }
  // The window the pointer was last over (null before the first mouse event).
  WindowImpl* CursorWindow() const { return cursorWindow_; }

  // The active window, or null when it is dead or another program is active.
  WindowImpl* Active() const { return active_ && active_->alive_ ? active_ : nullptr; }
  // A new window becomes the active one when none is.
  void WindowMade(WindowImpl& w) {
    if (!active_) active_ = &w;
  }
  void WindowGone(WindowImpl& w) {
    if (active_ == &w) active_ = nullptr;
  }

 private:
  void FeedTo(const InputEvent& e, WindowImpl& w);

  Backend& backend_;
  const WindowList& windows_;
  MessageQueue& queue_;
  KeyStates device_;
  WindowImpl* active_ = nullptr;
  WindowImpl* cursorWindow_ = nullptr;
  Point cursor_;
};

}  // namespace platform::core
