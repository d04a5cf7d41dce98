// Writing ImgFile pictures: the inverse of the game's loader, for the picture generator and the
// conversion tool. Nothing in the games writes pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels.h"

namespace kelvane::assets {

// The 5-bit channel that loads back nearest to an 8-bit value (loaded values are 8c + 8, and
// 255 for 31).
unsigned QuantiseChannel(std::uint8_t v);
// The 8-bit value a 5-bit channel loads as.
std::uint8_t LoadedChannel(unsigned c);
// v as it will look once loaded: QuantiseChannel then LoadedChannel.
inline std::uint8_t Representable(std::uint8_t v) { return LoadedChannel(QuantiseChannel(v)); }

// The ImgFile of a picture (Bgr24 or Bgrx32 view): each channel quantised, three or more equal
// pixels in a row (across row ends too) written as runs. `inexact`, when given, receives the
// number of pixels that will not load back exactly as they are.
std::vector<std::uint8_t> EncodeImg(const platform::PixelView& picture, long* inexact = nullptr);

// EncodeImg into a file. False (with errno set by the write) when it cannot be written.
bool WriteImgFile(const std::string& path, const platform::PixelView& picture, long* inexact = nullptr);

}  // namespace kelvane::assets
