/*
 * Keeps the pictures and the cuts made from them in one table, where a handle is the index of its
 * entry. AddPicture takes over a decoded picture, and Derive adds a rectangle of an existing entry
 * that shares the same pixels. The methods here only append, so they leave earlier handles as they
 * were.
 */
#include "lumaro/kit_images.h"

#include <algorithm>
#include <cstdint>

namespace lumaro::kit {
namespace {

bool AllOpaque(const platform::PixelBuffer& b, platform::Rect r) {
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* p = b.bytes.data() + (static_cast<std::size_t>(y) * b.width + r.left) * 4;
    for (int x = r.left; x < r.right; ++x, p += 4)
      if (p[3] != 255) return false;
  }
  return true;
}

}  // namespace

int ImageTable::Add(Image image) {
  if (Count() >= kMaxImageHandles) return kInvalidImage;
  images_.push_back(std::move(image));
  return Count() - 1;
}

int ImageTable::AddPicture(platform::PixelBuffer pixels) {
  if (Count() >= kMaxImageHandles || pixels.Empty() || pixels.format != platform::PixelFormat::Bgra32)
    return kInvalidImage;
  Image image;
  image.rect = {0, 0, pixels.width, pixels.height};
  image.opaque = AllOpaque(pixels, image.rect);
  image.pixels = std::make_shared<const platform::PixelBuffer>(std::move(pixels));
  return Add(std::move(image));
}

int ImageTable::Derive(int x, int y, int width, int height, int image) {
  const Image* source = Get(image);
  if (source == nullptr || width <= 0 || height <= 0) return kInvalidImage;
  const platform::Rect& s = source->rect;
  // Worked in 64 bits: the arguments may lie anywhere in int.
  auto clamp = [](long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); };
  const long long left = static_cast<long long>(s.left) + x, top = static_cast<long long>(s.top) + y;
  Image cut;
  cut.pixels = source->pixels;
  // Both edges are clamped to the source: a cut at x -10 of width 30 on a source from 0 to 100
  // gives 0 to 20, not 0 to 30.
  cut.rect = {clamp(left, s.left, s.right), clamp(top, s.top, s.bottom), clamp(left + width, s.left, s.right),
              clamp(top + height, s.top, s.bottom)};
  if (cut.rect.Empty()) return kInvalidImage;
  // A cut of an opaque picture needs no scan; a cut of a see-through one may still be fully opaque
  // and is then drawn with a plain copy.
  cut.opaque = source->opaque || AllOpaque(*cut.pixels, cut.rect);
  return Add(std::move(cut));
}

const Image* ImageTable::Get(int handle) const {
  if (handle < 0 || handle >= Count()) return nullptr;
  return &images_[static_cast<std::size_t>(handle)];
}

}  // namespace lumaro::kit
