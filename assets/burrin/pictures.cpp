// Makes every picture of Burrin×Burrin as a PNG file: burrin_make_pictures --out DIR
//
// The game reads fixed things from these pictures: each tile's top-left 30 x 30 square, each
// sprite strip's figure at x 0 and its mask at the strip's mask column (both 30 x 30), and the
// five 750 x 600 screens. The sizes are the program's own (toge 30 x 31, powerbox 30 x 29, coin
// 31 x 30, strips 60 or 61 wide); the art inside them is free. A figure is black wherever it is
// transparent and its mask white there, black under the figure, since the game draws the mask
// with AND and the figure with OR over the tiles.
//
// Every figure is drawn by a function of its position and size, so the title and the
// explanation show the same characters and tiles larger.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/kit.h"

namespace burrin::assets {
using namespace ::assets::kit;
namespace {

// ---- Palette ---------------------------------------------------------------------------------

constexpr Colour kBlack = Rgb8(0, 0, 0);
constexpr Colour kWhite = Rgb8(255, 255, 255);
constexpr Colour kInk = Rgb8(246, 244, 236);
constexpr Colour kShadow = Rgb8(12, 8, 20);
constexpr Colour kGold = Rgb8(250, 204, 60);
constexpr Colour kGoldDeep = Rgb8(196, 128, 24);
constexpr Colour kBrick = Rgb8(184, 92, 52);
constexpr Colour kMortar = Rgb8(58, 30, 24);
constexpr Colour kFur = Rgb8(150, 96, 58);
constexpr Colour kFurLight = Rgb8(214, 164, 112);
constexpr Colour kNose = Rgb8(244, 120, 150);
constexpr Colour kSkyTop = Rgb8(8, 10, 38), kSkyMid = Rgb8(28, 30, 92), kSkyLow = Rgb8(92, 52, 120);

constexpr float kPi = 3.14159265f;

// ---- Text --------------------------------------------------------------------------------------

using Text = Lettering;

// ---- Tiles, each drawn at (x, y) as a cell `s` pixels square ------------------------------------

// Bricks of a wall: three courses, the middle one offset by half a brick, each brick lit from
// the top left.
void DrawKabe(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  c.FillShape(x, y, x + s, y + s, [&](float, float) { return true; }, kMortar);
  for (int row = 0; row < 3; ++row) {
    const float by = y + row * 10 * k;
    const float offset = row % 2 ? -7.5f : 0.f;
    for (int b = -1; b < 3; ++b) {
      const float bx0 = std::max(x, x + (b * 15 + offset) * k + k), bx1 = std::min(x + s, x + ((b + 1) * 15 + offset) * k);
      if (bx1 - bx0 < 1) continue;
      const float by0 = by + k, by1 = by + 10 * k;
      c.FillShapeShaded(bx0, by0, bx1, by1, [&](float px, float py) { return px >= bx0 && px < bx1 && py >= by0 && py < by1; },
                        [&](float px, float py) {
                          const float t = (py - by0) / (by1 - by0);
                          const float grain = 0.92f + 0.08f * std::sin(px * 1.7f / k + py * 0.9f / k);
                          return Scale(Mix(Mix(kBrick, kWhite, 0.18f), Scale(kBrick, 0.72f), t), grain);
                        });
      c.FillShape(bx0, by0, bx1, by0 + k, [](float, float) { return true; }, Rgb8(236, 160, 110), 0.9f);
      c.FillShape(bx0, by0, bx0 + k, by1, [](float, float) { return true; }, Rgb8(222, 140, 96), 0.7f);
    }
  }
}

// A treasure chest with gold bands, its lid open a little and light coming out.
void DrawTakara(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  const auto P = [&](float u, float v) { return std::pair<float, float>{x + u * k, y + v * k}; };
  const Colour wood = Rgb8(150, 78, 34), woodDark = Rgb8(92, 44, 20);
  // Glow behind the lid.
  c.Disc(x + 15 * k, y + 12 * k, 11 * k, Rgb8(255, 236, 140), 0.35f);
  c.RoundRect(x + 3 * k, y + 13 * k, 24 * k, 14 * k, 2 * k, woodDark);
  c.RoundRect(x + 4 * k, y + 14 * k, 22 * k, 12 * k, 1.5f * k, wood);
  c.Polygon({P(3, 13), P(27, 13), P(25, 6), P(5, 6)}, woodDark);
  c.Polygon({P(4.5f, 12), P(25.5f, 12), P(24, 7), P(6, 7)}, Mix(wood, kWhite, 0.12f));
  // Light in the gap under the lid.
  c.FillShape(x + 5 * k, y + 12 * k, x + 25 * k, y + 14 * k, [](float, float) { return true; }, Rgb8(255, 244, 170));
  // Bands and lock.
  for (float u : {7.f, 21.f}) {
    c.FillShape(x + u * k, y + 6.5f * k, x + (u + 2.5f) * k, y + 26 * k, [](float, float) { return true; }, kGold);
    c.FillShape(x + u * k, y + 6.5f * k, x + (u + 0.8f) * k, y + 26 * k, [](float, float) { return true; }, Rgb8(255, 240, 170));
  }
  c.RoundRect(x + 12.5f * k, y + 15 * k, 5 * k, 6 * k, 1 * k, kGold);
  c.Disc(x + 15 * k, y + 17.5f * k, 1 * k, woodDark);
  // Sparkles.
  c.Polygon(StarPoints(x + 24 * k, y + 4 * k, 3.5f * k, 1 * k, 4, 0), Rgb8(255, 250, 210));
  c.Polygon(StarPoints(x + 6 * k, y + 3 * k, 2.5f * k, 0.8f * k, 4, 0), Rgb8(255, 250, 210), 0.8f);
}

// Three steel spikes standing on a dark plate, pointing up (`down` points them down from the
// ceiling).
void DrawSpikes(Canvas& c, float x, float y, float s, bool down) {
  const float k = s / 30.f;
  const auto Y = [&](float v) { return down ? y + (30 - v) * k : y + v * k; };
  c.FillShape(x, Y(30), x + s, Y(26), [](float, float) { return true; }, Rgb8(70, 70, 86));
  c.FillShape(x, std::min(Y(26), Y(27)), x + s, std::max(Y(26), Y(27)), [](float, float) { return true; },
              Rgb8(120, 120, 140));
  for (int i = 0; i < 3; ++i) {
    const float cx = x + (5 + i * 10) * k;
    c.Polygon({{cx - 5 * k, Y(26)}, {cx + 5 * k, Y(26)}, {cx, Y(4)}}, Rgb8(150, 156, 176));
    c.Polygon({{cx - 5 * k, Y(26)}, {cx, Y(26)}, {cx, Y(4)}}, Rgb8(226, 232, 246));
    c.Line(cx, Y(4), cx, Y(9), 1.2f * k, kWhite, 0.9f);
  }
}

// A gold block with rivets and a star: struck from below it gives a power-up.
void DrawPowerBox(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  // The outline is light all round, so the cell's last row (the block is one row short) reads as
  // part of it.
  c.FillShape(x, y, x + s, y + s, [](float, float) { return true; }, Rgb8(252, 244, 214));
  c.FillShapeShaded(x + k, y + k, x + 29 * k, y + 28 * k, [](float, float) { return true; },
                    [&](float, float py) {
                      const float t = (py - y) / (28 * k);
                      return Mix(Rgb8(255, 196, 56), Rgb8(222, 120, 20), t);
                    });
  c.FillShape(x + k, y + 25 * k, x + 29 * k, y + 28 * k, [](float, float) { return true; }, Rgb8(170, 84, 16), 0.8f);
  for (auto [u, v] : {std::pair{4.f, 4.f}, {26.f, 4.f}, {4.f, 23.f}, {26.f, 23.f}}) {
    c.Disc(x + u * k, y + v * k, 1.6f * k, Rgb8(150, 70, 10));
    c.Disc(x + (u - 0.5f) * k, y + (v - 0.5f) * k, 0.7f * k, Rgb8(255, 236, 170));
  }
  c.Polygon(StarPoints(x + 15.5f * k, y + 15 * k, 9.5f * k, 4 * k, 5), Rgb8(150, 64, 8));
  c.Polygon(StarPoints(x + 15 * k, y + 14.2f * k, 9 * k, 3.8f * k, 5), Rgb8(255, 250, 220));
}

// A glowing power gem with a star in it.
void DrawPowerUp(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  const float cx = x + 15 * k, cy = y + 15 * k;
  for (int i = 5; i >= 1; --i) c.Disc(cx, cy, (9 + i * 1.2f) * k, Rgb8(255, 90, 60), 0.08f);
  c.FillShapeShaded(cx - 10 * k, cy - 10 * k, cx + 10 * k, cy + 10 * k,
                    [&](float px, float py) { return std::hypot(px - cx, py - cy) <= 10 * k; },
                    [&](float px, float py) {
                      const float d = std::hypot(px - cx + 3 * k, py - cy + 3 * k) / (13 * k);
                      return Mix(Rgb8(255, 210, 120), Rgb8(214, 30, 40), std::clamp(d, 0.f, 1.f));
                    });
  c.Polygon(StarPoints(cx, cy + 0.5f * k, 6.5f * k, 2.8f * k, 5), Rgb8(255, 250, 225));
  c.Disc(cx - 4.5f * k, cy - 5 * k, 2 * k, kWhite, 0.8f);
  c.Polygon(StarPoints(x + 25 * k, y + 5 * k, 3.5f * k, 0.9f * k, 4, 0), Rgb8(255, 240, 200), 0.9f);
}

// Scenery behind the stage: dim stones of a castle wall, no edge that reads as solid.
void DrawBack2(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  c.FillShape(x, y, x + s, y + s, [](float, float) { return true; }, Rgb8(16, 18, 40));
  for (int row = 0; row < 2; ++row)
    for (int b = -1; b < 2; ++b) {
      const float bx = x + (b * 15 + (row % 2 ? 7.5f : 0.f) + 1) * k, by = y + (row * 15 + 1) * k;
      const float x0 = std::max(bx, x), x1 = std::min(bx + 13 * k, x + s);
      if (x1 - x0 < 1) continue;
      c.RoundRect(x0, by, x1 - x0, 13 * k, 2 * k, Rgb8(34, 38, 74));
      c.FillShape(x0, by, x1, by + k, [](float, float) { return true; }, Rgb8(52, 58, 104), 0.7f);
    }
  // A little moss.
  c.Disc(x + 6 * k, y + 28 * k, 3 * k, Rgb8(40, 90, 60), 0.6f);
  c.Disc(x + 10 * k, y + 29 * k, 2.2f * k, Rgb8(50, 110, 70), 0.6f);
}

// Scenery: a tuft of grass with two flowers at the bottom of the cell.
void DrawBack3(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  const Colour blades[] = {Rgb8(44, 140, 60), Rgb8(80, 190, 80), Rgb8(56, 160, 70)};
  for (int i = 0; i < 9; ++i) {
    const float bx = x + (2 + i * 3.2f) * k, lean = (i % 3 - 1) * 2.5f * k;
    const float h = (8 + (i * 7) % 6) * k;
    c.Polygon({{bx - 1.6f * k, y + 30 * k}, {bx + 1.6f * k, y + 30 * k}, {bx + lean, y + 30 * k - h}},
              blades[i % 3]);
  }
  for (auto [u, v, col] : {std::tuple{8.f, 19.f, Rgb8(255, 120, 170)}, {21.f, 17.f, Rgb8(255, 230, 90)}}) {
    c.Line(x + u * k, y + (v + 2) * k, x + u * k, y + 29 * k, 1.2f * k, Rgb8(60, 150, 60));
    for (int p = 0; p < 5; ++p) {
      const float a = p * 2 * kPi / 5;
      c.Disc(x + (u + 2.2f * std::cos(a)) * k, y + (v + 2.2f * std::sin(a)) * k, 1.6f * k, col);
    }
    c.Disc(x + u * k, y + v * k, 1.2f * k, Rgb8(255, 250, 220));
  }
}

void DrawCoin(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  const float cx = x + 15 * k, cy = y + 15 * k;
  c.Disc(cx, cy, 11 * k, kGoldDeep);
  c.FillShapeShaded(cx - 10 * k, cy - 10 * k, cx + 10 * k, cy + 10 * k,
                    [&](float px, float py) { return std::hypot(px - cx, py - cy) <= 9.8f * k; },
                    [&](float px, float py) {
                      const float t = std::clamp((py - cy + (px - cx) * 0.4f) / (20 * k) + 0.5f, 0.f, 1.f);
                      return Mix(Rgb8(255, 240, 150), Rgb8(232, 160, 30), t);
                    });
  c.Disc(cx, cy, 6.5f * k, Rgb8(236, 170, 40));
  c.Disc(cx + 0.6f * k, cy + 0.6f * k, 6 * k, Rgb8(214, 140, 24));
  c.RoundRect(cx - 1.6f * k, cy - 4.5f * k, 3.2f * k, 9 * k, 1.4f * k, Rgb8(255, 232, 130));
  c.Line(cx - 6 * k, cy - 6.5f * k, cx - 3 * k, cy - 8.5f * k, 1.6f * k, kWhite, 0.85f);
}

// ---- Characters, drawn into a clear canvas (coverage = the figure) -----------------------------

// Burrin: a round little mole. Level 0 plain brown, level 1 with a red cap and scarf, level 2
// golden with a crown and a glow. Facing right.
void DrawBurrin(Canvas& c, float x, float y, float s, int level) {
  const float k = s / 30.f;
  const auto X = [&](float u) { return x + u * k; };
  const auto Y = [&](float v) { return y + v * k; };
  const Colour fur = level == 2 ? Rgb8(240, 184, 48) : kFur;
  const Colour light = level == 2 ? Rgb8(255, 236, 150) : kFurLight;
  const Colour edge = Rgb8(30, 16, 10);
  if (level == 2)
    for (int i = 3; i >= 1; --i) c.Disc(X(15), Y(17), (12 + i) * k, Rgb8(255, 230, 110), 0.18f);
  // Feet.
  c.RoundRect(X(6), Y(24.5f), 8 * k, 5 * k, 2.4f * k, edge);
  c.RoundRect(X(17), Y(24.5f), 8 * k, 5 * k, 2.4f * k, edge);
  c.RoundRect(X(7), Y(25.3f), 6.4f * k, 3.4f * k, 1.6f * k, Rgb8(240, 150, 160));
  c.RoundRect(X(18), Y(25.3f), 6.4f * k, 3.4f * k, 1.6f * k, Rgb8(240, 150, 160));
  // Body.
  c.Disc(X(15), Y(16), 11.5f * k, edge);
  c.FillShapeShaded(X(4), Y(5), X(26), Y(27), [&](float px, float py) { return std::hypot(px - X(15), py - Y(16)) <= 10.4f * k; },
                    [&](float px, float py) {
                      const float d = std::hypot(px - X(12), py - Y(11)) / (16 * k);
                      return Mix(light, Scale(fur, 0.75f), std::clamp(d, 0.f, 1.f));
                    });
  // Belly.
  c.Disc(X(14), Y(20), 5.5f * k, Mix(light, kWhite, 0.35f), 0.9f);
  // Eyes and nose (facing right).
  for (float u : {15.f, 21.f}) {
    c.Disc(X(u), Y(12), 2.6f * k, kWhite);
    c.Disc(X(u + 0.7f), Y(12.4f), 1.5f * k, Rgb8(20, 20, 40));
    c.Disc(X(u + 1.1f), Y(11.6f), 0.55f * k, kWhite);
  }
  c.Disc(X(24.5f), Y(16), 2.6f * k, kNose);
  c.Disc(X(24), Y(15.2f), 0.9f * k, Rgb8(255, 210, 220));
  c.Line(X(18.5f), Y(19.5f), X(21.5f), Y(19.5f), 1.1f * k, edge);
  // Paws (digging claws).
  c.Disc(X(7), Y(19), 3 * k, edge);
  c.Disc(X(7), Y(19), 2.2f * k, Rgb8(240, 150, 160));
  if (level == 1) {
    // Red cap with a white badge, and a scarf.
    c.FillShape(X(6), Y(2), X(25), Y(10), [&](float px, float py) {
      return std::hypot(px - X(15), py - Y(10)) <= 9 * k && py <= Y(9.5f);
    }, Rgb8(210, 30, 40));
    c.FillShape(X(14), Y(7.5f), X(28), Y(10.5f), [&](float px, float py) { return px <= X(27.5f) && py >= Y(8) && py <= Y(10); },
                Rgb8(170, 20, 30));
    c.Disc(X(14), Y(5.5f), 1.8f * k, kWhite);
    c.FillShape(X(7), Y(20.5f), X(24), Y(23), [](float, float) { return true; }, Rgb8(40, 110, 220));
    c.Polygon({{X(8), Y(21)}, {X(4), Y(26)}, {X(7.5f), Y(26.5f)}, {X(10), Y(22)}}, Rgb8(40, 110, 220));
  }
  if (level == 2) {
    // Crown.
    c.Polygon({{X(8), Y(7)}, {X(22), Y(7)}, {X(23), Y(0.5f)}, {X(19), Y(4)}, {X(15), Y(0)}, {X(11), Y(4)}, {X(7), Y(0.5f)}},
              Rgb8(255, 214, 40));
    c.FillShape(X(8), Y(5.5f), X(22), Y(7.2f), [](float, float) { return true; }, Rgb8(210, 140, 20));
    c.Disc(X(15), Y(4.5f), 1.3f * k, Rgb8(230, 40, 90));
  }
}

// The enemy of stage 10: a purple spiky blob with one angry eye, facing right (`left` mirrors it).
void DrawEnemy(Canvas& c, float x, float y, float s, bool left) {
  const float k = s / 30.f;
  const auto X = [&](float u) { return left ? x + (30 - u) * k : x + u * k; };
  const auto Y = [&](float v) { return y + v * k; };
  const Colour edge = Rgb8(24, 8, 30);
  std::vector<std::pair<float, float>> spikes;
  for (int i = 0; i < 18; ++i) {
    const float a = -kPi + i * kPi / 8.5f;
    const float r = i % 2 ? 10.f : 14.f;
    spikes.push_back({X(15 + r * std::cos(a)), Y(16 + r * 0.9f * std::sin(a))});
  }
  spikes.push_back({X(27), Y(26)});
  spikes.push_back({X(3), Y(26)});
  c.Polygon(spikes, edge);
  c.FillShapeShaded(x, Y(0), x + s, Y(30), [&](float px, float py) {
    return std::hypot((px - (x + 15 * k)) / 1.0f, (py - Y(16)) / 0.95f) <= 10.2f * k;
  }, [&](float px, float py) {
    const float d = std::hypot(px - X(11), py - Y(10)) / (17 * k);
    return Mix(Rgb8(214, 120, 240), Rgb8(96, 30, 140), std::clamp(d, 0.f, 1.f));
  });
  // Feet.
  c.RoundRect(std::min(X(6), X(12)), Y(25), 6 * k, 4.5f * k, 2 * k, edge);
  c.RoundRect(std::min(X(18), X(24)), Y(25), 6 * k, 4.5f * k, 2 * k, edge);
  // Eye looking ahead, brow, fangs.
  c.Disc(X(18), Y(14), 5 * k, kWhite);
  c.Disc(X(19.8f), Y(14.5f), 2.6f * k, Rgb8(220, 30, 40));
  c.Disc(X(20.2f), Y(14.5f), 1.2f * k, Rgb8(20, 0, 10));
  c.Line(X(12), Y(8.5f), X(23), Y(10.5f), 2.2f * k, edge);
  c.Polygon({{X(14), Y(21)}, {X(24), Y(21)}, {X(22.5f), Y(23.5f)}, {X(15.5f), Y(23.5f)}}, edge);
  c.Polygon({{X(16), Y(21)}, {X(18), Y(21)}, {X(17), Y(23.5f)}}, kWhite);
  c.Polygon({{X(20.5f), Y(21)}, {X(22.5f), Y(21)}, {X(21.5f), Y(23.5f)}}, kWhite);
}

// The shot: a fireball flying to the right with its flames behind it.
void DrawFire(Canvas& c, float x, float y, float s) {
  const float k = s / 30.f;
  c.Polygon({{x + 2 * k, y + 9 * k}, {x + 20 * k, y + 7 * k}, {x + 20 * k, y + 23 * k}, {x + 2 * k, y + 21 * k},
             {x + 9 * k, y + 15 * k}},
            Rgb8(230, 60, 20), 0.95f);
  c.Polygon({{x + 8 * k, y + 11 * k}, {x + 21 * k, y + 9.5f * k}, {x + 21 * k, y + 20.5f * k}, {x + 8 * k, y + 19 * k},
             {x + 13 * k, y + 15 * k}},
            Rgb8(255, 150, 30));
  c.FillShapeShaded(x + 12 * k, y + 6 * k, x + 28 * k, y + 24 * k,
                    [&](float px, float py) { return std::hypot(px - x - 20 * k, py - y - 15 * k) <= 7.5f * k; },
                    [&](float px, float py) {
                      const float d = std::hypot(px - x - 22 * k, py - y - 13 * k) / (9 * k);
                      return Mix(Rgb8(255, 255, 210), Rgb8(255, 120, 20), std::clamp(d, 0.f, 1.f));
                    });
}

// ---- Tiles and sprite strips as files -----------------------------------------------------------

Canvas Tile(int w, int h, const std::function<void(Canvas&)>& draw) {
  Canvas c(w, h, kBlack);
  draw(c);
  return c;
}

// A sprite strip: the figure at x 0 on black, its mask at `maskColumn` (white, black under the
// figure). A pixel belongs to the figure when it is at least half covered; the figure's own dark
// edge makes the cut invisible.
Canvas Strip(int width, int maskColumn, const std::function<void(Canvas&)>& draw) {
  Canvas figure = Canvas::Clear(30, 30);
  draw(figure);
  Canvas strip(width, 30, kBlack);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      const float a = figure.Coverage(x, y);
      const bool in = a >= 0.5f;
      strip.Set(x, y, in ? figure.Get(x, y) : kBlack);
      strip.Set(maskColumn + x, y, in ? kBlack : kWhite);
    }
  // The columns of the strip outside both squares are white, as a mask's margin is.
  for (int x = 0; x < width; ++x)
    if (x >= 30 && (x < maskColumn || x >= maskColumn + 30))
      for (int y = 0; y < 30; ++y) strip.Set(x, y, kWhite);
  return strip;
}

// ---- Full screens ---------------------------------------------------------------------------------

constexpr int kW = 750, kH = 600;

void NightSky(Canvas& c, std::uint32_t seed) {
  c.VerticalGradient(0, 0, kW, kH, {kSkyTop, kSkyMid, kSkyLow});
  Scatter rnd(seed);
  for (int i = 0; i < 140; ++i) {
    const float x = rnd.Next() * kW, y = rnd.Next() * kH * 0.75f, a = 0.3f + rnd.Next() * 0.7f;
    c.Disc(x, y, 0.6f + rnd.Next() * 1.1f, kInk, a);
  }
  for (int i = 0; i < 6; ++i) {
    const float x = rnd.Next() * kW, y = rnd.Next() * kH * 0.6f;
    c.Polygon(StarPoints(x, y, 5 + rnd.Next() * 3, 1.2f, 4, 0), Rgb8(255, 250, 220), 0.8f);
  }
  // The moon.
  c.Disc(680, 228, 46, Rgb8(255, 244, 200), 0.12f);
  c.Disc(680, 228, 34, Rgb8(255, 246, 214));
  c.Disc(694, 218, 30, kSkyMid, 0.6f);
}

// A row of wall tiles along the bottom with grass on them, as the stages' ground.
void Ground(Canvas& c, int top, int cell) {
  for (int x = 0; x < kW; x += cell) {
    for (int y = top; y < kH; y += cell) DrawKabe(c, static_cast<float>(x), static_cast<float>(y), static_cast<float>(cell));
    if ((x / cell) % 3 != 1) DrawBack3(c, static_cast<float>(x), static_cast<float>(top - cell), static_cast<float>(cell));
  }
}

// A translucent dark panel with a light edge.
void Panel(Canvas& c, float x, float y, float w, float h) {
  c.RoundRect(x + 4, y + 6, w, h, 16, kShadow, 0.5f);
  c.RoundRect(x, y, w, h, 16, Rgb8(196, 200, 255), 0.55f);
  c.RoundRect(x + 2, y + 2, w - 4, h - 4, 14, Rgb8(14, 14, 44), 0.86f);
}

Canvas TitleScreen(Text& t) {
  Canvas c(kW, kH);
  NightSky(c, 7);
  Ground(c, 510, 45);
  // Platforms with coins and a treasure, as in a stage.
  for (int i = 0; i < 4; ++i) DrawKabe(c, 500.f + i * 40, 380.f, 40.f);
  for (int i = 0; i < 3; ++i) DrawCoin(c, 470.f + i * 44, 300.f + (i == 1 ? -14.f : 0.f), 40.f);
  DrawTakara(c, 650, 450, 60);
  DrawPowerBox(c, 120, 300, 44);
  DrawPowerUp(c, 122, 252, 40);
  for (int i = 0; i < 3; ++i) DrawKabe(c, 60.f + i * 40, 420.f, 40.f);
  {
    Canvas hero = Canvas::Clear(150, 150);
    DrawBurrin(hero, 0, 0, 150, 0);
    c.DrawOver(hero, 300, 360);
    Canvas friend1 = Canvas::Clear(80, 80);
    DrawBurrin(friend1, 0, 0, 80, 1);
    c.DrawOver(friend1, 200, 430);
    Canvas foe = Canvas::Clear(90, 90);
    DrawEnemy(foe, 0, 0, 90, true);
    c.DrawOver(foe, 540, 420);
    Canvas king = Canvas::Clear(70, 70);
    DrawBurrin(king, 0, 0, 70, 2);
    c.DrawOver(king, 590, 312);
  }
  t.Logo(c, kW / 2, 56, "Burrin×Burrin", 92, Rgb8(255, 196, 60), Rgb8(232, 88, 30), Rgb8(255, 140, 60), Rgb8(70, 24, 16));
  t.Centred(c, kW / 2, 186, "ブリン×ブリン  〜 ひみつの宝箱をさがせ 〜", 28, kInk, true);
  // The prompt on a soft band.
  c.RoundRect(215, 262, 320, 46, 23, kShadow, 0.55f);
  c.RoundRect(215, 262, 320, 46, 23, Rgb8(255, 214, 90), 0.2f);
  t.Centred(c, kW / 2, 272, "Enter キーを押してね", 26, Rgb8(255, 236, 150), true);
  c.RoundRect(8, 566, 350, 28, 10, kShadow, 0.6f);
  t.Line(c, 18, 570, "450 秒のうちに 宝箱までたどりつこう!", 18, kInk, false);
  return c;
}

// One line of the explanation: a picture drawn by `icon` in a 36-pixel square, then the text.
struct Row {
  std::function<void(Canvas&, float, float, float)> icon;
  std::string title, text;
};

void KeyCap(Canvas& c, Text& t, float x, float y, std::string_view label, float w = 34) {
  c.RoundRect(x, y + 3, w, 30, 6, kShadow, 0.7f);
  c.RoundRect(x, y, w, 30, 6, Rgb8(236, 236, 246));
  c.RoundRect(x + 2, y + 2, w - 4, 22, 5, kWhite);
  const int tw = t.Width(label, 18, true);
  t.Line(c, static_cast<int>(x + (w - tw) / 2), static_cast<int>(y + 4), label, 18, Rgb8(30, 30, 60), true, Face::PGothic, false);
}

Canvas ExplanationScreen(Text& t) {
  Canvas c(kW, kH);
  NightSky(c, 11);
  t.Logo(c, kW / 2, 14, "あそびかた", 40, Rgb8(255, 214, 90), Rgb8(240, 120, 40), Rgb8(255, 140, 60), Rgb8(70, 24, 16));

  // Keys.
  Panel(c, 20, 74, 330, 232);
  t.Line(c, 40, 84, "そうさ", 22, Rgb8(255, 220, 120), true);
  float y = 118;
  KeyCap(c, t, 40, y, "←");
  KeyCap(c, t, 78, y, "→");
  t.Line(c, 126, y + 4, "左右にあるく", 19, kInk);
  y += 44;
  KeyCap(c, t, 40, y, "↑");
  KeyCap(c, t, 78, y, "Z");
  t.Line(c, 126, y + 4, "ジャンプ", 19, kInk);
  y += 44;
  KeyCap(c, t, 40, y, "X");
  t.Line(c, 88, y + 4, "ショット (パワーアップ中だけ)", 19, kInk);
  y += 44;
  KeyCap(c, t, 40, y, "Enter", 72);
  t.Line(c, 126, y + 4, "押しているあいだ ひと休み", 19, kInk);

  // Time and the bonus route.
  Panel(c, 20, 322, 330, 200);
  t.Line(c, 40, 332, "ルール", 22, Rgb8(255, 220, 120), true);
  const char* rules[] = {"ステージ8 から 14 まで進もう。", "制限時間は 450 秒。", "のこり人数 5 人からスタート。",
                         "ステージ13 のゴールまでに", "コインを 90 枚あつめると", "ボーナスステージ15 へ!"};
  y = 366;
  for (const char* r : rules) {
    t.Line(c, 44, static_cast<int>(y), r, 18, kInk);
    y += 25;
  }

  // The things of the stages.
  Panel(c, 366, 74, 364, 448);
  t.Line(c, 386, 84, "ステージのなかま", 22, Rgb8(255, 220, 120), true);
  const std::vector<Row> rows = {
      {[](Canvas& k, float x, float yy, float s) { DrawTakara(k, x, yy, s); }, "宝箱", "さわるとステージクリア"},
      {[](Canvas& k, float x, float yy, float s) { DrawCoin(k, x, yy, s); }, "コイン", "1 枚 1 点。255 点で 1 人ふえる"},
      {[](Canvas& k, float x, float yy, float s) { DrawPowerBox(k, x, yy, s); }, "パワーボックス", "下から頭でたたくと パワーアップが出る"},
      {[](Canvas& k, float x, float yy, float s) { DrawPowerUp(k, x, yy, s); }, "パワーアップ", "とると 2 段階まで強くなる"},
      {[](Canvas& k, float x, float yy, float s) { DrawSpikes(k, x, yy, s, false); }, "トゲ", "ふれるとミス。強いと 1 段階ダウン"},
      {[](Canvas& k, float x, float yy, float s) { DrawSpikes(k, x, yy, s, true); }, "天井のトゲ", "ショットで こわせる"},
      {[](Canvas& k, float x, float yy, float s) {
         k.FillShape(x, yy, x + s, yy + s, [](float, float) { return true; }, kWhite);
       }, "白い穴", "落ちるとミス"},
      {[](Canvas& k, float x, float yy, float s) {
         Canvas e = Canvas::Clear(static_cast<int>(s), static_cast<int>(s));
         DrawEnemy(e, 0, 0, s, true);
         k.DrawOver(e, static_cast<int>(x), static_cast<int>(yy));
       }, "ステージ10 の敵", "ショットでたおそう"},
  };
  y = 120;
  for (const Row& r : rows) {
    c.RoundRect(384, y - 2, 44, 44, 6, kBlack);
    r.icon(c, 388, y + 2, 36);
    t.Line(c, 440, static_cast<int>(y), r.title, 18, Rgb8(255, 236, 170), true);
    t.Line(c, 440, static_cast<int>(y + 21), r.text, 16, kInk);
    y += 50;
  }

  // Burrin's three looks.
  Panel(c, 20, 536, 710, 52);
  float x = 40;
  for (int level = 0; level < 3; ++level) {
    Canvas b = Canvas::Clear(40, 40);
    DrawBurrin(b, 0, 0, 40, level);
    c.DrawOver(b, static_cast<int>(x), 542);
    x += 46;
  }
  t.Line(c, static_cast<int>(x + 6), 550, "パワーアップで すがたが かわるよ", 19, kInk);
  t.Line(c, 520, 550, "Enter でスタート!", 22, Rgb8(255, 236, 150), true);
  return c;
}

Canvas GameOverScreen(Text& t) {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {Rgb8(20, 0, 8), Rgb8(80, 8, 24), Rgb8(24, 0, 10)});
  Scatter rnd(3);
  for (int i = 0; i < 60; ++i) c.Disc(rnd.Next() * kW, rnd.Next() * kH, 1 + rnd.Next() * 2, Rgb8(255, 120, 120), 0.15f);
  t.Logo(c, kW / 2, 150, "GAME OVER", 104, Rgb8(255, 90, 80), Rgb8(150, 10, 20), Rgb8(255, 40, 40), Rgb8(40, 0, 6));
  t.Centred(c, kW / 2, 300, "ゲームオーバー", 34, kInk, true);
  Canvas b = Canvas::Clear(120, 120);
  DrawBurrin(b, 0, 0, 120, 0);
  c.DrawOver(b, 315, 370);
  // Dizzy stars over its head.
  for (int i = 0; i < 3; ++i) {
    const float a = i * 2 * kPi / 3;
    c.Polygon(StarPoints(375 + 48 * std::cos(a), 372 + 14 * std::sin(a), 11, 4, 5), Rgb8(255, 230, 90));
  }
  t.Centred(c, kW / 2, 520, "またあそんでね", 24, Rgb8(255, 200, 200));
  return c;
}

