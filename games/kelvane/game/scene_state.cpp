#include "scene_state.h"

#include <algorithm>
#include <limits>

namespace kelvane {

void LoadingMarks::Step() {
  for (int k = 0; k < 3; ++k) {
    std::int32_t& t = MarkTransparency[k];
    std::int32_t& phase = MarkPhase[k];
    if (phase == 0) {
      t += 4;
      if (t >= 255) {
        t = 255;
        phase = 1;
      }
    } else {
      t -= 4;
      if (t <= 0) {
        t = 0;
        phase = phase == 5 ? 0 : phase + 1;
      }
    }
  }
}

LoadCall LoadSchedule::Next() {
  LoadCall call;
  if (AnimFrames != 0) {
    call.animate = true;
    AnimFrames -= 1;
    if (AnimFrames != 0) {
      call.result = 1;
      return call;
    }
  }
  AnimFrames = 4;
  if (LoadCountdown == 0) return call;
  call.load = LoadCountdown;
  LoadCountdown -= 1;
  call.result = 1;
  return call;
}

const Button* HoveredButton(std::span<const Button> buttons, int x, int y) {
  if (x <= 130 || x >= 340) return nullptr;
  for (const Button& b : buttons)
    if (y > b.top && y < b.bottom) return &b;
  return nullptr;
}

TitleKeyEffect TitleKeyValues::Step(const TitleKeyInput& keys) {
  TitleKeyEffect effect;

  // The seventh press is counted on one frame and acted on the next, without reading the key
  // then; counting starts again from -1, so every later inversion takes eight presses.
  if (InvertKeyCount <= 6) {
    if (keys.c && InvertKeyHeld == 0) InvertKeyCount += 1;
    InvertKeyHeld = keys.c ? 1 : 0;
  } else {
    effect.invert = true;
    InvertKeyCount = -1;
  }

  if (BrightKeyCount <= 6) {
    if (keys.l && BrightKeyHeld == 0) BrightKeyCount += 1;
    BrightKeyHeld = keys.l ? 1 : 0;
  } else if (keys.l) {
    // Saturate: held for years the level would otherwise overflow; the pictures saturate long before.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    if (keys.up) {
      BrightDelta = std::max(BrightDelta, 0);
      if (BrightDelta < kMax) BrightDelta += 1;
      effect.brighten = true;
    } else if (keys.down) {
      BrightDelta = std::min(BrightDelta, 0);
      if (BrightDelta > -kMax) BrightDelta -= 1;
      effect.brighten = true;
    }
    effect.brightness = BrightDelta;
  }
  return effect;
}

}  // namespace kelvane
