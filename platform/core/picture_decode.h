// The decoders behind DecodePicture, one a format, and what they share: the size check that
// comes before any pixel memory is taken.
#pragma once

#include <cstdint>
#include <span>

#include "platform/picture.h"

namespace platform::core {

// Each fills `out` (kind already set) with Bgra32 pixels, or sets its error.
void DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out);
void DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out);
void DecodeBmp(std::span<const std::uint8_t> bytes, const PictureLimits& limits, Picture& out);

// Makes out.pixels width x height (zero-filled Bgra32) once the sizes are within the limits,
// counted in 64 bits. False, with out.error set (Corrupt for a side below 1, TooLarge above the
// limits or when the memory cannot be had), otherwise.
bool MakePixels(long long width, long long height, const PictureLimits& limits, Picture& out);

}  // namespace platform::core
