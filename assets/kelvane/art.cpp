/*
 * Draws antialiased shapes and Japanese text in memory and hands back the result as 8-bit pixels.
 * Shape calls such as Disc and Line reduce to an inside test that FillShapeShaded samples and
 * passes to Blend, the clipped write that mixes colours. Text takes another path: TextEngine finds
 * fonts through fontconfig, rasterises with FreeType and returns a coverage Mask, which can be
 * padded, grown or softened before Paint or PaintShaded lays it on a Canvas. Colours stay floating
 * point on a 0 to 255 scale until ToPixels rounds them. Check Ready after building a TextEngine,
 * since rendering and measuring look up faces that may have failed to load.
 */
#include "art.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "imgfile_writer.h"

namespace kelvane::assets {

// t is not clamped here, so a value outside 0 to 1 extrapolates past a or b; Blend caps its alpha
// for this reason.
Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, float k) {
  const auto s = [k](float v) { return std::clamp(v * k, 0.f, 255.f); };
  return {s(c.r), s(c.g), s(c.b)};
}

// ---- Masks ----------------------------------------------------------------------------------

Mask Padded(const Mask& m, int margin) {
  // Grow and Soften keep the size of their input, so the margin has to be added first or their
  // spread is cut off at the border. A 10 x 8 mask with margin 3 becomes 16 x 14 with its content
  // at (3, 3), so it must be painted 3 pixels further left and up to stay in place.
  Mask out{m.width + 2 * margin, m.height + 2 * margin, {}};
  out.a.assign(static_cast<std::size_t>(out.width) * out.height, 0.f);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) out.a[(y + margin) * out.width + x + margin] = m.At(x, y);
  return out;
}

// Widens a mask by a round brush: each output pixel takes the strongest nearby coverage, weighted
// by distance. The loops ask At for coordinates beyond the mask's edges.
Mask Grow(const Mask& m, int radius) {
  Mask out{m.width, m.height, std::vector<float>(m.a.size(), 0.f)};
  const float r = static_cast<float>(radius);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float best = 0.f;
      for (int dy = -radius - 1; dy <= radius + 1; ++dy)
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
          const float v = m.At(x + dx, y + dy);
          // A weight is at most 1, so a source no stronger than the best so far cannot win, and
          // the square root is skipped.
          if (v <= best) continue;
          const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // The weight falls from 1 to 0 over one pixel, which keeps the grown edge smooth. With
          // radius 2, distance 2 gives 1, distance 2.24 gives about 0.76 and distance 3 gives 0.
          best = std::max(best, v * std::clamp(r + 0.5f - d + 0.5f, 0.f, 1.f));
        }
      out.a[y * m.width + x] = best;
    }
  return out;
}

// Three box blurs in a row come close to a Gaussian blur. Each is split into a horizontal and a
// vertical sweep, so the cost per pixel grows with the radius and not its square. Coverage can
// spread up to three times the radius.
Mask Soften(const Mask& m, int radius) {
  Mask cur = m;
  for (int pass = 0; pass < 3; ++pass) {
    // The horizontal sweep writes to a second buffer so that it reads no value already blurred in
    // the same sweep; the vertical one then reads next and overwrites cur.
    Mask next{m.width, m.height, std::vector<float>(m.a.size(), 0.f)};
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        float sum = 0;
        for (int d = -radius; d <= radius; ++d) sum += cur.At(x + d, y);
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

// Reading outside the canvas gives a default Colour, as Set and Blend ignore writes there, so
// callers may let shapes hang over the edges.
Colour Canvas::Get(int x, int y) const {
  return x < 0 || y < 0 || x >= w_ || y >= h_ ? Colour{} : px_[static_cast<std::size_t>(y) * w_ + x];
}

void Canvas::Set(int x, int y, Colour c) {
  if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[static_cast<std::size_t>(y) * w_ + x] = c;
}

void Canvas::Blend(int x, int y, Colour c, float alpha) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0.f) return;
  Colour& p = px_[static_cast<std::size_t>(y) * w_ + x];
  p = Mix(p, c, std::min(alpha, 1.f));
}

void Canvas::FillRect(int x, int y, int w, int h, Colour c, float alpha) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Blend(i, j, c, alpha);
}

// Spreads the stops evenly over h rows and overwrites what was there. At least two stops are
// needed, because a pair is read for each row.
void Canvas::VerticalGradient(int x, int y, int w, int h, const std::vector<Colour>& stops) {
  for (int j = 0; j < h; ++j) {
    const float t = h > 1 ? static_cast<float>(j) / (h - 1) * (stops.size() - 1) : 0.f;
    // The cap keeps the last row inside the final pair. With 3 stops and h 600, row 599 has t = 2,
    // so k is 1 and the mix factor 1 gives exactly the last stop.
    const std::size_t k = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    const Colour c = Mix(stops[k], stops[k + 1], t - k);
    for (int i = x; i < x + w; ++i) Set(i, y + j, c);
  }
}

