// Converts Kelvane's ImgFile pictures to PNG and back, so a picture can be redrawn by hand:
//
//   imgtool topng dat/title.img title.png     the picture exactly as the game loads it
//   imgtool toimg title.png dat/title.img     any PNG; each channel rounded to a value the
//                                             format keeps (8, 16, ..., 248, 255)
//   imgtool info dat/obj.img                  width and height
//
// Pure white (255, 255, 255) is the colour key of the sprite sheet: in obj.img it marks the
// pixels the game leaves out. Channels 252 and above round to 255, so keep drawn pixels of a
// sprite at 248 or below in at least one channel.
#include <cstdio>
#include <cstring>
#include <string>

#include "imgfile_writer.h"
#include "kelvane/picture_file.h"
#include "kelvane/surface.h"
#include "platform/png.h"

namespace {

const char* ErrorText(kelvane::PictureError e) {
  switch (e) {
    case kelvane::PictureError::CannotOpen: return "cannot be opened";
    case kelvane::PictureError::BadHeader: return "has no usable header (width or height 0 or too large)";
    case kelvane::PictureError::NoMemory: return "is too large";
    default: return "cannot be read";
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: imgtool topng IN.img OUT.png\n"
               "       imgtool toimg IN.png OUT.img\n"
               "       imgtool info IN.img\n");
  return 2;
}

bool ReadImg(const char* path, kelvane::Surface& s) {
  const kelvane::PictureError e = kelvane::ReadImgFile(path, s);
  if (e != kelvane::PictureError::None) {
    std::fprintf(stderr, "imgtool: %s %s\n", path, ErrorText(e));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "info" && argc == 3) {
    kelvane::Surface s;
    if (!ReadImg(argv[2], s)) return 1;
    std::printf("%s: %d x %d\n", argv[2], s.GetWidth(), s.GetHeight());
    return 0;
  }
  if (argc != 4) return Usage();
  if (command == "topng") {
    kelvane::Surface s;
    if (!ReadImg(argv[2], s)) return 1;
    if (!platform::WritePng(argv[3], s.GetMemoryDC())) {
      std::fprintf(stderr, "imgtool: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (command == "toimg") {
    std::optional<platform::PixelBuffer> png = platform::ReadPng(argv[2]);
    if (!png) {
      std::fprintf(stderr, "imgtool: %s is not a PNG that can be read\n", argv[2]);
      return 1;
    }
    if (png->width > kelvane::MaxSurfaceSide || png->height > kelvane::MaxSurfaceSide) {
      std::fprintf(stderr, "imgtool: %s is larger than %d pixels a side\n", argv[2], kelvane::MaxSurfaceSide);
      return 1;
    }
    long inexact = 0;
    if (!kelvane::assets::WriteImgFile(argv[3], png->View(), &inexact)) {
      std::fprintf(stderr, "imgtool: cannot write %s\n", argv[3]);
      return 1;
    }
    if (inexact > 0) {
      std::fprintf(stderr, "imgtool: %ld pixels rounded to the colours the format keeps\n", inexact);
    }
    return 0;
  }
  return Usage();
}
