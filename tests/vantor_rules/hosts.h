// Hosts of the rules for the tests: a fixed time, the program's generator, and a record of what
// the rules asked the view to do.
#pragma once

#include <string>
#include <vector>

#include "platform/random.h"
#include "vantor/rules.h"

namespace vantor::testing {

class RecordingStepHost final : public StepHost {
 public:
  std::int64_t time = 1000000000;
  platform::Random15 random;
  std::vector<Rect> rects;
  int viewInvalidations = 0;
  int seeds = 0;

  std::int64_t Time() override { return time; }
  void Srand(std::uint32_t seed) override {
    ++seeds;
    random.Seed(seed);
  }
  int Rand() override { return random.Next(); }
  void InvalidateRect(Rect r) override { rects.push_back(r); }
  void InvalidateView() override { ++viewInvalidations; }
};

// The calls of the key handler, in order, as words.
class RecordingKeyHost final : public KeyHost {
 public:
  std::vector<std::string> calls;
  void ToggleFullScreen() override { calls.push_back("fullscreen"); }
  void StartGameTimer() override { calls.push_back("timer"); }
  void DrawTitleMenu() override { calls.push_back("menu"); }
  void DrawInstructionsPage() override { calls.push_back("page"); }
  void InvalidateView() override { calls.push_back("invalidate"); }
  void QuitFromTitleMenu() override { calls.push_back("quit"); }
};

// Every plane out of the way (far right, beyond reach of shots and of the fighter), every item
// far off: a state in which only what a test places matters.
inline void ClearTheSky(ViewState& v) {
  for (PlaneKind kind : AllPlaneKinds)
    for (ScreenObject& p : v.PlanesOf(kind)) p.m_pos = {20000, 2000};
  v.m_itemHeal.m_pos = v.m_itemDouble.m_pos = v.m_itemGamble.m_pos = v.m_itemBarrier.m_pos = {30000, 2000};
}

}  // namespace vantor::testing
