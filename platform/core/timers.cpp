/*
 * Keeps timers in a flat list matched by window and id: Set stores an absolute due time, UntilNext
 * turns the nearest one into a wait, and TakeDue builds its message on demand.
 */
#include "core/timers.h"

#include <algorithm>

#include "core/backend.h"

namespace platform::core {

void Timers::Set(Window& w, std::uint32_t id, std::uint32_t periodMs, std::uint32_t now) {
  periodMs = ClampPeriod(periodMs);
  const std::uint32_t due = now + periodMs;
  for (auto& t : timers_)
    if (t.window == &w && t.id == id) {
      t.period = periodMs;
      t.due = due;
      return;
    }
  timers_.push_back(Timer{&w, id, periodMs, due});
}

void Timers::Kill(Window& w, std::uint32_t id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == &w && t.id == id; });
}

void Timers::KillAll(Window& w) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == &w; });
}

std::uint32_t Timers::UntilNext(std::uint32_t now) const {
  std::uint32_t best = kForever;
  for (const auto& t : timers_) {
    if (!t.window->Alive()) continue;
    if (Due(now, t.due)) return 0;
    best = std::min(best, t.due - now);
  }
  return best;
}

bool Timers::TakeDue(Message& out, bool remove, std::uint32_t now) {
  // List order decides, not lateness: the first due entry wins. Without remove it stays due and is
  // found again.
  for (auto& t : timers_) {
    if (!t.window->Alive() || !Due(now, t.due)) continue;
    out = Message{};
    out.kind = MessageKind::Timer;
    out.window = t.window;
    out.code = t.id;
    out.time = now;
    if (remove) {
      // Missed periods are dropped: the next one is the first due time after now.
      const std::uint32_t behind = now - t.due;
      // With due 100, period 30 and now 170, behind is 70, so due moves three periods to 190.
      // Set's clamp keeps the divisor above 0.
      t.due += (behind / t.period + 1) * t.period;
    }
    return true;
  }
  return false;
}

}  // namespace platform::core
