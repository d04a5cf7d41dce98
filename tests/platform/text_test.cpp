#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/canvas.h"

namespace {

using namespace platform;

int ChangedPixels(const PixelBuffer& b, Rgb background) {
  PixelBuffer c = b;
  int n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) n += PixelAt(c.View(), x, y) != background;
  return n;
}

struct FaceCase {
  const char* face;
  const char* file;  // the font file it must map to
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.face; }


class Faces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(Faces, MapToTheIpaGothicsAndDraw) {
  const FaceCase& c = GetParam();
  const Font f = OpenFont(FontSpec{c.face, 22, 600, true, false});
  ASSERT_TRUE(f.Valid());
  EXPECT_NE(f.File().find(c.file), std::string::npos) << f.File();
  EXPECT_EQ(f.Metrics().height, 22);
  PixelBuffer b(120, 30, PixelFormat::Bgr24);
  Fill(b.View(), MakeRgb(255, 255, 255));
  DrawText(b.View(), f, 2, 2, "連鎖 A", TextStyle{MakeRgb(255, 0, 0)});
  EXPECT_GT(ChangedPixels(b, MakeRgb(255, 255, 255)), 40);
}

INSTANTIATE_TEST_SUITE_P(Mapping, Faces,
                         ::testing::Values(FaceCase{"ＭＳ ゴシック", "ipag"}, FaceCase{"ＭＳ Ｐゴシック", "ipagp"},
                                           FaceCase{"MS UI Gothic", "ipagp"}, FaceCase{"", "ipag"},
                                           FaceCase{"HG創英角ｺﾞｼｯｸUB", "ipag"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(Text, PositiveHeightIsTheCellNegativeTheCharacter) {
  const Font cell = OpenFont(FontSpec{"ＭＳ ゴシック", 26});
  const Font character = OpenFont(FontSpec{"ＭＳ ゴシック", -26});
  EXPECT_EQ(cell.Metrics().height, 26);
  EXPECT_GE(character.Metrics().height, 26);
  EXPECT_EQ(MeasureText(cell, "AB").height, 26);
  // The fixed-pitch face: two half-width letters are as wide as one full-width character.
  EXPECT_EQ(MeasureText(cell, "AB").width, MeasureText(cell, "あ").width);
}

TEST(Text, TransparentTouchesOnlyGlyphsOpaqueFillsTheBox) {
  const Font f = OpenFont(FontSpec{"ＭＳ ゴシック", 16});
  const Rgb grey = MakeRgb(50, 60, 70);
  PixelBuffer b(100, 40, PixelFormat::Bgrx32);
  Fill(b.View(), grey);
  const int w = DrawText(b.View(), f, 0, 0, ".", TextStyle{MakeRgb(255, 255, 255)});
  EXPECT_GT(w, 0);
  EXPECT_EQ(PixelAt(b.View(), 0, 0), grey);  // above the dot: untouched
  DrawText(b.View(), f, 0, 20, ".", TextStyle{MakeRgb(255, 255, 255), true, MakeRgb(0, 0, 255)});
  EXPECT_EQ(PixelAt(b.View(), 0, 20), MakeRgb(0, 0, 255));
  EXPECT_EQ(PixelAt(b.View(), w, 20), grey);  // just right of the box
}

TEST(Text, WithoutAntialiasingOnlyFullColourPixels) {
  const Font f = OpenFont(FontSpec{"ＭＳ ゴシック", 20, 400, false});
  PixelBuffer b(80, 24, PixelFormat::Bgr24);
  Fill(b.View(), 0);
  DrawText(b.View(), f, 0, 0, "あA", TextStyle{MakeRgb(255, 255, 255)});
  std::set<Rgb> colours;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) colours.insert(PixelAt(b.View(), x, y));
  EXPECT_EQ(colours, (std::set<Rgb>{0, MakeRgb(255, 255, 255)}));
}

TEST(Text, ClipsAtEveryEdgeAndSkipsControlCharacters) {
  const Font f = OpenFont(FontSpec{"", 48});
  PixelBuffer b(10, 10, PixelFormat::Bgr24);
  for (Point p : {Point{-20, -20}, Point{5, 5}, Point{-1000, 3}, Point{3, 1000}})
    DrawText(b.View(), f, p.x, p.y, "あいう", TextStyle{MakeRgb(255, 255, 255)});
  EXPECT_EQ(MeasureText(f, "A\nB").width, MeasureText(f, "AB").width);
}

// Positions at the ends of int: nothing overflows (the sanitizer build stops on any signed
// overflow) and nothing lands in the buffer, opaque box included.
TEST(Text, PositionsAtTheEndsOfIntDrawNothing) {
  const Font f = OpenFont(FontSpec{"", 24});
  PixelBuffer b(10, 10, PixelFormat::Bgr24);
  const TextStyle opaque{MakeRgb(255, 255, 255), true, MakeRgb(0, 0, 255)};
  for (Point p : {Point{INT_MAX, INT_MAX}, Point{INT_MIN, INT_MIN}, Point{INT_MAX - 3, 0}, Point{0, INT_MAX - 3},
                  Point{INT_MIN, 0}, Point{0, INT_MIN}})
    EXPECT_EQ(DrawText(b.View(), f, p.x, p.y, "あいうA", opaque), MeasureText(f, "あいうA").width);
  EXPECT_EQ(ChangedPixels(b, 0), 0);
}

// Into a Bgra32 canvas a glyph lays its coverage as opacity: on a transparent canvas each pixel
// takes the text's colour with the glyph's coverage as its alpha, and the rest stays clear.
TEST(Text, IntoBgra32TheCoverageBecomesTheOpacity) {
  const Font f = OpenFont(FontSpec{"", 24});
  PixelBuffer coverage(40, 30, PixelFormat::Bgr24), clear(40, 30, PixelFormat::Bgra32);
  DrawText(coverage.View(), f, 2, 2, "あ", TextStyle{MakeRgb(255, 255, 255)});
  DrawText(clear.View(), f, 2, 2, "あ", TextStyle{MakeRgb(200, 100, 50)});
  int partial = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint8_t a = RedOf(PixelAt(coverage.View(), x, y));
      ASSERT_EQ(AlphaAt(clear.View(), x, y), a) << x << "," << y;
      if (a) {
        ASSERT_EQ(PixelAt(clear.View(), x, y), MakeRgb(200, 100, 50)) << x << "," << y;
      }
      partial += a > 0 && a < 255;
    }
  EXPECT_GT(partial, 0);  // antialiased edges were there to check
  // An opaque box makes its pixels opaque.
  DrawText(clear.View(), f, 0, 0, "A", TextStyle{0, true, MakeRgb(9, 9, 9)});
  EXPECT_EQ(AlphaAt(clear.View(), 0, 0), 255);
}

}  // namespace
