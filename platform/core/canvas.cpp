#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

bool Usable(const PixelView& v) { return v.data != nullptr && v.width > 0 && v.height > 0; }

Rect ClipToView(const PixelView& v, Rect r) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, v.width);
  r.bottom = std::min(r.bottom, v.height);
  return r;
}

inline void Store(std::uint8_t* p, Rgb c) {
  p[0] = BlueOf(c);
  p[1] = GreenOf(c);
  p[2] = RedOf(c);
}

}  // namespace

void FillRect(const PixelView& dst, Rect r, Rgb color) {
  if (!Usable(dst)) return;
  r = ClipToView(dst, r);
  if (r.Empty()) return;
  const int bpp = BytesPerPixel(dst.format);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* p = dst.At(r.left, y);
    for (int x = r.left; x < r.right; ++x, p += bpp) Store(p, color);
  }
}

void Fill(const PixelView& dst, Rgb color) { FillRect(dst, Rect{0, 0, dst.width, dst.height}, color); }

void DrawRectangle(const PixelView& dst, Rect r, const Pen& pen, const Brush& brush) {
  if (r.Empty()) return;
  const int w = std::max(pen.width, 0);
  if (!brush.hollow) FillRect(dst, Rect{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush.color);
  if (w == 0) return;
  FillRect(dst, Rect{r.left, r.top, r.right, std::min(r.top + w, r.bottom)}, pen.color);
  FillRect(dst, Rect{r.left, std::max(r.bottom - w, r.top), r.right, r.bottom}, pen.color);
  FillRect(dst, Rect{r.left, r.top, std::min(r.left + w, r.right), r.bottom}, pen.color);
  FillRect(dst, Rect{std::max(r.right - w, r.left), r.top, r.right, r.bottom}, pen.color);
}

void DrawLine(const PixelView& dst, Point from, Point to, const Pen& pen) {
  if (pen.width <= 0) return;
  // Bresenham, the end point left out; a wide pen is a square brush centred on the path.
  int x = from.x, y = from.y;
  const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
  const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
  int err = dx + dy;
  const int half = (pen.width - 1) / 2;
  // Long lines far off the view would loop for nothing; clamp the number of steps.
  long steps = std::max(dx, -dy);
  if (steps > 1'000'000) return;
  while (!(x == to.x && y == to.y)) {
    FillRect(dst, Rect{x - half, y - half, x - half + pen.width, y - half + pen.width}, pen.color);
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

void Blit(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
          RasterOp op) {
  if (!Usable(dst) || !Usable(src) || size.width <= 0 || size.height <= 0) return;
  // Clip the block against the source, then against the destination, moving both origins
  // together so each destination pixel keeps its own source pixel.
  long long sx0 = srcPos.x, sy0 = srcPos.y, dx0 = dstPos.x, dy0 = dstPos.y;
  long long w = size.width, h = size.height;
  auto clipAxis = [](long long& s, long long& d, long long& len, long long limitS, long long limitD) {
    if (s < 0) { d -= s; len += s; s = 0; }
    if (d < 0) { s -= d; len += d; d = 0; }
    len = std::min(len, limitS - s);
    len = std::min(len, limitD - d);
  };
  clipAxis(sx0, dx0, w, src.width, dst.width);
  clipAxis(sy0, dy0, h, src.height, dst.height);
  if (w <= 0 || h <= 0) return;

  const int sb = BytesPerPixel(src.format), db = BytesPerPixel(dst.format);
  // A copy within one buffer reads from a snapshot so overlapping blocks behave.
  std::vector<std::uint8_t> snapshot;
  PixelView from = src;
  if (src.data == dst.data) {
    snapshot.assign(src.data, src.data + static_cast<std::size_t>(src.stride) * src.height);
    from.data = snapshot.data();
  }
  // The operation is chosen once per row, not per channel: a program presents its whole back
  // buffer through here (24 to 32 bits) every frame.
  auto each = [&](auto combine) {
    for (long long row = 0; row < h; ++row) {
      const std::uint8_t* s = from.At(static_cast<int>(sx0), static_cast<int>(sy0 + row));
      std::uint8_t* d = dst.At(static_cast<int>(dx0), static_cast<int>(dy0 + row));
      for (long long i = 0; i < w; ++i, s += sb, d += db) {
        d[0] = combine(d[0], s[0]);
        d[1] = combine(d[1], s[1]);
        d[2] = combine(d[2], s[2]);
      }
    }
  };
  switch (op) {
    case RasterOp::Copy:
      if (sb == db) {
        for (long long row = 0; row < h; ++row)
          std::memcpy(dst.At(static_cast<int>(dx0), static_cast<int>(dy0 + row)),
                      from.At(static_cast<int>(sx0), static_cast<int>(sy0 + row)),
                      static_cast<std::size_t>(w) * sb);
      } else {
        each([](std::uint8_t, std::uint8_t s) { return s; });
      }
      break;
    case RasterOp::And:
      each([](std::uint8_t d, std::uint8_t s) { return static_cast<std::uint8_t>(d & s); });
      break;
    case RasterOp::Or:
      each([](std::uint8_t d, std::uint8_t s) { return static_cast<std::uint8_t>(d | s); });
      break;
  }
}

Rgb PixelAt(const PixelView& v, int x, int y) {
  if (!Usable(v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return 0;
  const std::uint8_t* p = v.At(x, y);
  return MakeRgb(p[2], p[1], p[0]);
}

void SetPixel(const PixelView& v, int x, int y, Rgb color) {
  if (!Usable(v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return;
  Store(v.At(x, y), color);
}

}  // namespace platform
