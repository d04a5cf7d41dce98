// The drawing pieces Lumaro's pictures share: the palette, text with outlines, the sky and the
// abyss, panels and key caps, the map's cells, the four characters and the digits. Each piece
// draws on a drawing-kit canvas at a given place and scale, so the manual and the menu show the
// very cells and sprites the game draws. Build-time code.
#pragma once

#include <string_view>

#include "assets/kit.h"

namespace lumaro::assets {

using ::assets::kit::Canvas;
using ::assets::kit::Colour;
using ::assets::kit::Rgb8;
using ::assets::kit::TextEngine;

namespace palette {
inline constexpr Colour kWhite = Rgb8(255, 255, 255);
inline constexpr Colour kInk = Rgb8(250, 248, 240);
inline constexpr Colour kDarkInk = Rgb8(40, 34, 64);
inline constexpr Colour kOutline = Rgb8(34, 24, 58);
inline constexpr Colour kGold = Rgb8(255, 210, 64);
inline constexpr Colour kOrange = Rgb8(255, 150, 60);
inline constexpr Colour kRed = Rgb8(236, 72, 80);
inline constexpr Colour kLeafGreen = Rgb8(88, 196, 92);
inline constexpr Colour kSkyTop = Rgb8(96, 170, 236);
inline constexpr Colour kSkyLow = Rgb8(196, 236, 226);
inline constexpr Colour kPanel = Rgb8(36, 40, 86);
inline constexpr Colour kPanelEdge = Rgb8(150, 170, 255);
inline constexpr Colour kNight = Rgb8(16, 14, 40);
}  // namespace palette

class Art {
 public:
  explicit Art(TextEngine& engine) : letters_(engine, palette::kOutline) {}
  TextEngine& Engine() { return letters_.engine; }

  // The kit's lettering in Lumaro's manner: bold, no drop shadow. A line of text with the
  // top-left of its cell at (x, y); an outline of `outline` pixels in `edge` when outline > 0.
  // Returns the advance.
  int Text(Canvas& c, int x, int y, std::string_view s, int px, Colour colour, bool bold = true, int outline = 0,
           Colour edge = palette::kOutline);
  int Centred(Canvas& c, int cx, int y, std::string_view s, int px, Colour colour, bool bold = true, int outline = 0,
              Colour edge = palette::kOutline);
  int Width(std::string_view s, int px, bool bold = true);
  // A big title word: a gradient from `top` to `bottom`, a dark outline and a glow.
  void Logo(Canvas& c, int cx, int y, std::string_view s, int px, Colour top, Colour bottom, Colour glow);

  // Backgrounds.
  void Sky(Canvas& c, unsigned seed);    // day sky with clouds and drifting leaves
  void Night(Canvas& c, unsigned seed);  // the abyss: deep blue with stars
  void Panel(Canvas& c, float x, float y, float w, float h, float alpha = 0.88f);
  // A key cap with its label, `h` high; returns its width.
  int Key(Canvas& c, int x, int y, std::string_view label, int h = 26);

  // The cells of the map at (x, y), `size` pixels square (32 in the game).
  static void Floor(Canvas& c, float x, float y, float size);
  static void Wall(Canvas& c, float x, float y, float size);
  static void Void(Canvas& c, float x, float y, float size, unsigned seed);
  static void GoalMark(Canvas& c, float x, float y, float size);
  static void Leaf(Canvas& c, float x, float y, float size, bool gold);
  static void ButtonMark(Canvas& c, float x, float y, float size);

  // Character 0 to 3 filling the square (x, y, size).
  static void Character(Canvas& c, int character, float x, float y, float size);

  // One digit centred in the cell (x, y, w, h), glyph `px` high.
  void Digit(Canvas& c, int digit, int x, int y, int w, int h, int px, Colour top, Colour bottom);

 private:
  ::assets::kit::Lettering letters_;  // its shadow colour is the logo's drop shadow
};

}  // namespace lumaro::assets
