#include "platform/canvas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/blend.h"

namespace platform {
namespace {

bool Usable(const PixelView& v) { return v.data != nullptr && v.width > 0 && v.height > 0; }

// Coordinates worked in 64 bits, so edges moved by a pen or an offset never overflow; only what
// has been clipped to a view goes back to int.
struct Box {
  long long left, top, right, bottom;
};

Box ToBox(Rect r) { return Box{r.left, r.top, r.right, r.bottom}; }

inline void Store(std::uint8_t* p, bool alpha, Rgb c) {
  p[0] = BlueOf(c);
  p[1] = GreenOf(c);
  p[2] = RedOf(c);
  if (alpha) p[3] = 255;
}

void FillBox(const PixelView& dst, Box b, Rgb color) {
  if (!Usable(dst)) return;
  const auto clip = [](long long v, int limit) { return static_cast<int>(std::clamp(v, 0LL, static_cast<long long>(limit))); };
  const int left = clip(b.left, dst.width), right = clip(b.right, dst.width);
  const int top = clip(b.top, dst.height), bottom = clip(b.bottom, dst.height);
  if (right <= left || bottom <= top) return;
  const int bpp = BytesPerPixel(dst.format);
  const bool alpha = HasAlpha(dst.format);
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* p = dst.At(left, y);
    for (int x = left; x < right; ++x, p += bpp) Store(p, alpha, color);
  }
}

// The pixels of `outer` that are not in `inner`, as four bands that never overlap; an inner box
// that is empty or inverted leaves the whole outer box.
void FillFrame(const PixelView& dst, Box outer, Box inner, Rgb color) {
  const long long top = std::clamp(inner.top, outer.top, outer.bottom);
  const long long bottom = std::clamp(inner.bottom, top, outer.bottom);
  const long long left = std::clamp(inner.left, outer.left, outer.right);
  const long long right = std::clamp(inner.right, left, outer.right);
  FillBox(dst, Box{outer.left, outer.top, outer.right, top}, color);
  FillBox(dst, Box{outer.left, bottom, outer.right, outer.bottom}, color);
  FillBox(dst, Box{outer.left, top, left, bottom}, color);
  FillBox(dst, Box{right, top, outer.right, bottom}, color);
}

// A block copy clipped to both buffers: `w` x `h` pixels from (sx, sy) of the source to (dx, dy)
// of the destination, all inside their views.
struct Block {
  int sx, sy, dx, dy, w, h;
};

bool ClipBlock(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
               Block& out) {
  if (!Usable(dst) || !Usable(src) || size.width <= 0 || size.height <= 0) return false;
  // Clip the block against the source, then against the destination, moving both origins
  // together so each destination pixel keeps its own source pixel.
  long long sx = srcPos.x, sy = srcPos.y, dx = dstPos.x, dy = dstPos.y;
  long long w = size.width, h = size.height;
  auto clipAxis = [](long long& s, long long& d, long long& len, long long limitS, long long limitD) {
    if (s < 0) { d -= s; len += s; s = 0; }
    if (d < 0) { s -= d; len += d; d = 0; }
    len = std::min(len, limitS - s);
    len = std::min(len, limitD - d);
  };
  clipAxis(sx, dx, w, src.width, dst.width);
  clipAxis(sy, dy, h, src.height, dst.height);
  if (w <= 0 || h <= 0) return false;
  out = Block{static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(dx), static_cast<int>(dy),
              static_cast<int>(w), static_cast<int>(h)};
  return true;
}

// The source block as the copy reads it. When the two views share memory the block is first
// copied aside (only its own rows and bytes: a view's last row may end well before a full
// stride), so overlapping copies behave as if from a snapshot.
struct Source {
  PixelView view;  // the block's top-left pixel at (0, 0)
  std::vector<std::uint8_t> snapshot;
};

// The bytes a view's pixels occupy: from its first pixel to the end of its last row's pixels.
bool Overlap(const PixelView& a, const PixelView& b) {
  const auto end = [](const PixelView& v) {
    return v.Row(v.height - 1) + static_cast<std::ptrdiff_t>(v.width) * BytesPerPixel(v.format);
  };
  return a.data < end(b) && b.data < end(a);
}

void TakeSource(const PixelView& dst, const PixelView& src, const Block& k, Source& out) {
  const int bpp = BytesPerPixel(src.format);
  out.view = PixelView{src.At(k.sx, k.sy), k.w, k.h, src.stride, src.format};
  if (!Overlap(dst, src)) return;
  const std::size_t rowBytes = static_cast<std::size_t>(k.w) * bpp;
  out.snapshot.resize(rowBytes * k.h);
  for (int row = 0; row < k.h; ++row)
    std::memcpy(out.snapshot.data() + rowBytes * row, src.At(k.sx, k.sy + row), rowBytes);
  out.view = PixelView{out.snapshot.data(), k.w, k.h, static_cast<int>(rowBytes), src.format};
}

// Runs `pixel(d, s)` over every pixel pair of the clipped block.
template <typename F>
void EachPixel(const PixelView& dst, const Block& k, const PixelView& from, F pixel) {
  const int sb = BytesPerPixel(from.format), db = BytesPerPixel(dst.format);
  for (int row = 0; row < k.h; ++row) {
    const std::uint8_t* s = from.Row(row);
    std::uint8_t* d = dst.At(k.dx, k.dy + row);
    for (int i = 0; i < k.w; ++i, s += sb, d += db) pixel(d, s);
  }
}

}  // namespace

