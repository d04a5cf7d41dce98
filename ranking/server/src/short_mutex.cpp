/*
 * Wraps a pthread mutex and condition variable, with timed waits measured on the monotonic clock.
 * A waiter must hold the mutex, which is released while it sleeps and held again on return.
 */
#include "rankhall/short_mutex.h"

#include <cerrno>
#include <ctime>

namespace rankhall {

ShortMutex::ShortMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
  // Under contention this type spins briefly before sleeping, which pays off when locks are held
  // briefly.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

ShortMutex::~ShortMutex() { pthread_mutex_destroy(&mutex_); }
void ShortMutex::lock() { pthread_mutex_lock(&mutex_); }
void ShortMutex::unlock() { pthread_mutex_unlock(&mutex_); }

ShortCondition::ShortCondition() {
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // The default, CLOCK_REALTIME, would put a steady_clock deadline decades in the past, ending
  // each wait at once.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&cond_, &attr);
  pthread_condattr_destroy(&attr);
}

ShortCondition::~ShortCondition() { pthread_cond_destroy(&cond_); }
void ShortCondition::Wait(ShortMutex& mutex) { pthread_cond_wait(&cond_, &mutex.mutex_); }
void ShortCondition::NotifyOne() { pthread_cond_signal(&cond_); }
void ShortCondition::NotifyAll() { pthread_cond_broadcast(&cond_); }

// False means the deadline passed; true may be a spurious wake, so callers must recheck their
// condition.
bool ShortCondition::WaitUntil(ShortMutex& mutex, std::chrono::steady_clock::time_point until) {
  // steady_clock is CLOCK_MONOTONIC on Linux, the clock the condition was made with.
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch()).count();
  timespec at{};
  // 2500000000 ns splits into 2 s and 500000000 ns.
  at.tv_sec = static_cast<time_t>(since_epoch / 1000000000);
  at.tv_nsec = static_cast<long>(since_epoch % 1000000000);
  return pthread_cond_timedwait(&cond_, &mutex.mutex_, &at) != ETIMEDOUT;
}

}  // namespace rankhall
