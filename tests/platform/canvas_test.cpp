#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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
      // In 64 bits: the cases reach the ends of int.
      const long long sx = 0LL + x - c.dst.x + c.src.x, sy = 0LL + y - c.dst.y + c.src.y;
      const bool inBlock = x >= c.dst.x && x < 0LL + c.dst.x + c.size.width && y >= c.dst.y &&
                           y < 0LL + c.dst.y + c.size.height;
      const bool inSrc = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
      Rgb want = PixelAt(b.View(), x, y);
      if (inBlock && inSrc) {
        const Rgb s = PixelAt(src.View(), static_cast<int>(sx), static_cast<int>(sy));
        want = op == RasterOp::Copy ? s : op == RasterOp::And ? (want & s) : (want | s);
      }
      ASSERT_EQ(PixelAt(a.View(), x, y), want) << c.name << " at " << x << "," << y;
    }
}

class BlitClip : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitClip, TouchesOnlyPixelsWithASourceInsideBothBuffers) {
  const BlitCase& c = GetParam();
  for (RasterOp op : {RasterOp::Copy, RasterOp::And, RasterOp::Or}) {
    for (PixelFormat df : {PixelFormat::Bgr24, PixelFormat::Bgrx32, PixelFormat::Bgra32}) {
      const PixelBuffer before = Pattern(20, 16, df, 99);
      PixelBuffer after = before;
      // The 32-bit source has a guard byte pattern in its fourth bytes; it must not leak.
      PixelBuffer src = Pattern(12, 10, df == PixelFormat::Bgr24 ? PixelFormat::Bgrx32 : PixelFormat::Bgr24, 5);
      Blit(after.View(), c.dst, src.View(), c.src, c.size, op);
      ExpectBlit(before, after, src, c, op);
    }
  }
}

