/*
 * Everything drawn here ends as a colour and a coverage fraction per pixel: shapes count sample
 * hits, text reads a rendered colour channel, and Blend mixes the result in. RoundRect, Disc,
 * Polygon and Line each supply an inside test and a box, which FillShape passes on to
 * FillShapeShaded. Colours stay floats on a 0..255 scale and coverage stays 0..1 until ToPixels or
 * ToBgra rounds them, so layers add no rounding error of their own. An empty cover_ is what marks
 * a canvas as opaque. Lettering works on top of this, turning TextEngine masks into shadows,
 * outlines and glows painted from back to front.
 */
#include "assets/kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/png.h"
#include "platform/text.h"

namespace assets::kit {

// t is not clamped, so a value outside 0..1 runs past the end colours; callers keep it in range.
Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Each channel is clamped by itself, so strong brightening shifts the hue: (200, 100, 50) times
// 1.5 gives (255, 150, 75).
Colour Scale(Colour c, float k) {
  const auto s = [k](float v) { return std::clamp(v * k, 0.f, 255.f); };
  return {s(c.r), s(c.g), s(c.b)};
}

// ---- Masks ----------------------------------------------------------------------------------

Mask Padded(const Mask& m, int margin) {
  // The old (0, 0) moves to (margin, margin), so a caller has to paint the result that much
  // further up and left, as Line and Logo do.
  Mask out{m.width + 2 * margin, m.height + 2 * margin, {}};
  out.a.assign(static_cast<std::size_t>(out.width) * out.height, 0.f);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) out.a[(y + margin) * out.width + x + margin] = m.At(x, y);
  return out;
}

// Each pixel takes the strongest nearby coverage after weighting it by the pen. The result has the
// input's size, so growth past the border is lost unless the mask went through Padded first.
Mask Grow(const Mask& m, int radius) {
  Mask out{m.width, m.height, std::vector<float>(m.a.size(), 0.f)};
  const float r = static_cast<float>(radius);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float best = 0.f;
      for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
          const float v = m.At(x + dx, y + dy);
          // The pen's weight is at most 1, so a sample no stronger than the best so far cannot win
          // and the square root is skipped.
          if (v <= best) continue;
          const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // The weight is 1 up to distance r and falls to 0 at r + 1, which gives a soft rim. With
          // radius 2, a pixel 2 away counts fully, one at (2, 1), about 2.24 away, counts about
          // 0.76, and one 3 away counts nothing.
          best = std::max(best, v * std::clamp(r + 0.5f - d + 0.5f, 0.f, 1.f));
        }
      out.a[y * m.width + x] = best;
    }
  return out;
}

// Each pass blurs along rows into next, then along columns back into cur, which costs far less
// than a square window. Three passes spread coverage up to 3 * radius pixels, cut off at the
// mask's border.
Mask Soften(const Mask& m, int radius) {
  Mask cur = m;
  for (int pass = 0; pass < 3; ++pass) {
    Mask next{m.width, m.height, std::vector<float>(m.a.size(), 0.f)};
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        float sum = 0;
        for (int d = -radius; d <= radius; ++d) sum += cur.At(x + d, y);
        // The divisor is the full window even at the border, where At gives 0 outside, so coverage
        // fades there. Radius 0 divides by 1 and changes nothing.
        next.a[y * m.width + x] = sum / (2 * radius + 1);
      }
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        float sum = 0;
        for (int d = -radius; d <= radius; ++d) sum += next.At(x, y + d);
        cur.a[y * m.width + x] = sum / (2 * radius + 1);
      }
  }
  return cur;
}

// ---- Canvas ---------------------------------------------------------------------------------

Canvas::Canvas(int width, int height, Colour fill)
    : w_(width), h_(height), px_(static_cast<std::size_t>(width) * height, fill) {}

// Filling cover_ is what switches the canvas to transparent. The colours start black but carry no
// weight while their coverage is 0. A canvas with no pixels still has an empty cover_ and counts
// as opaque.
Canvas Canvas::Clear(int width, int height) {
  Canvas c(width, height);
  c.cover_.assign(c.px_.size(), 0.f);
  return c;
}

