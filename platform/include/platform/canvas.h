// Drawing on pixel buffers: fills, pen rectangles and block copies with raster operations.
//
// Every call clips to the buffers it touches and never reads or writes a byte outside them:
// rectangles far off the buffer, negative sizes and empty views are normal input and draw
// nothing. Colours are Rgb (COLORREF layout); the fourth byte of a 32-bit pixel is left as it is
// by fills and copied by copies. Pure code: no window, no backend, any thread (one buffer at a
// time per thread).
#pragma once

#include "platform/pixels.h"

namespace platform {

// Fills the rectangle (left/top inside, right/bottom outside), clipped to the view.
void FillRect(const PixelView& dst, Rect r, Rgb color);

// Fills the whole view.
void Fill(const PixelView& dst, Rgb color);

// The pen and brush of a rectangle drawn the way the Windows platform draws one: `width` pixels
// of pen inside the rectangle's outer edge (right and bottom edges at right-1 and bottom-1), the
// inside filled with the brush. A null pen (width 0) or null brush draws that part not at all.
struct Pen {
  int width = 1;  // 0: no outline
  Rgb color = 0;
};
struct Brush {
  bool hollow = false;  // true: the inside is left as it is
  Rgb color = MakeRgb(255, 255, 255);
};
void DrawRectangle(const PixelView& dst, Rect r, const Pen& pen, const Brush& brush);

// A straight line of `pen.width` pixels from `from` to `to`, the end point excluded (as LineTo).
void DrawLine(const PixelView& dst, Point from, Point to, const Pen& pen);

// The raster operations the games use, bitwise on each colour byte.
enum class RasterOp : std::uint8_t {
  Copy,  // dst = src      (SRCCOPY)
  And,   // dst = dst & src (SRCAND)
  Or,    // dst = dst | src (SRCPAINT)
};

// Copies the `size` block at `srcPos` of `src` to `dstPos` of `dst`. The block is clipped to both
// buffers: a destination pixel whose source pixel lies outside `src` stays as it is, and nothing
// outside `dst` is touched. The two views may have different formats (24 <-> 32 bit); they must
// not overlap in memory unless they are the same view (then the copy is as if from a snapshot).
void Blit(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
          RasterOp op = RasterOp::Copy);

// Colour of one pixel; 0 outside the view.
Rgb PixelAt(const PixelView& v, int x, int y);
void SetPixel(const PixelView& v, int x, int y, Rgb color);  // no-op outside the view

}  // namespace platform
