// Pictures as the games load them: PNG, JPEG and BMP files, told apart by their content (their
// first bytes), never by their name, decoded into Bgra32 pixels with straight alpha.
//
// - PNG: every colour type and depth; its transparency (alpha channel, or a tRNS palette or
//   colour) is kept; 16-bit channels are cut to 8.
// - JPEG: baseline and progressive, grey or colour; opaque.
// - BMP: uncompressed 24- and 32-bit (the fourth byte unused: opaque) and 8-bit paletted, with the
//   40-byte header or a later, longer one; bottom-up or top-down. Other BMP forms are refused.
//
// A file that is corrupt, cut off, of another kind, or says it is larger than the limits is a
// failure reported in the result, never a crash, an abort or a message on the console. Sizes are
// checked in 64 bits before anything is allocated; nothing is read past the bytes given.
//
// Pure code: no window, no backend, any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/pixels.h"

namespace platform {

enum class PictureKind : std::uint8_t { Unknown, Png, Jpeg, Bmp };

enum class PictureError : std::uint8_t {
  None,
  CannotRead,     // the file cannot be opened or read
  UnknownFormat,  // neither PNG, JPEG nor BMP by its first bytes, or a BMP form not read here
  Corrupt,        // damaged or cut off
  TooLarge,       // a side or the pixel count above the limits, or more memory than there is
};

struct PictureLimits {
  int maxSide = 16384;                 // widest and tallest picture taken
  long long maxPixels = 16384LL * 2048;  // width x height at most (128 MB of Bgra32)
};

struct Picture {
  PixelBuffer pixels;  // Bgra32; empty on failure
  PictureKind kind = PictureKind::Unknown;
  PictureError error = PictureError::None;
  bool Ok() const { return error == PictureError::None; }
};

// The kind of picture the bytes start like.
PictureKind PictureKindOf(std::span<const std::uint8_t> bytes);

// Decodes one whole file held in memory.
Picture DecodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits = {});

// Reads and decodes the file at `path` (relative to the working directory, '\' accepted).
Picture ReadPicture(std::string_view path, const PictureLimits& limits = {});

}  // namespace platform
