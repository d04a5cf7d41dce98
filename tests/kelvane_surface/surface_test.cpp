/*
 * Draws small pictures with Surface and compares return codes and single pixels with values worked
 * out apart from the drawing code. Tables hold the inputs and expected outcomes; a loop builds a
 * fresh destination for a table row, runs the operation and recomputes the wanted colour from the
 * row. One clipping table serves five operations through callables, so they are held to the same
 * geometry, while refusals, blends, keys and rectangle changes have tables of their own. INT_MIN
 * and INT_MAX entries run through these tables because sums of position and size would overflow an
 * int there.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "kelvane/surface.h"
#include "test_pixels.h"

namespace kelvane {
namespace {

using testing::AllPixels;
using testing::Filled;
using testing::MakeSurface;
using testing::Pattern;
using testing::PixelAt;
using testing::Px;
using testing::SetPixel;

// Three different channel values, so a destination pixel that was touched, or whose channels were
// swapped, can't pass for untouched ground.
constexpr Px kGround{1, 2, 3};
constexpr ColourKey kNoKey = 0xFF000000;  // above 24 bits: matches no pixel

// ---- Creation -------------------------------------------------------------------------------

TEST(SurfaceCreate, RefusesBadSizesAndASecondCreation) {
  // The longest side is inclusive: MaxSurfaceSide works and one more is refused. Zero and negative
  // sizes are refused for width and height separately.
  struct Case {
    int w, h, result;
  } cases[] = {{0, 10, -1},  {10, 0, -1},   {-1, 10, -1},          {10, -5, -1},
               {1, 1, 0},    {5, 3, 0},     {MaxSurfaceSide, 1, 0}, {MaxSurfaceSide + 1, 1, -1},
               {1, INT_MAX, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    // A new Surface for each row, since one that already holds a picture refuses a second creation
    // whatever the size.
    Surface s;
    EXPECT_EQ(s.CreateSurface(c.w, c.h), c.result);
    // A refused creation must leave the Surface empty, with width 0 and null bits, not half set
    // up.
    EXPECT_EQ(s.GetWidth(), c.result == 0 ? c.w : 0);
    EXPECT_EQ(s.GetBits() == nullptr, c.result != 0);
  }
  Surface twice;
  ASSERT_EQ(twice.CreateSurface(4, 4), 0);
  // The refusal has to come before anything is changed: the 4 x 4 picture stays in place, as the
  // width below shows.
  EXPECT_EQ(twice.CreateSurface(8, 8), -1);
  EXPECT_EQ(twice.GetWidth(), 4);
}

TEST(SurfaceCreate, MemoryIsZeroedWithRowsPaddedToFourBytes) {
  Surface s;
  ASSERT_EQ(s.CreateSurface(5, 3), 0);
  const BitmapInfo info = s.GetBitmapInfo();
  // 5 pixels of 3 bytes make 15, padded to 16; three such rows give the 48 bytes expected next.
  EXPECT_EQ(info.Stride, 16);
  EXPECT_EQ(s.GetBitmap().size(), 48u);
  for (std::uint8_t b : s.GetBitmap()) EXPECT_EQ(b, 0);
  const platform::PixelView view = s.GetMemoryDC();
  // The view must point at the Surface's own memory, not at a copy, so that writing through it
  // changes the picture.
  EXPECT_EQ(view.data, s.GetBits());
  EXPECT_EQ(view.stride, 16);
  EXPECT_EQ(view.width, 5);
  EXPECT_EQ(s.DestroySurface(), 0);
  EXPECT_EQ(s.GetWidth(), 0);
  EXPECT_EQ(s.GetBits(), nullptr);
  EXPECT_EQ(s.CreateSurface(2, 2), 0);  // an empty Surface can be made again
}

TEST(SurfaceCreate, EmptySurfacesDrawNothingAndRefuseRectangles) {
  Surface empty;
  Surface dst = Filled(4, 4, kGround);
  const auto before = AllPixels(dst);
  EXPECT_EQ(dst.Blit(empty, 0, 0), 0);
  // Asking for 1 x 1 from a 0 x 0 source is a rectangle larger than the source, which BlitPart
  // refuses; the whole-source draws around it simply find nothing to draw and return 0.
  EXPECT_EQ(dst.BlitPart(empty, 0, 0, 0, 0, 1, 1), -1);
  EXPECT_EQ(dst.BlitAlpha(empty, 0, 0, KeyWhite, 0), 0);
  EXPECT_EQ(dst.BlitBlur(empty, 0, 0), 0);
  EXPECT_EQ(AllPixels(dst), before);
  Surface src = Filled(4, 4, {9, 9, 9});
  EXPECT_EQ(empty.Blit(src, 0, 0), -1);  // the first row already lies below a 0-row surface
  // Row 0 is already at the height of a surface with no rows, the same refusal as "y at the
  // height" in kRects.
  EXPECT_EQ(empty.InvertRect(0, 0, 4, 4), -1);
  EXPECT_EQ(empty.AddBrightness(0, 0, 4, 4, 5), -1);
}

// ---- Clipping, common to every whole-source draw --------------------------------------------

// Each whole-source operation drawn so that it gives the source's pixels exactly.
struct WholeDraw {
  const char* name;
  std::function<int(Surface&, const Surface&, int, int)> draw;
  bool reportsBottom;  // returns -1 when it stopped at the bottom edge
};

// Operations qualify here only if they copy exactly onto black. BlitAlpha doesn't: at transparency
// 0 it turns 255 over 0 into 254. The keyed entries leave white source pixels black, so the source
// pattern must hold no pure white.
const WholeDraw kWholeDraws[] = {
    {"Blit", [](Surface& d, const Surface& s, int x, int y) { return d.Blit(s, x, y); }, true},
    {"BlitPart",
     [](Surface& d, const Surface& s, int x, int y) {
       return d.BlitPart(s, x, y, 0, 0, s.GetWidth(), s.GetHeight());
     },
     true},
    {"BlitKey", [](Surface& d, const Surface& s, int x, int y) { return d.BlitKey(s, x, y, KeyWhite); },
     false},
    {"BlitKeyPart",
     [](Surface& d, const Surface& s, int x, int y) {
       return d.BlitKeyPart(s, x, y, 0, 0, s.GetWidth(), s.GetHeight(), KeyWhite);
     },
     false},
    // On a black destination a blend at transparency 0 with the floored formula is exact.
    {"BlitAlphaPart",
     [](Surface& d, const Surface& s, int x, int y) {
       return d.BlitAlphaPart(s, x, y, 0, 0, s.GetWidth(), s.GetHeight(), KeyWhite, 0);
     },
     false},
};

// x and y place the source's top left corner in the destination, so negative values push it off
// the left or top edge.
struct Placement {
  const char* name;
  int dstW, dstH, srcW, srcH, x, y;
};

// The rows stand on both sides of each edge. With a 5 wide source, x -4 leaves source column 4
// visible in column 0, and x -5 leaves nothing. At "bottom right corner", (10, 8) in a 12 x 10
// destination, 2 x 2 pixels remain.
const Placement kPlacements[] = {
    {"inside", 12, 10, 5, 4, 3, 2},
    {"part left", 12, 10, 5, 4, -3, 2},
    {"part above", 12, 10, 5, 4, 3, -2},
    {"part right", 12, 10, 5, 4, 9, 2},
    {"part below", 12, 10, 5, 4, 3, 8},
    {"top left corner", 12, 10, 5, 4, -4, -3},
    {"bottom right corner", 12, 10, 5, 4, 10, 8},
    {"all left", 12, 10, 5, 4, -5, 2},
    {"all above", 12, 10, 5, 4, 3, -4},
    {"all right", 12, 10, 5, 4, 12, 2},
    {"all below", 12, 10, 5, 4, 3, 10},
    {"source 20 wider at -10", 12, 10, 32, 4, -10, 3},
    {"source taller and wider", 12, 10, 30, 30, -7, -9},
    {"odd widths", 7, 5, 3, 3, 5, 1},
    {"far left", 12, 10, 5, 4, INT_MIN, 2},
    {"far right", 12, 10, 5, 4, INT_MAX, 2},
    {"far above", 12, 10, 5, 4, 3, INT_MIN},
    {"far below", 12, 10, 5, 4, 3, INT_MAX},
};

TEST(SurfaceClipping, EveryWholeDrawShowsExactlyTheVisiblePart) {
  for (const WholeDraw& op : kWholeDraws) {
    for (const Placement& p : kPlacements) {
      SCOPED_TRACE(std::string(op.name) + ", " + p.name);
      const Surface src = MakeSurface(p.srcW, p.srcH, Pattern);
      Surface dst = Filled(p.dstW, p.dstH, {0, 0, 0});
      const int result = op.draw(dst, src, p.x, p.y);
      // Sideways position plays no part in the bottom report. "part below" has 8 + 4 = 12 > 10 and
      // returns -1 although two rows are drawn. The sum is taken in 64 bits because INT_MAX + 4
      // overflows an int.
      const bool reachesBelow =
          static_cast<long long>(p.y) + p.srcH > p.dstH;
      EXPECT_EQ(result, op.reportsBottom && reachesBelow ? -1 : 0);
      for (int y = 0; y < p.dstH; ++y) {
        for (int x = 0; x < p.dstW; ++x) {
          // Maps the destination pixel back to source coordinates, in 64 bits: 0 - INT_MIN doesn't
          // fit in an int. The narrowing casts below are reached only when both coordinates lie
          // inside the source.
          const long long i = static_cast<long long>(x) - p.x;
          const long long j = static_cast<long long>(y) - p.y;
          const bool covered = i >= 0 && i < p.srcW && j >= 0 && j < p.srcH;
          const Px want = covered ? Pattern(static_cast<int>(i), static_cast<int>(j)) : Px{0, 0, 0};
          // ASSERT leaves the whole test at the first wrong pixel, so later placements and
          // operations aren't run; the trace names the one that failed.
          ASSERT_EQ(PixelAt(dst, x, y), want) << "at " << x << ", " << y;
        }
      }
    }
  }
}

// At -10 the visible source columns are 10 to 489, which fill 0 to 479. Cutting 10 off the width
// after limiting it to 480 would leave the last ten columns as ground.
TEST(SurfaceClipping, AWiderSourceAtMinusTenFillsEveryColumn) {
  const Surface src = Filled(500, 2, {200, 100, 50});
  Surface dst = Filled(480, 2, kGround);
  EXPECT_EQ(dst.Blit(src, -10, 0), 0);
  for (int x = 0; x < 480; ++x) EXPECT_EQ(PixelAt(dst, x, 1), (Px{200, 100, 50}));
}

// ---- Part draws: refusals and cuts ----------------------------------------------------------

enum class PartOp { Blit, Key, Alpha };

// The three operations treat an oversized rectangle differently. BlitPart refuses a w or h larger
// than the source but cuts one that merely runs past its edge. BlitKeyPart cuts both.
// BlitAlphaPart cuts an oversized w or h to the source's, yet refuses a rectangle that still
// passes the edge: in a source 8 wide, w 13 at sx 0 draws 8 columns, while w 6 at sx 5 returns -1.
struct PartCase {
  const char* name;
  int sx, sy, w, h;
  // Indexed by the value of PartOp, as is drawn, so the enumerators and both arrays must keep the
  // same order.
  int result[3];   // BlitPart, BlitKeyPart, BlitAlphaPart
  int drawn[3][4];  // source rectangle drawn at (0, 0) by each: sx, sy, w, h (w 0: nothing)
};

// Source 8 x 6, destination 16 x 12, all drawn at (0, 0).
const PartCase kPartCases[] = {
    {"inside", 2, 1, 3, 2, {0, 0, 0}, {{2, 1, 3, 2}, {2, 1, 3, 2}, {2, 1, 3, 2}}},
    {"sx past the width", 9, 0, 1, 1, {-1, -1, -1}, {{}, {}, {}}},
    {"sy past the height", 0, 7, 1, 1, {-1, -1, -1}, {{}, {}, {}}},
    {"w 0", 0, 0, 0, 2, {-1, -1, -1}, {{}, {}, {}}},
    {"h 0", 0, 0, 2, 0, {-1, -1, -1}, {{}, {}, {}}},
    {"w negative", 0, 0, -4, 2, {-1, -1, -1}, {{}, {}, {}}},
    {"w wider than the source", 0, 0, 13, 2, {-1, 0, 0}, {{}, {0, 0, 8, 2}, {0, 0, 8, 2}}},
    {"h taller than the source", 0, 0, 2, 9, {-1, 0, 0}, {{}, {0, 0, 2, 6}, {0, 0, 2, 6}}},
    {"past the right edge", 5, 0, 6, 2, {0, 0, -1}, {{5, 0, 3, 2}, {5, 0, 3, 2}, {}}},
    {"past the bottom edge", 0, 4, 2, 5, {0, 0, -1}, {{0, 4, 2, 2}, {0, 4, 2, 2}, {}}},
    {"sx at the width", 8, 0, 1, 1, {0, 0, -1}, {{}, {}, {}}},
    {"negative origin becomes 0", -3, -2, 2, 2, {0, 0, 0}, {{0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}}},
    {"huge rectangle", 0, 0, INT_MAX, INT_MAX, {-1, 0, 0}, {{}, {0, 0, 8, 6}, {0, 0, 8, 6}}},
};

TEST(SurfacePartDraws, RefuseOrCutAsEachOperationDoes) {
  const Surface src = MakeSurface(8, 6, Pattern);
  for (const PartCase& c : kPartCases) {
    for (int op = 0; op < 3; ++op) {
      SCOPED_TRACE(std::string(c.name) + ", op " + std::to_string(op));
      // Twice the source in both directions, so a missing column or row comes from the source
      // rectangle's limits and not from clipping, and an overrun shows on the black.
      Surface dst = Filled(16, 12, {0, 0, 0});
      int r = 0;
      switch (static_cast<PartOp>(op)) {
        case PartOp::Blit: r = dst.BlitPart(src, 0, 0, c.sx, c.sy, c.w, c.h); break;
        case PartOp::Key: r = dst.BlitKeyPart(src, 0, 0, c.sx, c.sy, c.w, c.h, KeyWhite); break;
        case PartOp::Alpha:
          r = dst.BlitAlphaPart(src, 0, 0, c.sx, c.sy, c.w, c.h, KeyWhite, 0);
          break;
      }
      EXPECT_EQ(r, c.result[op]);
      const int* d = c.drawn[op];
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
          // An empty entry is four zeros, so its width of 0 covers nothing and the whole
          // destination must stay black.
          const bool covered = x < d[2] && y < d[3];
          const Px want = covered ? Pattern(d[0] + x, d[1] + y) : Px{0, 0, 0};
          ASSERT_EQ(PixelAt(dst, x, y), want) << "at " << x << ", " << y;
        }
    }
  }
}

// ---- Blends ---------------------------------------------------------------------------------

struct BlendCase {
  // d is the destination level, s the source level and t the transparency; alpha is the result of
  // BlitAlpha and alphaPart that of BlitAlphaPart.
  int d, s, t, alpha, alphaPart;
};

// The rows fit d - (d - s) * (255 - t) / 256, with the quotient truncated for BlitAlpha and
// floored for BlitAlphaPart. They part only when the source is brighter, where the quotient is
// negative: for d 0, s 255, t 128 it is -126.5, giving 126 and 127. With d and s exchanged both
// give 129.
const BlendCase kBlends[] = {
    {0, 255, 0, 254, 255},    // truncation against floor
    {255, 0, 0, 1, 1},
    {0, 255, 128, 126, 127},
    {255, 0, 128, 129, 129},
    {100, 100, 0, 100, 100},
    {0, 255, 255, 0, 0},      // 255 leaves the destination
    {255, 0, 255, 255, 255},
    {37, 201, 255, 37, 37},
    {10, 20, 256, 19, 20},    // only the low 8 bits count: 256 acts as 0
    {10, 20, -1, 10, 10},     // and -1 as 255
    {200, 8, 64, 57, 57},
};

TEST(SurfaceBlend, BothFormulasAtEveryTransparency) {
  for (const BlendCase& c : kBlends) {
    SCOPED_TRACE("d " + std::to_string(c.d) + " s " + std::to_string(c.s) + " t " +
                 std::to_string(c.t));
    const Surface src = Filled(2, 2, {c.s, c.s, c.s});
    Surface a = Filled(2, 2, {c.d, c.d, c.d});
    Surface b = Filled(2, 2, {c.d, c.d, c.d});
    // With KeyWhite the rows whose source level is 255 would be left out as key pixels and never
    // blended.
    EXPECT_EQ(a.BlitAlpha(src, 0, 0, kNoKey, c.t), 0);
    EXPECT_EQ(b.BlitAlphaPart(src, 0, 0, 0, 0, 2, 2, kNoKey, c.t), 0);
    EXPECT_EQ(PixelAt(a, 1, 1), (Px{c.alpha, c.alpha, c.alpha}));
    EXPECT_EQ(PixelAt(b, 1, 1), (Px{c.alphaPart, c.alphaPart, c.alphaPart}));
  }
}

TEST(SurfaceBlend, ChannelsBlendEachOnTheirOwn) {
  const Surface src = Filled(1, 1, {255, 0, 128});
  Surface dst = Filled(1, 1, {0, 255, 128});
  // Half transparency moves red up to 127 and green down to 129, while blue, equal on both sides,
  // stays at 128.
  dst.BlitAlphaPart(src, 0, 0, 0, 0, 1, 1, KeyWhite, 128);
  EXPECT_EQ(PixelAt(dst, 0, 0), (Px{127, 129, 128}));
}

// ---- Keys -----------------------------------------------------------------------------------

struct KeyCase {
  Px pixel;
  // Red sits in the lowest byte, then green, then blue: 0x7FFF is red 255, green 127, blue 0. The
  // mirrored pixels in the table catch a key read in the opposite order.
  ColourKey key;
  bool drawn;
};

const KeyCase kKeys[] = {
    {{255, 255, 255}, KeyWhite, false},
    {{254, 255, 255}, KeyWhite, true},
    {{255, 254, 255}, KeyWhite, true},
    {{255, 255, 254}, KeyWhite, true},
    {{32, 0, 0}, 32, false},  // the fades' key is red 32
    {{0, 0, 32}, 32, true},
    {{255, 127, 0}, 0x7FFF, false},  // the loading marks' key
    {{0, 127, 255}, 0x7FFF, true},
    {{255, 255, 255}, kNoKey | KeyWhite, true},  // a key above 24 bits matches nothing
};

TEST(SurfaceKeys, OnlyTheExactKeyIsLeftOut) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(std::to_string(c.pixel[0]) + "," + std::to_string(c.pixel[1]) + "," +
                 std::to_string(c.pixel[2]));
    const Surface src = Filled(1, 1, c.pixel);
    const Px want = c.drawn ? c.pixel : kGround;
    const std::function<void(Surface&)> draws[] = {
        [&](Surface& d) { d.BlitKey(src, 0, 0, c.key); },
        [&](Surface& d) { d.BlitKeyPart(src, 0, 0, 0, 0, 1, 1, c.key); },
        [&](Surface& d) { d.BlitAlpha(src, 0, 0, c.key, 0); },
        [&](Surface& d) { d.BlitAlphaPart(src, 0, 0, 0, 0, 1, 1, c.key, 0); },
    };
    for (const auto& draw : draws) {
      Surface dst = Filled(1, 1, kGround);
      draw(dst);
      // The tolerance serves BlitAlphaPart too: a source level of 0 over the ground's 2 gives 2 -
      // floor(2 * 255 / 256) = 1.
      if (c.drawn) {
        // BlitAlpha gives the source only to within one level.
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(PixelAt(dst, 0, 0)[ch], want[ch], 1);
      } else {
        // A left-out pixel must be skipped, not blended, so here the ground has to match exactly.
        EXPECT_EQ(PixelAt(dst, 0, 0), want);
      }
    }
  }
}

// ---- Invert and brightness ------------------------------------------------------------------

struct RectCase {
  const char* name;
  int x, y, w, h, result;
  int cut[4];  // changed columns x0..x1-1, rows y0..y1-1 of a 10 x 8 surface
};

// A negative origin cuts the size: x -3 with w 6 changes columns 0 to 2, unlike the part draws,
// which move a negative source origin to 0 and keep the size. The two axes differ at the far edge:
// x equal to the width returns 0 and changes nothing, y equal to the height returns -1. In "huge",
// INT_MIN + INT_MAX is -1, so the rectangle ends before column 0.
const RectCase kRects[] = {
    {"inside", 2, 1, 3, 4, 0, {2, 1, 5, 5}},
    {"whole", 0, 0, 480, 480, 0, {0, 0, 10, 8}},
    {"negative origin is cut", -3, -2, 6, 5, 0, {0, 0, 3, 3}},
    {"past the right and bottom", 8, 6, 9, 9, 0, {8, 6, 10, 8}},
    {"x at the width", 10, 0, 5, 5, 0, {0, 0, 0, 0}},
    {"x past the width", 11, 0, 5, 5, -1, {0, 0, 0, 0}},
    {"y at the last row", 0, 7, 2, 5, 0, {0, 7, 2, 8}},
    {"y at the height", 0, 8, 2, 2, -1, {0, 0, 0, 0}},
    {"negative w", 2, 2, -3, 2, 0, {0, 0, 0, 0}},
    {"negative h", 2, 2, 3, -2, 0, {0, 0, 0, 0}},
    {"huge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, {0, 0, 0, 0}},
    {"huge size", 0, 0, INT_MAX, INT_MAX, 0, {0, 0, 10, 8}},
};

struct ChannelOp {
  const char* name;
  std::function<int(Surface&, const RectCase&)> run;
  // What the operation should make of one channel value; applied alike to red, green and blue
  // inside the cut.
  std::function<int(int)> channel;
};

const ChannelOp kChannelOps[] = {
    {"invert", [](Surface& s, const RectCase& r) { return s.InvertRect(r.x, r.y, r.w, r.h); },
     [](int v) { return 255 - v; }},
    {"+300", [](Surface& s, const RectCase& r) { return s.AddBrightness(r.x, r.y, r.w, r.h, 300); },
     [](int) { return 255; }},
    {"-300", [](Surface& s, const RectCase& r) { return s.AddBrightness(r.x, r.y, r.w, r.h, -300); },
     [](int) { return 0; }},
    {"+40", [](Surface& s, const RectCase& r) { return s.AddBrightness(r.x, r.y, r.w, r.h, 40); },
     [](int v) { return std::min(v + 40, 255); }},
    {"-25", [](Surface& s, const RectCase& r) { return s.AddBrightness(r.x, r.y, r.w, r.h, -25); },
     [](int v) { return std::max(v - 25, 0); }},
    {"INT_MIN", [](Surface& s, const RectCase& r) { return s.AddBrightness(r.x, r.y, r.w, r.h, INT_MIN); },
     [](int) { return 0; }},
};

TEST(SurfaceInvertAndBrightness, ChangeExactlyTheCutRectangle) {
  // Red and green change with the column and row, and reach both limits: red 225 in column 9
  // clamps under +40, red 0 in column 0 clamps under -25.
  const auto colour = [](int x, int y) { return Px{x * 25, 230 - y * 20, 128}; };
  for (const ChannelOp& op : kChannelOps) {
    for (const RectCase& r : kRects) {
      SCOPED_TRACE(std::string(op.name) + ", " + r.name);
      Surface s = MakeSurface(10, 8, colour);
      EXPECT_EQ(op.run(s, r), r.result);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
          const bool inside = x >= r.cut[0] && x < r.cut[2] && y >= r.cut[1] && y < r.cut[3];
          Px want = colour(x, y);
          if (inside)
            for (int& v : want) v = op.channel(v);
          ASSERT_EQ(PixelAt(s, x, y), want) << "at " << x << ", " << y;
        }
    }
  }
}

TEST(SurfaceInvertAndBrightness, InvertTwiceRestores) {
  Surface s = MakeSurface(9, 7, Pattern);
  const auto before = AllPixels(s);
  s.InvertRect(0, 0, 480, 480);
  // Without this an InvertRect that did nothing would pass the test.
  EXPECT_NE(AllPixels(s), before);
  s.InvertRect(0, 0, 480, 480);
  EXPECT_EQ(AllPixels(s), before);
}

// ---- Blur -----------------------------------------------------------------------------------

// The blur of pixel (x, y) of a picture onto itself at (0, 0), from the unchanged picture; at
// the picture's edges the centre stands in for the missing neighbour.
int BlurredChannel(const std::vector<Px>& pic, int w, int h, int x, int y, int ch) {
  // The centre replaces a missing neighbour so that the divisor can stay 5; in a corner the centre
  // therefore counts three times.
  const auto at = [&](int i, int j) {
    if (i < 0 || i >= w || j < 0 || j >= h) return pic[y * w + x][ch];
    return pic[j * w + i][ch];
  };
  // One division of the whole sum; dividing each term first would lose up to four levels.
  return (at(x, y) + at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) / 5;
}

TEST(SurfaceBlur, OntoItselfAveragesTheUnchangedPixels) {
  Surface s = MakeSurface(7, 5, [](int x, int y) { return Px{(x * 97 + y * 31) % 256, x * 30, y * 50}; });
  // Source and destination are the same Surface, so the expected values must come from pixels
  // saved beforehand. A blur that read its own freshly written left or upper neighbours would
  // differ from them.
  const auto before = AllPixels(s);
  EXPECT_EQ(s.BlitBlur(s, 0, 0), 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      for (int ch = 0; ch < 3; ++ch)
        ASSERT_EQ(PixelAt(s, x, y)[ch], BlurredChannel(before, 7, 5, x, y, ch))
            << x << "," << y << " channel " << ch;
}

TEST(SurfaceBlur, NeighboursOutsideTheSourceComeFromTheDestination) {
  const Surface src = Filled(1, 1, {100, 100, 100});
  Surface dst = MakeSurface(3, 3, [](int x, int y) { return Px{x * 10 + y * 30, 0, 0}; });
  // Target (1, 1): centre 100, left dst(0,1) 30, right dst(2,1) 50, upper dst(1,0) 10,
  // lower dst(1,2) 70.
  EXPECT_EQ(dst.BlitBlur(src, 1, 1), 0);
  // Red is 260 / 5 = 52. The destination neighbours have no green or blue, so those channels get
  // just the centre's share, 20.
  EXPECT_EQ(PixelAt(dst, 1, 1), (Px{(100 + 30 + 50 + 10 + 70) / 5, 100 / 5, 100 / 5}));
  EXPECT_EQ(PixelAt(dst, 0, 0), (Px{0, 0, 0}));
  // Entirely outside: nothing written.
  const auto before = AllPixels(dst);
  // Column 3 is the first one outside a destination 3 wide. No target pixel is left, so even the
  // neighbours on the destination's edge must stay as they were.
  EXPECT_EQ(dst.BlitBlur(src, 3, 0), 0);
  EXPECT_EQ(dst.BlitBlur(src, INT_MIN, INT_MAX), 0);
  EXPECT_EQ(AllPixels(dst), before);
}

// The reserved calls must return 0 whatever their arguments and leave the picture alone.
TEST(SurfaceReserved, DoNothing) {
  Surface s = Filled(2, 2, kGround);
  EXPECT_EQ(s.Reserved1(1, 2, 3, 4), 0);
  EXPECT_EQ(s.Reserved2(), 0);
  EXPECT_EQ(PixelAt(s, 1, 1), kGround);
}

}  // namespace
}  // namespace kelvane
