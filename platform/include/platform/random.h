// The 15-bit random generator the games assume: srand/rand semantics, results 0 to 32767.
//
// The linear congruential generator of the classic C run-time (state = state * 214013 +
// 2531011, result = (state >> 16) & 0x7FFF), so a given seed gives the same sequence on every
// machine and the games' "rand() % n" keep the distribution they were written for. Game code
// keeps one of these in its program record and never calls libc's rand. Not thread-safe: one
// owner.
#pragma once

#include <cstdint>

namespace platform {

class Random15 {
 public:
  static constexpr int kMax = 32767;

  explicit Random15(std::uint32_t seed = 1) : state_(seed) {}

  // srand: restarts the sequence from `seed`.
  void Seed(std::uint32_t seed) { state_ = seed; }

  // rand: the next value, 0 to 32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_;
};

}  // namespace platform
