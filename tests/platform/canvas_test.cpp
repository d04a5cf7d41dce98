#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/letterbox.h"

namespace {

using namespace platform;

// Every pixel gets its own colour so a copy from the wrong place shows.
PixelBuffer Pattern(int w, int h, PixelFormat f, int salt) {
  PixelBuffer b(w, h, f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      SetPixel(b.View(), x, y, MakeRgb(static_cast<std::uint8_t>(x * 7 + salt), static_cast<std::uint8_t>(y * 13 + salt),
                                       static_cast<std::uint8_t>((x + y) * 3 + salt)));
  return b;
}

struct BlitCase {
  const char* name;
  Point dst;
  Point src;
  Size size;
};

void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }


// Destination pixels whose source pixel lies inside the source take it; all others stay.
void ExpectBlit(const PixelBuffer& before, const PixelBuffer& after, PixelBuffer src, const BlitCase& c,
                RasterOp op) {
  PixelBuffer b = before, a = after;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const int sx = x - c.dst.x + c.src.x, sy = y - c.dst.y + c.src.y;
      const bool inBlock = x >= c.dst.x && x < c.dst.x + c.size.width && y >= c.dst.y && y < c.dst.y + c.size.height;
      const bool inSrc = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
      Rgb want = PixelAt(b.View(), x, y);
      if (inBlock && inSrc) {
        const Rgb s = PixelAt(src.View(), sx, sy);
        want = op == RasterOp::Copy ? s : op == RasterOp::And ? (want & s) : (want | s);
      }
      ASSERT_EQ(PixelAt(a.View(), x, y), want) << c.name << " at " << x << "," << y;
    }
}

