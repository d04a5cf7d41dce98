// The nested pump that runs while a message box, a dialog or an open menu is up, and the stack
// of those overlays.
//
// Owned by SystemImpl, on the user-interface thread. The rules it keeps:
//  - The pump takes from the same queue as the program's own loop, in the same order. Posted,
//    Paint and Timer messages are still dispatched to their windows; input goes to the topmost
//    overlay instead (the owner is disabled meanwhile).
//  - A Quit taken inside ends the overlay without a choice and is put back, so the program's own
//    loop still sees it. An overlay whose host window dies is closed the same way.
//  - A box or dialog closes every menu open under it, and a menu closed so is gone from the
//    window at once (its own pump only notices once the box is over). Changing a window's bar
//    closes the menus open on it the same way.
//  - Characters already waiting for the host when an overlay opens (the one typed by the key
//    that opened it, above all) are the host's: the Windows platform translates a key for the
//    window that had the focus. Only what is typed later reaches the overlay's edits.
//  - Keys, characters and Close go to the topmost overlay whichever window they come from; mouse
//    messages only from the window it is shown in (another window is disabled, not a part of the
//    box). Alt+F4 is the overlay's close box.
//  - The input method composes where the topmost overlay's focused edit is (the backend is told
//    as the focus moves), and what it composes is shown there.
//  - Boxes and dialogs are reported to the backend as they open and close (the transcript), and
//    are what a scripted answer presses; menus are neither. An answer is input like any other:
//    the pump of the box takes it from the backend in its turn (when nothing queued comes before
//    it), so it never runs a procedure in the middle of another call, and never reaches a box
//    that has ended.
// The overlays themselves (what they draw, how they take input) are the chrome's: chrome.h.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/backend.h"
#include "core/chrome.h"
#include "core/queue.h"
#include "core/window_impl.h"

namespace platform::core {

class ModalPump {
 public:
  // What the nested pump needs of the System that owns it.
  class Loop {
   public:
    virtual ~Loop() = default;
    virtual void Dispatch(const Message& m) = 0;
    // Straight to the window's procedure (and its default handling), overlays or not.
    virtual void DispatchToWindow(const Message& m) = 0;
    // Shows what changed, then waits for an event, a post or the next due timer.
    virtual void WaitForMore() = 0;
  };

  ModalPump(Backend& backend, MessageQueue& queue, Loop& loop)
      : backend_(backend), queue_(queue), loop_(loop) {}

  // Shows `o` over `host` and pumps until it is done; returns its result.
  int Run(WindowImpl& host, Overlay& o);

  // An overlay is up: every input message belongs to it.
  bool Any() const { return !overlays_.empty(); }
  // Hands an input message to the topmost overlay.
  void Route(const Message& m);
  // Ends every overlay still running without a choice (ForceClose); their pumps return as they
  // next look. False when none was running.
  bool CloseAll();
  // A box or dialog is topmost (what a scripted answer can press).
  bool Answerable() const { return !overlays_.empty() && overlays_.back().overlay->Answerable(); }
  // The overlays open over `host`, bottom first, into its composed frame.
  void DrawOver(const WindowImpl& host, const PixelView& frame) const;
  // An overlay is drawn over `host` at this canvas point.
  bool ChromeAt(const WindowImpl& host, Point canvasPos) const;
  // Closes and takes away every menu open over `host` (its bar changed).
  void CloseMenus(const WindowImpl& host);
  // The input method's text being composed, for the topmost overlay's focused edit.
  void Compose(std::string_view utf8, int caret);

 private:
  struct Open {
    WindowImpl* host;
    Overlay* overlay;
  };
  // Force-closes the menus open over `host` (all hosts when null) and takes them off the stack.
  void DropMenus(const WindowImpl* host);
  void UpdateEditArea();

  Backend& backend_;
  MessageQueue& queue_;
  Loop& loop_;
  std::vector<Open> overlays_;  // bottom first; the last one takes the input
  // Where the backend was last told the input method composes.
  WindowImpl* editHost_ = nullptr;
  std::optional<Rect> editArea_;
};

}  // namespace platform::core
