#include "core/thread_ticker.h"

#include <chrono>
#include <system_error>

namespace platform::core {

bool ThreadTicker::Start(std::uint32_t periodMs, std::function<void()> tick) {
  if (thread_.joinable()) return false;
  try {
    thread_ = std::thread([this, periodMs, tick = std::move(tick)] { Run(periodMs, tick); });
  } catch (const std::system_error&) {
    return false;  // no thread: no ticks, and nothing to join
  }
  return true;
}

void ThreadTicker::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThreadTicker::Run(std::uint32_t periodMs, const std::function<void()>& tick) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::milliseconds(periodMs);
  auto next = Clock::now();
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    next += period;
    // Sleeps until the period is over, or returns at once when Stop asks.
    if (wake_.wait_until(hold, next, [this] { return stopping_; })) return;
    // The call runs without the lock, so Stop can ask meanwhile; it then waits in join for the
    // call to end.
    hold.unlock();
    tick();
    hold.lock();
  }
}

std::uint32_t ThreadTickers::Start(std::uint32_t periodMs, std::function<void()> tick) {
  auto ticker = std::make_unique<ThreadTicker>();
  if (!ticker->Start(periodMs, std::move(tick))) return 0;
  const std::uint32_t handle = next_++;
  if (next_ == 0) next_ = 1;
  tickers_[handle] = std::move(ticker);
  return handle;
}

}  // namespace platform::core
