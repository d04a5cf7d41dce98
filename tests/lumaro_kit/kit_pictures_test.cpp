// The kit's picture files as a table: each format by its content whatever the name, the raw
// format in both depths, the alpha mask beside a picture (its brightness is the opacity, a mask
// of another size or one that cannot be read fails the load), and files cut off or damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "lumaro/kit_pictures.h"
#include "picture_fixtures.h"

namespace lumaro::kit {
namespace {

namespace fs = std::filesystem;
using pictures_test::Bytes;

// A raw picture; `pixel(x, y)` gives B, G, R, A (each 16-bit for depth 16).
Bytes Raw(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
          const std::function<std::array<std::uint16_t, 4>(int, int)>& pixel, std::size_t pixelsKept = SIZE_MAX) {
  // The header is 16 bytes: the magic, then depth, width and height as 32-bit numbers. It states
  // the full size even when pixelsKept leaves pixels out, which is how the cut-off cases are made.
  Bytes b{'B', 'G', 'R', 'A'};
  auto put32 = [&](std::uint32_t v) {
    // Low byte first, so a width of 3 becomes 03 00 00 00 on a host of either byte order.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  put32(depth);
  put32(width);
  put32(height);
  // Counts pixels over the whole picture, not per row. A 3 by 2 picture with pixelsKept 5 stops
  // two pixels into its second row, giving 20 of its 24 pixel bytes at depth 8.
  std::size_t n = 0;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width && n < pixelsKept; ++x, ++n)
      for (std::uint16_t v : pixel(static_cast<int>(x), static_cast<int>(y))) {
        // A depth other than kRawDepth16 gets one byte per channel, so RawOtherDepth has an 8-bit
        // body under its odd depth.
        b.push_back(static_cast<std::uint8_t>(v));
        if (depth == kRawDepth16) b.push_back(static_cast<std::uint8_t>(v >> 8));
      }
  return b;
}

// A grey raw picture for masks: 255 at x 0, 0 at x 1, 128 at x 2 and beyond.
Bytes GreyMask(std::uint32_t width, std::uint32_t height) {
  return Raw(width, height, kRawDepth8, [](int x, int) -> std::array<std::uint16_t, 4> {
    // Equal channels make the brightness v itself, since the weights 77, 150 and 29 add up to 256:
    // 128 gives (128 * 256 + 128) >> 8 = 128. The mask's own alpha stays 255, so taking the
    // opacity from there would show as a wrong result.
    const std::uint16_t v = x == 0 ? 255 : x == 1 ? 0 : 128;
    return {v, v, v, 255};
  });
}

// No terminating zero is added. A literal passed here ends at its first zero byte, so the test
// files written this way contain none.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Pixel {
  int x, y;
  std::uint8_t b, g, r, a;
  int tolerance = 0;  // JPEG
};

// A case that must not load leaves size and pixels at their defaults, because the test returns
// before it compares them.
struct PictureCase {
  const char* name;
  std::map<std::string, Bytes> files;  // under the case's folder; the picture is "image/p.img"
  bool loads;
  int width = 0, height = 0;
  std::vector<Pixel> pixels{};
void PrintTo(const PictureCase& s, std::ostream* os) { *os << s.name; }

};

// Leaves the tolerance at 0, so the channels must match exactly. The default alpha is what a
// picture without an alpha channel must load with.
Pixel FixtureAt(int x, int y, std::uint8_t a = 255) {
  const platform::Rgb c = pictures_test::ColourAt(x, y);
  return {x, y, platform::BlueOf(c), platform::GreenOf(c), platform::RedOf(c), a};
}

class PictureFiles : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    // The process id and the case name keep test processes and cases running side by side out of
    // each other's folders.
    dir_ = fs::temp_directory_path() / ("lumaro_kit_pictures_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::create_directories(dir_ / "image");
    for (const auto& [name, bytes] : GetParam().files) {
      // The stream closes at the end of each pass, so the bytes are on disk before the test body
      // opens the file.
      std::ofstream out(dir_ / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(PictureFiles, LoadAsTheirContentSays) {
  const PictureCase& c = GetParam();
  const std::optional<platform::PixelBuffer> p = LoadPictureFile((dir_ / "image/p.img").string());
  ASSERT_EQ(p.has_value(), c.loads);
  if (!p) return;
  EXPECT_EQ(p->width, c.width);
  EXPECT_EQ(p->height, c.height);
  // Asserted, not just expected: the offsets below count four bytes a pixel in B, G, R, A order.
  ASSERT_EQ(p->format, platform::PixelFormat::Bgra32);
  for (const Pixel& want : c.pixels) {
    const std::uint8_t* got = p->bytes.data() + (static_cast<std::size_t>(want.y) * p->width + want.x) * 4;
    const std::uint8_t expected[4] = {want.b, want.g, want.r, want.a};
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(got[k], expected[k], want.tolerance) << "pixel " << want.x << "," << want.y << " channel " << k;
  }
}

// The alpha differs by column, 0, 80 and 160, so a test can tell whether it was kept or replaced
// by a mask.
const auto kRawPixel = [](int x, int y) -> std::array<std::uint16_t, 4> {
  return {static_cast<std::uint16_t>(10 + x), static_cast<std::uint16_t>(20 + y), 30, static_cast<std::uint16_t>(x * 80)};
};
// 16-bit channels: the low byte is noise, the high byte the value; alpha is dropped.
const auto kRaw16Pixel = [](int x, int y) -> std::array<std::uint16_t, 4> {
  // At (2, 1) blue is 0x0C7F and must load as 12. Red 0x1EFF must give 0x1E, where rounding would
  // give 0x1F. The alpha of 0 must come out as 255.
  return {static_cast<std::uint16_t>(((10 + x) << 8) | 0x7F), static_cast<std::uint16_t>(((20 + y) << 8) | 0x01), 0x1EFF, 0};
};

// MaskOnRaw shows that the mask replaces the alpha and is not multiplied with it: at x 0 the
// picture's 0 becomes 255. In MaskAsPng the colour 20, 30, 200 gives 11968 >> 8 = 46.
// MaskOfAnotherPicture expects alpha 255 at x 1, where its mask would have given 0.
// RawHeaderCutOff ends after one byte of the width.
INSTANTIATE_TEST_SUITE_P(
    Formats, PictureFiles,
    ::testing::Values(
        PictureCase{"Png", {{"image/p.img", pictures_test::PngRgb(4, 3)}}, true, 4, 3, {FixtureAt(0, 0), FixtureAt(3, 2)}},
        PictureCase{"PngAlpha", {{"image/p.img", pictures_test::PngRgba(4, 3)}}, true, 4, 3,
                    {FixtureAt(2, 1, pictures_test::AlphaAt(2)), FixtureAt(3, 2, pictures_test::AlphaAt(3))}},
        PictureCase{"Jpeg", {{"image/p.img", pictures_test::JpegHalves()}}, true, 16, 8,
                    {{2, 4, 0, 0, 255, 255, 24}, {13, 4, 255, 0, 0, 255, 24}}},
        PictureCase{"Bmp", {{"image/p.img", pictures_test::Bmp({.width = 4, .height = 3, .bits = 24})}}, true, 4, 3,
                    {FixtureAt(0, 0), FixtureAt(3, 2)}},
        PictureCase{"Raw8", {{"image/p.img", Raw(3, 2, kRawDepth8, kRawPixel)}}, true, 3, 2,
                    {{0, 0, 10, 20, 30, 0}, {2, 1, 12, 21, 30, 160}}},
        PictureCase{"Raw16", {{"image/p.img", Raw(3, 2, kRawDepth16, kRaw16Pixel)}}, true, 3, 2,
                    {{0, 0, 10, 20, 0x1E, 255}, {2, 1, 12, 21, 0x1E, 255}}},
        // The mask's brightness is the opacity; the picture's own alpha gives way to it.
        PictureCase{"MaskOnBmp",
                    {{"image/p.img", pictures_test::Bmp({.width = 4, .height = 3, .bits = 24})}, {"image/p_a.img", GreyMask(4, 3)}},
                    true, 4, 3, {FixtureAt(0, 1, 255), FixtureAt(1, 1, 0), FixtureAt(2, 1, 128), FixtureAt(3, 2, 128)}},
        PictureCase{"MaskOnRaw", {{"image/p.img", Raw(3, 2, kRawDepth8, kRawPixel)}, {"image/p_a.img", GreyMask(3, 2)}},
                    true, 3, 2, {{0, 0, 10, 20, 30, 255}, {1, 1, 11, 21, 30, 0}}},
        PictureCase{"MaskAsPng", {{"image/p.img", Raw(3, 2, kRawDepth8, kRawPixel)}, {"image/p_a.img", pictures_test::PngRgb(3, 2)}},
                    true, 3, 2, {{0, 0, 10, 20, 30, (20 * 77 + 30 * 150 + 200 * 29 + 128) >> 8}}},
        PictureCase{"MaskOfAnotherSize",
                    {{"image/p.img", pictures_test::PngRgb(4, 3)}, {"image/p_a.img", GreyMask(4, 2)}}, false},
        PictureCase{"MaskThatCannotBeRead",
                    {{"image/p.img", pictures_test::PngRgb(4, 3)}, {"image/p_a.img", Text("not a picture")}}, false},
        PictureCase{"MaskOfAnotherPicture", {{"image/p.img", pictures_test::PngRgb(4, 3)}, {"image/q_a.img", GreyMask(4, 3)}},
                    true, 4, 3, {FixtureAt(1, 1)}},
        PictureCase{"RawHeaderCutOff", {{"image/p.img", Text("BGRA\x08\x08\x08\x08\x03")}}, false},
        PictureCase{"RawPixelsCutOff", {{"image/p.img", Raw(3, 2, kRawDepth8, kRawPixel, 5)}}, false},
        PictureCase{"Raw16PixelsCutOff", {{"image/p.img", Raw(3, 2, kRawDepth16, kRaw16Pixel, 5)}}, false},
        PictureCase{"RawOtherDepth", {{"image/p.img", Raw(3, 2, 0x20202020u, kRawPixel)}}, false},
        PictureCase{"RawNoWidth", {{"image/p.img", Raw(0, 2, kRawDepth8, kRawPixel)}}, false},
        PictureCase{"RawTooLarge", {{"image/p.img", Raw(100000, 100000, kRawDepth8, kRawPixel, 1)}}, false},
        PictureCase{"PngCutOff", {{"image/p.img", [] { Bytes b = pictures_test::PngRgb(8, 8); b.resize(b.size() / 2); return b; }()}}, false},
        PictureCase{"OtherContent", {{"image/p.img", Text("GIF89a")}}, false},
        PictureCase{"Missing", {}, false}),
    [](const ::testing::TestParamInfo<PictureCase>& i) { return std::string(i.param.name); });

TEST(MaskPath, PutsUnderscoreABeforeTheFirstDotOfTheName) {
  EXPECT_EQ(MaskPath("image/tile.img"), "image/tile_a.img");
  EXPECT_EQ(MaskPath("image/Gole_r.img"), "image/Gole_r_a.img");
  // The first dot counts, not the last, which would give a.b_a.img.
  EXPECT_EQ(MaskPath("image/a.b.img"), "image/a_a.b.img");
  // Dots in the folders are passed over, although the path begins with one.
  EXPECT_EQ(MaskPath("./pics.v2/tile.img"), "./pics.v2/tile_a.img");
  EXPECT_EQ(MaskPath("image\\tile.img"), "image\\tile_a.img");
  EXPECT_EQ(MaskPath("noname"), "noname_a");
}

TEST(RawPicture, IsToldByItsMagicAlone) {
  const Bytes raw = Raw(1, 1, kRawDepth8, kRawPixel);
  EXPECT_TRUE(IsRawPicture(raw));
  // One byte shorter than the magic, so the length matters before the comparison.
  EXPECT_FALSE(IsRawPicture(Text("BGR")));
  EXPECT_FALSE(IsRawPicture(Text("RGBA....")));
  // This file is also far too short for its 10,000,000,000 pixels, yet the size is the error
  // reported, so it has to be checked before the data's length.
  EXPECT_EQ(DecodeRawPicture(Raw(100000, 100000, kRawDepth8, kRawPixel, 1)).error, platform::PictureError::TooLarge);
  EXPECT_EQ(DecodeRawPicture(Raw(3, 2, kRawDepth8, kRawPixel, 5)).error, platform::PictureError::Corrupt);
}

}  // namespace
}  // namespace lumaro::kit
