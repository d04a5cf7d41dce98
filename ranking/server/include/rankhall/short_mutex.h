// A mutex for locks held a microsecond or two by many threads (StoreLock, the console's buffer):
// a thread that finds it taken spins a little before it sleeps, since handing a short lock over
// through the kernel every time would cost more than the work it guards.
#pragma once

#include <chrono>
#include <pthread.h>

namespace rankhall {

class ShortMutex {
 public:
  ShortMutex();
  ~ShortMutex();
  ShortMutex(const ShortMutex&) = delete;
  ShortMutex& operator=(const ShortMutex&) = delete;
  void lock();
  void unlock();

 private:
  friend class ShortCondition;
  pthread_mutex_t mutex_;
};

// A condition variable for a ShortMutex, on the monotonic clock. Unlike
// std::condition_variable_any it keeps no shared state of its own, so a wait needs nothing but
// the mutex (no allocation, no reference count).
class ShortCondition {
 public:
  ShortCondition();
  ~ShortCondition();
  ShortCondition(const ShortCondition&) = delete;
  ShortCondition& operator=(const ShortCondition&) = delete;
  // `mutex` is held by the caller, as for the waits of std::condition_variable.
  void Wait(ShortMutex& mutex);
  // False once `limit` has passed since the call with `done()` still false.
  template <class Done>
  bool WaitFor(ShortMutex& mutex, std::chrono::milliseconds limit, Done done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done())
      if (!WaitUntil(mutex, until)) return done();
    return true;
  }
  void NotifyOne();
  void NotifyAll();

 private:
  // False when `until` has passed.
  bool WaitUntil(ShortMutex& mutex, std::chrono::steady_clock::time_point until);
  pthread_cond_t cond_;
};

}  // namespace rankhall
