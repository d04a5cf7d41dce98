/*
 * Turns a picture of four bytes a pixel, in the order blue, green, red, alpha, into files of
 * several formats. The BMP, JPEG and raw writers build the whole file in memory and hand it to one
 * saving function, while the PNG ones convert the pixels and leave the encoding to the platform's
 * writer. The mask writers reuse the colour paths with the alpha value in place of all three
 * colours. Pixels are found by plain arithmetic, so the rows must follow one another without
 * padding.
 */
#include "picture_writers.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/png.h"

namespace lumaro::assets {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first whatever the machine's own byte order; higher bits are dropped, which
// Put32 relies on for its two halves. 0x01020304 through Put32 gives 04 03 02 01.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

bool Save(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // If the file could not be opened the stream has already failed and this write does nothing, so
  // the one check below reports both cases.
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

const std::uint8_t* PixelOf(const platform::PixelBuffer& p, int x, int y) {
  // Widening `y` before the multiplication keeps the offset out of int arithmetic, where a large
  // picture could overflow.
  return p.bytes.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

// A 24-bit bottom-up BMP of each pixel's colour, given by `colour(x, y, bgr)`.
template <typename F>
bool Bmp(const std::string& path, int width, int height, F colour) {
  // BMP rows are padded to a multiple of four bytes: a width of 433 gives 1299 bytes of colour and
  // a row of 1300.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
  const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(height);
  Bytes b{'B', 'M'};
  Put32(b, 54 + dataBytes);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(height));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, dataBytes);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // A positive height in the header means the last row comes first, hence the downward loop.
  for (int y = height - 1; y >= 0; --y) {
    // Padding is counted from the start of the row, not of the file, because the 54 header bytes
    // are not a multiple of four themselves.
    const std::size_t start = b.size();
    for (int x = 0; x < width; ++x) {
      std::uint8_t bgr[3];
      colour(x, y, bgr);
      b.insert(b.end(), bgr, bgr + 3);
    }
    while (b.size() - start < rowBytes) b.push_back(0);
  }
  return Save(path, b);
}

platform::PixelBuffer AlphaAsGrey(const platform::PixelBuffer& p) {
  platform::PixelBuffer grey(p.width, p.height, platform::PixelFormat::Bgra32);
  for (std::size_t i = 0; i < p.bytes.size(); i += 4) {
    grey.bytes[i] = grey.bytes[i + 1] = grey.bytes[i + 2] = p.bytes[i + 3];
    // Full opacity, so the grey copy is a valid picture of its own, though WritePngRgb drops this
    // byte.
    grey.bytes[i + 3] = 255;
  }
  return grey;
}

}  // namespace

bool WriteBmp24(const std::string& path, const platform::PixelBuffer& pixels) {
  return Bmp(path, pixels.width, pixels.height, [&](int x, int y, std::uint8_t* bgr) {
    const std::uint8_t* s = PixelOf(pixels, x, y);
    // BMP keeps blue first just as the buffer does, so the bytes are copied without a swap. Alpha
    // is not applied: transparent pixels keep their stored colour.
    bgr[0] = s[0];
    bgr[1] = s[1];
    bgr[2] = s[2];
  });
}

bool WriteMaskBmp(const std::string& path, const platform::PixelBuffer& pixels) {
  return Bmp(path, pixels.width, pixels.height, [&](int x, int y, std::uint8_t* bgr) {
    bgr[0] = bgr[1] = bgr[2] = PixelOf(pixels, x, y)[3];
  });
}

bool WriteJpeg(const std::string& path, const platform::PixelBuffer& pixels, int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // libjpeg reports through this structure, so it must be in place before the compressor is
  // created.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates the output itself and enlarges it as
  // needed; the caller then owns it and frees it below.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(pixels.width);
  c.image_height = static_cast<JDIMENSION>(pixels.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before this call, and the
  // quality after it, or the defaults would replace it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(pixels.width) * 3);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint8_t* s = PixelOf(pixels, x, y);
      // The buffer has blue first and JCS_RGB expects red first, so the outer two channels change
      // places.
      row[x * 3] = s[2];
      row[x * 3 + 1] = s[1];
      row[x * 3 + 2] = s[0];
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The pointer and size are final only after jpeg_finish_compress, so the copy is taken here,
  // before the library's buffer is freed.
  const Bytes bytes(mem, mem + size);
  std::free(mem);
  return Save(path, bytes);
}

bool WriteRaw(const std::string& path, const platform::PixelBuffer& pixels, bool sixteenBits) {
  Bytes b{'B', 'G', 'R', 'A'};
  // The depth is repeated for each of the four channels, 0x10 being 16 bits and 0x08 being 8. With
  // the tag, width and height this makes a 16-byte header, so a 32 x 32 picture at 16 bits takes
  // 16 + 32 * 32 * 8 = 8208 bytes.
  Put32(b, sixteenBits ? 0x10101010u : 0x08080808u);
  Put32(b, static_cast<std::uint32_t>(pixels.width));
  Put32(b, static_cast<std::uint32_t>(pixels.height));
  for (std::size_t i = 0; i < pixels.bytes.size(); i += 4) {
    for (int k = 0; k < 4; ++k) {
      const std::uint8_t v = pixels.bytes[i + k];
      // Multiplying by 257 keeps both ends of the range: 0 stays 0 and 255 becomes 65535.
      if (sixteenBits) Put16(b, static_cast<std::uint32_t>(v) * 257);  // v in both bytes
      else b.push_back(v);
    }
  }
  return Save(path, b);
}

bool WritePngRgb(const std::string& path, const platform::PixelBuffer& pixels) {
  platform::PixelBuffer rgb(pixels.width, pixels.height, platform::PixelFormat::Bgr24);
  // Two indices run side by side, four bytes read for three written, skipping each alpha byte.
  // Both buffers are taken as one unbroken run of pixels.
  for (std::size_t i = 0, j = 0; i < pixels.bytes.size(); i += 4, j += 3) {
    rgb.bytes[j] = pixels.bytes[i];
    rgb.bytes[j + 1] = pixels.bytes[i + 1];
    rgb.bytes[j + 2] = pixels.bytes[i + 2];
  }
  const bool ok = platform::WritePng(path, rgb.View());
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

bool WriteMaskPng(const std::string& path, const platform::PixelBuffer& pixels) {
  return WritePngRgb(path, AlphaAsGrey(pixels));
}

}  // namespace lumaro::assets