// Outside the canvas this gives black, the same as a black pixel; Coverage tells the two apart.
Colour Canvas::Get(int x, int y) const {
  return x < 0 || y < 0 || x >= w_ || y >= h_ ? Colour{} : px_[static_cast<std::size_t>(y) * w_ + x];
}

float Canvas::Coverage(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0.f;
  return cover_.empty() ? 1.f : cover_[static_cast<std::size_t>(y) * w_ + x];
}

// Points outside are ignored, so callers can run over the edges without clipping first.
void Canvas::Set(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
  px_[i] = c;
  if (!cover_.empty()) cover_[i] = 1.f;
}

void Canvas::Blend(int x, int y, Colour c, float alpha) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0.f) return;
  const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
  Colour& p = px_[i];
  const float a = std::min(alpha, 1.f);
  if (cover_.empty()) {
    p = Mix(p, c, a);
    return;
  }
  // Source over with straight colours: what shows of the pixel below is weighted by its own
  // coverage.
  const float below = cover_[i] * (1.f - a), whole = a + below;
  // Dividing by the combined coverage keeps the stored colour unmultiplied. Alpha 0.5 over
  // coverage 0.5 leaves 0.25 from below and 0.75 in all, so the new colour weighs 2/3. On an empty
  // pixel the weight is 1, so the initial black never shows through.
  if (whole > 0.f) p = Mix(p, c, a / whole);
  cover_[i] = whole;
}

void Canvas::FillRect(int x, int y, int w, int h, Colour c, float alpha) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Blend(i, j, c, alpha);
}

// stops needs at least two colours, because every row mixes a neighbouring pair. Pixels are
// replaced through Set, so the area becomes fully covered.
void Canvas::VerticalGradient(int x, int y, int w, int h, const std::vector<Colour>& stops) {
  for (int j = 0; j < h; ++j) {
    const float t = h > 1 ? static_cast<float>(j) / (h - 1) * (stops.size() - 1) : 0.f;
    // Capping k keeps k + 1 in range on the last row. With 3 stops and 5 rows, t runs 0, 0.5, 1,
    // 1.5, 2; the last row takes k = 1 with weight 1, which is exactly stops[2].
    const std::size_t k = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    const Colour c = Mix(stops[k], stops[k + 1], t - k);
    for (int i = x; i < x + w; ++i) Set(i, y + j, c);
  }
}

void Canvas::FillShapeShaded(float x0, float y0, float x1, float y1,
                             const std::function<bool(float, float)>& inside,
                             const std::function<Colour(float, float)>& colour, float alpha) {
  // Rounding outward takes in pixels the box only partly touches. A shape reaching past its box is
  // cut off there, and pixels off the canvas are still sampled before Blend drops them.
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f)) ++hits;
      // The colour is asked for once per pixel, at its centre, which can lie just outside the
      // shape at an edge. With 8 of 16 samples inside and alpha 0.5, the pixel is blended at 0.25.
      if (hits) Blend(x, y, colour(x + 0.5f, y + 0.5f), alpha * hits / 16.f);
    }
}

void Canvas::FillShape(float x0, float y0, float x1, float y1,
                       const std::function<bool(float, float)>& inside, Colour c, float alpha) {
  FillShapeShaded(x0, y0, x1, y1, inside, [c](float, float) { return c; }, alpha);
}

bool InRoundRect(float px, float py, float x, float y, float w, float h, float r) {
  if (px < x || py < y || px > x + w || py > y + h) return false;
  // (cx, cy) is the nearest point of the rectangle inset by r, so only the corners are rounded. In
  // a 10 x 10 box at the origin with r = 3, (1, 1) is inside (8 <= 9) and (0.5, 0.5) is not (12.5
  // > 9). r must not exceed half of w or h, or the clamp bounds cross.
  const float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

bool InPolygon(float px, float py, const std::vector<std::pair<float, float>>& pts) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    // A ray to the right flips the state at each edge it crosses, so doubly enclosed areas count
    // as outside. The strict comparison on both ends skips horizontal edges, which avoids dividing
    // by zero, and counts a shared vertex once where the outline passes through it.
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner, int points,
                                                float rotation) {
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k < points * 2; ++k) {
    const float r = k % 2 ? inner : outer;
    // Tips and notches alternate every pi / points, 36 degrees for a five-pointed star. The
    // default rotation puts the first tip straight up, since y grows downward.
    const float a = rotation + static_cast<float>(k) * 3.14159265f / points;
    pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return pts;
}

