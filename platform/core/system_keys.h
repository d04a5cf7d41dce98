// What the layer keeps for itself of a window's input when no box, dialog or menu is open: the
// window's accelerators, a click on the menu bar, and the default handling of the system keys.
//
// Owned by SystemImpl, on the user-interface thread. The rules it keeps:
//  - Every input message passes Take before the program sees it. An accelerator it matches
//    becomes a Command sent to the procedure instead (TranslateAccelerator); mouse messages over
//    the menu bar (negative canvas y) never reach the program, and a left click on a popup's
//    title opens it.
//  - SysKeyDown / SysKeyUp reach the procedure; what it declines comes to Default, which does
//    what the Windows platform's default handling does: Alt+letter opens the bar's popup with
//    that mnemonic (unless a character accelerator with Alt claims the letter), Alt+F4 closes
//    the window, F10 and a lone tap of Alt (pressed and let go with nothing between, while the
//    window is active) select the bar's first popup without opening it. A popup opened from the
//    keyboard has its first item selected.
//  - A chosen item reaches the window as a posted Command, once the menu has closed.
#pragma once

#include <cstdint>

#include "core/modal.h"
#include "core/queue.h"
#include "core/window_impl.h"

namespace platform::core {

class SystemKeys {
 public:
  SystemKeys(MessageQueue& queue, ModalPump& modal) : queue_(queue), modal_(modal) {}

  enum class Route {
    ToProgram,  // the program's: its window procedure gets it
    Taken,      // the layer's (a menu was tracked, or nothing happens)
    Command,    // an accelerator: the procedure gets Command(*command) instead
  };
  Route Take(WindowImpl& w, const Message& m, std::uint32_t* command);

  // The default handling of a SysKeyDown / SysKeyUp the procedure declined. True when the window
  // is to get Close (Alt+F4).
  bool Default(WindowImpl& w, const Message& m);

 private:
  // Runs the menu of `w`'s bar from popup `popup` until a choice or a close.
  void TrackMenu(WindowImpl& w, int popup, MenuStart start);
  bool HeldAsTaken(Key k) const { return queue_.KeyDownAsTaken(k); }
  static bool Matches(const Accelerator& a, const Message& m, bool alt, bool control, bool shift);

  MessageQueue& queue_;
  ModalPump& modal_;
  bool altAlone_ = false;  // Alt is down and nothing else was pressed since
  bool altTapped_ = false; // the Alt let go now was a lone tap (for Default)
};

}  // namespace platform::core
