// Kelvane's off-screen drawing surface: a 24-bit picture in memory with the software draws
// every scene is made of (copy, key, blend, blur, invert, brighten).
//
// Memory layout: rows top-down, each pixel blue, green, red, each row padded to a multiple of
// 4 bytes as a device-independent bitmap pads it, so the layer can draw text into a Surface and
// present it through GetMemoryDC() without copying. Every routine addresses rows through the
// stride, so a picture of any width (loaded pictures need not be a multiple of 4 wide) draws
// correctly. Row y counted from the top is memory row y for the destination and for the source
// alike.
//
// Safety: every draw clips against both its source's and its destination's pixel bytes; no
// argument, however wrong, reads or writes outside them. An empty Surface (never created, or
// destroyed) is 0 x 0: drawing into or from it changes nothing.
//
// Results are the small ints the game's callers expect: 0, or -1 for a refusal or a failure.
// A Surface lives on the window's one thread; nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixels.h"

namespace kelvane {

// A colour key as the draws compare it: (blue << 16) | (green << 8) | red.
using ColourKey = std::uint32_t;
inline constexpr ColourKey KeyWhite = 0xFFFFFF;

// Largest side a Surface may have. Far above any picture of the game (480 x 512 at most) and low
// enough that a corrupt header can never ask for gigabytes.
inline constexpr int MaxSurfaceSide = 4096;

// The layout of a Surface's pixel memory, for whoever presents or inspects it.
struct BitmapInfo {
  int Width = 0;
  int Height = 0;
  int BitCount = 24;
  int Stride = 0;       // bytes from one row to the next, a multiple of 4
  bool TopDown = true;  // memory row 0 is the picture's top row
};

// Where a loader reports its failure box. The game passes one that shows the layer's modal
// message box; tests pass one that records what would have been shown.
class LoadFailureReporter {
 public:
  virtual ~LoadFailureReporter() = default;
  // text and caption are UTF-8.
  virtual void ShowLoadFailure(const std::string& text, const std::string& caption) = 0;
};

class Surface {
 public:
  Surface() = default;
  Surface(Surface&&) noexcept = default;
  Surface& operator=(Surface&&) noexcept = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface() = default;

  // Makes the zero-filled pixel memory. -1 (the Surface stays empty) when a side is not in
  // 1..MaxSurfaceSide, the memory cannot be had, or the Surface already holds a picture.
  int CreateSurface(int width, int height);
  // Releases the pixel memory; the Surface is empty again. Always 0.
  int DestroySurface();

  // Copies the whole source with its top-left at (x, y). -1 when drawing stopped at a row
  // below the bottom edge, else 0.
  int Blit(const Surface& src, int x, int y);
  // Copies the w x h rectangle at (sx, sy). -1 when refused (sx > source width, sy > source
  // height, w or h <= 0, w > source width or h > source height) or stopped at the bottom edge.
  // The part of the rectangle that reaches past the source's right or bottom edge is not drawn.
  int BlitPart(const Surface& src, int x, int y, int sx, int sy, int w, int h);
  // Five-point blur of the source onto this Surface; the source may be this Surface itself.
  // 0; -1 only when the temporary copy cannot be had (nothing is drawn then).
  int BlitBlur(const Surface& src, int x, int y);
  int Reserved1(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { return 0; }
  // Copies every source pixel that is not the key. 0.
  int BlitKey(const Surface& src, int x, int y, ColourKey key);
  // As BlitKey on a rectangle; w and h are cut to the source's size. -1 when refused (sx >
  // source width, sy > source height, w or h <= 0).
  int BlitKeyPart(const Surface& src, int x, int y, int sx, int sy, int w, int h, ColourKey key);
  // Blends every source pixel that is not the key; transparency t (low 8 bits) 255 leaves the
  // destination, 0 gives the source to within a level. q = ((d - s) * (255 - t)) / 256
  // truncated toward zero; new = d - q. 0.
  int BlitAlpha(const Surface& src, int x, int y, ColourKey key, int t);
  // As BlitAlpha on a rectangle, with q floored (arithmetic shift by 8) instead of truncated.
  // w and h are cut to the source's size; -1 when refused (sx > source width, sy > source
  // height, w or h <= 0, or the cut rectangle reaching past the source's right or bottom edge).
  int BlitAlphaPart(const Surface& src, int x, int y, int sx, int sy, int w, int h, ColourKey key,
                    int t);
  int Reserved2() { return 0; }
  // 255 - v on every channel of the rectangle cut to the surface. -1 (nothing changed) when
  // x > Width or y >= Height.
  int InvertRect(int x, int y, int w, int h);
  // v + delta on every channel, held within 0..255. -1 (nothing changed) when x > Width or
  // y >= Height.
  int AddBrightness(int x, int y, int w, int h, int delta);

  // Read a BMP or an ImgFile at path (relative to the working directory) into this empty
  // Surface. 0; -1 after showing the failure box through report.
  int LoadBmp(std::string_view path, LoadFailureReporter& report);
  int LoadImg(std::string_view path, LoadFailureReporter& report);

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // First pixel byte (top row); rows are GetBitmapInfo().Stride bytes apart. nullptr when empty.
  std::uint8_t* GetBits() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const std::uint8_t* GetBits() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  // All pixel bytes, padding included.
  std::span<std::uint8_t> GetBitmap() { return pixels_; }
  std::span<const std::uint8_t> GetBitmap() const { return pixels_; }
  // The view the layer draws text into and presents from. It borrows this Surface's memory:
  // it is valid until the Surface is destroyed, moved from or loaded again.
  platform::PixelView GetMemoryDC();
  BitmapInfo GetBitmapInfo() const { return {width_, height_, 24, stride_, true}; }

  // Row start, for the few pure helpers that work on a Surface's bytes (the loaders).
  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::ptrdiff_t>(y) * stride_;
  }

 private:
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
};

// Bytes in one row of a Surface of this width: width x 3 rounded up to a multiple of 4.
constexpr int SurfaceStride(int width) { return (width * 3 + 3) & ~3; }

// "'%s' の読み込みに失敗しました。" with the path, and its caption, as the loaders show them.
std::string LoadFailureText(std::string_view path);
inline constexpr std::string_view LoadFailureCaption = "エラー";

}  // namespace kelvane
