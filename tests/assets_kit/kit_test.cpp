#include "assets/kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "platform/picture.h"

namespace {

using namespace assets::kit;

TEST(TransparentCanvas, ShapesLayTheirCoverage) {
  Canvas c = Canvas::Clear(20, 20);
  ASSERT_TRUE(c.Transparent());
  c.Disc(10.3f, 10.f, 6.2f, Rgb8(200, 40, 20));
  EXPECT_FLOAT_EQ(c.Coverage(10, 10), 1.f);
  EXPECT_FLOAT_EQ(c.Coverage(0, 0), 0.f);
  int partial = 0;
  for (int x = 0; x < 20; ++x) {
    const float a = c.Coverage(x, 10);
    if (a > 0.f && a < 1.f) {
      ++partial;
      // Over nothing the colour is the shape's own, whatever its coverage.
      EXPECT_FLOAT_EQ(c.Get(x, 10).r, 200.f);
    }
  }
  EXPECT_GE(partial, 2);  // the disc's antialiased left and right edges
  EXPECT_FLOAT_EQ(Canvas(4, 4).Coverage(1, 1), 1.f);
}

TEST(TransparentCanvas, LayersCombineSourceOver) {
  Canvas c = Canvas::Clear(1, 1);
  c.Blend(0, 0, Rgb8(255, 0, 0), 0.5f);
  c.Blend(0, 0, Rgb8(0, 0, 255), 0.5f);
  EXPECT_FLOAT_EQ(c.Coverage(0, 0), 0.75f);
  EXPECT_NEAR(c.Get(0, 0).r, 85.f, 0.01f);
  EXPECT_NEAR(c.Get(0, 0).b, 170.f, 0.01f);
  // Laid over an opaque canvas, a sprite made on its own shows by its coverage.
  Canvas sheet(1, 1, Rgb8(0, 0, 0));
  sheet.DrawOver(c, 0, 0);
  EXPECT_NEAR(sheet.Get(0, 0).r, 85.f * 0.75f, 0.01f);
  EXPECT_FLOAT_EQ(sheet.Coverage(0, 0), 1.f);
}

TEST(Rounding, KeepsTheFormatsValuesAndDithersBelowTheCeiling) {
  Canvas flat(8, 8, Rgb8(100, 252, 60));
  const Rounding eights{[](std::uint8_t v) { return static_cast<std::uint8_t>(v / 8 * 8); }, 8.f, 251.5f};
  const Canvas::Pixels plain = flat.ToPixels(eights);
  EXPECT_EQ(plain.bgr[2], 96);  // red 100 down to its step
  const Canvas::Pixels dithered = flat.ToPixels(eights, true);
  std::set<int> reds, greens;
  for (std::size_t i = 0; i < dithered.bgr.size(); i += 3) reds.insert(dithered.bgr[i + 2]), greens.insert(dithered.bgr[i + 1]);
  EXPECT_EQ(reds, (std::set<int>{96, 104}));  // spread over the two steps around 100
  EXPECT_EQ(greens, (std::set<int>{248}));    // at the ceiling: not dithered, only kept
  EXPECT_EQ(flat.ToPixels().bgr[2], 100);     // the default keeps every value
}

TEST(WritePng, TransparentCanvasesKeepTheirCoverage) {
  const std::string dir = std::filesystem::temp_directory_path() / ("assets_kit_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Canvas sprite = Canvas::Clear(16, 16);
  sprite.RoundRect(2, 2, 12, 12, 4, Rgb8(30, 160, 90));
  ASSERT_TRUE(WritePng(dir + "/sprite.png", sprite));
  const platform::Picture back = platform::ReadPicture(dir + "/sprite.png");
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(back.pixels.bytes, sprite.ToBgra().bytes);
  EXPECT_EQ(back.pixels.bytes[3], 0);  // the corner is clear

  ASSERT_TRUE(WritePng(dir + "/screen.png", Canvas(4, 4, Rgb8(1, 2, 3))));
  const platform::Picture screen = platform::ReadPicture(dir + "/screen.png");
  ASSERT_TRUE(screen.Ok());
  EXPECT_EQ(screen.pixels.bytes[3], 255);
  EXPECT_FALSE(WritePng(dir + "/no/such/folder/x.png", sprite));
  std::filesystem::remove_all(dir);
}

TEST(Lettering, AnOutlineRingsTheLineAndLeavesItsInk) {
  TextEngine engine;
  ASSERT_TRUE(engine.Ready());
  Lettering letters(engine);
  const Colour ink = Rgb8(250, 240, 200), edge = Rgb8(30, 20, 60);
  Canvas plain = Canvas::Clear(80, 40), ringed = Canvas::Clear(80, 40);
  const int advance = letters.Line(plain, 10, 8, "Aa", 20, ink, true, Face::PGothic, false);
  EXPECT_EQ(letters.Line(ringed, 10, 8, "Aa", 20, ink, true, Face::PGothic, false, 2, edge), advance);
  int ring = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      if (plain.Coverage(x, y) == 1.f) {
        EXPECT_FLOAT_EQ(ringed.Get(x, y).r, ink.r) << x << "," << y;  // the ink lies over its outline
      } else if (plain.Coverage(x, y) == 0.f && ringed.Coverage(x, y) > 0.f) {
        ++ring;
        EXPECT_FLOAT_EQ(ringed.Get(x, y).r, edge.r) << x << "," << y;
      }
    }
  EXPECT_GT(ring, 40);
  // By default a line has no outline but a shadow: the ink one pixel down and right.
  Canvas shadowed = Canvas::Clear(80, 40);
  letters.Line(shadowed, 10, 8, "Aa", 20, ink, true);
  int shadow = 0;
  for (int y = 1; y < 40; ++y)
    for (int x = 1; x < 80; ++x)
      if (plain.Coverage(x, y) == 0.f && shadowed.Coverage(x, y) > 0.f) {
        ++shadow;
        EXPECT_GT(plain.Coverage(x - 1, y - 1), 0.f) << x << "," << y;
      }
  EXPECT_GT(shadow, 10);
}

}  // namespace