void FillRect(const PixelView& dst, Rect r, Rgb color) { FillBox(dst, ToBox(r), color); }

void Fill(const PixelView& dst, Rgb color) { FillRect(dst, Rect{0, 0, dst.width, dst.height}, color); }

void DrawRectangle(const PixelView& dst, Rect r, const Pen& pen, const Brush& brush) {
  if (r.Empty()) return;
  const long long w = std::max(pen.width, 0);
  Box outer = ToBox(r), inner = ToBox(r);
  if (pen.align == PenAlign::Centred && w > 0) {
    // The edges run through the outer pixels; the pen spreads (w - 1) / 2 pixels inwards of them
    // and w / 2 outwards.
    const long long in = (w - 1) / 2, out = w / 2;
    outer = Box{r.left - out, r.top - out, r.right + out, r.bottom + out};
    inner = Box{r.left + in + 1, r.top + in + 1, r.right - 1 - in, r.bottom - 1 - in};
  } else {
    inner = Box{r.left + w, r.top + w, r.right - w, r.bottom - w};
  }
  if (!brush.hollow) FillBox(dst, inner, brush.color);
  if (w > 0) FillFrame(dst, outer, inner, pen.color);
}

void DrawLine(const PixelView& dst, Point from, Point to, const Pen& pen) {
  if (pen.width <= 0 || !Usable(dst)) return;
  // The pixels of the Bresenham line, each found from its step number along the longer axis:
  // step i moves the longer axis by i and the shorter by round(i x short / long), halves
  // rounding up. So only the steps whose square can touch the view are visited.
  const long long x0 = from.x, y0 = from.y;
  const long long dx = static_cast<long long>(to.x) - x0, dy = static_cast<long long>(to.y) - y0;
  const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const long long major = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
  const long long minor = xMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
  if (major == 0) return;
  const long long majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const long long minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const long long majorFrom = xMajor ? x0 : y0, minorFrom = xMajor ? y0 : x0;
  const long long half = (pen.width - 1) / 2, w = pen.width;
  // Positions along the longer axis whose square [p - half, p - half + w) meets the view.
  const long long limit = xMajor ? dst.width : dst.height;
  const long long lowest = half - w + 1, highest = limit - 1 + half;
  long long first = majorStep > 0 ? lowest - majorFrom : majorFrom - highest;
  long long last = majorStep > 0 ? highest - majorFrom : majorFrom - lowest;
  first = std::max(first, 0LL);
  last = std::min(last, major - 1);
  for (long long i = first; i <= last; ++i) {
    const long long along = majorFrom + majorStep * i;
    const auto k = static_cast<long long>((static_cast<__int128>(2) * i * minor + major) / (2 * static_cast<__int128>(major)));
    const long long across = minorFrom + minorStep * k;
    const long long x = xMajor ? along : across, y = xMajor ? across : along;
    FillBox(dst, Box{x - half, y - half, x - half + w, y - half + w}, pen.color);
  }
}

