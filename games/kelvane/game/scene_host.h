// What the scenes need of the program around them, in one narrow seam.
//
// The shell implements it on the layer (the game window's cursor, the key state of the last
// message taken, the millisecond clock, the program's one random generator, the failure box of
// the picture loader); scene tests implement it with a script. Everything runs on the window's
// one thread.
#pragma once

#include <cstdint>
#include <string>

#include "kelvane/rules.h"
#include "kelvane/surface.h"
#include "platform/keys.h"
#include "platform/pixels.h"

namespace kelvane {

class SceneHost : public RandomSource, public LoadFailureReporter {
 public:
  // The cursor in the game window's client coordinates, also when it lies outside the window.
  virtual platform::Point CursorPos() = 0;
  // True while the key or mouse button is down, as of the last message taken.
  virtual bool KeyDown(platform::Key key) = 0;
  // The layer's wrapping millisecond clock.
  virtual std::uint32_t Milliseconds() = 0;

  // Who owns a message box: the game window (its input waits until the box is closed) or no
  // window at all.
  enum class BoxOwner { Window, None };
  // A modal message box with an OK button; returns once the player closed it. UTF-8 texts.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption, BoxOwner owner) = 0;
};

}  // namespace kelvane
