// PNG files (libpng), for captures, tests and the picture tools. Pure code apart from the file
// written or read; any thread. Failures are results (false, empty, nothing), never an abort.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/pixels.h"

namespace platform {

// The PNG of `src`, 8 bits a channel: RGBA from a Bgra32 view (its alpha kept as it is), RGB from
// the other formats. Empty on failure.
std::vector<std::uint8_t> EncodePng(const PixelView& src);

// EncodePng into a file. False on failure.
bool WritePng(const std::string& path, const PixelView& src);

// Reads any PNG as Bgr24, its transparency dropped (the colours as stored). Nothing on failure.
// Pictures that keep their transparency come from ReadPicture (platform/picture.h).
std::optional<PixelBuffer> ReadPng(const std::string& path);

}  // namespace platform
