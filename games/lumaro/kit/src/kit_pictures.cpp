/*
 * Turns picture files into pixel buffers, reading the raw BGRA format itself and handing other
 * bytes to the platform decoder. LoadPictureFile decodes the picture, then looks for a mask file
 * beside it and, when there is one, takes the opacity from the mask instead. An unreadable
 * picture, or a mask that is there but cannot be read or differs in size, makes the whole load
 * return nullopt.
 */
#include "lumaro/kit_pictures.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace lumaro::kit {
namespace {

// Reads four bytes, lowest first: 20 03 00 00 in hex is 800. The caller must make sure that at + 3
// is inside b.
std::uint32_t Word(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

platform::Picture Failed(platform::PictureError e) {
  platform::Picture p;
  p.error = e;
  return p;
}

constexpr std::size_t kRawHeader = 16;

}  // namespace

bool IsRawPicture(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 'B' && bytes[1] == 'G' && bytes[2] == 'R' && bytes[3] == 'A';
}

platform::Picture DecodeRawPicture(std::span<const std::uint8_t> bytes,
                                   const platform::PictureLimits& limits) {
  using platform::PictureError;
  if (!IsRawPicture(bytes)) return Failed(PictureError::UnknownFormat);
  if (bytes.size() < kRawHeader) return Failed(PictureError::Corrupt);
  const std::uint32_t depth = Word(bytes, 4);
  const std::uint32_t width = Word(bytes, 8), height = Word(bytes, 12);
  if (depth != kRawDepth8 && depth != kRawDepth16) return Failed(PictureError::UnknownFormat);
  if (width == 0 || height == 0) return Failed(PictureError::Corrupt);
  // The sides are checked before the product, so the product cannot overflow.
  if (width > static_cast<std::uint32_t>(limits.maxSide) || height > static_cast<std::uint32_t>(limits.maxSide) ||
      static_cast<long long>(width) * height > limits.maxPixels)
    return Failed(PictureError::TooLarge);
  const std::uint64_t pixelBytes = depth == kRawDepth8 ? 4 : 8;
  // Bytes beyond the last pixel are ignored. A 2 x 2 picture needs 16 bytes after the header at 8
  // bits a channel and 32 at 16 bits.
  if (bytes.size() - kRawHeader < std::uint64_t{width} * height * pixelBytes) return Failed(PictureError::Corrupt);

  platform::Picture out;
  out.pixels = platform::PixelBuffer(static_cast<int>(width), static_cast<int>(height), platform::PixelFormat::Bgra32);
  const std::uint8_t* src = bytes.data() + kRawHeader;
  std::uint8_t* dst = out.pixels.bytes.data();
  const std::size_t count = std::size_t{width} * height;
  for (std::size_t i = 0; i < count; ++i, dst += 4) {
    if (depth == kRawDepth8) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = src[3];
      src += 4;
    } else {
      // Little-endian 16-bit channels: the high byte of each comes second.
      dst[0] = src[1];
      dst[1] = src[3];
      dst[2] = src[5];
      // The fourth 16-bit channel is not read: these pictures come out opaque.
      dst[3] = 255;
      src += 8;
    }
  }
  out.kind = platform::PictureKind::Unknown;
  return out;
}

platform::Picture DecodeKitPicture(std::span<const std::uint8_t> bytes) {
  return IsRawPicture(bytes) ? DecodeRawPicture(bytes) : platform::DecodePicture(bytes);
}

std::string MaskPath(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  // The first dot of the file name, not the last: a/b.c.img gives a/b_a.c.img. Dots in folder
  // names are passed over, and a name without a dot gets _a at its end.
  const std::size_t dot = path.find('.', nameStart);
  std::string out(path);
  out.insert(dot == std::string_view::npos ? out.size() : dot, "_a");
  return out;
}

std::optional<platform::PixelBuffer> LoadPictureFile(std::string_view path) {
  const auto bytes = platform::ReadFile(path);
  if (!bytes) return std::nullopt;
  platform::Picture picture = DecodeKitPicture(*bytes);
  if (!picture.Ok()) return std::nullopt;

  const std::string maskPath = MaskPath(path);
  std::error_code ec;
  // symlink_status does not follow links, so a dangling mask link counts as present and fails the
  // load below instead of showing the picture without its mask.
  if (!std::filesystem::exists(std::filesystem::symlink_status(platform::NativePath(maskPath), ec))) {
    return std::move(picture.pixels);
  }
  const auto maskBytes = platform::ReadFile(maskPath);
  if (!maskBytes) return std::nullopt;
  const platform::Picture mask = DecodeKitPicture(*maskBytes);
  if (!mask.Ok() || mask.pixels.width != picture.pixels.width || mask.pixels.height != picture.pixels.height)
    return std::nullopt;
  // The mask's brightness is the opacity: 77 + 150 + 29 = 256, so white gives exactly 255.
  const std::uint8_t* m = mask.pixels.bytes.data();
  std::uint8_t* p = picture.pixels.bytes.data();
  for (std::size_t i = 0, n = picture.pixels.bytes.size() / 4; i < n; ++i, m += 4, p += 4)
    p[3] = static_cast<std::uint8_t>((m[2] * 77 + m[1] * 150 + m[0] * 29 + 128) >> 8);
  return std::move(picture.pixels);
}

}  // namespace lumaro::kit