Canvas ClearScreen(Text& t) {
  Canvas c(kW, kH);
  c.VerticalGradient(0, 0, kW, kH, {Rgb8(255, 236, 160), Rgb8(255, 170, 80), Rgb8(220, 80, 90)});
  // Rays from the treasure.
  for (int i = 0; i < 16; ++i) {
    const float a = i * kPi / 8, b = a + kPi / 16;
    c.Polygon({{375, 400}, {375 + 700 * std::cos(a), 400 + 700 * std::sin(a)}, {375 + 700 * std::cos(b), 400 + 700 * std::sin(b)}},
              kWhite, 0.16f);
  }
  Scatter rnd(5);
  for (int i = 0; i < 40; ++i)
    c.Polygon(StarPoints(rnd.Next() * kW, rnd.Next() * kH, 4 + rnd.Next() * 8, 1.5f, 4, 0), kWhite, 0.7f);
  t.Logo(c, kW / 2, 60, "GAME CLEAR!", 96, Rgb8(255, 250, 200), Rgb8(255, 170, 40), Rgb8(255, 255, 220), Rgb8(120, 40, 10));
  t.Centred(c, kW / 2, 196, "おめでとう! ひみつの宝箱を見つけたよ", 30, Rgb8(120, 30, 20), true);
  DrawTakara(c, 295, 300, 160);
  Canvas b = Canvas::Clear(110, 110);
  DrawBurrin(b, 0, 0, 110, 2);
  c.DrawOver(b, 140, 350);
  Canvas b2 = Canvas::Clear(90, 90);
  DrawBurrin(b2, 0, 0, 90, 1);
  c.DrawOver(b2, 520, 370);
  for (int i = 0; i < 5; ++i) DrawCoin(c, 170.f + i * 90, 500, 50);
  return c;
}

