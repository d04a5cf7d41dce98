// One pixel laid over another: the source-over rule every blending draw of the layer uses
// (alpha blits, antialiased glyphs), so a glyph and a picture edge mix the same way.
#pragma once

#include <cstdint>

namespace platform::core {

// Lays colour (b, g, r) with opacity `a` (0..255, straight) over the pixel at `p`. With
// `dstAlpha` the pixel carries its own opacity in p[3] and the result is straight source-over;
// without, the pixel is opaque and keeps being so. For an opaque pixel both give
// (d * (255 - a) + s * a + 127) / 255 on each channel.
inline void BlendOver(std::uint8_t* p, bool dstAlpha, std::uint8_t b, std::uint8_t g, std::uint8_t r,
                      unsigned a) {
  if (a == 0) return;
  const unsigned da = dstAlpha ? p[3] : 255u;
  if (a == 255 || da == 0) {
    p[0] = b, p[1] = g, p[2] = r;
    if (dstAlpha) p[3] = static_cast<std::uint8_t>(a);
    return;
  }
  if (da == 255) {
    const auto mix = [a](unsigned d, unsigned s) {
      return static_cast<std::uint8_t>((d * (255 - a) + s * a + 127) / 255);
    };
    p[0] = mix(p[0], b), p[1] = mix(p[1], g), p[2] = mix(p[2], r);
    return;
  }
  // Both translucent: the colours weighted by how much of each shows, over the opacity of the two.
  const unsigned keep = da * (255 - a);        // destination's share, times 255
  const unsigned whole = a * 255 + keep;       // resulting opacity, times 255
  const auto mix = [&](unsigned d, unsigned s) {
    return static_cast<std::uint8_t>((s * a * 255 + d * keep + whole / 2) / whole);
  };
  p[0] = mix(p[0], b), p[1] = mix(p[1], g), p[2] = mix(p[2], r);
  p[3] = static_cast<std::uint8_t>((whole + 127) / 255);
}

}  // namespace platform::core