// The box must enclose the shape, as no pixel beyond it is tested. It is widened to whole pixels,
// so a test that accepts everything fills border pixels completely even where the box covers them
// in part.
void Canvas::FillShapeShaded(float x0, float y0, float x1, float y1,
                             const std::function<bool(float, float)>& inside,
                             const std::function<Colour(float, float)>& colour, float alpha) {
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f)) ++hits;
      // Coverage is the share of 16 sample points inside: 8 hits at alpha 0.5 blend at 0.25. The
      // colour is asked for once, at the pixel's centre, and not at all when nothing hits.
      if (hits) Blend(x, y, colour(x + 0.5f, y + 0.5f), alpha * hits / 16.f);
    }
}

void Canvas::FillShape(float x0, float y0, float x1, float y1,
                       const std::function<bool(float, float)>& inside, Colour c, float alpha) {
  FillShapeShaded(x0, y0, x1, y1, inside, [c](float, float) { return c; }, alpha);
}

// The radius may be at most half of either side, since std::clamp needs its lower bound not above
// its upper.
bool InRoundRect(float px, float py, float x, float y, float w, float h, float r) {
  if (px < x || py < y || px > x + w || py > y + h) return false;
  // The nearest point of the inner rectangle decides. For a 34 x 30 box at the origin with radius
  // 6, (1, 1) clamps to (6, 6) at squared distance 50, over 36, and is outside; (2, 2) gives 32
  // and is inside.
  const float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
  return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

// Even-odd rule: counts the edges crossed by a ray going right, so areas an outline covers twice
// become holes. The last point joins the first by itself.
bool InPolygon(float px, float py, const std::vector<std::pair<float, float>>& pts) {
  bool in = false;
  for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    // Comparing both ends with the same strict test counts a vertex shared by two edges
    // consistently, and rules out horizontal edges before the division by yj - yi.
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Alternates outer and inner radius in equal steps, starting with an outer tip at angle
// `rotation`. Five points give ten vertices 36 degrees apart; as y runs downwards, rotation 0
// points right and -pi/2 points up.
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner, int points,
                                                float rotation) {
  std::vector<std::pair<float, float>> pts;
  for (int k = 0; k < points * 2; ++k) {
    const float r = k % 2 ? inner : outer;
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
  // The inverted start values make an empty list produce an empty box, so nothing is drawn.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  FillShape(x0, y0, x1, y1, [&pts](float px, float py) { return InPolygon(px, py, pts); }, c, alpha);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Colour c, float alpha) {
  // The lower limit on len2 avoids dividing by zero; a line of zero length comes out as a disc of
  // diameter `width`.
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f), hw = width / 2;
  FillShape(std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw,
            [=](float px, float py) {
              // t picks the closest point on the segment, and clamping it to the ends gives round
              // caps. That is why the box is widened by half the width.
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

// The callback gets coordinates within the mask, not the canvas, so a shading moves along with the
// text it colours.
void Canvas::PaintShaded(const Mask& m, int x, int y, const std::function<Colour(int, int)>& colour) {
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i)
      if (m.At(i, j) > 0.f) Blend(x + i, y + j, colour(i, j), m.At(i, j));
}

// Copies colours opaquely, including the background of src; there is no coverage to blend with.
void Canvas::Draw(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.h_; ++j)
    for (int i = 0; i < src.w_; ++i) Set(x + i, y + j, src.Get(i, j));
}

Canvas::Pixels Canvas::ToPixels() const {
  Pixels out{w_, h_, std::vector<std::uint8_t>(static_cast<std::size_t>(w_) * h_ * 3)};
  // Rounding and clamping come before the narrowing cast, which would otherwise wrap: 256 would
  // turn into 0.
  const auto channel = [](float v) {
    return Representable(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
  };
  for (std::size_t i = 0; i < px_.size(); ++i) {
    out.bgr[3 * i] = channel(px_[i].b);
    out.bgr[3 * i + 1] = channel(px_[i].g);
    out.bgr[3 * i + 2] = channel(px_[i].r);
  }
  return out;
}

// ---- Text -----------------------------------------------------------------------------------

namespace {

// Next code point of UTF-8 text; advances i. Malformed bytes come out as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many continuation bytes follow. E3 81 82 has two: 3, then 3 * 64 + 1 =
  // 193, then 193 * 64 + 2 = 0x3042.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 7 : extra == 2 ? b & 15 : extra == 1 ? b & 31 : b;
  if (b >= 0x80 && extra == 0) return 0xFFFD;
  for (; extra > 0; --extra) {
    // The offending byte is not consumed, so the next call decodes it afresh. As the lead byte
    // already was, every call makes progress.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

// Returns an empty string when the match is not an IPA font. Fontconfig answers with its closest
// font even if the wanted family is not installed, hence the check of the family name it found.
std::string FindFontFile(const char* family) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* path = nullptr;
    FcChar8* found = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
        std::string_view(reinterpret_cast<char*>(found)).starts_with("IPA") &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      // The path belongs to the match, so it is copied before the match is destroyed.
      file = reinterpret_cast<char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

struct TextEngine::Impl {
  FT_Library library = nullptr;
  std::map<Face, FT_Face> faces;

  ~Impl() {
    // Faces go before the library that owns their memory. The library is still null when FreeType
    // could not start.
    for (auto& [k, f] : faces) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
    FcFini();
  }

  // Lays out one line; for each glyph calls put(bitmap, left, top) with the pen position.
  template <class Put>
  int Layout(Face face, int pixels, bool bold, std::string_view text, Put&& put) {
    FT_Face f = faces.at(face);
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixels));
    // Extra stroke width in whole pixels, at least 1: size 18 gives 1 and size 40 gives 2.
    const int embolden = bold ? std::max(1, pixels / 20) : 0;
    int pen = 0;
    for (std::size_t i = 0; i < text.size();) {
      const char32_t c = NextCodePoint(text, i);
      // Embedded bitmaps are refused because emboldening works on an outline. A glyph that fails
      // to load or render is skipped without moving the pen.
      if (FT_Load_Char(f, c, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) continue;
      // Has to come between loading and rendering. Outlines are measured in 1/64 pixel, hence the
      // factor 64.
      if (embolden) FT_Outline_Embolden(&f->glyph->outline, embolden * 64);
      if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
      // The bitmap lives in the face's glyph slot and is replaced by the next load, so put must
      // use it at once.
      put(f->glyph->bitmap, pen + f->glyph->bitmap_left, f->glyph->bitmap_top);
      pen += static_cast<int>(f->glyph->advance.x >> 6) + embolden;
    }
    return pen;
  }
};

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    std::fprintf(stderr, "text: FreeType cannot start\n");
    return;
  }
  const std::pair<Face, const char*> wanted[] = {{Face::Gothic, "IPAGothic"}, {Face::PGothic, "IPAPGothic"}};
  for (auto [face, family] : wanted) {
    const std::string file = FindFontFile(family);
    FT_Face f = nullptr;
    if (file.empty() || FT_New_Face(impl_->library, file.c_str(), 0, &f) != 0) {
      std::fprintf(stderr, "text: no font for %s (install fonts-ipafont-gothic)\n", family);
      continue;
    }
    impl_->faces[face] = f;
  }
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
TextEngine::~TextEngine() = default;

// The 2 must match the number of faces the constructor asks for.
bool TextEngine::Ready() const { return impl_->faces.size() == 2; }

TextRun TextEngine::Render(Face face, int pixels, bool bold, std::string_view utf8) {
  FT_Face f = impl_->faces.at(face);
  FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixels));
  const int ascent = static_cast<int>(f->size->metrics.ascender >> 6);
  // The descender is negative below the baseline, so subtracting adds: 35 and -5 give a height of
  // 40.
  const int height = ascent - static_cast<int>(f->size->metrics.descender >> 6);
  // The slack leaves room for ink that reaches past the last advance. It is not part of
  // run.advance.
  const int width = Measure(face, pixels, bold, utf8) + pixels / 4 + 2;
  TextRun run{Mask{width, height, std::vector<float>(static_cast<std::size_t>(width) * height, 0.f)}, ascent, 0};
  run.advance = impl_->Layout(face, pixels, bold, utf8, [&](const FT_Bitmap& bm, int left, int top) {
    for (unsigned y = 0; y < bm.rows; ++y)
      for (unsigned x = 0; x < bm.width; ++x) {
        const int mx = left + static_cast<int>(x), my = ascent - top + static_cast<int>(y);
        if (mx < 0 || my < 0 || mx >= width || my >= height) continue;
        float& a = run.mask.a[static_cast<std::size_t>(my) * width + mx];
        // Where neighbouring glyphs overlap, the stronger coverage wins, so the sum cannot exceed
        // 1.
        a = std::max(a, bm.buffer[y * bm.pitch + x] / 255.f);
      }
  });
  return run;
}

int TextEngine::Measure(Face face, int pixels, bool bold, std::string_view utf8) {
  // Runs the same layout as Render, so both agree on the advance, skipped glyphs included.
  return impl_->Layout(face, pixels, bold, utf8, [](const FT_Bitmap&, int, int) {});
}

// Fills lines greedily, measuring the whole candidate line at each step. A word wider than `width`
// is kept whole on a line of its own.
std::vector<std::string> TextEngine::Wrap(Face face, int pixels, bool bold, std::string_view utf8,
                                          int width) {
  // Marks that may not open a line: they stay with the character before them.
  static constexpr std::string_view kClosing[] = {"。", "、", "」", "）", "！", "？", "ー", "ッ", "ョ", "ャ", "ュ", "っ", "ょ", "ゃ", "ゅ", "…", "・"};
  std::vector<std::string> lines;
  std::string line;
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
      NextCodePoint(utf8, i);
    }
    const std::string_view ch = utf8.substr(start, i - start);
    if (ch == "\n") {
      // Pushed even when empty, so blank lines survive; a final newline adds no extra line.
      lines.push_back(line);
      line.clear();
      continue;
    }
    const bool closing = std::find(std::begin(kClosing), std::end(kClosing), ch) != std::end(kClosing);
    // A closing mark is added even if the line then exceeds `width`. An empty line takes any
    // piece, which avoids emitting empty lines for oversized ones.
    if (!line.empty() && !closing && Measure(face, pixels, bold, line + std::string(ch)) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += ch;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace kelvane::assets
