/*
 * Builds picture files in memory whose pixels follow simple formulas, so a test can work out the
 * expected colour of a pixel instead of storing a reference picture. A maker returns its own byte
 * vector and keeps no state between calls. The WithSize functions then take such a finished file
 * by value and rewrite its size fields, leaving the pixel data as it was, so the header claims a
 * size that the contents do not back.
 */
#include "picture_fixtures.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

#include "platform/canvas.h"
#include "platform/png.h"

namespace pictures_test {
namespace {

// BMP stores numbers low byte first: 0x1234 becomes 34 12. The vector must already reach past `at
// + 1`, since the index is not checked.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// PNG stores numbers high byte first: 20000 (0x4E20) becomes 00 00 4E 20.
void PutBig32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The CRC-32 that PNG chunks carry, worked out bit by bit. `0u - (c & 1u)` is all ones when the
// low bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// libpng may call this many times for one file, so each piece goes on the end of the vector
// registered with png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

}  // namespace

// (2, 1) gives red 100, green 80, blue 170. The casts wrap: at x = 6 red would be 260 and becomes
// 4.
platform::Rgb ColourAt(int x, int y) {
  return platform::MakeRgb(static_cast<std::uint8_t>(20 + 40 * x), static_cast<std::uint8_t>(30 + 50 * y),
                           static_cast<std::uint8_t>(200 - 10 * (x + y)));
}

Bytes Bmp(const BmpSpec& s) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 words, so 16 bytes with one of padding.
  const int rowBytes = (s.width * s.bits + 31) / 32 * 4;
  const int paletteBytes = s.bits == 8 ? 4 * s.paletteSize : 0;
  const int pixelsAt = 14 + 40 + paletteBytes;
  Bytes b(static_cast<std::size_t>(pixelsAt) + static_cast<std::size_t>(rowBytes) * s.height, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, pixelsAt);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<std::uint32_t>(s.width));
  // A negative height is how BMP marks rows stored from the top down.
  Put32(b, 22, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height));
  Put16(b, 26, 1);
  Put16(b, 28, s.bits);
  Put32(b, 46, s.bits == 8 ? s.paletteSize : 0);
  for (int i = 0; i < s.paletteSize && s.bits == 8; ++i) {
    const platform::Rgb c = ColourAt(i, 0);
    b[54 + 4 * i] = platform::BlueOf(c), b[55 + 4 * i] = platform::GreenOf(c), b[56 + 4 * i] = platform::RedOf(c);
  }
  for (int y = 0; y < s.height; ++y) {
    // Bottom-up files begin with the lowest row: at height 3, picture row 0 goes to file row 2.
    const int fileRow = s.topDown ? y : s.height - 1 - y;
    std::uint8_t* row = b.data() + pixelsAt + static_cast<std::size_t>(rowBytes) * fileRow;
    for (int x = 0; x < s.width; ++x) {
      if (s.bits == 8) {
        row[x] = static_cast<std::uint8_t>((x + y) % s.paletteSize);
        continue;
      }
      const platform::Rgb c = ColourAt(x, y);
      std::uint8_t* p = row + x * (s.bits / 8);
      p[0] = platform::BlueOf(c), p[1] = platform::GreenOf(c), p[2] = platform::RedOf(c);
      if (s.bits == 32) p[3] = 0x11;  // unused: the reader must not take it for alpha
    }
  }
  return b;
}

std::uint8_t AlphaAt(int x) { return static_cast<std::uint8_t>((x * 60) % 256); }

Bytes PngRgb(int width, int height) {
  platform::PixelBuffer p(width, height, platform::PixelFormat::Bgr24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) platform::SetPixel(p.View(), x, y, ColourAt(x, y));
  return platform::EncodePng(p.View());
}

Bytes PngRgba(int width, int height) {
  platform::PixelBuffer p(width, height, platform::PixelFormat::Bgra32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      platform::SetPixel(p.View(), x, y, ColourAt(x, y));
      // Set after SetPixel, which makes a Bgra32 pixel opaque and would overwrite this alpha.
      p.View().At(x, y)[3] = AlphaAt(x);
    }
  return platform::EncodePng(p.View());
}

Bytes PngPalettedWithTransparency() {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a non-zero result, so this must stand before
  // the calls that write.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng could not write the fixture");
  png_set_write_fn(png, &out, AppendPng, nullptr);
  png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[2] = {{0, 255, 0}, {255, 0, 0}};
  png_set_PLTE(png, info, palette, 2);
  // tRNS may be shorter than the palette; entries past its end, here index 1, are opaque.
  png_byte trans[1] = {0};
  png_set_tRNS(png, info, trans, 1, nullptr);
  png_write_info(png, info);
  png_byte row[2] = {0, 1};
  png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes JpegHalves(bool grey, bool progressive) {
  constexpr int kW = 16, kH = 8;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error handler has to be in place before jpeg_create_compress, which already reports
  // through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space set above and would reset quality and
  // progression, so those two follow.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::uint8_t row[kW * 3];
  for (int x = 0; x < kW; ++x) {
    const bool left = x < kW / 2;
    if (grey) {
      row[x] = left ? 0 : 255;
    } else {
      row[3 * x] = left ? 255 : 0;
      row[3 * x + 1] = 0;
      row[3 * x + 2] = left ? 0 : 255;
    }
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row;
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // Copied after jpeg_finish_compress, which settles `mem` and `size`. The library leaves that
  // buffer to the caller, hence the free below.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

Bytes PngWithSize(Bytes png, std::uint32_t width, std::uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
  PutBig32(png, 16, width);
  PutBig32(png, 20, height);
  // The checksum covers the chunk type and its 13 data bytes, 17 from offset 12. Left stale, it
  // would make the file fail for its checksum and not its size.
  PutBig32(png, 29, Crc32(png.data() + 12, 17));
  return png;
}

Bytes JpegWithSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  // Looks for the baseline (C0) or progressive (C2) frame header, starting after the two-byte
  // start marker; the bound keeps `i + 8` inside the file.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      // Marker, length (2), precision (1), height (2), width (2).
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  throw std::runtime_error("no frame header in the fixture");
}

Bytes BmpWithSize(Bytes bmp, std::int32_t width, std::int32_t height) {
  Put32(bmp, 18, static_cast<std::uint32_t>(width));
  Put32(bmp, 22, static_cast<std::uint32_t>(height));
  return bmp;
}

}  // namespace pictures_test