Canvas StageClearScreen(Text& t) {
  Canvas c(kW, kH);
  NightSky(c, 13);
  t.Logo(c, kW / 2, 220, "STAGE CLEAR", 90, Rgb8(255, 230, 120), Rgb8(240, 140, 40), Rgb8(255, 160, 60), Rgb8(70, 24, 16));
  return c;
}

// The program's icon: Burrin's face on a gold disc.
Canvas Icon(int size) {
  Canvas c = Canvas::Clear(size, size);
  c.Disc(size / 2.f, size / 2.f, size / 2.f - 0.5f, Rgb8(60, 40, 110));
  c.Disc(size / 2.f, size / 2.f, size / 2.f - 1.5f, Rgb8(250, 204, 60));
  Canvas b = Canvas::Clear(size, size);
  DrawBurrin(b, size * 0.06f, size * 0.02f, size * 0.9f, 0);
  c.DrawOver(b, 0, 0);
  return c;
}

bool Save(const Canvas& c, const std::filesystem::path& path) { return WritePng(path.string(), c); }

}  // namespace
}  // namespace burrin::assets

int main(int argc, char** argv) {
  using namespace burrin::assets;
  std::filesystem::path out;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  if (out.empty()) {
    std::fprintf(stderr, "usage: burrin_make_pictures --out DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  TextEngine engine;
  if (!engine.Ready()) return 1;
  Text t{engine, kShadow};
  bool ok = true;
  const auto save = [&](const Canvas& c, const char* name) { ok = Save(c, out / (std::string(name) + ".png")) && ok; };

  save(Tile(30, 30, [](Canvas&) {}), "back");
  save(Tile(30, 30, [](Canvas& c) { DrawKabe(c, 0, 0, 30); }), "kabe");
  save(Tile(30, 30, [](Canvas& c) { DrawTakara(c, 0, 0, 30); }), "takara");
  save(Tile(30, 31, [](Canvas& c) { DrawSpikes(c, 0, 0, 30, false); }), "toge");
  save(Tile(30, 29, [](Canvas& c) { DrawPowerBox(c, 0, 0, 30); }), "powerbox");
  save(Tile(30, 30, [](Canvas& c) { DrawPowerUp(c, 0, 0, 30); }), "powerup");
  save(Tile(30, 30, [](Canvas& c) { DrawSpikes(c, 0, 0, 30, true); }), "toge2");
  save(Tile(30, 30, [](Canvas& c) { DrawBack2(c, 0, 0, 30); }), "back2");
  save(Tile(30, 30, [](Canvas& c) { DrawBack3(c, 0, 0, 30); }), "back3");
  save(Tile(31, 30, [](Canvas& c) { DrawCoin(c, 0, 0, 30); }), "coin");
  save(Strip(61, 30, [](Canvas& c) { DrawBurrin(c, 0, 0, 30, 0); }), "main1");
  save(Strip(61, 31, [](Canvas& c) { DrawBurrin(c, 0, 0, 30, 1); }), "main2");
  save(Strip(61, 31, [](Canvas& c) { DrawBurrin(c, 0, 0, 30, 2); }), "main3");
  save(Strip(61, 30, [](Canvas& c) { DrawEnemy(c, 0, 0, 30, true); }), "enemy");
  save(Strip(60, 30, [](Canvas& c) { DrawEnemy(c, 0, 0, 30, false); }), "enemy2");
  save(Strip(61, 31, [](Canvas& c) { DrawFire(c, 0, 0, 30); }), "fire");
  save(TitleScreen(t), "title");
  save(ExplanationScreen(t), "setumei");
  save(GameOverScreen(t), "GAMEOVER");
  save(ClearScreen(t), "CLEAR");
  save(StageClearScreen(t), "stageclear");
  save(Icon(32), "icon107");
  save(Icon(16), "icon108");
  return ok ? 0 : 1;
}
