// Kelvane's picture files, decoded without a window: the ImgFile run-length format and BMP.
//
// ImgFile: big-endian 16-bit width, height, then pixel words until the end of the file. A word
// with bit 15 clear is one pixel (red bits 14-10, green 9-5, blue 4-0); a word with bit 15 set
// opens a run of (bits 14-0) pixels of the colour in the next word. A 5-bit channel c loads as
// min(8c + 8, 255). Pixels fill the picture from its top row, left to right; words after the
// last pixel are never read.
//
// These functions report what went wrong as a value; Surface::LoadImg and Surface::LoadBmp turn
// a failure into the failure box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "kelvane/surface.h"

namespace kelvane {

enum class PictureError {
  None,
  CannotOpen,  // the file cannot be opened or read
  BadHeader,   // header cut off, or a side 0 or above MaxSurfaceSide
  NoMemory,    // the Surface could not be made
  NotABitmap,  // BMP only: not a BMP this loader reads
  BadWidth,    // BMP only: width not a multiple of 4
};

// min(8c + 8, 255) for a 5-bit channel.
constexpr std::uint8_t ExpandChannel(unsigned c) {
  return static_cast<std::uint8_t>(c >= 31 ? 255 : 8 * (c & 31) + 8);
}

// Decodes an ImgFile handed over in pieces of any size (a file read in chunks, or one buffer).
// The Surface is made when the 4 header bytes are in; pixels a file leaves without data stay
// zero (black). A lone last byte, and a run whose colour word is cut off, store nothing.
class ImgDecoder {
 public:
  explicit ImgDecoder(Surface& out) : out_(out) {}

  // Takes the next bytes of the file. Returns false once decoding has ended (every pixel
  // stored, or the header refused): the caller need read no further.
  bool Feed(std::span<const std::uint8_t> bytes);
  // The outcome once the file has ended: BadHeader when fewer than 4 bytes came, or the
  // header's refusal.
  PictureError Finish() const;

 private:
  void Word(unsigned word);
  void Store(unsigned colour);

  Surface& out_;
  std::uint8_t header_[4] = {};
  int headerBytes_ = 0;
  PictureError error_ = PictureError::None;
  bool done_ = false;
  int pendingByte_ = -1;     // high byte of a word whose low byte has not come yet
  bool runColourNext_ = false;
  unsigned runLength_ = 0;
  std::int64_t stored_ = 0;  // pixels stored so far
  std::int64_t total_ = 0;   // Width x Height
};

// One whole ImgFile in memory into the empty Surface out.
PictureError DecodeImg(std::span<const std::uint8_t> bytes, Surface& out);
// One whole BMP file in memory into the empty Surface out, the picture's top row first:
// 1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed or with bit fields, bottom-up or top-down.
PictureError DecodeBmp(std::span<const std::uint8_t> bytes, Surface& out);

// The same from a file, opened relative to the working directory; the Surface stays empty on
// any failure.
PictureError ReadImgFile(std::string_view path, Surface& out);
PictureError ReadBmpFile(std::string_view path, Surface& out);

}  // namespace kelvane
