// Flip's pace and the choice of renderer, as rules on numbers and strings.
#include "core/presentation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::core::FlipPacer;

// Flips at the given times (each the moment its frame was presented); the waits Flip asks for.
std::vector<std::uint32_t> Waits(const std::vector<std::uint32_t>& presentedAt, bool vsync) {
  FlipPacer pacer;
  std::vector<std::uint32_t> waits;
  for (std::uint32_t t : presentedAt) waits.push_back(pacer.Wait(t, vsync));
  return waits;
}

TEST(FlipPacer, TheLimiterMakesSixtyFramesASecondOnTheClock) {
  // A game that draws in no time: each flip presented when the previous wait ended.
  FlipPacer pacer;
  std::uint32_t now = 4294967000u;  // across the clock's wrap
  const std::uint32_t start = now;
  pacer.Wait(now, false);
  for (int i = 0; i < 120; ++i) now += pacer.Wait(now, false);
  EXPECT_EQ(now - start, 2000u);
}

TEST(FlipPacer, ALateFlipStartsTheSpacingAfresh) {
  EXPECT_EQ(Waits({0, 5, 100, 101}, false), (std::vector<std::uint32_t>{0, 11, 0, 15}));
}

TEST(FlipPacer, WithVsyncTheDisplaysWaitIsThePaceAndTheLimiterAddsNone) {
  // Presents that each waited for a 59.94 or 60.05 Hz refresh: never a wait on top of it, which
  // would miss the next refresh and halve the rate.
  std::vector<std::uint32_t> at;
  for (int i = 0; i < 120; ++i) at.push_back(static_cast<std::uint32_t>(i * 16.683));
  EXPECT_EQ(Waits(at, true), std::vector<std::uint32_t>(at.size(), 0));
  at.clear();
  for (int i = 0; i < 120; ++i) at.push_back(static_cast<std::uint32_t>(i * 16.653));
  EXPECT_EQ(Waits(at, true), std::vector<std::uint32_t>(at.size(), 0));
  // A vsync the driver ignores (presents that come back at once): the limiter paces after all.
  FlipPacer pacer;
  std::uint32_t now = 0;
  pacer.Wait(now, true);
  for (int i = 0; i < 60; ++i) now += pacer.Wait(now, true);
  EXPECT_EQ(now, 1000u);
}

TEST(Presentation, SoftwareRasterisersAreKnownByTheirRendererString) {
  const struct {
    const char* glRenderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"SWR (LLVM 11.0.1, 256 bits)", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::core::IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(Presentation, VsyncOnlyAtSixtyHertz) {
  for (int hz : {59, 60, 61}) EXPECT_TRUE(platform::core::IsSixtyHertz(hz)) << hz;
  for (int hz : {0, 30, 50, 75, 120, 144}) EXPECT_FALSE(platform::core::IsSixtyHertz(hz)) << hz;
}

}  // namespace
