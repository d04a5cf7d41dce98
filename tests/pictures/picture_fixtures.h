// Small picture files made in the tests, one maker a format, so every case shows the bytes it
// is about: BMP written field by field, PNG and JPEG through their libraries.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pixels.h"

namespace pictures_test {

using Bytes = std::vector<std::uint8_t>;

// The colour every fixture has at (x, y), so a row or column out of place shows.
platform::Rgb ColourAt(int x, int y);

// A BMP of ColourAt with the 40-byte header: 24 or 32 bits a pixel, or 8 with a palette of the
// colours ColourAt(i, 0) for i < `paletteSize` and pixel (x, y) holding index (x + y) % paletteSize.
struct BmpSpec {
  int width = 4, height = 3;
  int bits = 24;
  bool topDown = false;
  int paletteSize = 5;
};
Bytes Bmp(const BmpSpec& spec);

// PNGs through libpng: RGB of ColourAt, RGBA of ColourAt with alpha (x * 60) % 256, and a
// paletted one whose index 0 is wholly transparent (tRNS) and index 1 opaque red.
Bytes PngRgb(int width, int height);
Bytes PngRgba(int width, int height);
Bytes PngPalettedWithTransparency();  // 2 x 1: index 0, index 1
std::uint8_t AlphaAt(int x);           // the alpha PngRgba gives column x

// A JPEG of a flat left half red and right half blue, 16 x 8 (grey: the left half black, the
// right half white); progressive on request.
Bytes JpegHalves(bool grey = false, bool progressive = false);

// The same file saying it is `width` x `height` (the PNG's header checksum made right again).
Bytes PngWithSize(Bytes png, std::uint32_t width, std::uint32_t height);
Bytes JpegWithSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);
Bytes BmpWithSize(Bytes bmp, std::int32_t width, std::int32_t height);

}  // namespace pictures_test
