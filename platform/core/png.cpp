#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <new>

#include "core/picture_decode.h"
#include "platform/files.h"
#include "platform/picture.h"

namespace platform {

// libpng reports errors by longjmp. Every function below that calls setjmp keeps only plain
// values in its own frame; the buffers it fills and the libpng structures belong to its caller,
// which frees them on every path. So a jump never skips a destructor, and nothing read after a
// jump was changed in a register since the setjmp. The callbacks libpng calls in between hold
// no object with a destructor either.

namespace {

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// ---- Writing ----------------------------------------------------------------------------------

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<std::uint8_t>* out = nullptr;

  ~PngWrite() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<PngWrite*>(png_get_io_ptr(png));
  bool full = false;
  try {
    w->out->insert(w->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}
void FlushNothing(png_structp) {}

bool EncodeRows(PngWrite& w, const PixelView& src, png_bytep row) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  const bool alpha = HasAlpha(src.format);
  const int channels = alpha ? 4 : 3, bpp = BytesPerPixel(src.format);
  png_set_write_fn(w.png, &w, AppendBytes, FlushNothing);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(src.width), static_cast<png_uint_32>(src.height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < src.height; ++y) {
    const std::uint8_t* p = src.Row(y);
    for (int x = 0; x < src.width; ++x, p += bpp) {
      png_bytep q = row + static_cast<std::size_t>(x) * channels;
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      if (alpha) q[3] = p[3];
    }
    png_write_row(w.png, row);
  }
  png_write_end(w.png, nullptr);
  return true;
}

// ---- Reading ----------------------------------------------------------------------------------

struct PngRead {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_uint_32 width = 0, height = 0;

  ~PngRead() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void TakeBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
  if (length > r->bytes.size() - r->at) png_error(png, "cut off");
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
}

// Up to the first image data: the header's sizes, before any pixel memory is taken.
bool ReadHeader(PngRead& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, TakeBytes);
  png_read_info(r.png, r.info);
  r.width = png_get_image_width(r.png, r.info);
  r.height = png_get_image_height(r.png, r.info);
  return true;
}

// Every colour type to B, G, R, A of 8 bits; then the whole image into `rows`.
bool ReadPixels(PngRead& r, png_bytep* rows) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_expand(r.png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(r.png);
  png_set_gray_to_rgb(r.png);
  png_set_bgr(r.png);
  png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);  // opaque where the file has no alpha
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  if (png_get_rowbytes(r.png, r.info) != static_cast<png_size_t>(r.width) * 4) return false;
  png_read_image(r.png, rows);
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const PixelView& src) {
  std::vector<std::uint8_t> out;
  if (src.data == nullptr || src.width <= 0 || src.height <= 0) return out;
  PngWrite w;
  w.out = &out;
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!w.png) return out;
  w.info = png_create_info_struct(w.png);
  if (!w.info) return out;
  std::vector<png_byte> row;
  try {
    row.resize(static_cast<std::size_t>(src.width) * 4);
  } catch (const std::bad_alloc&) {
    return out;
  }
  if (!EncodeRows(w, src, row.data())) out.clear();
  return out;
}

bool WritePng(const std::string& path, const PixelView& src) {
  const std::vector<std::uint8_t> bytes = EncodePng(src);
  if (bytes.empty()) return false;
  File f = OpenFile(path, "wb");
  if (!f) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  return std::fflush(f.get()) == 0;
}

std::optional<PixelBuffer> ReadPng(const std::string& path) {
  Picture p = ReadPicture(path);
  if (!p.Ok() || p.kind != PictureKind::Png) return std::nullopt;
  PixelBuffer out(p.pixels.width, p.pixels.height, PixelFormat::Bgr24);
  const std::uint8_t* s = p.pixels.bytes.data();
  std::uint8_t* d = out.bytes.data();
  for (std::size_t i = 0, n = static_cast<std::size_t>(out.width) * out.height; i < n; ++i, s += 4, d += 3)
    std::memcpy(d, s, 3);
  return out;
}

void core::DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out) {
  PngRead r;
  r.bytes = bytes;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  if (!r.png || !r.info) {
    out.error = PictureError::TooLarge;  // libpng could not get its own memory
    return;
  }
  // Text and other side chunks cannot ask for more than this each.
  png_set_chunk_malloc_max(r.png, 8u << 20);
  if (!ReadHeader(r)) {
    out.error = PictureError::Corrupt;
    return;
  }
  if (!MakePixels(r.width, r.height, limits, out)) return;
  std::vector<png_bytep> rows;
  try {
    rows.resize(r.height);
  } catch (const std::bad_alloc&) {
    out.error = PictureError::TooLarge;
    return;
  }
  PixelView v = out.pixels.View();
  for (png_uint_32 y = 0; y < r.height; ++y) rows[y] = v.Row(static_cast<int>(y));
  if (!ReadPixels(r, rows.data())) out.error = PictureError::Corrupt;
}

}  // namespace platform
