#include "platform/picture.h"

#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "core/picture_decode.h"
#include "platform/files.h"

namespace platform {
namespace core {

bool MakePixels(long long width, long long height, const PictureLimits& limits, Picture& out) {
  if (width < 1 || height < 1) {
    out.error = PictureError::Corrupt;
    return false;
  }
  if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
    out.error = PictureError::TooLarge;
    return false;
  }
  try {
    out.pixels = PixelBuffer(static_cast<int>(width), static_cast<int>(height), PixelFormat::Bgra32);
  } catch (const std::bad_alloc&) {
    out.error = PictureError::TooLarge;
    return false;
  }
  return true;
}

namespace {

// Little-endian fields, read only where the caller has checked the bounds.
std::uint32_t U16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }

}  // namespace

// The BMP forms the programs' own pictures come in. Everything is checked against the bytes
// given before a pixel is read: header, palette and every row must lie inside the file.
void DecodeBmp(std::span<const std::uint8_t> b, const PictureLimits& limits, Picture& out) {
  constexpr std::uint64_t kFileHeader = 14, kInfoHeader = 40;
  if (b.size() < kFileHeader + kInfoHeader) {
    out.error = PictureError::Corrupt;
    return;
  }
  const std::uint8_t* p = b.data();
  const std::uint64_t pixelsAt = U32(p + 10);
  const std::uint64_t infoSize = U32(p + 14);
  const long long width = static_cast<std::int32_t>(U32(p + 18));
  long long height = static_cast<std::int32_t>(U32(p + 22));
  const unsigned planes = U16(p + 26), bits = U16(p + 28), compression = U32(p + 30);
  std::uint64_t colours = U32(p + 46);
  if (infoSize < kInfoHeader || kFileHeader + infoSize > b.size()) {
    // The old 12-byte core header, or a header longer than the file.
    out.error = infoSize < kInfoHeader ? PictureError::UnknownFormat : PictureError::Corrupt;
    return;
  }
  // 32-bit pixels may say so with bit fields; only the layout of plain 32-bit pixels is read.
  bool plainFields = compression == 0;
  if (compression == 3 && bits == 32) {
    const std::uint64_t masksAt = kFileHeader + kInfoHeader;
    if (masksAt + 12 > b.size()) {
      out.error = PictureError::Corrupt;
      return;
    }
    plainFields = U32(p + masksAt) == 0xFF0000 && U32(p + masksAt + 4) == 0xFF00 && U32(p + masksAt + 8) == 0xFF;
  }
  if (planes != 1 || !(bits == 8 || bits == 24 || bits == 32) || !plainFields) {
    out.error = PictureError::UnknownFormat;
    return;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;

  const std::uint8_t* palette = nullptr;
  if (bits == 8) {
    colours = colours == 0 || colours > 256 ? 256 : colours;
    const std::uint64_t paletteAt = kFileHeader + infoSize;
    if (paletteAt + colours * 4 > b.size()) {
      out.error = PictureError::Corrupt;
      return;
    }
    palette = p + paletteAt;
  }
  if (width < 1 || height < 1) {
    out.error = PictureError::Corrupt;
    return;
  }
  if (width > limits.maxSide || height > limits.maxSide) {
    out.error = PictureError::TooLarge;
    return;
  }
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  if (pixelsAt > b.size() || rowBytes * static_cast<std::uint64_t>(height) > b.size() - pixelsAt) {
    out.error = PictureError::Corrupt;
    return;
  }
  if (!MakePixels(width, height, limits, out)) return;

  PixelView v = out.pixels.View();
  for (long long fileRow = 0; fileRow < height; ++fileRow) {
    const std::uint8_t* s = p + pixelsAt + rowBytes * fileRow;
    std::uint8_t* d = v.Row(static_cast<int>(topDown ? fileRow : height - 1 - fileRow));
    for (long long x = 0; x < width; ++x, d += 4) {
      if (bits == 8) {
        // An index past the palette is black, as the platform shows one.
        const unsigned index = s[x];
        if (index < colours) std::memcpy(d, palette + 4 * index, 3);
      } else {
        std::memcpy(d, s + x * (bits / 8), 3);
      }
      d[3] = 255;
    }
  }
}

}  // namespace core

PictureKind PictureKindOf(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return PictureKind::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureKind::Jpeg;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return PictureKind::Bmp;
  return PictureKind::Unknown;
}

Picture DecodePicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
  Picture out;
  out.kind = PictureKindOf(bytes);
  switch (out.kind) {
    case PictureKind::Png: core::DecodePng(bytes, limits, out); break;
    case PictureKind::Jpeg: core::DecodeJpeg(bytes, limits, out); break;
    case PictureKind::Bmp: core::DecodeBmp(bytes, limits, out); break;
    case PictureKind::Unknown: out.error = PictureError::UnknownFormat; break;
  }
  if (!out.Ok()) out.pixels = PixelBuffer();
  return out;
}

Picture ReadPicture(std::string_view path, const PictureLimits& limits) {
  Picture out;
  // No picture within the limits needs more bytes than 8 a pixel (16-bit RGBA stored raw) and
  // some room for its headers: a larger file is refused before it is read into memory.
  std::error_code ec;
  const auto size = std::filesystem::file_size(NativePath(path), ec);
  if (!ec && size > static_cast<std::uintmax_t>(limits.maxPixels) * 8 + (1u << 20)) {
    out.error = PictureError::TooLarge;
    return out;
  }
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = ReadFile(path);
  } catch (const std::bad_alloc&) {
    out.error = PictureError::TooLarge;
    return out;
  }
  if (!bytes) {
    out.error = PictureError::CannotRead;
    return out;
  }
  return DecodePicture(*bytes, limits);
}

}  // namespace platform