class BlitClip : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitClip, TouchesOnlyPixelsWithASourceInsideBothBuffers) {
  const BlitCase& c = GetParam();
  for (RasterOp op : {RasterOp::Copy, RasterOp::And, RasterOp::Or}) {
    for (PixelFormat df : {PixelFormat::Bgr24, PixelFormat::Bgrx32}) {
      const PixelBuffer before = Pattern(20, 16, df, 99);
      PixelBuffer after = before;
      // The 32-bit source has a guard byte pattern in its fourth bytes; it must not leak.
      PixelBuffer src = Pattern(12, 10, df == PixelFormat::Bgr24 ? PixelFormat::Bgrx32 : PixelFormat::Bgr24, 5);
      Blit(after.View(), c.dst, src.View(), c.src, c.size, op);
      ExpectBlit(before, after, src, c, op);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlitClip,
    ::testing::Values(BlitCase{"inside", {3, 2}, {1, 1}, {5, 4}},
                      BlitCase{"off the left and top", {-4, -3}, {0, 0}, {12, 10}},
                      BlitCase{"off the right and bottom", {15, 12}, {0, 0}, {12, 10}},
                      BlitCase{"source origin negative", {2, 2}, {-3, -2}, {8, 8}},
                      BlitCase{"block wider than the source", {0, 0}, {4, 3}, {40, 40}},
                      BlitCase{"source wider than the destination", {-100, 0}, {0, 0}, {300, 5}},
                      BlitCase{"wholly outside", {30, 30}, {0, 0}, {5, 5}},
                      BlitCase{"source origin past the source", {0, 0}, {12, 0}, {5, 5}},
                      BlitCase{"empty size", {1, 1}, {0, 0}, {0, 5}},
                      BlitCase{"negative size", {1, 1}, {0, 0}, {-5, 5}},
                      BlitCase{"far coordinates", {12299, -1000}, {0, 0}, {12, 10}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Blit, OntoItselfCopiesFromASnapshot) {
  PixelBuffer b = Pattern(10, 10, PixelFormat::Bgr24, 0);
  const PixelBuffer before = b;
  Blit(b.View(), Point{1, 1}, b.View(), Point{0, 0}, Size{9, 9});
  for (int y = 1; y < 10; ++y)
    for (int x = 1; x < 10; ++x)
      ASSERT_EQ(PixelAt(b.View(), x, y), PixelAt(PixelBuffer(before).View(), x - 1, y - 1));
}

TEST(Blit, MaskThenImageShowsTheSpriteOverTheBackground) {
  // The masked sprite of the games: mask (black sprite on white) AND, then image (sprite on black) OR.
  PixelBuffer dst(4, 1, PixelFormat::Bgrx32), mask(4, 1, PixelFormat::Bgr24), image(4, 1, PixelFormat::Bgr24);
  Fill(dst.View(), MakeRgb(10, 20, 30));
  Fill(mask.View(), MakeRgb(255, 255, 255));
  SetPixel(mask.View(), 1, 0, 0);
  SetPixel(image.View(), 1, 0, MakeRgb(200, 0, 100));
  Blit(dst.View(), {0, 0}, mask.View(), {0, 0}, {4, 1}, RasterOp::And);
  Blit(dst.View(), {0, 0}, image.View(), {0, 0}, {4, 1}, RasterOp::Or);
  EXPECT_EQ(PixelAt(dst.View(), 0, 0), MakeRgb(10, 20, 30));
  EXPECT_EQ(PixelAt(dst.View(), 1, 0), MakeRgb(200, 0, 100));
}

TEST(Rectangle, PenOnTheOuterPixelsRightAndBottomExcluded) {
  PixelBuffer b(12, 12, PixelFormat::Bgr24);
  Fill(b.View(), MakeRgb(1, 1, 1));
  DrawRectangle(b.View(), Rect{2, 3, 8, 9}, Pen{1, MakeRgb(255, 0, 0)}, Brush{false, 0});
  const Rgb red = MakeRgb(255, 0, 0);
  EXPECT_EQ(PixelAt(b.View(), 2, 3), red);
  EXPECT_EQ(PixelAt(b.View(), 7, 8), red);
  EXPECT_EQ(PixelAt(b.View(), 8, 8), MakeRgb(1, 1, 1));  // right edge outside
  EXPECT_EQ(PixelAt(b.View(), 7, 9), MakeRgb(1, 1, 1));  // bottom edge outside
  EXPECT_EQ(PixelAt(b.View(), 3, 4), 0u);                // brush inside
  // Hollow brush, three-pixel pen, far off the buffer on one side: clipped, no crash.
  DrawRectangle(b.View(), Rect{-5, 5, 100, 30}, Pen{3, MakeRgb(0, 0, 255)}, Brush{true, 0});
  EXPECT_EQ(PixelAt(b.View(), 5, 6), MakeRgb(0, 0, 255));
  EXPECT_EQ(PixelAt(b.View(), 5, 9), MakeRgb(1, 1, 1));  // hollow: the inside stays
}

TEST(FillRect, ClipsAndIgnoresEmptyRectangles) {
  PixelBuffer b(4, 4, PixelFormat::Bgrx32);
  FillRect(b.View(), Rect{-10, -10, 2, 2}, MakeRgb(9, 9, 9));
  FillRect(b.View(), Rect{3, 3, 1, 1}, MakeRgb(7, 7, 7));  // inverted: nothing
  EXPECT_EQ(PixelAt(b.View(), 1, 1), MakeRgb(9, 9, 9));
  EXPECT_EQ(PixelAt(b.View(), 2, 2), 0u);
  EXPECT_EQ(PixelAt(b.View(), 2, 1), 0u);
}

}  // namespace

namespace {

TEST(Letterbox, FullScreenFitsCentresAndMapsTheCursorBack) {
  using platform::core::OutputToFrame;
  using platform::core::PlaceFrame;
  struct Case {
    platform::Size frame, output;
    bool full;
    platform::Rect placed;
  };
  const Case cases[] = {
      {{480, 500}, {1920, 1080}, true, {442, 0, 1478, 1080}},  // bars left and right
      {{640, 480}, {800, 1000}, true, {0, 200, 800, 800}},     // bars above and below
      {{640, 480}, {1280, 960}, true, {0, 0, 1280, 960}},      // exact double
      {{640, 480}, {1920, 1080}, false, {0, 0, 640, 480}},     // windowed: 1:1
  };
  for (const auto& c : cases) {
    const platform::Rect r = PlaceFrame(c.frame, c.output, c.full);
    EXPECT_EQ(r, c.placed);
    // The shown corners map back to the frame's corners; a point on a bar lies outside it.
    EXPECT_EQ(OutputToFrame(r, c.frame, r.left, r.top), (platform::Point{0, 0}));
    EXPECT_EQ(OutputToFrame(r, c.frame, r.right - 0.01, r.bottom - 0.01),
              (platform::Point{c.frame.width - 1, c.frame.height - 1}));
    if (r.left > 0) {
      EXPECT_LT(OutputToFrame(r, c.frame, 0, r.top).x, 0);
    }
  }
}

}  // namespace
