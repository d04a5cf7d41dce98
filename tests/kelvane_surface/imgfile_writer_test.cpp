// The ImgFile writer of the picture tools against the game's own loader.
#include <gtest/gtest.h>

#include <vector>

#include "imgfile_writer.h"
#include "kelvane/picture_file.h"
#include "test_pixels.h"

namespace kelvane {
namespace {

TEST(ImgFileWriter, ChannelsRoundToTheNearestLoadedValue) {
  struct Case {
    int in, out;
  } const cases[] = {{0, 8}, {8, 8}, {11, 8}, {12, 16}, {127, 128}, {128, 128}, {247, 248},
                     {248, 248}, {251, 248}, {252, 255}, {255, 255}};
  for (const Case& c : cases) EXPECT_EQ(assets::Representable(static_cast<std::uint8_t>(c.in)), c.out) << c.in;
}

TEST(ImgFileWriter, WhatItWritesLoadsBackExactly) {
  // Odd width, runs that cross row ends, a run longer than one run word holds, single pixels.
  const int w = 333, h = 120;
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(w) * h * 3);
  for (int i = 0; i < w * h; ++i) {
    const bool flat = i < 33000 || (i / 7) % 3 == 0;  // 33000 equal pixels: two runs
    const unsigned r = flat ? 31 : i % 32, g = flat ? 2 : (i / 32) % 31, b = flat ? 17 : (i * 7) % 32;
    bgr[3 * i] = assets::LoadedChannel(b), bgr[3 * i + 1] = assets::LoadedChannel(g), bgr[3 * i + 2] = assets::LoadedChannel(r);
  }
  const platform::PixelView view{bgr.data(), w, h, w * 3, platform::PixelFormat::Bgr24};
  long inexact = -1;
  const std::vector<std::uint8_t> file = assets::EncodeImg(view, &inexact);
  EXPECT_EQ(inexact, 0);
  EXPECT_LT(file.size(), static_cast<std::size_t>(w) * h * 2);  // the runs pay off
  Surface s;
  ASSERT_EQ(DecodeImg(file, s), PictureError::None);
  ASSERT_EQ(s.GetWidth(), w);
  ASSERT_EQ(s.GetHeight(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* want = view.At(x, y);
      ASSERT_EQ(testing::PixelAt(s, x, y), (testing::Px{want[2], want[1], want[0]})) << x << "," << y;
    }
}

}  // namespace
}  // namespace kelvane
