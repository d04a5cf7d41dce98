/*
 * Turns picture files into Surface pixels and hands back the outcome as a PictureError. ImgFile
 * data streams through ImgDecoder chunk by chunk, so pixels land in the Surface while the file is
 * still being read. A BMP is first collected whole in memory, because its header refers to the
 * pixels by offset. DecodeBmp checks palette and pixel ranges against the file size before it
 * makes the Surface, and its pixel loop relies on that. The two Surface loaders at the end turn a
 * PictureError into 0, or the box and -1.
 */
#include "kelvane/picture_file.h"

#include <fcntl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/regular_file.h"

namespace kelvane {
namespace {

struct FileCloser {
  // unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null.
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Only a regular file is read: a FIFO under a picture's name would hold the loading, in the
// window's one thread, for ever. Anything else is a picture that cannot be opened.
File OpenForReading(std::string_view path) {
  common::OpenedFile file = common::OpenRegularFile(std::string(path), O_RDONLY);
  if (!file) return nullptr;
  // The descriptor is released only once fdopen has succeeded; until then file.fd still holds it.
  File stream(::fdopen(file.fd.get(), "rb"));
  if (stream) file.fd.release();  // the stream closes it now
  return stream;
}

// Little-endian fields of a BMP, read only after the caller checked the bounds.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8);
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

// One channel of a bit-field pixel, scaled to 8 bits.
std::uint8_t FieldValue(std::uint32_t pixel, std::uint32_t mask) {
  // A zero mask has no lowest set bit, so the shift search below would never end properly.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint64_t max = mask >> shift;
  const std::uint64_t v = (pixel & mask) >> shift;
  // Rounds to nearest: mask 0x7C00 gives max 31, and v = 16 becomes (4080 + 15) / 31 = 132. The
  // 64-bit operands keep v * 255 from wrapping under a wide mask.
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

}  // namespace

bool ImgDecoder::Feed(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    // Catches bytes left in the same chunk after the last pixel or a refused header.
    if (done_) return false;
    if (headerBytes_ < 4) {
      header_[headerBytes_++] = b;
      if (headerBytes_ < 4) continue;
      const int width = (header_[0] << 8) | header_[1];
      const int height = (header_[2] << 8) | header_[3];
      if (width == 0 || height == 0 || width > MaxSurfaceSide || height > MaxSurfaceSide) {
        error_ = PictureError::BadHeader;
        done_ = true;
      } else if (out_.CreateSurface(width, height) != 0) {
        // CreateSurface also refuses a Surface that already holds a picture, so that case ends
        // here too and the old picture stays.
        error_ = PictureError::NoMemory;
        done_ = true;
      } else {
        total_ = std::int64_t{width} * height;
      }
      continue;
    }
    // The half word is a member, not a local, so a word split between two Feed calls is joined
    // correctly. -1 marks "none" because 0 is a valid byte.
    if (pendingByte_ < 0) {
      pendingByte_ = b;
      continue;
    }
    const unsigned word = (static_cast<unsigned>(pendingByte_) << 8) | b;
    pendingByte_ = -1;
    Word(word);
  }
  return !done_;
}

void ImgDecoder::Word(unsigned word) {
  // The word after a run opener is always a colour, even with bit 15 set; Store ignores that bit.
  // Words 0x8003, 0x001F store three pure-blue-channel pixels of 8, 8, 255 (red, green, blue). A
  // run of length 0 still consumes its colour word, and a run too long for the picture is cut at
  // total_.
  if (runColourNext_) {
    runColourNext_ = false;
    for (unsigned k = 0; k < runLength_ && stored_ < total_; ++k) Store(word);
  } else if (word & 0x8000) {
    runLength_ = word & 0x7FFF;
    runColourNext_ = true;
    return;
  } else {
    Store(word);
  }
  if (stored_ >= total_) done_ = true;
}

void ImgDecoder::Store(unsigned colour) {
  const int width = out_.GetWidth();
  // Width is nonzero here, since words are decoded only after the header was accepted. With width
  // 5 and stored_ 7, the pixel goes to row 1, byte 6.
  std::uint8_t* p = out_.Row(static_cast<int>(stored_ / width)) + (stored_ % width) * 3;
  p[0] = ExpandChannel(colour & 31);
  p[1] = ExpandChannel((colour >> 5) & 31);
  p[2] = ExpandChannel((colour >> 10) & 31);
  ++stored_;
}

PictureError ImgDecoder::Finish() const {
  // A file that ends early after a good header still yields None.
  return headerBytes_ < 4 ? PictureError::BadHeader : error_;
}

PictureError DecodeImg(std::span<const std::uint8_t> bytes, Surface& out) {
  ImgDecoder decoder(out);
  decoder.Feed(bytes);
  return decoder.Finish();
}

PictureError ReadImgFile(std::string_view path, Surface& out) {
  const File file = OpenForReading(path);
  if (!file) return PictureError::CannotOpen;
  ImgDecoder decoder(out);
  std::uint8_t chunk[64 * 1024];
  // A read error counts as the end of the file: the pixels read so far stay.
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (n == 0 || !decoder.Feed(std::span(chunk, n))) break;
  }
  return decoder.Finish();
}

PictureError DecodeBmp(std::span<const std::uint8_t> b, Surface& out) {
  constexpr std::size_t kFileHeader = 14;
  // 14 + 12 = 26 bytes cover every fixed field read for the core header, the last being bytes 24
  // and 25.
  if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return PictureError::NotABitmap;
  const std::uint64_t pixelsAt = U32(b, 10);
  const std::uint32_t infoSize = U32(b, 14);
  if (infoSize < 12 || kFileHeader + std::uint64_t{infoSize} > b.size()) return PictureError::NotABitmap;

  std::int64_t width, height;
  unsigned bitCount, compression = 0;
  std::uint64_t paletteAt = kFileHeader + infoSize, paletteEntry = 4, colours = 0;
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 16-bit default: 5-5-5
  if (infoSize == 12) {  // the old core header
    width = U16(b, 18);
    height = U16(b, 20);
    bitCount = U16(b, 24);
    paletteEntry = 3;
  } else {
    // With at least 40 header bytes inside the file, the reads up to offset 49 below are in
    // bounds.
    if (infoSize < 40) return PictureError::NotABitmap;
    width = static_cast<std::int32_t>(U32(b, 18));
    height = static_cast<std::int32_t>(U32(b, 22));
    bitCount = U16(b, 28);
    compression = U32(b, 30);
    colours = U32(b, 46);
    if (compression == 3) {  // bit fields: inside a longer header, or after a 40-byte one
      const std::uint64_t masksAt = kFileHeader + 40;
      if (masksAt + 12 > b.size()) return PictureError::NotABitmap;
      for (int i = 0; i < 3; ++i) masks[i] = U32(b, masksAt + 4 * i);
      if (infoSize == 40) paletteAt += 12;
    } else if (bitCount == 32) {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
  }
  const bool topDown = height < 0;
  // Height is 64-bit, so even the most negative 32-bit value can be negated.
  if (topDown) height = -height;
  const bool known = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                     bitCount == 24 || bitCount == 32;
  if (!known || !(compression == 0 || (compression == 3 && (bitCount == 16 || bitCount == 32))) ||
      width < 1 || height < 1 || width > MaxSurfaceSide || height > MaxSurfaceSide) {
    return PictureError::NotABitmap;
  }
  if (bitCount <= 8) {
    const std::uint64_t most = std::uint64_t{1} << bitCount;
    // A count of 0, or one too large for the depth, means the full table: 16 entries at 4 bits.
    colours = (colours == 0 || colours > most) ? most : colours;
    if (paletteAt + colours * paletteEntry > b.size()) return PictureError::NotABitmap;
  }
  // File rows are padded to 4 bytes: 12 pixels at 1 bit give (12 + 31) / 32 * 4 = 4.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
  if (pixelsAt + rowBytes * height > b.size()) return PictureError::NotABitmap;
  // Tested before CreateSurface, so a refused width leaves the Surface untouched.
  if (width % 4 != 0) return PictureError::BadWidth;
  if (out.CreateSurface(static_cast<int>(width), static_cast<int>(height)) != 0) {
    return PictureError::NoMemory;
  }

  for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
    const std::uint8_t* src = b.data() + pixelsAt + rowBytes * fileRow;
    std::uint8_t* dst = out.Row(static_cast<int>(topDown ? fileRow : height - 1 - fileRow));
    for (std::int64_t x = 0; x < width; ++x, dst += 3) {
      if (bitCount <= 8) {
        // Pixels are packed from the high bits down. At 4 bits, x = 3 gives bit 12, so byte 1
        // shifted by 8 - 4 - 4 = 0: the low nibble.
        const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitCount;
        const unsigned index =
            (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
        // An index past a short palette becomes black instead of reading beyond the table.
        if (index >= colours) {
          dst[0] = dst[1] = dst[2] = 0;
          continue;
        }
        // Palette entries are already blue, green, red like the Surface; a fourth byte is ignored.
        const std::uint8_t* entry = b.data() + paletteAt + index * paletteEntry;
        dst[0] = entry[0], dst[1] = entry[1], dst[2] = entry[2];
      } else if (bitCount == 24) {
        dst[0] = src[3 * x], dst[1] = src[3 * x + 1], dst[2] = src[3 * x + 2];
      } else {
        const std::uint32_t pixel = bitCount == 16 ? (src[2 * x] | (src[2 * x + 1] << 8))
                                                   : U32(std::span(src, rowBytes), 4 * x);
        // The masks come in the order red, green, blue, the reverse of the Surface's bytes.
        dst[2] = FieldValue(pixel, masks[0]);
        dst[1] = FieldValue(pixel, masks[1]);
        dst[0] = FieldValue(pixel, masks[2]);
      }
    }
  }
  return PictureError::None;
}

PictureError ReadBmpFile(std::string_view path, Surface& out) {
  const File file = OpenForReading(path);
  if (!file) return PictureError::CannotOpen;
  // The largest bitmap a Surface can hold, with room for headers and a palette.
  constexpr std::size_t kMostBytes = std::size_t{MaxSurfaceSide} * MaxSurfaceSide * 4 + 4096;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (n == 0) break;
    // Checked before the insert, so the buffer never grows past the limit.
    if (bytes.size() + n > kMostBytes) return PictureError::NotABitmap;
    try {
      bytes.insert(bytes.end(), chunk, chunk + n);
    } catch (const std::bad_alloc&) {
      return PictureError::NoMemory;
    }
  }
  // Unlike ReadImgFile, a read error here refuses the whole picture.
  if (std::ferror(file.get())) return PictureError::CannotOpen;
  return DecodeBmp(bytes, out);
}

namespace {
// Whatever the error, the box shows the same text; the kind of failure is not passed on.
int Reported(PictureError error, std::string_view path, LoadFailureReporter& report) {
  if (error == PictureError::None) return 0;
  report.ShowLoadFailure(LoadFailureText(path), std::string(LoadFailureCaption));
  return -1;
}
}  // namespace

int Surface::LoadImg(std::string_view path, LoadFailureReporter& report) {
  return Reported(ReadImgFile(path, *this), path, report);
}

int Surface::LoadBmp(std::string_view path, LoadFailureReporter& report) {
  return Reported(ReadBmpFile(path, *this), path, report);
}

}  // namespace kelvane
