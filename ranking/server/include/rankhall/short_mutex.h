// A mutex for locks held a microsecond or two by many threads (StoreLock, the console's buffer):
// a thread that finds it taken spins a little before it sleeps, since handing a short lock over
// through the kernel every time would cost more than the work it guards.
#pragma once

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
  pthread_mutex_t mutex_;
};

}  // namespace rankhall
