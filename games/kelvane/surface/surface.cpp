#include "kelvane/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kelvane {
namespace {

constexpr int kBytes = 3;  // blue, green, red

ColourKey PixelKey(const std::uint8_t* p) {
  return (ColourKey{p[0]} << 16) | (ColourKey{p[1]} << 8) | ColourKey{p[2]};
}

// A source rectangle after the refusals, already inside the source's pixels.
struct SourceRect {
  int sx, sy, w, h;
};

// Clipping common to every draw: source row j goes to destination row y + j; rows above the
// top are skipped, drawing ends at the first row below the bottom; only destination columns
// 0..Width-1 are written. fn(dst, src, count) handles one visible row segment. Returns true
// when drawing stopped at a row below the bottom edge. Positions are 64-bit so that no
// argument can overflow into a wrong address.
template <class RowFn>
bool DrawRows(Surface& dst, const Surface& src, int x, int y, SourceRect r, RowFn&& fn) {
  const std::int64_t first = std::max<std::int64_t>(0, -std::int64_t{x});
  const std::int64_t last = std::min<std::int64_t>(r.w, std::int64_t{dst.GetWidth()} - x);
  for (int j = 0; j < r.h; ++j) {
    const std::int64_t dy = std::int64_t{y} + j;
    if (dy < 0) continue;
    if (dy >= dst.GetHeight()) return true;
    if (last <= first) continue;
    fn(dst.Row(static_cast<int>(dy)) + (x + first) * kBytes,
       src.Row(r.sy + j) + (r.sx + first) * kBytes, static_cast<int>(last - first));
  }
  return false;
}

// Cuts a rectangle whose origin is already valid to the part that lies inside the source.
SourceRect InsideSource(const Surface& src, int sx, int sy, int w, int h) {
  return {sx, sy, std::min(w, src.GetWidth() - sx), std::min(h, src.GetHeight() - sy)};
}

// The refusal every part draw shares: origin past the source, or an empty rectangle.
bool BadOrigin(const Surface& src, int sx, int sy, int w, int h) {
  return sx > src.GetWidth() || sy > src.GetHeight() || w <= 0 || h <= 0;
}

void CopyKeyed(std::uint8_t* d, const std::uint8_t* s, int n, ColourKey key) {
  for (int i = 0; i < n; ++i, d += kBytes, s += kBytes) {
    if (PixelKey(s) != key) std::memcpy(d, s, kBytes);
  }
}

// new = d - q with q = ((d - s) * a) / 256; Truncate picks truncation toward zero (BlitAlpha)
// or the floor of an arithmetic shift (BlitAlphaPart). The result lies between d and s.
template <bool Truncate>
void Blend(std::uint8_t* d, const std::uint8_t* s, int n, ColourKey key, int a) {
  for (int i = 0; i < n; ++i, d += kBytes, s += kBytes) {
    if (PixelKey(s) == key) continue;
    for (int c = 0; c < kBytes; ++c) {
      const int diff = (d[c] - s[c]) * a;
      const int q = Truncate ? diff / 256 : diff >> 8;
      d[c] = static_cast<std::uint8_t>(d[c] - q);
    }
  }
}

// The destination rectangle of InvertRect and AddBrightness cut to the surface; fn(v) gives
// the new value of a channel. -1 without change when x > Width or y >= Height.
template <class ChannelFn>
int ForEachChannel(Surface& s, int x, int y, int w, int h, ChannelFn&& fn) {
  if (x > s.GetWidth() || y >= s.GetHeight()) return -1;
  const std::int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + w, s.GetWidth());
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + h, s.GetHeight());
  for (std::int64_t row = y0; row < y1; ++row) {
    std::uint8_t* p = s.Row(static_cast<int>(row));
    for (std::int64_t b = x0 * kBytes; b < x1 * kBytes; ++b) p[b] = fn(p[b]);
  }
  return 0;
}

}  // namespace