void Canvas::RoundRect(float x, float y, float w, float h, float radius, Colour c, float alpha) {
  FillShape(x, y, x + w, y + h, [=](float px, float py) { return InRoundRect(px, py, x, y, w, h, radius); },
            c, alpha);
}

void Canvas::Disc(float cx, float cy, float r, Colour c, float alpha) {
  FillShape(cx - r, cy - r, cx + r, cy + r,
            [=](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; }, c,
            alpha);
}

void Canvas::Polygon(const std::vector<std::pair<float, float>>& pts, Colour c, float alpha) {
  // The bounds start inverted, so an empty point list leaves an empty box and nothing is drawn.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  FillShape(x0, y0, x1, y1, [&pts](float px, float py) { return InPolygon(px, py, pts); }, c, alpha);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Colour c, float alpha) {
  // The floor on len2 keeps the division below valid when both ends coincide; the line then
  // becomes a round dot of the given width.
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f), hw = width / 2;
  FillShape(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw,
            [=](float px, float py) {
              // t picks the nearest point on the segment, and holding it within 0..1 gives the
              // line round ends that reach half its width past each endpoint.
              const float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.f, 1.f);
              const float qx = x0 + t * dx - px, qy = y0 + t * dy - py;
              return qx * qx + qy * qy <= hw * hw;
            },
            c, alpha);
}

void Canvas::Paint(const Mask& m, int x, int y, Colour c, float alpha) {
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i) Blend(x + i, y + j, c, alpha * m.At(i, j));
}

void Canvas::PaintShaded(const Mask& m, int x, int y, const std::function<Colour(int, int)>& colour) {
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i)
      if (m.At(i, j) > 0.f) Blend(x + i, y + j, colour(i, j), m.At(i, j));
}

void Canvas::Draw(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i) {
      // Set marks the pixel fully covered, so the source's coverage has to be written after it. On
      // an opaque destination the colours are copied even where the source has no coverage.
      Set(x + i, y + j, src.Get(i, j));
      const int dx = x + i, dy = y + j;
      if (!cover_.empty() && dx >= 0 && dy >= 0 && dx < w_ && dy < h_)
        cover_[static_cast<std::size_t>(dy) * w_ + dx] = src.Coverage(i, j);
    }
}

void Canvas::DrawOver(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i) Blend(x + i, y + j, src.Get(i, j), src.Coverage(i, j));
}

namespace {
// Clamping comes before the narrowing cast, which would otherwise wrap 256 round to 0.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Canvas::Pixels Canvas::ToPixels(const Rounding& rounding, bool dither) const {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Pixels out{w_, h_, std::vector<std::uint8_t>(static_cast<std::size_t>(w_) * h_ * 3)};
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // With a spread of one step, a value the format keeps rounds back to itself.
      const float offset = dither ? (kBayer[y & 3][x & 3] / 16.f - 0.5f) * rounding.ditherSpread : 0.f;
      // One offset serves all three channels of a pixel. With a spread of 8 it runs from -4 (cell
      // 0) to 3.5 (cell 15).
      const auto channel = [offset, &rounding](float v) {
        const float shifted = v >= rounding.ditherCeiling ? v : v + offset;
        // The value is already a clamped byte when keep sees it, so a format's function has no
        // out-of-range input to handle.
        const std::uint8_t b = Byte(shifted);
        return rounding.keep ? rounding.keep(b) : b;
      };
      const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
      out.bgr[3 * i] = channel(px_[i].b);
      out.bgr[3 * i + 1] = channel(px_[i].g);
      out.bgr[3 * i + 2] = channel(px_[i].r);
    }
  return out;
}

