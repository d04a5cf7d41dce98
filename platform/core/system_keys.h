// What the layer keeps for itself of a window's input when no box, dialog or menu is open: a
// click on the menu bar, and the system keys (keys pressed with Alt held, and F10).
//
// Owned by SystemImpl, on the user-interface thread. The rules it keeps:
//  - Mouse messages over the menu bar (negative canvas y) never reach the program; a left click
//    on a popup's title opens it.
//  - With Alt held (as of the last message taken), keys are system keys and never reach the
//    program: Alt+letter opens the popup with that mnemonic, Alt+F4 closes the window. Alt
//    itself never reaches it either.
//  - F10 opens the first popup. A popup opened from the keyboard has its first item selected.
//  - A chosen item reaches the window as a posted Command, once the menu has closed.
#pragma once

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
    Close,      // Alt+F4: the window procedure gets Close instead
  };
  Route Take(WindowImpl& w, const Message& m);

 private:
  // Runs popup `popup` of `w`'s bar until a choice or a close.
  void TrackMenu(WindowImpl& w, int popup, bool byKeyboard);

  MessageQueue& queue_;
  ModalPump& modal_;
};

}  // namespace platform::core