int Surface::CreateSurface(int width, int height) {
  if (!pixels_.empty() || width < 1 || height < 1 || width > MaxSurfaceSide ||
      height > MaxSurfaceSide) {
    return -1;
  }
  const int stride = SurfaceStride(width);
  try {
    pixels_.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  width_ = width;
  height_ = height;
  stride_ = stride;
  return 0;
}

int Surface::DestroySurface() {
  std::vector<std::uint8_t>().swap(pixels_);
  width_ = height_ = stride_ = 0;
  return 0;
}

int Surface::Blit(const Surface& src, int x, int y) {
  const SourceRect whole{0, 0, src.GetWidth(), src.GetHeight()};
  // memmove: a Surface copied onto itself overlaps.
  const bool stopped = DrawRows(*this, src, x, y, whole, [](std::uint8_t* d, const std::uint8_t* s,
                                                            int n) { std::memmove(d, s, n * kBytes); });
  return stopped ? -1 : 0;
}

int Surface::BlitPart(const Surface& src, int x, int y, int sx, int sy, int w, int h) {
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  if (BadOrigin(src, sx, sy, w, h) || w > src.GetWidth() || h > src.GetHeight()) return -1;
  const bool stopped =
      DrawRows(*this, src, x, y, InsideSource(src, sx, sy, w, h),
               [](std::uint8_t* d, const std::uint8_t* s, int n) { std::memmove(d, s, n * kBytes); });
  return stopped ? -1 : 0;
}

int Surface::BlitBlur(const Surface& src, int x, int y) {
  const int sw = src.GetWidth(), sh = src.GetHeight(), sstride = src.stride_;
  std::vector<std::uint8_t> copy;
  try {
    copy.assign(src.pixels_.begin(), src.pixels_.end());
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const auto at = [&](int i, int j) { return copy.data() + std::ptrdiff_t{j} * sstride + i * kBytes; };
  for (int j = 0; j < sh; ++j) {
    const std::int64_t ty = std::int64_t{y} + j;
    if (ty < 0 || ty >= height_) continue;
    for (int i = 0; i < sw; ++i) {
      const std::int64_t tx = std::int64_t{x} + i;
      if (tx < 0 || tx >= width_) continue;
      const std::uint8_t* centre = at(i, j);
      // A neighbour outside the source is the destination pixel next to the target as it is
      // now; outside the destination too, the centre stands in for it.
      const auto neighbour = [&](int di, int dj) -> const std::uint8_t* {
        const int ni = i + di, nj = j + dj;
        if (ni >= 0 && ni < sw && nj >= 0 && nj < sh) return at(ni, nj);
        const std::int64_t nx = tx + di, ny = ty + dj;
        if (nx >= 0 && nx < width_ && ny >= 0 && ny < height_) {
          return Row(static_cast<int>(ny)) + nx * kBytes;
        }
        return centre;
      };
      const std::uint8_t* left = neighbour(-1, 0);
      const std::uint8_t* right = neighbour(1, 0);
      const std::uint8_t* upper = neighbour(0, -1);
      const std::uint8_t* lower = neighbour(0, 1);
      std::uint8_t* target = Row(static_cast<int>(ty)) + tx * kBytes;
      std::uint8_t result[kBytes];
      for (int c = 0; c < kBytes; ++c) {
        result[c] = static_cast<std::uint8_t>(
            (centre[c] + left[c] + right[c] + upper[c] + lower[c]) / 5);
      }
      std::memcpy(target, result, kBytes);
    }
  }
  return 0;
}

int Surface::BlitKey(const Surface& src, int x, int y, ColourKey key) {
  const SourceRect whole{0, 0, src.GetWidth(), src.GetHeight()};
  DrawRows(*this, src, x, y, whole,
           [key](std::uint8_t* d, const std::uint8_t* s, int n) { CopyKeyed(d, s, n, key); });
  return 0;
}

int Surface::BlitKeyPart(const Surface& src, int x, int y, int sx, int sy, int w, int h,
                         ColourKey key) {
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  if (BadOrigin(src, sx, sy, w, h)) return -1;
  DrawRows(*this, src, x, y, InsideSource(src, sx, sy, w, h),
           [key](std::uint8_t* d, const std::uint8_t* s, int n) { CopyKeyed(d, s, n, key); });
  return 0;
}

int Surface::BlitAlpha(const Surface& src, int x, int y, ColourKey key, int t) {
  const int a = 255 - (t & 0xFF);
  const SourceRect whole{0, 0, src.GetWidth(), src.GetHeight()};
  DrawRows(*this, src, x, y, whole, [key, a](std::uint8_t* d, const std::uint8_t* s, int n) {
    Blend<true>(d, s, n, key, a);
  });
  return 0;
}

int Surface::BlitAlphaPart(const Surface& src, int x, int y, int sx, int sy, int w, int h,
                           ColourKey key, int t) {
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  if (BadOrigin(src, sx, sy, w, h)) return -1;
  w = std::min(w, src.GetWidth());
  h = std::min(h, src.GetHeight());
  if (std::int64_t{sy} + h > src.GetHeight() || std::int64_t{sx} + w > src.GetWidth()) return -1;
  const int a = 255 - (t & 0xFF);
  DrawRows(*this, src, x, y, SourceRect{sx, sy, w, h},
           [key, a](std::uint8_t* d, const std::uint8_t* s, int n) { Blend<false>(d, s, n, key, a); });
  return 0;
}

int Surface::InvertRect(int x, int y, int w, int h) {
  return ForEachChannel(*this, x, y, w, h,
                        [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
}

int Surface::AddBrightness(int x, int y, int w, int h, int delta) {
  const int d = std::clamp(delta, -255, 255);  // any larger step saturates the same way
  return ForEachChannel(*this, x, y, w, h, [d](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::clamp(v + d, 0, 255));
  });
}

platform::PixelView Surface::GetMemoryDC() {
  return platform::PixelView{GetBits(), width_, height_, stride_, platform::PixelFormat::Bgr24};
}

std::string LoadFailureText(std::string_view path) {
  std::string text;
  text.reserve(path.size() + 48);
  text += '\'';
  text += path;
  text += "' の読み込みに失敗しました。";
  return text;
}

}  // namespace kelvane
