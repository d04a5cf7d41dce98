// The drawing kit every game's picture generator draws with: a floating-point canvas with
// antialiased shapes, coverage masks (text, glows, outlines), Japanese text from the platform
// layer's text engine, and the step that turns a canvas into the bytes of a picture file.
//
// A generator, in four steps:
//   1. Make a Canvas of the picture's size: opaque, filled with one colour, or Canvas::Clear
//      for a picture with transparency (every pixel starts with no coverage).
//   2. Draw on it: FillRect, VerticalGradient, RoundRect, Disc, Polygon, Line, FillShape with
//      an inside test; text as a mask from TextEngine::Render, laid on with Paint (Grow it for
//      an outline, Soften it for a glow); Draw or DrawOver for a picture made on its own canvas.
//   3. Round it to bytes: ToPixels(rounding, dither) for a format of its own (the rounding
//      names the values the format keeps), ToBgra for 8 bits a channel with the coverage.
//   4. Write it: WritePng (RGBA when the canvas is transparent, RGB otherwise), or the game's
//      own writer over Pixels::View().
// Everything is deterministic: no clock and no libc random (Scatter for decoration), so a
// generator makes the same bytes on every run. Build-time code only, one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixels.h"

namespace assets::kit {

struct Colour {
  float r = 0, g = 0, b = 0;
};
constexpr Colour Rgb8(int r, int g, int b) {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}
Colour Mix(Colour a, Colour b, float t);  // t 0: a, 1: b
Colour Scale(Colour c, float k);           // brighter (k > 1) or darker, held within 0..255

// Coverage 0..1 per pixel: a glyph run, a shape, a glow.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> a;
  float At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.f : a[static_cast<std::size_t>(y) * width + x];
  }
};
Mask Grow(const Mask& m, int radius);       // a round pen of `radius` around the coverage
Mask Soften(const Mask& m, int radius);     // box blur, three passes: a glow
Mask Padded(const Mask& m, int margin);     // room around a mask for growing or softening

// How a canvas's channels become bytes. The default keeps every 8-bit value. A format with
// fewer levels passes the value it keeps for each 8-bit one and, to dither soft gradients, the
// spread of the 4 x 4 ordered dither (about one of its steps) and the value from which channels
// are left undithered (so a key colour at the top stays exact).
struct Rounding {
  std::uint8_t (*keep)(std::uint8_t) = nullptr;  // null: every value as it is
  float ditherSpread = 0.f;
  float ditherCeiling = 256.f;
};

class Canvas {
 public:
  // An opaque canvas: every pixel `fill`.
  Canvas(int width, int height, Colour fill = {});
  // A canvas with coverage: every pixel transparent until drawn on. Drawing lays colour over
  // what is there (source over), so soft edges keep their partial coverage.
  static Canvas Clear(int width, int height);
  int Width() const { return w_; }
  int Height() const { return h_; }
  bool Transparent() const { return !cover_.empty(); }

  Colour Get(int x, int y) const;
  float Coverage(int x, int y) const;  // 0..1; 1 everywhere on an opaque canvas, 0 outside
  void Set(int x, int y, Colour c);    // opaque
  void Blend(int x, int y, Colour c, float alpha);

  void FillRect(int x, int y, int w, int h, Colour c, float alpha = 1.f);
  // Top-to-bottom gradient through `stops` spread evenly.
  void VerticalGradient(int x, int y, int w, int h, const std::vector<Colour>& stops);
  // Any shape given by an inside test, antialiased by 4 x 4 samples per pixel, over the box.
  void FillShape(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
                 Colour c, float alpha = 1.f);
  // Same, with the colour chosen per sample point (gradients inside a shape).
  void FillShapeShaded(float x0, float y0, float x1, float y1,
                       const std::function<bool(float, float)>& inside,
                       const std::function<Colour(float, float)>& colour, float alpha = 1.f);
  void RoundRect(float x, float y, float w, float h, float radius, Colour c, float alpha = 1.f);
  void Disc(float cx, float cy, float r, Colour c, float alpha = 1.f);
  void Polygon(const std::vector<std::pair<float, float>>& points, Colour c, float alpha = 1.f);
  void Line(float x0, float y0, float x1, float y1, float width, Colour c, float alpha = 1.f);
  // The mask's coverage at (x, y), in one colour or shaded per pixel.
  void Paint(const Mask& m, int x, int y, Colour c, float alpha = 1.f);
  void PaintShaded(const Mask& m, int x, int y, const std::function<Colour(int, int)>& colour);
  // Copies another canvas at (x, y): its colours, and its coverage where both have one.
  void Draw(const Canvas& src, int x, int y);
  // Lays another canvas over this one at (x, y) by its coverage.
  void DrawOver(const Canvas& src, int x, int y);

  struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // rows top-down, no padding
    platform::PixelView View() {
      return {bgr.data(), width, height, width * 3, platform::PixelFormat::Bgr24};
    }
  };
  // The colours as the picture will load: every channel rounded to a value the format keeps
  // (the coverage dropped). `dither` spreads the rounding over a 4 x 4 pattern so gradients
  // show no bands; colours the format keeps exactly, and those from the ceiling up, stay.
  Pixels ToPixels(const Rounding& rounding = {}, bool dither = false) const;
  // Bgra32 with 8 bits a channel, the coverage as the alpha (255 on an opaque canvas).
  platform::PixelBuffer ToBgra() const;

 private:
  int w_, h_;
  std::vector<Colour> px_;
  std::vector<float> cover_;  // per pixel, only on a transparent canvas
};

// The canvas as a PNG: RGBA when it is transparent, RGB otherwise. False (the reason on stderr)
// when it cannot be written.
bool WritePng(const std::string& path, const Canvas& canvas);

// Inside tests for FillShape.
bool InRoundRect(float px, float py, float x, float y, float w, float h, float r);
bool InPolygon(float px, float py, const std::vector<std::pair<float, float>>& pts);
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner, int points,
                                                float rotation = -1.5707964f);

// Japanese text as coverage masks, from the platform layer's text engine (the IPA gothic fonts).
enum class Face { Gothic, PGothic };
struct TextRun {
  Mask mask;     // the line's coverage, one cell high
  int ascent = 0;
  int advance = 0;  // pen advance of the whole line
};
class TextEngine {
 public:
  TextEngine();
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;
  // False (the layer says why on stderr) when no Japanese font could be opened.
  bool Ready() const;
  // One line of UTF-8 text at `pixels` em height.
  TextRun Render(Face face, int pixels, bool bold, std::string_view utf8);
  int Measure(Face face, int pixels, bool bold, std::string_view utf8);
  // Breaks text into lines no wider than `width`, keeping closing marks off a line's start.
  std::vector<std::string> Wrap(Face face, int pixels, bool bold, std::string_view utf8, int width);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The proportions of a title word drawn by Lettering::Logo. Sizes are divisors of the em height.
struct LogoStyle {
  int margin = 6;            // room around the word: px / margin
  int edge = 28;             // the outline's width: px / edge, at least 2
  int glowGrow = 12;         // the glow reaches px / glowGrow past the word,
  int glowSoften = 10;       // softened over px / glowSoften,
  float glowAlpha = 0.9f;    // at this strength
  int dropX = 2, dropY = 3;  // the outline's shadow, in pixels below and right
  float dropAlpha = 0.9f;
  float lit = 0.48f;         // the share of the height that brightens toward the top
  float litWhite = 0.35f;    // how near white the top of the fill is
};

// Lettering for pictures: lines of text with a drop shadow or an outline, centred lines, wrapped
// paragraphs, and title words with a gradient fill, a dark outline and a soft glow. `shadow` is
// the colour of every shadow it casts.
class Lettering {
 public:
  static constexpr Colour kEdge = Rgb8(40, 16, 64);  // outlines unless told otherwise

  explicit Lettering(TextEngine& engine, Colour shadow = Rgb8(8, 8, 24)) : engine(engine), shadow_(shadow) {}

  // Draws a line with its cell's top-left at (x, y), with an outline `outline` pixels wide in
  // `edge` when outline > 0; returns its advance.
  int Line(Canvas& c, int x, int y, std::string_view s, int px, Colour colour, bool bold = false,
           Face face = Face::PGothic, bool shadow = true, int outline = 0, Colour edge = kEdge);
  int Width(std::string_view s, int px, bool bold = false);
  int Centred(Canvas& c, int cx, int y, std::string_view s, int px, Colour colour, bool bold = false,
              bool shadow = true, int outline = 0, Colour edge = kEdge);
  // A wrapped paragraph; returns the y below it.
  int Paragraph(Canvas& c, int x, int y, int width, std::string_view s, int px, int lineHeight, Colour colour);
  // A title word centred on cx: the fill runs from `top` (lit near its top) to `bottom`.
  void Logo(Canvas& c, int cx, int y, std::string_view s, int px, Colour top, Colour bottom, Colour glow,
            Colour outline = kEdge, const LogoStyle& style = {});

  TextEngine& engine;

 private:
  Colour shadow_;
};

// A small deterministic generator for scattering decoration.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : s_(seed) {}
  float Next() {  // 0..1
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<float>(s_ >> 8) / 16777216.f;
  }

 private:
  std::uint32_t s_;
};

}  // namespace assets::kit
