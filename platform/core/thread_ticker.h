// Periodic calls from threads of their own, on the steady clock: what a backend with a real clock
// gives its periodic posts (a multimedia timer's thread, in the Windows platform's terms).
//
// A ThreadTicker's thread calls `tick` once every period: the n-th call is due n periods after
// the start (next += period, never measured from when the last call ended), so the calls do not
// drift, and a thread that was held up makes the missed calls at once, one each, rather than
// merging them. `tick` runs on that thread and must be safe there; it must not Stop its own
// ticker. Stop wakes the thread and joins it: once Stop returns, `tick` is not running and is
// never called again, so what it uses may go.
//
// ThreadTickers is a table of them by handle, for the backend's user-interface thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::core {

class ThreadTicker {
 public:
  ThreadTicker() = default;
  ThreadTicker(const ThreadTicker&) = delete;
  ThreadTicker& operator=(const ThreadTicker&) = delete;
  ~ThreadTicker() { Stop(); }

  // False when the thread cannot start (then `tick` is never called). Once only.
  bool Start(std::uint32_t periodMs, std::function<void()> tick);
  void Stop();

 private:
  void Run(std::uint32_t periodMs, const std::function<void()>& tick);

  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by lock_
  std::thread thread_;
};

class ThreadTickers {
 public:
  // The new ticker's handle (never 0), or 0 when its thread cannot start.
  std::uint32_t Start(std::uint32_t periodMs, std::function<void()> tick);
  // Joins the ticker's thread; an unknown handle is harmless.
  void Stop(std::uint32_t handle) { tickers_.erase(handle); }
  void StopAll() { tickers_.clear(); }

 private:
  std::map<std::uint32_t, std::unique_ptr<ThreadTicker>> tickers_;
  std::uint32_t next_ = 1;
};

}  // namespace platform::core
