// The kit's image handles: every loaded picture and every cut of one (DeriveImage) takes a handle
// of its own, at most kMaxImageHandles in all. A cut shares its picture's pixels; pictures never
// change once loaded. Handles are never given back: the game makes its pictures once per run.
//
// Pure code: one table per kit, on the kit's thread.
#pragma once

#include <memory>
#include <vector>

#include "platform/pixels.h"

namespace lumaro::kit {

inline constexpr int kMaxImageHandles = 3000;
inline constexpr int kInvalidImage = -1;

struct Image {
  std::shared_ptr<const platform::PixelBuffer> pixels;  // Bgra32
  platform::Rect rect;   // the part of `pixels` this handle shows
  bool opaque = true;    // every pixel of `rect` fully opaque: drawn as a plain copy
};

class ImageTable {
 public:
  // A handle for the whole picture; kInvalidImage when the table is full.
  int AddPicture(platform::PixelBuffer pixels);
  // A handle for the rectangle (x, y, width, height) of `image`, cut back to the image's own
  // rectangle; kInvalidImage for an invalid image, an empty cut, or a full table.
  int Derive(int x, int y, int width, int height, int image);
  // Null for an invalid handle.
  const Image* Get(int handle) const;
  int Count() const { return static_cast<int>(images_.size()); }

 private:
  int Add(Image image);
  std::vector<Image> images_;
};

}  // namespace lumaro::kit
