// The file formats Lumaro's pictures are written in, so the game reads every kind its kit knows:
// PNG (the drawing kit's writer), JPEG, 24-bit BMP, and the kit's raw "BGRA" format with 8 or 16
// bits a channel. A picture's transparency goes either into the file (PNG with alpha, raw 8-bit)
// or into a mask file beside it, whose brightness is the opacity (WriteMaskBmp, WriteMaskPng).
// Build-time code; every writer returns false (the reason on stderr) when it cannot write.
#pragma once

#include <string>

#include "platform/pixels.h"

namespace lumaro::assets {

// `pixels` is Bgra32 in every writer; the formats without alpha drop it.
bool WriteBmp24(const std::string& path, const platform::PixelBuffer& pixels);
bool WriteJpeg(const std::string& path, const platform::PixelBuffer& pixels, int quality);
bool WriteRaw(const std::string& path, const platform::PixelBuffer& pixels, bool sixteenBits);
bool WritePngRgb(const std::string& path, const platform::PixelBuffer& pixels);
// The alpha as a grey picture: white opaque, black transparent.
bool WriteMaskBmp(const std::string& path, const platform::PixelBuffer& pixels);
bool WriteMaskPng(const std::string& path, const platform::PixelBuffer& pixels);

}  // namespace lumaro::assets
