// A program that keeps a font in a static object made before the text engine's first use, so
// the object is destroyed after the engine, and measures and draws with the font from its
// destructor at exit. It must end with status 0 and, under the sanitizers, with no report.
#include <cstdio>

#include "platform/canvas.h"
#include "platform/text.h"

namespace {

struct Sign {
  platform::Font font;
  ~Sign() {
    platform::PixelBuffer b(40, 20, platform::PixelFormat::Bgr24);
    const int width = platform::MeasureText(font, "看板").width;
    const int drawn = platform::DrawText(b.View(), font, 0, 0, "看板", platform::TextStyle{platform::MakeRgb(255, 255, 255)});
    if (width == 0 || drawn != width) std::fprintf(stderr, "the font was not usable at exit\n");
  }
};
Sign sign;

}  // namespace

int main() {
  sign.font = platform::OpenFont(platform::FontSpec{"", 16});
  return sign.font.Valid() ? 0 : 2;
}
