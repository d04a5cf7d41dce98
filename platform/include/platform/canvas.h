// Drawing on pixel buffers: fills, pen rectangles, lines, block copies with raster operations,
// alpha blends and copies with a key colour.
//
// Every call clips to the buffers it touches and never reads or writes a byte outside them:
// rectangles far off the buffer, coordinates up to the ends of int, negative sizes and empty
// views are normal input and draw nothing (or the part that lands inside). Colours are Rgb
// (COLORREF layout). Fills and pens are opaque: in a Bgra32 buffer they set the opacity to 255;
// in a Bgrx32 buffer they leave the fourth byte as it is. Pure code: no window, no backend, any
// thread (one buffer at a time per thread).
#pragma once

#include <cstdint>

#include "platform/pixels.h"

namespace platform {

// Fills the rectangle (left/top inside, right/bottom outside), clipped to the view.
void FillRect(const PixelView& dst, Rect r, Rgb color);

// Fills the whole view.
void Fill(const PixelView& dst, Rgb color);

// Where a rectangle's outline lies. The rectangle's edges run through its outer pixels (left,
// top, right - 1, bottom - 1), as the Windows platform draws one.
enum class PenAlign : std::uint8_t {
  // `width` pixels inside the rectangle, from its outer pixels inwards (an inside-frame pen).
  Inside,
  // Centred on the edges, as the platform's geometric pens are: width 3 covers one pixel
  // outside the edge to one inside it; an even width puts its extra pixel outside.
  Centred,
};

// The pen and brush of a rectangle drawn the way the Windows platform draws one; the inside
// (what the pen leaves) is filled with the brush. A null pen (width 0) or null brush draws that
// part not at all. A 1-pixel pen is the same pixels whichever way it is aligned.
struct Pen {
  int width = 1;  // 0: no outline
  Rgb color = 0;
  PenAlign align = PenAlign::Inside;
};
struct Brush {
  bool hollow = false;  // true: the inside is left as it is
  Rgb color = MakeRgb(255, 255, 255);
};
void DrawRectangle(const PixelView& dst, Rect r, const Pen& pen, const Brush& brush);

// A straight line of `pen.width` pixels from `from` to `to`, the end point excluded (as LineTo);
// a wide pen is a square centred on each pixel of the line. The time taken grows with the view's
// size and the pen's width, not with the line's length.
void DrawLine(const PixelView& dst, Point from, Point to, const Pen& pen);

// The raster operations the games use, bitwise on each colour byte.
enum class RasterOp : std::uint8_t {
  Copy,  // dst = src      (SRCCOPY)
  And,   // dst = dst & src (SRCAND)
  Or,    // dst = dst | src (SRCPAINT)
};

// Copies the `size` block at `srcPos` of `src` to `dstPos` of `dst`. The block is clipped to both
// buffers: a destination pixel whose source pixel lies outside `src` stays as it is, and nothing
// outside `dst` is touched. The two views may have different formats; a Bgra32 destination takes
// the source's opacity through the operation too (255 from a source without alpha), any other
// destination only the colour. The views may share memory (one view onto itself, or two views
// of one buffer): the copy is then as if from a snapshot of the source block.
void Blit(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
          RasterOp op = RasterOp::Copy);

// Blit (Copy) that leaves out every source pixel whose colour is `key` (its opacity not looked
// at), clipped the same way.
void TransparentBlit(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos,
                     Size size, Rgb key);

// Lays the block over the destination by the source's opacity (opaque for a source without
// alpha) times `opacity` / 255: source-over, onto any format; a Bgra32 destination keeps the
// combined opacity. Clipped as Blit; the views may share memory.
void AlphaBlend(const PixelView& dst, Point dstPos, const PixelView& src, Point srcPos, Size size,
                std::uint8_t opacity = 255);

// Colour of one pixel; 0 outside the view.
Rgb PixelAt(const PixelView& v, int x, int y);
// Opacity of one pixel: its alpha in Bgra32, 255 in the other formats, 0 outside the view.
std::uint8_t AlphaAt(const PixelView& v, int x, int y);
void SetPixel(const PixelView& v, int x, int y, Rgb color);  // no-op outside the view

}  // namespace platform
