/*
 * Paints scenery, map cells, characters and lettering by laying canvas primitives over one
 * another, so within a piece the order of the calls decides what stays in sight. The two full
 * backgrounds cover the whole canvas and therefore come before anything else drawn on it. Floor,
 * wall, void, goal, leaf and button share one scheme: the given size is divided by 32 into a unit
 * `k`, and shapes are placed in those units from the cell's corner. Text, key labels and digits go
 * through the lettering member, the one piece of state an object holds; the cells and characters
 * are static and need no font engine.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace lumaro::assets {

using namespace ::assets::kit;
using namespace palette;

namespace {

constexpr float kPi = 3.14159265f;

// A pointed leaf from (x0, y0) to (x1, y1), `width` at its widest.
std::vector<std::pair<float, float>> LeafOutline(float x0, float y0, float x1, float y1, float width) {
  const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  const float nx = -dy / len, ny = dx / len;
  std::vector<std::pair<float, float>> pts;
  constexpr int kSteps = 16;
  // sin(kPi) in float is a hair below 0, and pow of a negative number is NaN: a NaN point would
  // leave the outline open at the tip and fill its whole row.
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps, w = width / 2 * std::pow(std::max(0.f, std::sin(kPi * t)), 0.85f);
    pts.emplace_back(x0 + dx * t + nx * w, y0 + dy * t + ny * w);
  }
  // The way back runs from step 15 to step 1, leaving out both tips because the first pass already
  // placed them: 17 + 15 = 32 points, none twice.
  for (int i = kSteps - 1; i > 0; --i) {
    const float t = static_cast<float>(i) / kSteps, w = width / 2 * std::pow(std::max(0.f, std::sin(kPi * t)), 0.85f);
    pts.emplace_back(x0 + dx * t - nx * w, y0 + dy * t - ny * w);
  }
  return pts;
}

// Fills the outline with a diagonal gradient, then lays the midrib over it. The box is padded by
// the full width although the outline strays only half of that from its axis, so no leaf is cut
// off, whatever its direction. The gradient is measured across this padded box, not across the
// leaf itself.
void LeafShape(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour light, Colour dark,
               float alpha = 1.f) {
  const auto pts = LeafOutline(x0, y0, x1, y1, width);
  float minX = std::min(x0, x1) - width, maxX = std::max(x0, x1) + width;
  float minY = std::min(y0, y1) - width, maxY = std::max(y0, y1) + width;
  c.FillShapeShaded(minX, minY, maxX, maxY, [&](float px, float py) { return InPolygon(px, py, pts); },
                    [&](float px, float py) {
                      // Light on the upper-left half, darker toward the lower right.
                      const float t = std::clamp(((px - minX) + (py - minY)) / ((maxX - minX) + (maxY - minY)), 0.f, 1.f);
                      return Mix(light, dark, t);
                    },
                    alpha);
  // The midrib stops short of both tips, at 6% and 90% of the axis, and is at least 0.8 pixels
  // wide so that small leaves keep it.
  const float vw = std::max(0.8f, width / 10);
  c.Line(x0 + (x1 - x0) * 0.06f, y0 + (y1 - y0) * 0.06f, x0 + (x1 - x0) * 0.9f, y0 + (y1 - y0) * 0.9f, vw,
         Mix(dark, kWhite, 0.35f), 0.8f * alpha);
}

}  // namespace

int Art::Text(Canvas& c, int x, int y, std::string_view s, int px, Colour colour, bool bold, int outline, Colour edge) {
  return letters_.Line(c, x, y, s, px, colour, bold, Face::PGothic, false, outline, edge);
}

int Art::Centred(Canvas& c, int cx, int y, std::string_view s, int px, Colour colour, bool bold, int outline,
                 Colour edge) {
  return letters_.Centred(c, cx, y, s, px, colour, bold, false, outline, edge);
}

int Art::Width(std::string_view s, int px, bool bold) { return letters_.Width(s, px, bold); }

void Art::Logo(Canvas& c, int cx, int y, std::string_view s, int px, Colour top, Colour bottom, Colour glow) {
  // Rounder than the kit's: more room, a thicker outline and a wider glow, its shadow further off.
  static constexpr LogoStyle kStyle{.margin = 5, .edge = 18, .glowGrow = 10, .glowSoften = 8, .glowAlpha = 0.85f,
                                    .dropX = 3, .dropY = 4, .dropAlpha = 0.6f, .lit = 0.45f, .litWhite = 0.45f};
  letters_.Logo(c, cx, y, s, px, top, bottom, glow, kOutline, kStyle);
}

void Art::Sky(Canvas& c, unsigned seed) {
  c.VerticalGradient(0, 0, c.Width(), c.Height(), {kSkyTop, Mix(kSkyTop, kSkyLow, 0.6f), kSkyLow});
  Scatter rnd(seed);
  // Soft clouds: clusters of discs.
  for (int k = 0; k < 6; ++k) {
    const float cx = rnd.Next() * c.Width(), cy = 30 + rnd.Next() * (c.Height() * 0.8f), s = 18 + rnd.Next() * 22;
    // The middle disc is the largest and highest; its neighbours shrink and sink with their
    // distance from it. With s = 20 the radii are 14.8, 18.4, 22, 18.4 and 14.8, at steps of 18
    // pixels, so neighbours overlap into one cloud.
    for (int j = 0; j < 5; ++j) c.Disc(cx + (j - 2) * s * 0.9f, cy + std::abs(j - 2) * s * 0.25f, s * (1.1f - std::abs(j - 2) * 0.18f), kWhite, 0.55f);
  }
  // Leaves drifting down.
  for (int k = 0; k < 14; ++k) {
    const float x = rnd.Next() * c.Width(), y = rnd.Next() * c.Height(), a = rnd.Next() * 2 * kPi, l = 10 + rnd.Next() * 12;
    const bool gold = rnd.Next() < 0.15f;
    // The second point lies `l` pixels from the first at angle `a`; as `l` starts from 10, the two
    // ends stay apart, as the outline needs.
    LeafShape(c, x, y, x + std::cos(a) * l, y + std::sin(a) * l, l * 0.5f, gold ? Rgb8(255, 226, 110) : Rgb8(150, 224, 120),
              gold ? Rgb8(214, 150, 30) : Rgb8(60, 150, 70), 0.5f);
  }
}

void Art::Night(Canvas& c, unsigned seed) {
  c.VerticalGradient(0, 0, c.Width(), c.Height(), {Rgb8(12, 10, 34), Rgb8(34, 24, 78), Rgb8(62, 34, 104)});
  Scatter rnd(seed);
  // The number of stars follows the area, keeping their density alike on canvases of different
  // sizes: 640 x 480 gets 341.
  for (int k = 0; k < c.Width() * c.Height() / 900; ++k)
    c.Disc(rnd.Next() * c.Width(), rnd.Next() * c.Height(), 0.5f + rnd.Next() * 1.1f, kInk, 0.3f + rnd.Next() * 0.6f);
}

// The border lies outside the given rectangle, 3 pixels on each side, so a panel of 520 x 260 at
// (60, 110) covers 526 x 266 from (57, 107). The body is painted over the border's shape with the
// same alpha, so below full opacity some of the border colour shows through it. The sheen at the
// top takes 30% of the height, at most 40 pixels.
void Art::Panel(Canvas& c, float x, float y, float w, float h, float alpha) {
  c.RoundRect(x - 3, y - 3, w + 6, h + 6, 18, kPanelEdge, alpha);
  c.RoundRect(x, y, w, h, 16, kPanel, alpha);
  c.RoundRect(x + 6, y + 4, w - 12, std::min(h * 0.3f, 40.f), 12, kWhite, 0.07f * alpha);
}

// The cap is at least as wide as it is high and grows with its label. With h = 26 the letters are
// 15 pixels and the width is max(26, label + 13); KeyHints in pictures.cpp repeats these very
// numbers to centre its row, so the two must change together.
int Art::Key(Canvas& c, int x, int y, std::string_view label, int h) {
  const int px = h * 6 / 10;
  const int w = std::max(h, Width(label, px) + h / 2);
  // The dark base starts 2 pixels lower and the face is 2 pixels shorter, leaving a 4-pixel rim in
  // sight below. The base therefore reaches 2 pixels past the height `h`.
  c.RoundRect(x, y + 2, w, h, h * 0.22f, Rgb8(20, 18, 40), 0.8f);
  c.RoundRect(x, y, w, h - 2, h * 0.22f, Rgb8(236, 236, 246));
  c.RoundRect(x + 2, y + 2, w - 4, (h - 2) * 0.45f, h * 0.18f, kWhite, 0.8f);
  // Centred on the face, not on the whole key, and then raised by an eighth of the letter size:
  // with h = 26 the text starts at y + 4 - 1 = y + 3.
  Text(c, x + (w - Width(label, px)) / 2, y + (h - 2 - px) / 2 - px / 8, label, px, kDarkInk);
  return w;
}

void Art::Floor(Canvas& c, float x, float y, float s) {
  const float k = s / 32.f;
  // The square fill reaches into the corners that the rounded slab above it leaves open, so the
  // cell has no gaps and neighbouring cells show a joint between their slabs. It takes whole
  // pixels, the position and size being cut to integers.
  c.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(s), static_cast<int>(s), Rgb8(196, 168, 118));
  c.RoundRect(x + k, y + k, s - 2 * k, s - 2 * k, 3 * k, Rgb8(238, 222, 182));
  c.RoundRect(x + 2 * k, y + 2 * k, s - 5 * k, s * 0.35f, 3 * k, Rgb8(250, 242, 218), 0.8f);
  // A few pebbles in the slab.
  const float dots[4][2] = {{8, 21}, {22, 12}, {24, 25}, {13, 9}};
  for (const auto& d : dots) c.Disc(x + d[0] * k, y + d[1] * k, 1.2f * k, Rgb8(206, 184, 138), 0.9f);
}

void Art::Wall(Canvas& c, float x, float y, float s) {
  const float k = s / 32.f;
  c.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(s), static_cast<int>(s), Rgb8(52, 56, 78));
  // Two rows of bricks, the lower one shifted by half a brick.
  const Colour brick = Rgb8(118, 126, 152), lit = Rgb8(160, 168, 194), shade = Rgb8(84, 90, 116);
  // The brick face is one unit smaller than the shade beneath it, which leaves a dark edge at the
  // right and bottom only. The highlight is held to at least 1 pixel because the cast to int would
  // turn a unit below 1 into a height of 0.
  auto stone = [&](float bx, float by, float bw, float bh) {
    c.RoundRect(bx, by, bw, bh, 2 * k, shade);
    c.RoundRect(bx, by, bw - k, bh - k, 2 * k, brick);
    c.FillRect(static_cast<int>(bx + k), static_cast<int>(by + k), static_cast<int>(bw - 3 * k), static_cast<int>(std::max(1.f, k)), lit);
  };
  // The upper joint lies at unit 15 and the lower ones at 8 and 23, so no joint runs through both
  // rows. One unit of the dark ground stays free between bricks and along the cell's sides.
  stone(x + k, y + k, 14 * k, 14 * k);
  stone(x + 16 * k, y + k, 15 * k, 14 * k);
  stone(x + k, y + 16 * k, 7 * k, 15 * k);
  stone(x + 9 * k, y + 16 * k, 14 * k, 15 * k);
  stone(x + 24 * k, y + 16 * k, 7 * k, 15 * k);
  // Moss on top.
  c.Disc(x + 6 * k, y + 2 * k, 2.5f * k, Rgb8(96, 170, 96), 0.85f);
  c.Disc(x + 9 * k, y + 1.5f * k, 2 * k, Rgb8(120, 190, 100), 0.85f);
  c.Disc(x + 25 * k, y + 17 * k, 2 * k, Rgb8(96, 170, 96), 0.7f);
}

void Art::Void(Canvas& c, float x, float y, float s, unsigned seed) {
  const float k = s / 32.f;
  c.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(s), static_cast<int>(s), Rgb8(10, 8, 28));
  Scatter rnd(seed);
  for (int i = 0; i < 4; ++i)
    c.Disc(x + (3 + rnd.Next() * 26) * k, y + (3 + rnd.Next() * 26) * k, (0.5f + rnd.Next() * 0.6f) * k, Rgb8(170, 170, 240),
           0.5f + rnd.Next() * 0.4f);
}

void Art::GoalMark(Canvas& c, float x, float y, float s) {
  const float k = s / 32.f;
  // A checkered pad in a gold frame.
  c.RoundRect(x + 1 * k, y + 1 * k, s - 2 * k, s - 2 * k, 3 * k, Rgb8(232, 170, 40));
  // Sixteen squares of 6 units run from unit 4 to unit 28, leaving 3 units of the gold pad around
  // them. An even i + j is white, so the top-left square is white.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      c.FillRect(static_cast<int>(x + (4 + 6 * i) * k), static_cast<int>(y + (4 + 6 * j) * k), static_cast<int>(6 * k),
                 static_cast<int>(6 * k), (i + j) % 2 ? Rgb8(40, 36, 60) : Rgb8(250, 250, 250));
  c.RoundRect(x + 3 * k, y + 3 * k, s - 6 * k, 5 * k, 2 * k, kWhite, 0.25f);
}

void Art::Leaf(Canvas& c, float x, float y, float s, bool gold) {
  const float k = s / 32.f;
  if (gold) {
    // The halo goes down first, to glow from behind the leaf; the two sparkles come after the
    // leaf, so they lie on top.
    c.Disc(x + 16 * k, y + 16 * k, 14 * k, Rgb8(255, 236, 130), 0.35f);
    LeafShape(c, x + 6 * k, y + 26 * k, x + 27 * k, y + 5 * k, 15 * k, Rgb8(255, 240, 140), Rgb8(210, 140, 20));
    const auto star = StarPoints(x + 25 * k, y + 24 * k, 5 * k, 1.8f * k, 4);
    c.FillShape(x, y, x + s, y + s, [&](float px, float py) { return InPolygon(px, py, star); }, kWhite);
    const auto star2 = StarPoints(x + 8 * k, y + 8 * k, 3.5f * k, 1.3f * k, 4);
    c.FillShape(x, y, x + s, y + s, [&](float px, float py) { return InPolygon(px, py, star2); }, kWhite, 0.9f);
  } else {
    LeafShape(c, x + 6 * k, y + 26 * k, x + 27 * k, y + 5 * k, 14 * k, Rgb8(150, 230, 110), Rgb8(40, 130, 60));
  }
  // The stalk ends at (7, 25), one unit up the axis of the leaf, which starts at (6, 26). Drawing
  // it last covers the join for both kinds of leaf.
  c.Line(x + 3 * k, y + 29 * k, x + 7 * k, y + 25 * k, 1.6f * k, gold ? Rgb8(170, 110, 20) : Rgb8(60, 110, 50));
}

// Concentric discs are stacked from the largest to the smallest, each leaving a rim of the one
// below. The dark discs sit slightly lower than the light ones they carry, which makes the base
// and the red cap look raised; the small pale disc is the gloss.
void Art::ButtonMark(Canvas& c, float x, float y, float s) {
  const float k = s / 32.f, cx = x + 16 * k, cy = y + 17 * k;
  c.Disc(cx, cy + 1 * k, 12.5f * k, Rgb8(40, 40, 56));
  c.Disc(cx, cy, 12 * k, Rgb8(150, 156, 176));
  c.Disc(cx, cy + 1.5f * k, 8.5f * k, Rgb8(150, 30, 40));
  c.Disc(cx, cy, 8 * k, Rgb8(240, 70, 70));
  c.Disc(cx - 2.5f * k, cy - 3 * k, 3 * k, Rgb8(255, 190, 180), 0.85f);
}

void Art::Character(Canvas& c, int character, float x, float y, float s) {
  struct Look {
    Colour body, shade, eye;
  };
  const Look looks[4] = {{Rgb8(252, 252, 248), Rgb8(200, 200, 214), Rgb8(30, 30, 40)},
                         {Rgb8(250, 86, 86), Rgb8(180, 36, 52), Rgb8(40, 20, 30)},
                         {Rgb8(110, 214, 96), Rgb8(44, 140, 70), Rgb8(20, 50, 30)},
                         {Rgb8(120, 70, 200), Rgb8(60, 30, 120), Rgb8(255, 230, 70)}};
  // The clamp keeps the index inside the table: a number below 0 takes the first colours, one
  // above 3 the last.
  const Look& l = looks[std::clamp(character, 0, 3)];
  // Everything below is placed from this centre and radius, so the figure scales as a whole. The
  // horn tips, 1.12 r above the centre, end at about 0.047 s below the top of the square.
  const float cx = x + s / 2, cy = y + s * 0.54f, r = s * 0.44f;
  if (character == 3) {
    // Two little horns.
    c.Polygon({{cx - r * 0.75f, cy - r * 0.55f}, {cx - r * 0.95f, cy - r * 1.12f}, {cx - r * 0.25f, cy - r * 0.85f}}, l.shade);
    c.Polygon({{cx + r * 0.75f, cy - r * 0.55f}, {cx + r * 0.95f, cy - r * 1.12f}, {cx + r * 0.25f, cy - r * 0.85f}}, l.shade);
  }
  c.Disc(cx, cy, r + std::max(1.f, s / 20), kOutline);
  c.FillShapeShaded(cx - r, cy - r, cx + r, cy + r, [&](float px, float py) { return std::hypot(px - cx, py - cy) <= r; },
                    [&](float px, float py) {
                      // Distance from a highlight up and left of the centre, as a share of the
                      // diameter. The farthest point of the body is about 1.53 r away, so d is
                      // 0.77 and 1.3 d about 1: the shade is reached just at the lower right rim.
                      const float d = std::hypot(px - (cx - r * 0.35f), py - (cy - r * 0.4f)) / (2 * r);
                      return Mix(Mix(l.body, kWhite, 0.35f), l.shade, std::clamp(d * 1.3f, 0.f, 1.f));
                    });
  const float ey = cy - r * 0.12f, ex = r * 0.36f, er = std::max(0.9f, r * 0.17f);
  c.Disc(cx - ex, ey, er, l.eye);
  c.Disc(cx + ex, ey, er, l.eye);
  // Glints would be about half a pixel in radius on the 20-pixel sprites, so small figures go
  // without them.
  if (s >= 30) {
    c.Disc(cx - ex - er * 0.3f, ey - er * 0.35f, er * 0.35f, kWhite);
    c.Disc(cx + ex - er * 0.3f, ey - er * 0.35f, er * 0.35f, kWhite);
  }
  // The horned character gets no blush: its cheeks are drawn with an alpha of 0.
  c.Disc(cx - r * 0.62f, cy + r * 0.22f, r * 0.16f, Rgb8(255, 140, 160), character == 3 ? 0.f : 0.7f);
  c.Disc(cx + r * 0.62f, cy + r * 0.22f, r * 0.16f, Rgb8(255, 140, 160), character == 3 ? 0.f : 0.7f);
  c.Line(cx - r * 0.15f, cy + r * 0.3f, cx + r * 0.15f, cy + r * 0.3f, std::max(0.8f, r * 0.08f), l.eye, 0.8f);
}

// Takes one digit from 0 to 9, since the character is formed by adding it to '0'. Shadow, outline
// and shaded fill are painted in that order, from masks of the same origin.
void Art::Digit(Canvas& c, int digit, int x, int y, int w, int h, int px, Colour top, Colour bottom) {
  const std::string s(1, static_cast<char>('0' + digit));
  const TextRun run = letters_.engine.Render(Face::Gothic, px, true, s);
  // The padding must stay at least as large as the growth of 2 below, so the outline has room
  // around the glyph.
  const int margin = 3;
  const Mask fill = Padded(run.mask, margin);
  const Mask edge = Grow(fill, 2);
  // The glyph's ink is about 0.72 of the em high, starting about 0.14 em below the cell top.
  const int gx = x + (w - run.advance) / 2 - margin;
  const int gy = y + (h - run.mask.height) / 2 - margin;
  c.Paint(edge, gx + 1, gy + 2, kOutline, 0.5f);
  c.Paint(edge, gx, gy, kOutline);
  c.PaintShaded(fill, gx, gy, [&](int, int j) {
    // Rows are counted from the top of the unpadded glyph mask, so the padding does not stretch
    // the gradient; the clamp gives padded rows the end colours.
    return Mix(top, bottom, std::clamp(static_cast<float>(j - margin) / run.mask.height, 0.f, 1.f));
  });
}

}  // namespace lumaro::assets