platform::PixelBuffer Canvas::ToBgra() const {
  platform::PixelBuffer out(w_, h_, platform::PixelFormat::Bgra32);
  for (std::size_t i = 0; i < px_.size(); ++i) {
    std::uint8_t* p = out.bytes.data() + 4 * i;
    // Colours are written without multiplying by the alpha, so pixels never drawn on come out with
    // alpha 0.
    p[0] = Byte(px_[i].b), p[1] = Byte(px_[i].g), p[2] = Byte(px_[i].r);
    p[3] = cover_.empty() ? 255 : Byte(cover_[i] * 255.f);
  }
  return out;
}

bool WritePng(const std::string& path, const Canvas& canvas) {
  bool ok;
  if (canvas.Transparent()) {
    platform::PixelBuffer pixels = canvas.ToBgra();
    ok = platform::WritePng(path, pixels.View());
  } else {
    Canvas::Pixels pixels = canvas.ToPixels();
    ok = platform::WritePng(path, pixels.View());
  }
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

// ---- Text -----------------------------------------------------------------------------------

namespace {

// Bytes in the UTF-8 sequence a lead byte opens (1 for a stray continuation byte).
std::size_t SequenceLength(unsigned char b) {
  // The tests go from the highest lead byte down, so the first match gives the length; 0xE3, which
  // opens kana, gives 3. Following bytes are not checked.
  return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
}

}  // namespace

// Glyphs come from the platform layer's text engine, drawn white on black: the red channel of
// the result is the coverage.
struct TextEngine::Impl {
  platform::Font Open(Face face, int pixels, bool bold) {
    platform::FontSpec spec;
    spec.face = face == Face::Gothic ? "ＭＳ ゴシック" : "ＭＳ Ｐゴシック";
    spec.height = -pixels;  // the em height
    spec.weight = bold ? 700 : 400;
    return platform::OpenFont(spec);
  }
};

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;

bool TextEngine::Ready() const {
  return impl_->Open(Face::Gothic, 16, false).Valid() && impl_->Open(Face::PGothic, 16, false).Valid();
}

TextRun TextEngine::Render(Face face, int pixels, bool bold, std::string_view utf8) {
  const platform::Font font = impl_->Open(face, pixels, bold);
  const platform::Size size = platform::MeasureText(font, utf8);
  // Room to the right for glyphs that reach past their advance (italic-like overhangs, bold).
  const int width = size.width + pixels / 4 + 2, height = std::max(size.height, 1);
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3, 0);
  const platform::PixelView view{bgr.data(), width, height, width * 3, platform::PixelFormat::Bgr24};
  TextRun run;
  run.advance = platform::DrawText(view, font, 0, 0, utf8, platform::TextStyle{platform::MakeRgb(255, 255, 255)});
  run.ascent = font.Metrics().ascent;
  run.mask = Mask{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
  for (std::size_t i = 0; i < run.mask.a.size(); ++i) run.mask.a[i] = bgr[3 * i + 2] / 255.f;
  return run;
}

int TextEngine::Measure(Face face, int pixels, bool bold, std::string_view utf8) {
  return platform::MeasureText(impl_->Open(face, pixels, bold), utf8).width;
}

std::vector<std::string> TextEngine::Wrap(Face face, int pixels, bool bold, std::string_view utf8,
                                          int width) {
  // Marks that may not open a line: they stay with the character before them.
  static constexpr std::string_view kClosing[] = {"。", "、", "」", "）", "！", "？", "ー", "ッ", "ョ", "ャ", "ュ", "っ", "ょ", "ゃ", "ゅ", "…", "・"};
  std::vector<std::string> lines;
  std::string line;
  // Bytes from 0x80 up belong to multi-byte characters, and a space or newline is a piece of its
  // own, so each of these ends a word.
  const auto isWordByte = [&utf8](std::size_t k) {
    const auto b = static_cast<unsigned char>(utf8[k]);
    return b < 0x80 && b != ' ' && b != '\n';
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    // A run of ASCII (a word, a number, "5x(5n-10)") is never split.
    if (isWordByte(i)) {
      while (i < utf8.size() && isWordByte(i)) ++i;
    } else {
      // The cap stops a sequence cut short at the end of the text from running past it.
      i = std::min(utf8.size(), i + SequenceLength(static_cast<unsigned char>(utf8[i])));
    }
    const std::string_view ch = utf8.substr(start, i - start);
    if (ch == "\n") {
      // This also pushes an empty line, so blank lines in the text survive. A newline at the very
      // end adds no further line.
      lines.push_back(line);
      line.clear();
      continue;
    }
    const bool closing = std::find(std::begin(kClosing), std::end(kClosing), ch) != std::end(kClosing);
    // A piece wider than the limit still gets a line, since an empty line is never broken. Closing
    // marks join even when they do not fit: with room for three characters, "あいう。え" becomes "あいう。"
    // and "え", the first line running over.
    if (!line.empty() && !closing && Measure(face, pixels, bold, line + std::string(ch)) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += ch;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// ---- Lettering ------------------------------------------------------------------------------

int Lettering::Line(Canvas& c, int x, int y, std::string_view s, int px, Colour colour, bool bold, Face face,
                    bool shadow, int outline, Colour edge) {
  const TextRun run = engine.Render(face, px, bold, s);
  if (shadow) c.Paint(run.mask, x + 1, y + 1, shadow_, 0.8f);
  if (outline > 0)
    c.Paint(Grow(Padded(run.mask, outline + 1), outline), x - outline - 1, y - outline - 1, edge);
  // The fill goes last because the grown outline mask also covers the inside of the letters and
  // would hide it.
  c.Paint(run.mask, x, y, colour);
  return run.advance;
}

int Lettering::Width(std::string_view s, int px, bool bold) { return engine.Measure(Face::PGothic, px, bold, s); }

int Lettering::Centred(Canvas& c, int cx, int y, std::string_view s, int px, Colour colour, bool bold,
                       bool shadow, int outline, Colour edge) {
  return Line(c, cx - Width(s, px, bold) / 2, y, s, px, colour, bold, Face::PGothic, shadow, outline, edge);
}

int Lettering::Paragraph(Canvas& c, int x, int y, int width, std::string_view s, int px, int lineHeight,
                         Colour colour) {
  // Wrapping measures with the same face and regular weight that Line uses by default, so the
  // breaks match what is drawn. Empty text gives no lines and returns y unchanged.
  for (const std::string& line : engine.Wrap(Face::PGothic, px, false, s, width)) {
    Line(c, x, y, line, px, colour);
    y += lineHeight;
  }
  return y;
}

void Lettering::Logo(Canvas& c, int cx, int y, std::string_view s, int px, Colour top, Colour bottom, Colour glow,
                     Colour outline, const LogoStyle& style) {
  const TextRun run = engine.Render(Face::PGothic, px, true, s);
  // The style's divisors must not be zero. At px 60 the defaults give a margin of 10, an edge of
  // 2, and a glow grown by 5 and softened by 6. All the masks keep the padded size, so a single
  // origin lines them up.
  const int margin = px / style.margin;
  const Mask fill = Padded(run.mask, margin);
  const Mask edge = Grow(fill, std::max(2, px / style.edge));
  const Mask halo = Soften(Grow(fill, px / style.glowGrow), px / style.glowSoften);
  const int x = cx - run.advance / 2 - margin, topY = y - margin;
  c.Paint(halo, x, topY, glow, style.glowAlpha);
  c.Paint(edge, x + style.dropX, topY + style.dropY, shadow_, style.dropAlpha);
  c.Paint(edge, x, topY, outline);
  const int h = fill.height;
  const Colour white = Rgb8(255, 255, 255);
  const float lit = style.lit;
  c.PaintShaded(fill, x, topY, [&](int, int j) {
    // t runs from 0 at the top of the text cell to 1 at its bottom; taking the margin off both
    // ends keeps the padding from stretching the gradient.
    const float t = std::clamp((static_cast<float>(j) - margin) / (h - 2.f * margin), 0.f, 1.f);
    // With lit at 0.48, t = 0.24 is halfway from the whitened top to the plain top colour, and t =
    // 0.74 is halfway from there to bottom. lit has to stay below 1, since the second part divides
    // by 1 - lit.
    return t < lit ? Mix(Mix(top, white, style.litWhite), top, t / lit) : Mix(top, bottom, (t - lit) / (1.f - lit));
  });
}

}  // namespace assets::kit
