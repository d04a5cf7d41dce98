// Held state of every key and mouse button, as one table indexed by the Windows virtual-key
// number.
//
// Two tables are kept, both fed from the one input path: Input's, as the device reports it now
// (KeyDownNow, KeySnapshot, GetAsyncKeyState), and MessageQueue's, as of the last input message
// taken (KeyDown, GetKeyState). A plain value; each table belongs to its owner on the
// user-interface thread.
//
// Only the specific keys are set (LShift, RControl, KeypadEnter, ...); the either-side codes
// (Shift, Control, Menu, Return) follow their sides, so "Shift held" stays true while either
// Shift is down. The device calls main Enter Return (the code its key messages carry); it is
// kept as MainEnter, so that Return means either Enter and MainEnter the main one alone.
#pragma once

#include "platform/keys.h"

namespace platform::core {

// The mouse buttons among the key codes.
inline bool IsButton(Key k) { return k == Key::LButton || k == Key::RButton || k == Key::MButton; }

// The codes that stand for two keys and are never set for themselves.
inline bool IsEitherSide(Key k) {
  return k == Key::Shift || k == Key::Control || k == Key::Menu || k == Key::Return;
}

class KeyStates {
 public:
  // `specific` as the device names it; Return and MainEnter are both the main Enter.
  void Set(Key specific, bool on) {
    if (specific == Key::Return) specific = Key::MainEnter;
    held_.Set(specific, on);
    auto either = [&](Key g, Key a, Key b) { held_.Set(g, held_.Held(a) || held_.Held(b)); };
    switch (specific) {
      case Key::LShift: case Key::RShift: either(Key::Shift, Key::LShift, Key::RShift); break;
      case Key::LControl: case Key::RControl: either(Key::Control, Key::LControl, Key::RControl); break;
      case Key::LMenu: case Key::RMenu: either(Key::Menu, Key::LMenu, Key::RMenu); break;
      case Key::MainEnter: case Key::KeypadEnter: either(Key::Return, Key::MainEnter, Key::KeypadEnter); break;
      default: break;
    }
  }
  bool Get(Key k) const { return held_.Held(k); }
  const KeySet& All() const { return held_; }

 private:
  KeySet held_;
};

}  // namespace platform::core
