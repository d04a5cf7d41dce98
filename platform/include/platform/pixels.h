// Pixel buffers as every drawing call of the layer sees them.
//
// A PixelView borrows memory it does not own: rows top-down, `stride` bytes apart, each pixel
// stored blue, green, red (and a fourth byte in the 32-bit forms), as a Windows
// device-independent bitmap stores them. Programs keep their own buffers (a game's surface, a
// back buffer) and hand the layer a view to draw text into or to present.
//
// Bgra32's fourth byte is the pixel's opacity, straight (not multiplied into the colour): 0 is
// wholly transparent, 255 opaque. Pictures read from files come in this form; a format without
// alpha reads as opaque wherever a drawing call asks for a pixel's opacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class PixelFormat : std::uint8_t {
  Bgr24,   // 3 bytes a pixel: B, G, R
  Bgrx32,  // 4 bytes a pixel: B, G, R, unused
  Bgra32,  // 4 bytes a pixel: B, G, R, alpha (straight)
};

constexpr int BytesPerPixel(PixelFormat f) { return f == PixelFormat::Bgr24 ? 3 : 4; }
constexpr bool HasAlpha(PixelFormat f) { return f == PixelFormat::Bgra32; }

struct PixelView {
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes from one row to the next
  PixelFormat format = PixelFormat::Bgr24;

  std::uint8_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
  std::uint8_t* At(int x, int y) const { return Row(y) + x * BytesPerPixel(format); }
};

// A colour in the layout of a Windows COLORREF: (blue << 16) | (green << 8) | red.
using Rgb = std::uint32_t;
constexpr Rgb MakeRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Rgb{r} | (Rgb{g} << 8) | (Rgb{b} << 16);
}
constexpr std::uint8_t RedOf(Rgb c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GreenOf(Rgb c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t BlueOf(Rgb c) { return static_cast<std::uint8_t>(c >> 16); }

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point, Point) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(Size, Size) = default;
};

// A rectangle as the Windows platform counts one: left and top inside, right and bottom just
// outside. An empty or inverted rectangle covers no pixel.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Pixels the holder owns: a PixelView over its own bytes, rows packed (stride = width x bytes a
// pixel), zero-filled (black; transparent in Bgra32). Used for icons, cursors, back buffers and
// pictures read from files.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Bgr24;
  std::vector<std::uint8_t> bytes;

  PixelBuffer() = default;
  PixelBuffer(int w, int h, PixelFormat f)
      : width(w), height(h), format(f),
        bytes(static_cast<std::size_t>(w > 0 && h > 0 ? w : 0) * (h > 0 && w > 0 ? h : 0) *
              static_cast<std::size_t>(BytesPerPixel(f))) {}
  bool Empty() const { return bytes.empty(); }
  PixelView View() {
    return PixelView{bytes.data(), width, height, width * BytesPerPixel(format), format};
  }
};

}  // namespace platform
