// CMainFrame: the main window of the shooter, a frame whose client area is exactly the view's
// 640 x 480 below the menu bar, that cannot be resized or maximised, with menu 128, icon 128 and
// the caption "Vantor". Menu commands go to the view first and then to the application.
#pragma once

#include <functional>

#include "platform/system.h"

namespace vantor {

class CMainFrame {
 public:
  // The window's procedure: what it is handed goes to `route` (the view, then the application).
  using Route = std::function<bool(platform::Window&, const platform::Message&)>;

  // Creates the frame's window; false when the layer cannot make it.
  bool Create(platform::System& system, Route route);
  platform::Window* Window() const { return window_; }

  // Puts menu 128 back on the frame, or takes it away (full screen).
  void SetMenu(bool withMenu);
  // Closes the frame as "終了(&X)" and the close box do: the window and its view are destroyed.
  void Close();

 private:
  platform::Window* window_ = nullptr;
};

}  // namespace vantor
