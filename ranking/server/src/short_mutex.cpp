#include "rankhall/short_mutex.h"

namespace rankhall {

ShortMutex::ShortMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
  pthread_mutex_init(&mutex_, &attr);
  pthread_mutexattr_destroy(&attr);
}

ShortMutex::~ShortMutex() { pthread_mutex_destroy(&mutex_); }
void ShortMutex::lock() { pthread_mutex_lock(&mutex_); }
void ShortMutex::unlock() { pthread_mutex_unlock(&mutex_); }

}  // namespace rankhall
