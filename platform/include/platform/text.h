// Text drawn into pixel buffers in the Japanese fonts of the machine.
//
// A font is asked for as the Windows platform's programs ask for one: a face name, a height and a
// weight. The faces the games name ("ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic", any other
// name, and the empty name meaning the kit's default font) are mapped to the IPA gothic fonts found
// through fontconfig: fixed-pitch faces to IPAGothic, proportional ones to IPAPGothic. A positive
// height is the cell height (ascent + descent) in pixels, a negative one the character (em)
// height; weight 600 and above is drawn emboldened.
//
// Text is UTF-8. Drawing puts the top-left of the text cell at (x, y) (TA_TOP | TA_LEFT), draws one
// line (control characters such as '\n' are skipped, no glyph), clips to the view, and blends
// antialiased glyphs into the pixels when the font asks for antialiasing.
//
// All calls go to one process-wide text engine (FreeType), made on first use and guarded by a
// lock, so any thread may draw; fonts are cached by request and cheap to copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/pixels.h"

namespace platform {

struct FontSpec {
  std::string face;       // UTF-8, as the program names it; "" = the kit's default font
  int height = 16;        // > 0 cell height, < 0 character height, 0 = 16
  int weight = 400;       // 400 normal, 600 semibold, 700 bold; >= 600 is emboldened
  bool antialias = true;  // false: one-bit glyphs
  bool italic = false;    // drawn slanted
};

struct FontMetrics {
  int height = 0;   // cell height: ascent + descent
  int ascent = 0;   // from the top of the cell to the baseline
  int descent = 0;  // below the baseline
  int averageWidth = 0;
};

namespace detail {
struct FontData;
}

// A font ready to draw. A default-constructed Font is invalid (no font file was found); drawing
// with it draws nothing and measuring gives zero.
class Font {
 public:
  Font() = default;
  bool Valid() const { return data_ != nullptr; }
  const FontMetrics& Metrics() const;
  const FontSpec& Spec() const;
  // The font file it was mapped to (for diagnostics and tests).
  const std::string& File() const;

  explicit Font(std::shared_ptr<const detail::FontData> d) : data_(std::move(d)) {}
  const detail::FontData* Data() const { return data_.get(); }

 private:
  std::shared_ptr<const detail::FontData> data_;
};

// Finds (or reuses) the font for `spec`. Invalid when no Japanese font is installed; the reason is
// written to stderr once.
Font OpenFont(const FontSpec& spec);

struct TextStyle {
  Rgb color = 0;                            // glyph colour
  bool opaque = false;                      // true: the text box is filled with `background` first
  Rgb background = MakeRgb(255, 255, 255);  // OPAQUE background colour
};

// Draws one line; returns the advance width in pixels (what MeasureText gives).
int DrawText(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
             const TextStyle& style);

// Width (sum of advances) and height (cell height) of the line as DrawText would draw it.
Size MeasureText(const Font& font, std::string_view utf8);

}  // namespace platform
