#include "platform/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/files.h"

namespace platform {

// libpng reports errors by longjmp; every libpng call below sits in a function whose only
// non-trivial locals are made before setjmp and stay valid across the jump.

bool WritePng(const std::string& path, const PixelView& src) {
  if (src.data == nullptr || src.width <= 0 || src.height <= 0) return false;
  File f = OpenFile(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<std::size_t>(src.width) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(src.width), static_cast<png_uint_32>(src.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int bpp = BytesPerPixel(src.format);
  for (int y = 0; y < src.height; ++y) {
    const std::uint8_t* p = src.Row(y);
    for (int x = 0; x < src.width; ++x, p += bpp) {
      row[x * 3 + 0] = p[2];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[0];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(f.get()) == 0;
}

std::optional<PixelBuffer> ReadPng(const std::string& path) {
  File f = OpenFile(path, "rb");
  if (!f) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  PixelBuffer out;
  std::vector<png_byte> row;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return std::nullopt;
  }
  png_init_io(png, f.get());
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  out = PixelBuffer(w, h, PixelFormat::Bgr24);
  row.resize(static_cast<std::size_t>(w) * 3);
  // Interlaced files need every pass over the same rows; read whole rows into the buffer as RGB
  // and swap to B, G, R afterwards.
  std::vector<png_bytep> rows(h);
  for (int y = 0; y < h; ++y) rows[y] = out.bytes.data() + static_cast<std::size_t>(y) * w * 3;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  for (std::size_t i = 0; i + 2 < out.bytes.size(); i += 3) std::swap(out.bytes[i], out.bytes[i + 2]);
  return out;
}

}  // namespace platform