void Blit(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
          RasterOp op) {
  Block k;
  if (!ClipBlock(dst, dstPos, src, srcPos, size, k)) return;
  Source source;
  TakeSource(dst, src, k, source);
  const PixelView& from = source.view;
  const bool srcAlpha = HasAlpha(src.format), dstAlpha = HasAlpha(dst.format);
  // The operation is chosen once per block, not per channel: a program presents its whole back
  // buffer through here (24 to 32 bits) every frame.
  auto each = [&](auto combine) {
    EachPixel(dst, k, from, [&](std::uint8_t* d, const std::uint8_t* s) {
      d[0] = combine(d[0], s[0]);
      d[1] = combine(d[1], s[1]);
      d[2] = combine(d[2], s[2]);
      if (dstAlpha) d[3] = combine(d[3], srcAlpha ? s[3] : std::uint8_t{255});
    });
  };
  switch (op) {
    case RasterOp::Copy:
      // Same layout (the 32-bit forms with the fourth byte meaning the same): whole rows at once.
      if (src.format == dst.format) {
        const std::size_t rowBytes = static_cast<std::size_t>(k.w) * BytesPerPixel(src.format);
        for (int row = 0; row < k.h; ++row) std::memcpy(dst.At(k.dx, k.dy + row), from.Row(row), rowBytes);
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

void TransparentBlit(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos,
                     Size size, Rgb key) {
  Block k;
  if (!ClipBlock(dst, dstPos, src, srcPos, size, k)) return;
  Source source;
  TakeSource(dst, src, k, source);
  const bool srcAlpha = HasAlpha(src.format), dstAlpha = HasAlpha(dst.format);
  const std::uint8_t kb = BlueOf(key), kg = GreenOf(key), kr = RedOf(key);
  EachPixel(dst, k, source.view, [&](std::uint8_t* d, const std::uint8_t* s) {
    if (s[0] == kb && s[1] == kg && s[2] == kr) return;
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
    if (dstAlpha) d[3] = srcAlpha ? s[3] : 255;
  });
}

void AlphaBlend(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
                std::uint8_t opacity) {
  if (opacity == 0) return;
  Block k;
  if (!ClipBlock(dst, dstPos, src, srcPos, size, k)) return;
  Source source;
  TakeSource(dst, src, k, source);
  const bool srcAlpha = HasAlpha(src.format), dstAlpha = HasAlpha(dst.format);
  EachPixel(dst, k, source.view, [&](std::uint8_t* d, const std::uint8_t* s) {
    const unsigned a = srcAlpha ? s[3] : 255u;
    core::BlendOver(d, dstAlpha, s[0], s[1], s[2], opacity == 255 ? a : (a * opacity + 127) / 255);
  });
}

Rgb PixelAt(const PixelView& v, int x, int y) {
  if (!Usable(v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return 0;
  const std::uint8_t* p = v.At(x, y);
  return MakeRgb(p[2], p[1], p[0]);
}

std::uint8_t AlphaAt(const PixelView& v, int x, int y) {
  if (!Usable(v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return 0;
  return HasAlpha(v.format) ? v.At(x, y)[3] : 255;
}

void SetPixel(const PixelView& v, int x, int y, Rgb color) {
  if (!Usable(v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return;
  Store(v.At(x, y), HasAlpha(v.format), color);
}

}  // namespace platform
