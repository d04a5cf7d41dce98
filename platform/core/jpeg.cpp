// JPEG pictures through libjpeg(-turbo), decoded straight into Bgra32.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <new>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "core/picture_decode.h"

#if !defined(JCS_EXTENSIONS)
#error "libjpeg-turbo's colour-space extensions (JCS_EXT_BGRA) are needed"
#endif

namespace platform::core {
namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps back to the
// setjmp of the function that called libjpeg. As with PNG, those functions keep only plain values
// in their frames; the decompressor is a plain C struct of the caller's, destroyed on every path.
struct JpegErrors {
  jpeg_error_mgr mgr;  // first, so libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
};

struct JpegRead {
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};

  ~JpegRead() { jpeg_destroy_decompress(&cinfo); }  // safe on a struct never created (mem null)
};

[[noreturn]] void OnJpegError(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); }

// libjpeg carries on over damaged or missing data with a warning and fills the rest in grey; such
// a picture is refused as corrupt. Other warnings (odd but whole files) are let pass. Nothing is
// printed.
void OnJpegMessage(j_common_ptr c, int level) {
  if (level >= 0) return;  // trace messages
  switch (c->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
      std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
    default:
      ++c->err->num_warnings;
  }
}
void OnJpegOutput(j_common_ptr) {}

bool ReadHeader(JpegRead& r, std::span<const std::uint8_t> bytes) {
  if (setjmp(r.errors.jump)) return false;
  r.cinfo.err = jpeg_std_error(&r.errors.mgr);
  r.errors.mgr.error_exit = OnJpegError;
  r.errors.mgr.emit_message = OnJpegMessage;
  r.errors.mgr.output_message = OnJpegOutput;
  jpeg_create_decompress(&r.cinfo);
  jpeg_mem_src(&r.cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&r.cinfo, TRUE);
  return true;
}

bool ReadPixels(JpegRead& r, JSAMPROW* rows) {
  if (setjmp(r.errors.jump)) return false;
  r.cinfo.out_color_space = JCS_EXT_BGRA;  // alpha byte written as 255
  jpeg_start_decompress(&r.cinfo);
  // Scaling is never asked for, so the output is the header's size, which the rows were made for.
  if (r.cinfo.output_components != 4 || r.cinfo.output_width != r.cinfo.image_width ||
      r.cinfo.output_height != r.cinfo.image_height) {
    return false;
  }
  while (r.cinfo.output_scanline < r.cinfo.output_height) {
    const JDIMENSION at = r.cinfo.output_scanline;
    if (jpeg_read_scanlines(&r.cinfo, rows + at, r.cinfo.output_height - at) == 0) return false;
  }
  jpeg_finish_decompress(&r.cinfo);
  return true;
}

}  // namespace

void DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out) {
  JpegRead r;
  if (!ReadHeader(r, bytes)) {
    out.error = PictureError::Corrupt;
    return;
  }
  if (!MakePixels(r.cinfo.image_width, r.cinfo.image_height, limits, out)) return;
  std::vector<JSAMPROW> rows;
  try {
    rows.resize(r.cinfo.image_height);
  } catch (const std::bad_alloc&) {
    out.error = PictureError::TooLarge;
    return;
  }
  PixelView v = out.pixels.View();
  for (JDIMENSION y = 0; y < r.cinfo.image_height; ++y) rows[y] = v.Row(static_cast<int>(y));
  if (!ReadPixels(r, rows.data())) out.error = PictureError::Corrupt;
}

}  // namespace platform::core
