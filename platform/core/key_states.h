// Held state of every key and mouse button, as one table indexed by the Windows virtual-key
// number.
//
// Two tables are kept, both fed from the one input path: Input's, as the device reports it now
// (KeyDownNow, GetAsyncKeyState), and MessageQueue's, as of the last input message taken
// (KeyDown, GetKeyState). A plain value; each table belongs to its owner on the user-interface
// thread.
//
// Only the specific keys are set (LShift, RControl, KeypadEnter, ...); the either-side codes
// (Shift, Control, Menu, Return) follow their sides, so "Shift held" stays true while either
// Shift is down. Main Enter has a slot of its own, so that Return means either Enter.
#pragma once

#include <array>

#include "platform/keys.h"

namespace platform::core {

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

}  // namespace platform::core
