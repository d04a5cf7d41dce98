/*
 * Turns a picture into big-endian 16-bit words: width, height, then pixels packed as 5-bit
 * channels. EncodeImg builds the whole stream in memory and counts the pixels that quantising
 * changes. WriteImgFile encodes before opening the file, then writes the bytes in one call.
 */
#include "imgfile_writer.h"

#include <cstdio>
#include <memory>

namespace kelvane::assets {

unsigned QuantiseChannel(std::uint8_t v) {
  if (v >= 252) return 31;  // nearer to 255 than to 248
  if (v <= 8) return 0;
  // v is at least 9 here, so the subtraction cannot wrap; adding 4 rounds to nearest: 11 gives 0,
  // 12 gives 1.
  const unsigned c = (v - 8u + 4u) / 8u;
  return c > 30 ? 30 : c;
}

std::uint8_t LoadedChannel(unsigned c) {
  return static_cast<std::uint8_t>(c >= 31 ? 255 : 8 * c + 8);
}

std::vector<std::uint8_t> EncodeImg(const platform::PixelView& pic, long* inexact) {
  std::vector<std::uint8_t> out;
  const auto put = [&out](unsigned word) {
    out.push_back(static_cast<std::uint8_t>(word >> 8));
    out.push_back(static_cast<std::uint8_t>(word));
  };
  put(static_cast<unsigned>(pic.width));
  put(static_cast<unsigned>(pic.height));

  std::vector<unsigned> words;
  words.reserve(static_cast<std::size_t>(pic.width) * pic.height);
  long off = 0;
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      const std::uint8_t* p = pic.At(x, y);
      const unsigned b = QuantiseChannel(p[0]), g = QuantiseChannel(p[1]), r = QuantiseChannel(p[2]);
      if (LoadedChannel(b) != p[0] || LoadedChannel(g) != p[1] || LoadedChannel(r) != p[2]) ++off;
      words.push_back((r << 10) | (g << 5) | b);
    }
  }
  for (std::size_t i = 0; i < words.size();) {
    std::size_t n = 1;
    while (i + n < words.size() && words[i + n] == words[i] && n < 0x7FFF) ++n;
    // Pixel words use 15 bits, leaving the top bit to mark a run: five equal pixels become 0x8005
    // and one colour word.
    if (n >= 3) {
      put(0x8000 | static_cast<unsigned>(n));
      put(words[i]);
    } else {
      for (std::size_t k = 0; k < n; ++k) put(words[i]);
    }
    i += n;
  }
  if (inexact) *inexact = off;
  return out;
}

bool WriteImgFile(const std::string& path, const platform::PixelView& picture, long* inexact) {
  const std::vector<std::uint8_t> bytes = EncodeImg(picture, inexact);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  // Closing comes first so a short write still closes the file; release() prevents a second close.
  return std::fclose(f.release()) == 0 && written;
}

}  // namespace kelvane::assets
