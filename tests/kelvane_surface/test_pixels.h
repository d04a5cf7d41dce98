// Small helpers the Surface and picture tests share: making Surfaces and reading pixels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kelvane/surface.h"

namespace kelvane::testing {

// Red, green, blue of one pixel.
using Px = std::array<int, 3>;

inline Px PixelAt(const Surface& s, int x, int y) {
  const std::uint8_t* p = s.Row(y) + x * 3;
  return {p[2], p[1], p[0]};
}

inline void SetPixel(Surface& s, int x, int y, Px c) {
  std::uint8_t* p = s.Row(y) + x * 3;
  p[0] = static_cast<std::uint8_t>(c[2]);
  p[1] = static_cast<std::uint8_t>(c[1]);
  p[2] = static_cast<std::uint8_t>(c[0]);
}

// A Surface filled by f(x, y).
template <class F>
Surface MakeSurface(int w, int h, F&& f) {
  Surface s;
  EXPECT_EQ(s.CreateSurface(w, h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(s, x, y, f(x, y));
  return s;
}

inline Surface Filled(int w, int h, Px c) {
  return MakeSurface(w, h, [c](int, int) { return c; });
}

// Every pixel different from its neighbours and from the fill colours the tests use.
inline Px Pattern(int x, int y) { return {10 + x * 7 % 200, 20 + y * 11 % 200, 30 + (x + y) % 50}; }

// All pixels, row by row, so a test can compare whole pictures.
inline std::vector<Px> AllPixels(const Surface& s) {
  std::vector<Px> out;
  for (int y = 0; y < s.GetHeight(); ++y)
    for (int x = 0; x < s.GetWidth(); ++x) out.push_back(PixelAt(s, x, y));
  return out;
}

}  // namespace kelvane::testing
