// The pace of the frame loop.
//
// A tick is due once the milliseconds since the previous tick began, taken as an unsigned 32-bit
// difference (so the wrap of the clock after 2^32 ms does no harm) and compared as a double, are
// not below 1000/60: with a whole-millisecond clock that is 17 ms. Missed ticks are never made
// up: the next tick is measured from when this one began, however late it began.
#pragma once

#include <cstdint>

namespace kelvane {

class TickPacer {
 public:
  static constexpr double kTickMs = 1000.0 / 60.0;

  explicit TickPacer(std::uint32_t now) : last_tick_(now) {}

  bool Due(std::uint32_t now) const { return static_cast<double>(Elapsed(now)) >= kTickMs; }

  // The tick begins: `now` is a fresh clock reading taken before the scene work.
  void Begin(std::uint32_t now) { last_tick_ = now; }

  // How long the loop may wait for a message before the next tick is due (0 when it is due).
  std::uint32_t WaitMs(std::uint32_t now) const {
    std::uint32_t elapsed = Elapsed(now);
    return elapsed >= kFirstDueMs ? 0 : kFirstDueMs - elapsed;
  }

 private:
  // The least whole number of milliseconds that is not below kTickMs.
  static constexpr std::uint32_t kFirstDueMs = 17;
  static_assert(static_cast<double>(kFirstDueMs) >= kTickMs &&
                static_cast<double>(kFirstDueMs - 1) < kTickMs);

  std::uint32_t Elapsed(std::uint32_t now) const { return now - last_tick_; }

  std::uint32_t last_tick_;
};

}  // namespace kelvane
