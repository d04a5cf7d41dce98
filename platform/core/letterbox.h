// Where a window's frame is shown on its output, and the way back for the cursor. Pure maths:
// 1:1 at the top-left in a window; in full screen scaled to fit with its proportions kept,
// centred, with bars around.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/pixels.h"

namespace platform::core {

inline Rect PlaceFrame(Size frame, Size output, bool fullScreen) {
  if (!fullScreen || output.width <= 0 || output.height <= 0 || frame.width <= 0 || frame.height <= 0)
    return Rect{0, 0, frame.width, frame.height};
  const double scale = std::min(static_cast<double>(output.width) / frame.width,
                                static_cast<double>(output.height) / frame.height);
  const int w = static_cast<int>(frame.width * scale), h = static_cast<int>(frame.height * scale);
  const int x = (output.width - w) / 2, y = (output.height - h) / 2;
  return Rect{x, y, x + w, y + h};
}

// An output pixel to frame coordinates; points on the bars map outside the frame, as a cursor
// outside the window does.
inline Point OutputToFrame(Rect placed, Size frame, double x, double y) {
  if (placed.Empty()) return Point{static_cast<int>(x), static_cast<int>(y)};
  const double fx = (x - placed.left) * frame.width / placed.Width();
  const double fy = (y - placed.top) * frame.height / placed.Height();
  return Point{static_cast<int>(std::floor(fx)), static_cast<int>(std::floor(fy))};
}

}  // namespace platform::core
