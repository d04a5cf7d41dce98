// Makes every picture of Vantor as a PNG file named by its resource id: vantor_make_pictures --out DIR
//
// The game draws its sprites as a mask with AND, then the image with OR, so each sprite comes as
// two pictures of one size made from one silhouette: the image is RGB(4, 4, 4) wherever it is
// transparent, the mask black under the figure and white around it. The sizes are the game's
// (its hit boxes are the pictures' sizes); the fighter's guns sit at (100, 7) and (100, 20) of its
// box, where the shots leave it. The enemies face left, each kind with its own outline and
// colour; the four items share mask 179 (one rounded badge).
//
// The background's top band stays light for the black score and the bar; the title leaves a dark
// plain field at x 100-420, y 200-450 for the prompt line and the menu.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assets/kit.h"

namespace vantor::assets {
using namespace ::assets::kit;
namespace {

using Points = std::vector<std::pair<float, float>>;

constexpr Colour kWhite = Rgb8(255, 255, 255);
constexpr Colour kBlack = Rgb8(0, 0, 0);
constexpr Colour kKey = Rgb8(4, 4, 4);  // the images' transparent colour
constexpr Colour kInk = Rgb8(20, 24, 34);
constexpr Colour kRedStar = Rgb8(214, 30, 36);
constexpr float kPi = 3.14159265f;

std::string g_out;

bool Write(int id, const Canvas& c) {
  return WritePng(g_out + "/" + std::to_string(id) + ".png", c);
}

// The image and the mask of a figure drawn on a transparent canvas: a pixel belongs to the figure
// where `shape` (the figure itself unless given) is at least half covered. No id: not written.
bool WriteSprite(int imageId, int maskId, const Canvas& figure, const Canvas* shape = nullptr) {
  if (shape == nullptr) shape = &figure;
  Canvas image(figure.Width(), figure.Height(), kKey), mask(figure.Width(), figure.Height(), kWhite);
  for (int y = 0; y < figure.Height(); ++y)
    for (int x = 0; x < figure.Width(); ++x)
      if (shape->Coverage(x, y) >= 0.5f) {
        Colour c = figure.Get(x, y);
        // Keep every channel above the key so the figure never reads as a hole.
        c = {std::max(c.r, 8.f), std::max(c.g, 8.f), std::max(c.b, 8.f)};
        image.Set(x, y, c);
        mask.Set(x, y, kBlack);
      }
  bool ok = true;
  if (imageId > 0) ok = Write(imageId, image) && ok;
  if (maskId > 0) ok = Write(maskId, mask) && ok;
  return ok;
}

// ---- Aircraft in side view -----------------------------------------------------------------------
//
// Drawn in unit coordinates along the box: u from the tail (0) to the nose (1), v from the top
// (0) to the bottom (1); `left` mirrors the figure so the nose points left.
struct Frame {
  float w, h;
  bool left;
  float X(float u) const { return left ? (1.f - u) * w : u * w; }
  float Y(float v) const { return v * h; }
  Points P(std::initializer_list<std::pair<float, float>> uv) const {
    Points out;
    for (const auto& [u, v] : uv) out.push_back({X(u), Y(v)});
    return out;
  }
};

enum class Wing { Delta, Swept, Straight };

struct Jet {
  Colour body, belly, fin, canopy, mark;
  Wing wing;
  bool twinTail;
  bool noseIntake;   // a round intake at the nose (Mig21)
  bool camouflage;
  float bodyTop, bodyBottom;  // v of the fuselage
};

void DrawJet(Canvas& c, const Frame& f, const Jet& j) {
  const float mid = (j.bodyTop + j.bodyBottom) / 2;
  // Far wing, darker, behind the fuselage.
  const Colour far = Scale(j.belly, 0.7f);
  if (j.wing == Wing::Delta) c.Polygon(f.P({{0.18f, mid}, {0.62f, mid}, {0.26f, 0.08f}}), far);
  if (j.wing == Wing::Swept) c.Polygon(f.P({{0.30f, mid}, {0.58f, mid}, {0.34f, 0.12f}, {0.26f, 0.12f}}), far);
  if (j.wing == Wing::Straight) c.Polygon(f.P({{0.36f, mid}, {0.56f, mid}, {0.52f, 0.06f}, {0.44f, 0.06f}}), far);
  // Tail fins.
  if (j.twinTail) c.Polygon(f.P({{0.02f, j.bodyTop + 0.05f}, {0.20f, j.bodyTop + 0.05f}, {0.10f, 0.0f}, {0.03f, 0.0f}}), Scale(j.fin, 0.75f));
  c.Polygon(f.P({{0.0f, j.bodyTop + 0.08f}, {0.24f, j.bodyTop + 0.08f}, {0.12f, 0.02f}, {0.04f, 0.0f}}), j.fin);
  // Fuselage: tail pipe to the pointed nose, lit from above.
  const Points body = f.P({{0.0f, j.bodyTop + 0.06f}, {0.72f, j.bodyTop}, {0.86f, j.bodyTop + 0.05f},
                           {1.0f, mid + 0.02f}, {0.86f, j.bodyBottom}, {0.12f, j.bodyBottom}, {0.0f, j.bodyBottom - 0.06f}});
  const float y0 = f.Y(j.bodyTop), y1 = f.Y(j.bodyBottom);
  c.FillShapeShaded(0, 0, f.w, f.h, [&](float x, float y) { return InPolygon(x, y, body); },
                    [&](float x, float y) {
                      const float t = std::clamp((y - y0) / std::max(1.f, y1 - y0), 0.f, 1.f);
                      Colour base = Mix(Mix(j.body, kWhite, 0.25f), j.belly, t);
                      if (j.camouflage && std::sin(x * 0.45f + std::sin(y * 0.9f) * 2.f) > 0.35f)
                        base = Scale(base, 0.72f);
                      return base;
                    });
  // Exhaust.
  c.Polygon(f.P({{0.0f, j.bodyTop + 0.10f}, {0.04f, j.bodyTop + 0.10f}, {0.04f, j.bodyBottom - 0.04f}, {0.0f, j.bodyBottom - 0.06f}}),
            Rgb8(70, 60, 56));
  // Canopy.
  c.Polygon(f.P({{0.62f, j.bodyTop + 0.02f}, {0.70f, j.bodyTop - 0.16f}, {0.80f, j.bodyTop - 0.14f}, {0.86f, j.bodyTop + 0.05f}}),
            j.canopy);
  c.Polygon(f.P({{0.70f, j.bodyTop - 0.12f}, {0.76f, j.bodyTop - 0.13f}, {0.74f, j.bodyTop - 0.02f}}), Mix(j.canopy, kWhite, 0.6f));
  if (j.noseIntake) c.Polygon(f.P({{0.97f, mid - 0.10f}, {1.0f, mid}, {0.97f, mid + 0.12f}}), Rgb8(30, 30, 36));
  // Near wing and stabiliser over the fuselage.
  if (j.wing == Wing::Delta) c.Polygon(f.P({{0.20f, mid + 0.04f}, {0.64f, mid + 0.04f}, {0.28f, 1.0f}, {0.20f, 1.0f}}), j.belly);
  if (j.wing == Wing::Swept) c.Polygon(f.P({{0.32f, mid + 0.04f}, {0.60f, mid + 0.04f}, {0.30f, 0.98f}, {0.22f, 0.98f}}), j.belly);
  if (j.wing == Wing::Straight) {
    c.Polygon(f.P({{0.36f, mid + 0.04f}, {0.58f, mid + 0.04f}, {0.54f, 1.0f}, {0.44f, 1.0f}}), j.belly);
    // Pods under the wing.
    c.RoundRect(std::min(f.X(0.40f), f.X(0.60f)), f.Y(0.80f), 0.20f * f.w, 0.14f * f.h, 0.07f * f.h, Rgb8(90, 90, 80));
  }
  c.Polygon(f.P({{0.02f, mid + 0.02f}, {0.16f, mid + 0.02f}, {0.06f, 0.92f}, {0.0f, 0.92f}}), Scale(j.belly, 0.85f));
  // Marking on the fin.
  const float mx = f.X(0.11f), my = f.Y(j.bodyTop - 0.05f);
  c.Polygon(StarPoints(mx, my, 0.16f * f.h + 1.5f, 0.07f * f.h + 0.6f, 5), j.mark);
}

Canvas Aircraft(int w, int h, bool left, const Jet& jet) {
  Canvas c = Canvas::Clear(w, h);
  DrawJet(c, Frame{static_cast<float>(w), static_cast<float>(h), left}, jet);
  return c;
}

// The player's fighter: grey-blue, twin tails, the rising-sun roundel, guns at (100, 7) and (100, 20).
Canvas Fighter() {
  Jet j{Rgb8(130, 150, 178), Rgb8(84, 100, 128), Rgb8(110, 130, 160), Rgb8(60, 170, 230), Rgb8(110, 130, 160),
        Wing::Delta, true, false, false, 0.36f, 0.66f};
  Canvas c = Aircraft(100, 25, false, j);
  c.Disc(28, 12, 3.2f, kWhite);
  c.Disc(28, 12, 2.0f, kRedStar);
  // Gun muzzles.
  c.FillRect(94, 6, 6, 2, Rgb8(60, 60, 64));
  c.FillRect(94, 19, 6, 2, Rgb8(60, 60, 64));
  return c;
}

// The Mi8: a transport helicopter, olive, facing left, its rotor a blur over the cabin.
Canvas Helicopter() {
  Canvas c = Canvas::Clear(56, 15);
  const Colour olive = Rgb8(104, 122, 62), dark = Rgb8(66, 80, 38);
  // Tail boom (to the right) and tail rotor.
  c.Polygon({{24, 6}, {54, 5}, {54, 7.5f}, {24, 10}}, dark);
  c.Disc(52, 5, 3, Rgb8(150, 150, 140), 0.9f);
  // Cabin with the glazed nose on the left.
  c.RoundRect(4, 4, 26, 9, 4, olive);
  c.Polygon({{2, 9}, {6, 4.5f}, {10, 4.5f}, {10, 9.5f}}, Rgb8(120, 200, 230));
  for (int k = 0; k < 3; ++k) c.FillRect(13 + 5 * k, 6, 3, 2, Rgb8(40, 48, 30));
  c.Polygon(StarPoints(22, 10.5f, 2.2f, 0.9f, 5), kRedStar);
  // Mast and rotor.
  c.FillRect(16, 2, 2, 3, Rgb8(50, 50, 50));
  c.Line(1, 1.5f, 34, 1.5f, 1.6f, Rgb8(60, 60, 60));
  // Skids.
  c.Line(8, 14, 26, 14, 1.0f, Rgb8(50, 50, 50));
  return c;
}

// ---- Items: one rounded badge each, its emblem inside --------------------------------------------

constexpr int kItemW = 39, kItemH = 36;

void Badge(Canvas& c, Colour rim, Colour face) {
  c.RoundRect(0, 0, kItemW, kItemH, 10, rim);
  c.FillShapeShaded(3, 3, kItemW - 3, kItemH - 3,
                    [](float x, float y) { return InRoundRect(x, y, 3, 3, kItemW - 6, kItemH - 6, 8); },
                    [&](float, float y) { return Mix(Mix(face, kWhite, 0.45f), face, y / kItemH); });
}

Canvas ItemSilhouette() {
  Canvas c = Canvas::Clear(kItemW, kItemH);
  c.RoundRect(0, 0, kItemW, kItemH, 10, kWhite);
  return c;
}

Canvas ItemHeal() {
  Canvas c = Canvas::Clear(kItemW, kItemH);
  Badge(c, Rgb8(150, 20, 30), Rgb8(250, 236, 236));
  c.FillRect(16, 7, 7, 22, Rgb8(220, 30, 40));
  c.FillRect(9, 14, 21, 7, Rgb8(220, 30, 40));
  return c;
}

Canvas ItemDouble() {
  Canvas c = Canvas::Clear(kItemW, kItemH);
  Badge(c, Rgb8(150, 100, 10), Rgb8(250, 200, 60));
  for (float y : {9.f, 22.f}) {
    c.FillRect(7, y, 14, 5, Rgb8(120, 50, 10));
    c.Polygon({{21, y - 3}, {32, y + 2.5f}, {21, y + 8}}, Rgb8(120, 50, 10));
  }
  return c;
}

Canvas ItemGamble(TextEngine& text) {
  Canvas c = Canvas::Clear(kItemW, kItemH);
  Badge(c, Rgb8(70, 20, 110), Rgb8(180, 110, 240));
  const TextRun q = text.Render(Face::Gothic, 30, true, "?");
  c.Paint(Grow(Padded(q.mask, 2), 1), (kItemW - q.advance) / 2 - 2, 1, Rgb8(40, 10, 60));
  c.Paint(q.mask, (kItemW - q.advance) / 2, 3, kWhite);
  return c;
}

Canvas ItemBarrier() {
  Canvas c = Canvas::Clear(kItemW, kItemH);
  Badge(c, Rgb8(10, 40, 120), Rgb8(90, 170, 250));
  const Points shield{{19.5f, 5}, {31, 9}, {29, 22}, {19.5f, 31}, {10, 22}, {8, 9}};
  c.Polygon(shield, Rgb8(20, 50, 160));
  c.Polygon({{19.5f, 8}, {28, 11}, {26.5f, 21}, {19.5f, 28}}, Rgb8(200, 230, 255));
  return c;
}

// ---- Explosions ------------------------------------------------------------------------------------

Canvas Fireball(int w, int h, float phase, std::uint32_t seed) {
  Canvas c = Canvas::Clear(w, h);
  Scatter rnd(seed);
  const float cx = w / 2.f, cy = h / 2.f, r = std::min(w, h) / 2.f - 1;
  // Ragged outer flame, then hotter cores; later frames grow darker and smokier.
  const Colour outer = Mix(Rgb8(230, 80, 20), Rgb8(90, 70, 60), phase);
  const Colour middle = Mix(Rgb8(255, 170, 30), Rgb8(200, 90, 30), phase);
  const Colour core = Mix(Rgb8(255, 250, 200), Rgb8(255, 190, 80), phase);
  for (int k = 0; k < 14; ++k) {
    const float a = k * 2 * kPi / 14 + rnd.Next() * 0.4f;
    const float d = r * (0.45f + 0.25f * rnd.Next());
    c.Disc(cx + std::cos(a) * d, cy + std::sin(a) * d, r * (0.32f + 0.12f * rnd.Next()), outer);
  }
  c.Disc(cx, cy, r * 0.62f, outer);
  c.Disc(cx + r * 0.05f, cy - r * 0.05f, r * (0.5f - 0.15f * phase), middle);
  c.Disc(cx + r * 0.08f, cy - r * 0.08f, r * (0.28f - 0.12f * phase), core);
  return c;
}

// ---- Full pictures -----------------------------------------------------------------------------------

// A skyline of Tokyo along the bottom: rows of towers with lit windows and the red-and-white tower.
void Skyline(Canvas& c, float base, float height, Colour near, Colour lights, std::uint32_t seed, bool tower) {
  Scatter rnd(seed);
  float x = 0;
  while (x < c.Width()) {
    const float bw = 14 + rnd.Next() * 30, bh = height * (0.3f + 0.7f * rnd.Next());
    c.FillRect(static_cast<int>(x), static_cast<int>(base - bh), static_cast<int>(bw) + 1, static_cast<int>(bh) + 1, near);
    for (float wy = base - bh + 4; wy < base - 3; wy += 6)
      for (float wx = x + 3; wx < x + bw - 3; wx += 5)
        if (rnd.Next() < 0.35f) c.FillRect(static_cast<int>(wx), static_cast<int>(wy), 2, 2, lights, 0.85f);
    x += bw + 1 + rnd.Next() * 4;
  }
  if (!tower) return;
  const float tx = c.Width() * 0.55f, top = base - height * 2.1f;
  c.Polygon({{tx - 16, base}, {tx - 2, top}, {tx + 2, top}, {tx + 16, base}}, Rgb8(210, 60, 40));
  for (int k = 1; k < 6; ++k) {
    const float y = base - (base - top) * k / 6.f, half = 16 * (1 - static_cast<float>(k) / 6.f) + 2;
    c.FillRect(static_cast<int>(tx - half), static_cast<int>(y), static_cast<int>(2 * half), 2, kWhite);
  }
}

void Cloud(Canvas& c, float x, float y, float s, float alpha) {
  for (auto [dx, dy, r] : {std::tuple{0.f, 0.f, 1.f}, {1.1f, -0.35f, 1.2f}, {2.3f, 0.f, 0.95f}, {1.2f, 0.35f, 0.9f}})
    c.Disc(x + dx * s, y + dy * s, r * s, kWhite, alpha);
}

Canvas Background() {
  const int w = 1509, h = 480;
  Canvas c(w, h);
  c.VerticalGradient(0, 0, w, h, {Rgb8(214, 234, 252), Rgb8(150, 196, 240), Rgb8(96, 150, 220), Rgb8(238, 190, 150)});
  // Distant mountains, then the bay and the city.
  Scatter rnd(131);
  Points hills{{0, 400}};
  for (int x = 0; x <= w; x += 40) hills.push_back({static_cast<float>(x), 372 - 22 * std::sin(x * 0.011f) - 14 * std::sin(x * 0.031f + 1)});
  hills.push_back({static_cast<float>(w), 400});
  c.Polygon(hills, Rgb8(120, 140, 178));
  Skyline(c, 430, 46, Rgb8(72, 84, 112), Rgb8(250, 230, 160), 7, true);
  c.VerticalGradient(0, 430, w, 50, {Rgb8(60, 96, 150), Rgb8(30, 56, 100)});
  for (int k = 0; k < 120; ++k) {
    const float x = rnd.Next() * w, y = 436 + rnd.Next() * 42;
    c.Line(x, y, x + 10 + rnd.Next() * 20, y, 1, Rgb8(150, 190, 230), 0.5f);
  }
  // Soft clouds at several heights; the first and last columns stay similar, so the wrap of the
  // scrolled window reads as more sky.
  for (int k = 0; k < 16; ++k) {
    const float x = 40 + rnd.Next() * (w - 120), y = 70 + rnd.Next() * 240;
    Cloud(c, x, y, 12 + rnd.Next() * 16, 0.55f + 0.3f * rnd.Next());
  }
  return c;
}

Canvas Title(TextEngine& text) {
  Canvas c(640, 480);
  c.VerticalGradient(0, 0, 640, 480, {Rgb8(6, 10, 32), Rgb8(18, 30, 78), Rgb8(60, 38, 70)});
  Scatter rnd(157);
  for (int k = 0; k < 140; ++k) c.Disc(rnd.Next() * 640, rnd.Next() * 190, 0.4f + rnd.Next() * 0.9f, kWhite, 0.4f + 0.5f * rnd.Next());
  Skyline(c, 470, 40, Rgb8(14, 18, 36), Rgb8(250, 210, 120), 11, false);
  // The logo: "VANTOR" in steel with a hot outline and a glow, the subtitle beneath.
  const TextRun run = text.Render(Face::Gothic, 104, true, "VANTOR");
  const Mask fill = Padded(run.mask, 16);
  const int x = 320 - run.advance / 2 - 16, y = 34;
  c.Paint(Soften(Grow(fill, 8), 8), x, y, Rgb8(255, 110, 30), 0.8f);
  c.Paint(Grow(fill, 3), x, y, Rgb8(40, 8, 0));
  c.PaintShaded(fill, x, y, [&](int, int j) {
    const float t = static_cast<float>(j) / fill.height;
    return t < 0.5f ? Mix(kWhite, Rgb8(170, 190, 215), t * 2) : Mix(Rgb8(90, 110, 140), Rgb8(200, 215, 235), (t - 0.5f) * 2);
  });
  const char* sub = "東京上空防衛戦";
  const int sw = text.Measure(Face::Gothic, 26, true, sub);
  c.Paint(text.Render(Face::Gothic, 26, true, sub).mask, 320 - sw / 2, 160, Rgb8(255, 214, 120));
  // The player's fighter streaking up and away on the right, with its contrail.
  c.Line(330, 470, 470, 392, 5, kWhite, 0.18f);
  c.Line(340, 478, 480, 400, 3, kWhite, 0.12f);
  const Canvas jet = Fighter();
  for (int yy = 0; yy < 25; ++yy)
    for (int xx = 0; xx < 100; ++xx)
      if (jet.Coverage(xx, yy) > 0.f) {
        // Rotated 34 degrees upwards and doubled in size.
        for (float s = 0; s < 2; s += 0.5f)
          for (float t = 0; t < 2; t += 0.5f) {
            const float px = (xx + s / 2) * 1.6f, py = (yy + t / 2 - 12.5f) * 1.6f;
            const float a = -0.58f;
            c.Blend(static_cast<int>(466 + px * std::cos(a) - py * std::sin(a)),
                    static_cast<int>(398 + px * std::sin(a) + py * std::cos(a)), jet.Get(xx, yy), jet.Coverage(xx, yy));
          }
      }
  // The field of the prompt and the menu stays plain and dark.
  c.RoundRect(92, 192, 336, 264, 14, Rgb8(4, 6, 18), 0.6f);
  return c;
}

Canvas HPBar() {
  Canvas c(300, 10);
  for (int x = 0; x < 300; ++x) {
    const float t = x / 299.f;
    const Colour col = t < 0.5f ? Mix(Rgb8(230, 30, 30), Rgb8(250, 220, 40), t * 2) : Mix(Rgb8(250, 220, 40), Rgb8(40, 210, 70), (t - 0.5f) * 2);
    for (int y = 0; y < 10; ++y) c.Set(x, y, Scale(col, y < 3 ? 1.2f : (y > 7 ? 0.8f : 1.f)));
  }
  return c;
}

Canvas Shot() {
  Canvas c(20, 3, Rgb8(255, 200, 40));
  for (int x = 2; x < 20; ++x) c.Set(x, 1, Rgb8(255, 255, 210));
  return c;
}

// The program's icon: the fighter seen from above, climbing to the upper right, on a sky disc.
Canvas Icon() {
  Canvas c(32, 32, Rgb8(16, 28, 70));
  c.Disc(16, 16, 15.5f, Rgb8(60, 130, 220));
  c.Disc(16, 16, 12.5f, Rgb8(110, 180, 245));
  // Top view along +u (nose), v across; turned 45 degrees.
  const Points plan{{14, 0},     {7, 1.6f},  {3, 2},    {-5, 10},  {-8, 10},  {-7, 2.4f}, {-10, 2.4f},
                    {-13, 6},    {-14.5f, 6}, {-14, 0},  {-14.5f, -6}, {-13, -6}, {-10, -2.4f}, {-7, -2.4f},
                    {-8, -10},   {-5, -10},  {3, -2},   {7, -1.6f}};
  Points turned;
  const float a = -0.785f;
  for (const auto& [u, v] : plan)
    turned.push_back({16 + u * std::cos(a) - v * std::sin(a), 16 + u * std::sin(a) + v * std::cos(a)});
  Points shadow;
  for (const auto& [x, y] : turned) shadow.push_back({x + 1.2f, y + 1.2f});
  c.Polygon(shadow, Rgb8(20, 40, 90), 0.6f);
  c.Polygon(turned, Rgb8(200, 210, 226));
  c.Disc(16 + 6 * std::cos(a), 16 + 6 * std::sin(a), 1.4f, Rgb8(40, 150, 230));
  c.Disc(16 - 4 * std::cos(a) - 5 * std::sin(a), 16 - 4 * std::sin(a) + 5 * std::cos(a), 1.2f, kRedStar);
  c.Disc(16 - 4 * std::cos(a) + 5 * std::sin(a), 16 - 4 * std::sin(a) - 5 * std::cos(a), 1.2f, kRedStar);
  return c;
}

// A gun sight: the magenta around it is the cursor's transparent key.
Canvas Cursor() {
  Canvas c(32, 32, Rgb8(255, 0, 255));
  const Colour ring = Rgb8(40, 255, 90), edge = Rgb8(0, 40, 0);
  c.FillShape(0, 0, 32, 32, [](float x, float y) {
    const float d = std::hypot(x - 15.5f, y - 15.5f);
    return d > 9 && d < 12.5f;
  }, edge);
  c.FillShape(0, 0, 32, 32, [](float x, float y) {
    const float d = std::hypot(x - 15.5f, y - 15.5f);
    return d > 10 && d < 11.5f;
  }, ring);
  for (auto [x, y, w, h] : {std::tuple{14, 1, 3, 10}, {14, 21, 3, 10}, {1, 14, 10, 3}, {21, 14, 10, 3}}) {
    c.FillRect(x, y, w, h, edge);
    c.FillRect(x + (w == 3 ? 1 : 0), y + (h == 3 ? 1 : 0), w == 3 ? 1 : w, h == 3 ? 1 : h, ring);
  }
  // Exact key colour outside the drawn parts (no blending into it).
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const Colour p = c.Get(x, y);
      if (p.r > 200 && p.b > 200 && p.g < 60) c.Set(x, y, Rgb8(255, 0, 255));
    }
  return c;
}

bool MakeAll(TextEngine& text) {
  bool ok = true;
  ok &= Write(131, Background());
  ok &= Write(157, Title(text));
  ok &= Write(176, HPBar());
  ok &= Write(182, Shot());
  ok &= Write(128, Icon());
  ok &= Write(153, Cursor());
  ok &= WriteSprite(148, 149, Fighter());
  // The enemies, each its own outline and colour, all facing left.
  const Jet su27{Rgb8(170, 196, 220), Rgb8(110, 140, 170), Rgb8(140, 170, 200), Rgb8(40, 60, 80), kRedStar,
                 Wing::Delta, true, false, false, 0.36f, 0.68f};
  const Jet mig29{Rgb8(120, 120, 128), Rgb8(70, 72, 80), Rgb8(96, 96, 104), Rgb8(50, 120, 90), kRedStar,
                  Wing::Delta, true, false, false, 0.38f, 0.70f};
  const Jet mig23{Rgb8(120, 150, 80), Rgb8(80, 100, 50), Rgb8(104, 130, 66), Rgb8(40, 50, 40), kRedStar,
                  Wing::Swept, false, false, true, 0.40f, 0.70f};
  const Jet mig21{Rgb8(214, 214, 220), Rgb8(150, 150, 160), Rgb8(190, 190, 200), Rgb8(50, 60, 90), kRedStar,
                  Wing::Delta, false, true, false, 0.40f, 0.68f};
  const Jet su25{Rgb8(190, 150, 100), Rgb8(130, 100, 60), Rgb8(170, 130, 80), Rgb8(60, 60, 50), kRedStar,
                 Wing::Straight, false, false, true, 0.36f, 0.70f};
  ok &= WriteSprite(150, 151, Aircraft(106, 23, true, su27));
  ok &= WriteSprite(155, 156, Aircraft(102, 26, true, mig29));
  ok &= WriteSprite(158, 159, Aircraft(103, 29, true, mig23));
  ok &= WriteSprite(160, 161, Aircraft(101, 24, true, mig21));
  ok &= WriteSprite(164, 165, Aircraft(102, 29, true, su25));
  ok &= WriteSprite(162, 163, Helicopter());
  // The four items share mask 179: the badge, which each image fills to its edge.
  const Canvas badge = ItemSilhouette();
  ok &= WriteSprite(177, 179, ItemHeal(), &badge);
  ok &= WriteSprite(178, 0, ItemDouble(), &badge);
  ok &= WriteSprite(180, 0, ItemGamble(text), &badge);
  ok &= WriteSprite(181, 0, ItemBarrier(), &badge);
  ok &= WriteSprite(139, 142, Fireball(64, 58, 0.f, 1));
  ok &= WriteSprite(140, 143, Fireball(60, 56, 0.45f, 2));
  ok &= WriteSprite(141, 144, Fireball(56, 56, 0.9f, 3));
  return ok;
}

}  // namespace
}  // namespace vantor::assets

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--out") vantor::assets::g_out = argv[i + 1];
  if (vantor::assets::g_out.empty()) {
    std::fprintf(stderr, "usage: vantor_make_pictures --out DIR\n");
    return 2;
  }
  ::assets::kit::TextEngine text;
  if (!text.Ready()) return 1;
  return vantor::assets::MakeAll(text) ? 0 : 1;
}
