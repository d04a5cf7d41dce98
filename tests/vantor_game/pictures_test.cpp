// The pictures the build made: every id the game loads, at the size its hit boxes assume; each
// sprite's image RGB(4, 4, 4) exactly where its mask is white, the mask only black or white; the
// four items inside their one shared mask; a light top band behind the score.
#include <gtest/gtest.h>

#include <string>

#include "platform/canvas.h"
#include "platform/picture.h"

namespace {

using platform::MakeRgb;

// EXPECT_TRUE is used because the ASSERT macros return without a value and so need a void
// function. The move is needed since a member of a local is not moved implicitly and the pixels
// would be copied.
platform::PixelBuffer Load(int id) {
  platform::Picture p = platform::ReadPicture(std::string(VANTOR_RES) + "/" + std::to_string(id) + ".png");
  EXPECT_TRUE(p.Ok()) << id;
  return std::move(p.pixels);
}

struct PictureSize {
  int id, width, height;
};

TEST(Pictures, EveryIdHasItsSize) {
  const PictureSize sizes[] = {
      {131, 1509, 480}, {157, 640, 480}, {148, 100, 25}, {149, 100, 25}, {150, 106, 23}, {151, 106, 23},
      {155, 102, 26},   {156, 102, 26},  {158, 103, 29}, {159, 103, 29}, {160, 101, 24}, {161, 101, 24},
      {164, 102, 29},   {165, 102, 29},  {162, 56, 15},  {163, 56, 15},  {177, 39, 36},  {178, 39, 36},
      {179, 39, 36},    {180, 39, 36},   {181, 39, 36},  {182, 20, 3},   {139, 64, 58},  {142, 64, 58},
      {140, 60, 56},    {143, 60, 56},   {141, 56, 56},  {144, 56, 56},  {176, 300, 10}, {128, 32, 32},
      {153, 32, 32},
  };
  // EXPECT keeps the loop going, so one run reports each picture with a wrong size, by id.
  for (const PictureSize& s : sizes) {
    const platform::PixelBuffer b = Load(s.id);
    EXPECT_EQ(b.width, s.width) << s.id;
    EXPECT_EQ(b.height, s.height) << s.id;
  }
}

TEST(Pictures, SpritesAgreeWithTheirMasks) {
  // Each pair is an image id, then its mask id. Mask 179 is shared by four images: 177, 178, 180
  // and 181.
  const std::pair<int, int> pairs[] = {{148, 149}, {150, 151}, {155, 156}, {158, 159}, {160, 161}, {164, 165},
                                       {162, 163}, {177, 179}, {178, 179}, {180, 179}, {181, 179}, {139, 142},
                                       {140, 143}, {141, 144}};
  constexpr platform::Rgb kKey = MakeRgb(4, 4, 4), kBlack = MakeRgb(0, 0, 0), kWhite = MakeRgb(255, 255, 255);
  for (const auto& [imageId, maskId] : pairs) {
    platform::PixelBuffer image = Load(imageId), mask = Load(maskId);
    ASSERT_EQ(image.width, mask.width);
    int figure = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const platform::Rgb m = platform::PixelAt(mask.View(), x, y), p = platform::PixelAt(image.View(), x, y);
        // ASSERT ends the test at the first bad pixel, instead of printing a failure for thousands
        // of them.
        ASSERT_TRUE(m == kBlack || m == kWhite) << maskId << " at " << x << "," << y;
        if (m == kWhite) {
          ASSERT_EQ(p, kKey) << imageId << " at " << x << "," << y;
        } else {
          // A black mask pixel belongs to the figure, which may use pure black but not the key
          // colour, so the match with the mask is checked in both directions.
          ASSERT_NE(p, kKey) << imageId << " at " << x << "," << y;
          ++figure;
        }
      }
    // Guards against a nearly empty sprite: at 39 x 36 there are 1404 pixels, so more than 280
    // must belong to the figure.
    EXPECT_GT(figure, image.width * image.height / 5) << imageId;
  }
}

TEST(Pictures, TheBackgroundsTopBandIsLightAndTheBarHasNoBlack) {
  platform::PixelBuffer background = Load(131), bar = Load(176);
  for (int x = 0; x < 1509; x += 50)
    for (int y = 0; y < 30; y += 5) {
      const platform::Rgb c = platform::PixelAt(background.View(), x, y);
      // The three channels add up to at most 765, so a sum over 450 means an average above 150 per
      // channel. Points are sampled 50 pixels apart across and 5 apart down, rows 0 to 25.
      EXPECT_GT(platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c), 450) << x << "," << y;
    }
  // Reads row 5 of the 10-pixel-high bar across its full width of 300.
  for (int x = 0; x < 300; ++x) EXPECT_NE(platform::PixelAt(bar.View(), x, 5), 0u) << x;
}

}  // namespace
