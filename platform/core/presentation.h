// How frames reach the display: the pace of Flip, and which of SDL's renderers to present with.
// Pure rules on numbers and strings, so they are tested without a display.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::core {

// Flip's pace: 60 frames a second on the layer's clock. Frame n is due at base + n * 1000 / 60
// (16 or 17 ms apart); a flip that comes late starts the spacing afresh instead of rushing to
// catch up. Where the present itself waits for a 60 Hz display's refresh (vsync), that wait is
// the pace: the limiter then only steps in when a flip comes clearly early (a vsync the driver
// does not honour), so it never adds a wait of its own to the display's and halves the rate.
class FlipPacer {
 public:
  static constexpr std::int32_t kVsyncSlackMs = 4;

  // The flip's frame was just presented at `now`: how long to sleep before returning.
  std::uint32_t Wait(std::uint32_t now, bool presentWaitsForRefresh) {
    if (started_) {
      const std::uint32_t target = base_ + static_cast<std::uint32_t>((frame_ + 1) * 1000 / 60);
      const std::int32_t wait = static_cast<std::int32_t>(target - now);
      if (wait > (presentWaitsForRefresh ? kVsyncSlackMs : 0)) {
        if (++frame_ == 60) {
          base_ += 1000;
          frame_ = 0;
        }
        return static_cast<std::uint32_t>(wait);
      }
    }
    started_ = true;
    base_ = now;
    frame_ = 0;
    return 0;
  }

 private:
  bool started_ = false;
  std::uint32_t base_ = 0;
  long frame_ = 0;
};

// The OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the processor:
// Mesa's llvmpipe, softpipe and swrast, OpenSWR, Apple's and Microsoft's software renderers.
// SDL's own software renderer presents the same frame for a fraction of the processor time.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// A display's refresh rate as SDL reports it (whole hertz, 0 when unknown) is 60 Hz, the pace
// the games count frames in (59.94 Hz reads as 59 or 60).
inline bool IsSixtyHertz(int refreshRate) { return refreshRate >= 59 && refreshRate <= 61; }

}  // namespace platform::core
