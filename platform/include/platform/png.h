// PNG files (libpng), for captures, tests and the picture tools.
#pragma once

#include <optional>
#include <string>

#include "platform/pixels.h"

namespace platform {

// Writes `src` as an 8-bit RGB PNG. False on failure.
bool WritePng(const std::string& path, const PixelView& src);

// Reads any PNG as Bgr24 (alpha dropped, palettes and grey expanded). Nothing on failure.
std::optional<PixelBuffer> ReadPng(const std::string& path);

}  // namespace platform