// The key copy and the blend of an opaque source clip exactly as Blit does: with a key no
// source pixel has, and full opacity, both are copies.
TEST_P(BlitClip, KeyCopyAndOpaqueBlendClipAsBlit) {
  const BlitCase& c = GetParam();
  for (PixelFormat df : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
    for (PixelFormat sf : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
      const PixelBuffer before = Pattern(20, 16, df, 99);
      PixelBuffer src = Pattern(12, 10, sf, 5);
      PixelBuffer keyed = before, blended = before;
      TransparentBlit(keyed.View(), c.dst, src.View(), c.src, c.size, MakeRgb(1, 2, 3));
      AlphaBlend(blended.View(), c.dst, src.View(), c.src, c.size);
      ExpectBlit(before, keyed, src, c, RasterOp::Copy);
      ExpectBlit(before, blended, src, c, RasterOp::Copy);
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
                      BlitCase{"far coordinates", {12299, -1000}, {0, 0}, {12, 10}},
                      BlitCase{"ends of int", {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}},
                      BlitCase{"from far left, the largest block", {INT_MIN, 0}, {0, 0}, {INT_MAX, INT_MAX}},
                      BlitCase{"source far off", {0, 0}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}),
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

// A view onto part of a buffer, its last row ending where the buffer ends: the copy onto itself
// reads only the block's own bytes, never a whole stride past the view's last pixel.
TEST(Blit, OntoItselfReadsNothingPastTheView) {
  PixelBuffer whole = Pattern(8, 4, PixelFormat::Bgr24, 3);
  const PixelBuffer before = whole;
  PixelView corner = whole.View();
  corner.data = whole.View().At(4, 2);
  corner.width = 4;
  corner.height = 2;
  Blit(corner, Point{1, 0}, corner, Point{0, 0}, Size{3, 2});
  PixelBuffer b = before;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool moved = y >= 2 && x >= 5;
      ASSERT_EQ(PixelAt(whole.View(), x, y), PixelAt(b.View(), moved ? x - 1 : x, y)) << x << "," << y;
    }
}

// Two views of one buffer, one a pixel to the right of the other: the rows overlap in memory,
// and the copy still reads every pixel as it was before.
TEST(Blit, BetweenOverlappingViewsOfOneBufferCopiesFromASnapshot) {
  for (PixelFormat f : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
    PixelBuffer b = Pattern(10, 3, f, 1);
    const PixelBuffer before = b;
    PixelView shifted = b.View();
    shifted.data = b.View().At(1, 0);
    shifted.width = 9;
    Blit(shifted, Point{0, 0}, b.View(), Point{0, 0}, Size{9, 3});
    PixelBuffer old = before;
    for (int y = 0; y < 3; ++y)
      for (int x = 1; x < 10; ++x) ASSERT_EQ(PixelAt(b.View(), x, y), PixelAt(old.View(), x - 1, y)) << x;
  }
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

// The barrier of the shooter: Rectangle(px - 5, py + 5, px + 105, py + 30) with a 3-pixel solid
// pen and no brush. The pen is centred on the edges (left, top, right - 1, bottom - 1): one pixel
// outside them to one inside.
TEST(Rectangle, CentredPenStraddlesTheEdges) {
  const int px = 20, py = 10;
  const Rect r{px - 5, py + 5, px + 105, py + 30};  // 15, 15, 125, 40
  PixelBuffer b(140, 50, PixelFormat::Bgrx32);
  const Rgb ground = MakeRgb(1, 2, 3), pen = MakeRgb(15, 15, 200);
  Fill(b.View(), ground);
  DrawRectangle(b.View(), r, Pen{3, pen, PenAlign::Centred}, Brush{true, 0});
  struct Probe {
    int x, y;
    bool inked;
  };
  const Probe probes[] = {
      {13, 20, false}, {14, 20, true}, {15, 20, true}, {16, 20, true}, {17, 20, false},     // left edge x 15
      {121, 20, false}, {122, 20, false}, {123, 20, true}, {124, 20, true}, {125, 20, true},  // right edge x 124
      {126, 20, false},
      {60, 13, false}, {60, 14, true}, {60, 16, true}, {60, 17, false},                    // top edge y 15
      {60, 37, false}, {60, 38, true}, {60, 39, true}, {60, 40, true}, {60, 41, false},     // bottom edge y 39
      {14, 14, true}, {125, 14, true}, {14, 40, true}, {125, 40, true},                    // outer corners
      {13, 13, false}, {126, 41, false}, {17, 17, false}, {60, 27, false},                 // beyond and inside
  };
  for (const Probe& p : probes)
    EXPECT_EQ(PixelAt(b.View(), p.x, p.y), p.inked ? pen : ground) << p.x << "," << p.y;

  // The same rectangle with the pen inside covers three pixels inwards of the edges.
  Fill(b.View(), ground);
  DrawRectangle(b.View(), r, Pen{3, pen}, Brush{true, 0});
  EXPECT_EQ(PixelAt(b.View(), 14, 20), ground);
  EXPECT_EQ(PixelAt(b.View(), 17, 20), pen);
  EXPECT_EQ(PixelAt(b.View(), 18, 20), ground);
  EXPECT_EQ(PixelAt(b.View(), 122, 20), pen);
  EXPECT_EQ(PixelAt(b.View(), 125, 20), ground);
}

TEST(Rectangle, PenWidthsAndAlignmentsCoverTheirBands) {
  // Columns inked on row 10 of the rectangle (10, 5, 30, 20), and whether the brush shows at x 20.
  struct Case {
    int width;
    PenAlign align;
    std::vector<int> inked;  // x in 0..39 that carry the pen on row 12
  };
  const Case cases[] = {
      {1, PenAlign::Inside, {10, 29}},
      {1, PenAlign::Centred, {10, 29}},
      {2, PenAlign::Inside, {10, 11, 28, 29}},
      {2, PenAlign::Centred, {9, 10, 29, 30}},
      {4, PenAlign::Centred, {8, 9, 10, 11, 28, 29, 30, 31}},
  };
  const Rgb pen = MakeRgb(255, 0, 0), brush = MakeRgb(0, 255, 0);
  for (const Case& c : cases) {
    PixelBuffer b(40, 30, PixelFormat::Bgr24);
    DrawRectangle(b.View(), Rect{10, 5, 30, 20}, Pen{c.width, pen, c.align}, Brush{false, brush});
    for (int x = 0; x < 40; ++x) {
      const bool inked = std::find(c.inked.begin(), c.inked.end(), x) != c.inked.end();
      const bool inside = x > c.inked[c.inked.size() / 2 - 1] && x < c.inked[c.inked.size() / 2];
      const Rgb want = inked ? pen : inside ? brush : 0;
      EXPECT_EQ(PixelAt(b.View(), x, 12), want) << "width " << c.width << " x " << x;
    }
  }
  // A rectangle smaller than its pen is all pen.
  PixelBuffer b(10, 10, PixelFormat::Bgr24);
  DrawRectangle(b.View(), Rect{4, 4, 6, 6}, Pen{3, pen, PenAlign::Centred}, Brush{false, brush});
  for (int y = 3; y <= 6; ++y)
    for (int x = 3; x <= 6; ++x) EXPECT_EQ(PixelAt(b.View(), x, y), pen) << x << "," << y;
  EXPECT_EQ(PixelAt(b.View(), 2, 4), 0u);
  EXPECT_EQ(PixelAt(b.View(), 7, 4), 0u);
}

// Coordinates at the ends of int: nothing overflows (the sanitizer build stops on any signed
// overflow), and the part that reaches the buffer is drawn.
TEST(Drawing, CoordinatesAtTheEndsOfIntDrawTheirVisiblePart) {
  const Rgb red = MakeRgb(255, 0, 0);
  PixelBuffer b(16, 12, PixelFormat::Bgr24);
  for (PenAlign align : {PenAlign::Inside, PenAlign::Centred}) {
    Fill(b.View(), 0);
    DrawRectangle(b.View(), Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Pen{3, red, align}, Brush{false, 7});
    EXPECT_EQ(PixelAt(b.View(), 8, 6), 7u);
    DrawRectangle(b.View(), Rect{INT_MIN, 2, 5, INT_MAX}, Pen{INT_MAX, red, align}, Brush{true, 0});
    EXPECT_EQ(PixelAt(b.View(), 4, 6), red);
    DrawRectangle(b.View(), Rect{INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, Pen{5, red, align}, Brush{});
    DrawRectangle(b.View(), Rect{INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1}, Pen{5, red, align}, Brush{});
  }
  FillRect(b.View(), Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, red);
  EXPECT_EQ(PixelAt(b.View(), 15, 11), red);

  // A line from one end of int to the other through row 5 draws that whole row, and only it.
  Fill(b.View(), 0);
  DrawLine(b.View(), Point{INT_MIN, 5}, Point{INT_MAX, 5}, Pen{1, red});
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(PixelAt(b.View(), x, 5), red) << x;
    EXPECT_EQ(PixelAt(b.View(), x, 4), 0u) << x;
  }
  // The diagonal through the origin, and lines and pens that never reach the view.
  Fill(b.View(), 0);
  DrawLine(b.View(), Point{INT_MIN, INT_MIN}, Point{INT_MAX, INT_MAX}, Pen{1, red});
  DrawLine(b.View(), Point{INT_MAX, INT_MIN}, Point{INT_MAX, INT_MAX}, Pen{5, red});
  DrawLine(b.View(), Point{INT_MIN, INT_MIN}, Point{INT_MIN, INT_MAX}, Pen{3, red});
  for (int i = 0; i < 12; ++i) EXPECT_EQ(PixelAt(b.View(), i, i), red) << i;
  EXPECT_EQ(PixelAt(b.View(), 1, 0), 0u);
}

// A clipped line draws exactly the pixels the whole line has inside the view, wherever the view
// cuts it: drawn into a window of a larger buffer, it matches the same line drawn whole.
TEST(DrawLine, ClippedLinesKeepTheirPixels) {
  const Point ends[][2] = {{{-30, -7}, {70, 41}}, {{65, 3}, {-12, 44}}, {{5, -40}, {31, 90}},
                           {{50, 50}, {-20, -3}}, {{-5, 20}, {60, 20}}, {{20, -5}, {20, 60}}};
  for (int width : {1, 3}) {
    for (const auto& e : ends) {
      PixelBuffer whole(120, 120, PixelFormat::Bgr24), part(24, 18, PixelFormat::Bgr24);
      const Point offset{50, 50};  // the part shows whole's pixels (50..73, 50..67)
      DrawLine(whole.View(), Point{e[0].x + offset.x, e[0].y + offset.y}, Point{e[1].x + offset.x, e[1].y + offset.y},
               Pen{width, 255});
      DrawLine(part.View(), e[0], e[1], Pen{width, 255});
      for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
          ASSERT_EQ(PixelAt(part.View(), x, y), PixelAt(whole.View(), x + offset.x, y + offset.y))
              << e[0].x << "," << e[0].y << " to " << e[1].x << "," << e[1].y << " at " << x << "," << y;
    }
  }
}

TEST(Bgra32, FillsAndPensAreOpaqueCopiesCarryTheOpacity) {
  PixelBuffer canvas(4, 1, PixelFormat::Bgra32);
  EXPECT_EQ(AlphaAt(canvas.View(), 0, 0), 0);  // a new buffer is transparent
  FillRect(canvas.View(), Rect{0, 0, 2, 1}, MakeRgb(9, 8, 7));
  EXPECT_EQ(AlphaAt(canvas.View(), 1, 0), 255);
  EXPECT_EQ(AlphaAt(canvas.View(), 2, 0), 0);
  SetPixel(canvas.View(), 3, 0, MakeRgb(1, 1, 1));
  EXPECT_EQ(AlphaAt(canvas.View(), 3, 0), 255);

  PixelBuffer sprite(2, 1, PixelFormat::Bgra32);
  std::uint8_t* p = sprite.View().At(0, 0);
  p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40;  // translucent
  // Into Bgra32 the opacity goes along; into the other formats only the colour.
  PixelBuffer rgba(2, 1, PixelFormat::Bgra32), rgbx(2, 1, PixelFormat::Bgrx32), rgb(2, 1, PixelFormat::Bgr24);
  rgbx.View().At(0, 0)[3] = 0x5A;
  for (PixelBuffer* d : {&rgba, &rgbx, &rgb}) Blit(d->View(), {0, 0}, sprite.View(), {0, 0}, {2, 1});
  EXPECT_EQ(PixelAt(rgba.View(), 0, 0), MakeRgb(30, 20, 10));
  EXPECT_EQ(AlphaAt(rgba.View(), 0, 0), 40);
  EXPECT_EQ(PixelAt(rgbx.View(), 0, 0), MakeRgb(30, 20, 10));
  EXPECT_EQ(rgbx.View().At(0, 0)[3], 0x5A);  // the unused byte stays
  EXPECT_EQ(PixelAt(rgb.View(), 0, 0), MakeRgb(30, 20, 10));
  // From a format without alpha a Bgra32 destination becomes opaque; And keeps its opacity.
  Blit(rgba.View(), {0, 0}, rgb.View(), {0, 0}, {1, 1});
  EXPECT_EQ(AlphaAt(rgba.View(), 0, 0), 255);
  Blit(rgba.View(), {1, 0}, rgb.View(), {1, 0}, {1, 1}, RasterOp::And);
  EXPECT_EQ(AlphaAt(rgba.View(), 1, 0), 0);
}

TEST(AlphaBlend, SourceOverOnAFewPixels) {
  struct Case {
    const char* name;
    std::uint8_t src[4];  // B, G, R, A
    std::uint8_t opacity;
    PixelFormat dstFormat;
    std::uint8_t dst[4];   // B, G, R, A (A unused for the opaque formats)
    std::uint8_t want[4];  // B, G, R, A (A 255 for the opaque formats)
  };
  const Case cases[] = {
      {"opaque source replaces", {1, 2, 3, 255}, 255, PixelFormat::Bgr24, {90, 90, 90, 0}, {1, 2, 3, 255}},
      {"transparent source leaves", {1, 2, 3, 0}, 255, PixelFormat::Bgr24, {90, 91, 92, 0}, {90, 91, 92, 255}},
      {"half over black", {255, 255, 255, 128}, 255, PixelFormat::Bgrx32, {0, 0, 0, 0}, {128, 128, 128, 255}},
      {"half black over white", {0, 0, 0, 128}, 255, PixelFormat::Bgr24, {255, 255, 255, 0}, {127, 127, 127, 255}},
      {"opacity scales an opaque source", {255, 255, 255, 255}, 64, PixelFormat::Bgr24, {0, 0, 0, 0}, {64, 64, 64, 255}},
      {"opacity times the source's alpha", {255, 255, 255, 128}, 128, PixelFormat::Bgr24, {0, 0, 0, 0}, {64, 64, 64, 255}},
      {"onto a transparent pixel", {10, 20, 30, 100}, 255, PixelFormat::Bgra32, {200, 200, 200, 0}, {10, 20, 30, 100}},
      {"onto an opaque pixel stays opaque", {255, 0, 0, 128}, 255, PixelFormat::Bgra32, {0, 0, 255, 255}, {128, 0, 127, 255}},
      {"both half transparent", {255, 0, 0, 128}, 255, PixelFormat::Bgra32, {0, 0, 255, 128}, {170, 0, 85, 192}},
  };
  for (const Case& c : cases) {
    PixelBuffer src(1, 1, PixelFormat::Bgra32), dst(1, 1, c.dstFormat);
    std::copy(c.src, c.src + 4, src.bytes.begin());
    std::copy(c.dst, c.dst + BytesPerPixel(c.dstFormat), dst.bytes.begin());
    AlphaBlend(dst.View(), {0, 0}, src.View(), {0, 0}, {1, 1}, c.opacity);
    EXPECT_EQ(PixelAt(dst.View(), 0, 0), MakeRgb(c.want[2], c.want[1], c.want[0])) << c.name;
    EXPECT_EQ(AlphaAt(dst.View(), 0, 0), c.want[3]) << c.name;
  }
}

TEST(TransparentBlit, LeavesTheKeyOut) {
  const Rgb key = MakeRgb(255, 0, 255), a = MakeRgb(10, 20, 30), b = MakeRgb(40, 50, 60);
  for (PixelFormat f : {PixelFormat::Bgr24, PixelFormat::Bgra32}) {
    PixelBuffer src(4, 1, f), dst(5, 1, PixelFormat::Bgra32);
    SetPixel(src.View(), 0, 0, key);
    SetPixel(src.View(), 1, 0, a);
    SetPixel(src.View(), 2, 0, key);
    SetPixel(src.View(), 3, 0, b);
    Fill(dst.View(), MakeRgb(7, 7, 7));
    TransparentBlit(dst.View(), {1, 0}, src.View(), {0, 0}, {4, 1}, key);
    const Rgb want[5] = {MakeRgb(7, 7, 7), MakeRgb(7, 7, 7), a, MakeRgb(7, 7, 7), b};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(dst.View(), x, 0), want[x]) << x;
  }
  // The opacity of a copied pixel comes along; a keyed one's is not looked at.
  PixelBuffer src(2, 1, PixelFormat::Bgra32), dst(2, 1, PixelFormat::Bgra32);
  std::uint8_t* s = src.View().At(0, 0);
  s[0] = 255, s[1] = 0, s[2] = 255, s[3] = 12;  // the key, translucent
  s[4] = 1, s[5] = 2, s[6] = 3, s[7] = 99;
  TransparentBlit(dst.View(), {0, 0}, src.View(), {0, 0}, {2, 1}, key);
  EXPECT_EQ(AlphaAt(dst.View(), 0, 0), 0);
  EXPECT_EQ(AlphaAt(dst.View(), 1, 0), 99);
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
