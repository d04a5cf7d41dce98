// The picture files the kit loads: PNG, JPEG, BMP (the platform layer's reader) and the kit's own
// raw format, told apart by their content, each with an optional alpha mask beside it.
//
// The raw format: a 16-byte header of four little-endian 32-bit words - the magic "BGRA" (the
// bytes 'B', 'G', 'R', 'A' in the file), the depth (0x08080808: 8 bits a channel, 4 bytes a pixel;
// 0x10101010: 16 bits a channel, 8 bytes a pixel), the width and the height - then the rows, top
// row first, each pixel blue, green, red, alpha. Of a 16-bit pixel only the high bytes of blue,
// green and red are used, and it is opaque.
//
// The mask of "image/tile.img" is "image/tile_a.img": "_a" before the first "." of the file's
// name. When the mask file exists its brightness (white opaque, black transparent) is the
// picture's opacity, and it must have the picture's size: a mask of another size, or one that
// cannot be read, fails the whole load. Without a mask the picture loads alone.
//
// Pure code apart from reading the files; a failure is a value, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/picture.h"

namespace lumaro::kit {

inline constexpr std::uint32_t kRawDepth8 = 0x08080808u;
inline constexpr std::uint32_t kRawDepth16 = 0x10101010u;

// True when the bytes start with the raw format's magic.
bool IsRawPicture(std::span<const std::uint8_t> bytes);

// Decodes a whole raw picture held in memory (Bgra32). Refused: a wrong magic or depth, a side
// of 0 or past the limits, fewer pixel bytes than the header says.
platform::Picture DecodeRawPicture(std::span<const std::uint8_t> bytes,
                                   const platform::PictureLimits& limits = {});

// Any picture file the kit reads, by its content.
platform::Picture DecodeKitPicture(std::span<const std::uint8_t> bytes);

// The path of a picture's mask.
std::string MaskPath(std::string_view path);

// Reads the picture at `path` and its mask, if there is one. Empty when the load fails.
std::optional<platform::PixelBuffer> LoadPictureFile(std::string_view path);

}  // namespace lumaro::kit
