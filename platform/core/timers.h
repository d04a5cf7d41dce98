// The timers of every window: SetTimer's periods and when each is next due, on the layer's
// wrapping 32-bit millisecond clock.
//
// Owned by SystemImpl and used on the user-interface thread only. The rules it keeps:
//  - A timer is never queued: the queue asks TakeDue for one Timer message when nothing else
//    waits, so a timer that fell behind gives one message, and its next due time steps on by
//    whole periods past now (missed periods are dropped, not caught up).
//  - Setting an id again on the same window restarts it with the new period; a period of 0 is
//    taken as 1 ms, one above kMaxPeriodMs as kMaxPeriodMs (as the Windows platform clamps it).
//    Killing an unknown timer is harmless; a dead window's timers are gone.
//  - Due times compare across the clock's wrap (as a signed difference), which is why a period
//    must stay below half the clock's range.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system.h"

namespace platform::core {

// The longest period a timer (or a periodic post) keeps: 2^31 - 1 ms, about 24.8 days. A longer
// one would be due "in the past" to the signed comparison below and fire at once, every time.
inline constexpr std::uint32_t kMaxPeriodMs = 0x7FFFFFFFu;

// A period as the layer keeps it: at least 1 ms, at most kMaxPeriodMs.
inline std::uint32_t ClampPeriod(std::uint32_t periodMs) {
  return periodMs < 1 ? 1 : periodMs > kMaxPeriodMs ? kMaxPeriodMs : periodMs;
}

// `now` has reached `due`, also across the clock's wrap.
inline bool Due(std::uint32_t now, std::uint32_t due) {
  return static_cast<std::int32_t>(now - due) >= 0;
}

class Timers {
 public:
  void Set(Window& w, std::uint32_t id, std::uint32_t periodMs, std::uint32_t now);
  void Kill(Window& w, std::uint32_t id);
  void KillAll(Window& w);
  // Milliseconds until the next live timer is due: 0 when one is due now, kForever when none runs.
  std::uint32_t UntilNext(std::uint32_t now) const;
  // The Timer message of the first live timer that is due; with `remove` its next due time moves
  // on past `now`.
  bool TakeDue(Message& out, bool remove, std::uint32_t now);

 private:
  struct Timer {
    Window* window;
    std::uint32_t id;
    std::uint32_t period;
    std::uint32_t due;
  };
  std::vector<Timer> timers_;
};

}  // namespace platform::core
