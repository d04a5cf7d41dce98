/*
 * Tests that DecodePicture, and ReadPicture on top of files, turn BMP, PNG and JPEG bytes into
 * Bgra32 pixels or into an error with no pixels. The GoodFile tests run the same checks over a
 * table of well-formed files: decode, cut short, damage, and limits. The tests per format then
 * compare single pixels with the fixtures' formulas, and the Failures tests patch headers to fix
 * which error each kind of bad input gives. The file tests write into a directory of their own,
 * made before and removed after each test.
 */
#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "picture_fixtures.h"
#include "platform/canvas.h"
#include "platform/png.h"

namespace {

using namespace platform;
using namespace pictures_test;

// Used in failure messages, so that they show a word where the enum would print as a number or raw
// bytes.
std::string Describe(PictureError e) {
  switch (e) {
    case PictureError::None: return "none";
    case PictureError::CannotRead: return "cannot read";
    case PictureError::UnknownFormat: return "unknown format";
    case PictureError::Corrupt: return "corrupt";
    case PictureError::TooLarge: return "too large";
  }
  return "?";
}

// ---- What each format gives ----------------------------------------------------------------------

struct GoodCase {
  const char* name;
  Bytes bytes;
  PictureKind kind;
  Size size;
};

// GoogleTest finds this by argument type and prints the name in place of a dump of the whole file.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

// Widths 5 at 24 bits and 6 at 8 bits make the BMP rows need padding (15 bytes to 16, 6 to 8), so
// a reader that ignores it gets skewed rows. The tRNS and progressive entries reach forms that the
// plain ones do not.
std::vector<GoodCase> GoodFiles() {
  return {
      {"bmp 24-bit bottom-up", Bmp({5, 3, 24, false}), PictureKind::Bmp, {5, 3}},
      {"bmp 24-bit top-down", Bmp({5, 3, 24, true}), PictureKind::Bmp, {5, 3}},
      {"bmp 32-bit bottom-up", Bmp({4, 2, 32, false}), PictureKind::Bmp, {4, 2}},
      {"bmp 32-bit top-down", Bmp({4, 2, 32, true}), PictureKind::Bmp, {4, 2}},
      {"bmp 8-bit bottom-up", Bmp({6, 3, 8, false, 5}), PictureKind::Bmp, {6, 3}},
      {"bmp 8-bit top-down", Bmp({6, 3, 8, true, 5}), PictureKind::Bmp, {6, 3}},
      {"png rgb", PngRgb(5, 4), PictureKind::Png, {5, 4}},
      {"png rgba", PngRgba(5, 4), PictureKind::Png, {5, 4}},
      {"png paletted with tRNS", PngPalettedWithTransparency(), PictureKind::Png, {2, 1}},
      {"jpeg colour", JpegHalves(), PictureKind::Jpeg, {16, 8}},
      {"jpeg grey", JpegHalves(true), PictureKind::Jpeg, {16, 8}},
      {"jpeg progressive", JpegHalves(false, true), PictureKind::Jpeg, {16, 8}},
  };
}

class GoodFile : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodFile, DecodesToItsSizeInBgra32) {
  const GoodCase& c = GetParam();
  const Picture p = DecodePicture(c.bytes);
  ASSERT_TRUE(p.Ok()) << Describe(p.error);
  EXPECT_EQ(p.kind, c.kind);
  EXPECT_EQ(p.pixels.format, PixelFormat::Bgra32);
  EXPECT_EQ((Size{p.pixels.width, p.pixels.height}), c.size);
}

// Every cut of a good file, from nothing to all but its last byte, is a failure: never a
// crash, never a picture with pixels the file did not hold.
TEST_P(GoodFile, EveryCutOffIsAFailure) {
  const GoodCase& c = GetParam();
  // The last cut matters too: in the 5-wide 24-bit BMP the final byte is row padding, yet a file
  // without it must still fail.
  for (std::size_t n = 0; n < c.bytes.size(); ++n) {
    const Picture p = DecodePicture(std::span(c.bytes.data(), n));
    ASSERT_FALSE(p.Ok()) << "cut at " << n << " of " << c.bytes.size();
    ASSERT_TRUE(p.pixels.Empty());
  }
}

// Damage anywhere (each byte in turn inverted) may still decode or fail, but never crashes or
// reads past the file; the sanitizer build checks the reads.
TEST_P(GoodFile, DamagedBytesNeverCrash) {
  const GoodCase& c = GetParam();
  for (std::size_t i = 0; i < c.bytes.size(); ++i) {
    Bytes damaged = c.bytes;
    damaged[i] ^= 0xFF;
    const Picture p = DecodePicture(damaged);
    if (p.Ok()) {
      // The damage may have changed the size in the header, so the buffer is held against the size
      // the picture reports, at 4 bytes a pixel, and not against the case's.
      ASSERT_EQ(p.pixels.bytes.size(), static_cast<std::size_t>(p.pixels.width) * p.pixels.height * 4);
    } else {
      ASSERT_TRUE(p.pixels.Empty());
    }
  }
}

// A side or a pixel count above the limits is refused before the pixels are made.
TEST_P(GoodFile, LimitsRefuseLargePictures) {
  const GoodCase& c = GetParam();
  const long long pixels = static_cast<long long>(c.size.width) * c.size.height;
  // Each of the first two calls breaks one limit and the third meets both exactly, which shows the
  // limits are inclusive. For 5 x 3: 14 pixels is refused, a side of 4 is refused, and a side of 5
  // with 15 pixels passes.
  EXPECT_EQ(DecodePicture(c.bytes, PictureLimits{16384, pixels - 1}).error, PictureError::TooLarge);
  EXPECT_EQ(DecodePicture(c.bytes, PictureLimits{c.size.width - 1, pixels}).error, PictureError::TooLarge);
  EXPECT_TRUE(DecodePicture(c.bytes, PictureLimits{std::max(c.size.width, c.size.height), pixels}).Ok());
}

// Test names may hold only letters, digits and underscores, so "png rgb" becomes "png_rgb". Names
// in the table must stay distinct after this change.
INSTANTIATE_TEST_SUITE_P(Formats, GoodFile, ::testing::ValuesIn(GoodFiles()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Bmp, RowsLandTopFirstInBothOrdersAndPixelsAreOpaque) {
  for (int bits : {24, 32}) {
    for (bool topDown : {false, true}) {
      const Picture p = DecodePicture(Bmp({5, 3, bits, topDown}));
      ASSERT_TRUE(p.Ok());
      PixelBuffer px = p.pixels;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
          ASSERT_EQ(PixelAt(px.View(), x, y), ColourAt(x, y)) << bits << " bits, top-down " << topDown;
          // The 32-bit fixtures hold 0x11 in the fourth byte, so 255 here proves that byte was not
          // read as opacity.
          ASSERT_EQ(AlphaAt(px.View(), x, y), 255);
        }
    }
  }
}

TEST(Bmp, PalettedPixelsTakeTheirEntryAndAnIndexPastThePaletteIsBlack) {
  Picture p = DecodePicture(Bmp({6, 3, 8, false, 5}));
  ASSERT_TRUE(p.Ok());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(p.pixels.View(), x, y), ColourAt((x + y) % 5, 0));
  // Two colours in the palette, indices up to 4 in the pixels.
  Bytes b = Bmp({6, 3, 8, false, 5});
  // Offset 46 is the palette count, lowered from 5 to 2. The pixel offset still says 54 + 20 = 74,
  // so the indices are read from the same place as before.
  b[46] = 2;
  p = DecodePicture(b);
  ASSERT_TRUE(p.Ok());
  // Row 0 holds the indices 0, 1, 2 and so on: pixel 1 still has an entry, while pixel 2 is the
  // first past the palette and must come out black but opaque.
  EXPECT_EQ(PixelAt(p.pixels.View(), 1, 0), ColourAt(1, 0));
  EXPECT_EQ(PixelAt(p.pixels.View(), 2, 0), 0u);
  EXPECT_EQ(AlphaAt(p.pixels.View(), 2, 0), 255);
}

TEST(Bmp, FormsNotReadAreRefusedAsUnknown) {
  Bytes rle = Bmp({4, 2, 8, false, 4});
  // Each of the three files has one header byte changed: compression at 30, bits a pixel at 28,
  // header size at 14. The rest stays well formed, so that field is what gets the file refused.
  rle[30] = 1;  // run-length compressed
  Bytes bits16 = Bmp({4, 2, 24, false});
  bits16[28] = 16;
  Bytes core = Bmp({4, 2, 24, false});
  core[14] = 12;  // the old 12-byte header
  for (const Bytes& b : {rle, bits16, core}) EXPECT_EQ(DecodePicture(b).error, PictureError::UnknownFormat);
}

TEST(Png, KeepsItsTransparency) {
  Picture p = DecodePicture(PngRgba(5, 4));
  ASSERT_TRUE(p.Ok());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(PixelAt(p.pixels.View(), x, y), ColourAt(x, y));
      // The three-argument AlphaAt reads the decoded pixel; the fixtures' one gives the expected
      // value, such as 240 for column 4.
      EXPECT_EQ(AlphaAt(p.pixels.View(), x, y), pictures_test::AlphaAt(x));
    }
  p = DecodePicture(PngPalettedWithTransparency());
  ASSERT_TRUE(p.Ok());
  EXPECT_EQ(AlphaAt(p.pixels.View(), 0, 0), 0);
  EXPECT_EQ(AlphaAt(p.pixels.View(), 1, 0), 255);
  EXPECT_EQ(PixelAt(p.pixels.View(), 1, 0), MakeRgb(255, 0, 0));
  p = DecodePicture(PngRgb(3, 2));
  ASSERT_TRUE(p.Ok());
  // A file without alpha must come out opaque, not with the zero alpha a new buffer has.
  EXPECT_EQ(AlphaAt(p.pixels.View(), 2, 1), 255);
  EXPECT_EQ(PixelAt(p.pixels.View(), 2, 1), ColourAt(2, 1));
}

TEST(Jpeg, DecodesItsColoursOpaque) {
  // JPEG is lossy, so each channel may be off by up to 12; all three must be close for a match.
  const auto near = [](Rgb got, Rgb want) {
    return std::abs(RedOf(got) - RedOf(want)) <= 12 && std::abs(GreenOf(got) - GreenOf(want)) <= 12 &&
           std::abs(BlueOf(got) - BlueOf(want)) <= 12;
  };
  for (bool progressive : {false, true}) {
    Picture p = DecodePicture(JpegHalves(false, progressive));
    ASSERT_TRUE(p.Ok());
    // Columns 2 and 13 lie well away from the colour edge at x = 8, where compression can mix the
    // halves.
    EXPECT_TRUE(near(PixelAt(p.pixels.View(), 2, 4), MakeRgb(255, 0, 0))) << std::hex << PixelAt(p.pixels.View(), 2, 4);
    EXPECT_TRUE(near(PixelAt(p.pixels.View(), 13, 4), MakeRgb(0, 0, 255))) << std::hex << PixelAt(p.pixels.View(), 13, 4);
    EXPECT_EQ(AlphaAt(p.pixels.View(), 13, 4), 255);
  }
  Picture grey = DecodePicture(JpegHalves(true));
  ASSERT_TRUE(grey.Ok());
  EXPECT_TRUE(near(PixelAt(grey.pixels.View(), 2, 4), 0));
  EXPECT_TRUE(near(PixelAt(grey.pixels.View(), 13, 4), MakeRgb(255, 255, 255)));
}

// ---- Failures --------------------------------------------------------------------------------

TEST(Failures, HeadersAskingForTooMuchAreRefusedBeforeAnythingIsMade) {
  struct Case {
    const char* name;
    Bytes bytes;
    PictureError error;
  };
  // The BMP rows also fix an order of checks. 100000 x 3 is too large although its pixels are
  // missing too, so the side limit comes before the file length. 16000 x 16000 is corrupt where
  // the PNG of that size is too large, so the file length comes before the pixel count.
  const Case cases[] = {
      {"png 20000 x 20000", PngWithSize(PngRgb(4, 4), 20000, 20000), PictureError::TooLarge},
      {"png 16000 x 16000 (the sides allowed, not the count)", PngWithSize(PngRgb(4, 4), 16000, 16000),
       PictureError::TooLarge},
      {"png 2^31 x 1", PngWithSize(PngRgb(4, 4), 0x80000000u, 1), PictureError::Corrupt},
      {"png 0 x 4", PngWithSize(PngRgb(4, 4), 0, 4), PictureError::Corrupt},
      {"jpeg 60000 x 60000", JpegWithSize(JpegHalves(), 60000, 60000), PictureError::TooLarge},
      {"jpeg 0 x 8", JpegWithSize(JpegHalves(), 0, 8), PictureError::Corrupt},
      {"bmp 100000 x 3", BmpWithSize(Bmp({5, 3}), 100000, 3), PictureError::TooLarge},
      {"bmp 16000 x 16000", BmpWithSize(Bmp({5, 3}), 16000, 16000), PictureError::Corrupt},  // no such pixels
      {"bmp -2^31 high", BmpWithSize(Bmp({5, 3}), 5, INT32_MIN), PictureError::TooLarge},
      {"bmp 0 wide", BmpWithSize(Bmp({5, 3}), 0, 3), PictureError::Corrupt},
      {"bmp pixels past the end", [] {
         Bytes b = Bmp({5, 3});
         // The pixel offset becomes 0xFFFFFFF0. Added to the 48 bytes of rows in 32 bits it would
         // wrap to 32 and seem to fit, so the check must not overflow.
         b[10] = 0xF0, b[11] = 0xFF, b[12] = 0xFF, b[13] = 0xFF;
         return b;
       }(), PictureError::Corrupt},
      {"bmp palette past the end", [] {
         Bytes b = Bmp({4, 1, 8, false, 4});
         // Header and palette take 54 + 16 = 70 bytes; 60 leaves one and a half entries.
         return Bytes(b.begin(), b.begin() + 60);
       }(), PictureError::Corrupt},
  };
  for (const Case& c : cases) {
    const Picture p = DecodePicture(c.bytes);
    EXPECT_EQ(p.error, c.error) << c.name << ": " << Describe(p.error);
    EXPECT_TRUE(p.pixels.Empty()) << c.name;
  }
}

TEST(Failures, OtherContentIsUnknown) {
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  // Begins with 'B' as a BMP does, so one matching letter must not be enough.
  const Bytes text = {'B', 'Z', 'h', '9'};
  // The empty file and the one- and two-byte starts are too short to tell a format, so they count
  // as unknown and not as corrupt.
  for (const Bytes& b : {gif, text, Bytes{}, Bytes{0xFF, 0xD8}, Bytes{'B'}})
    EXPECT_EQ(DecodePicture(b).error, PictureError::UnknownFormat);
}

// ---- From files ------------------------------------------------------------------------------

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("pictures_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& name, const Bytes& b) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned. Folders inside `name` must exist already.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(PictureFiles, TheContentDecidesNotTheName) {
  struct Case {
    const char* name;
    Bytes bytes;
    PictureKind kind;
  };
  const Case cases[] = {
      {"retry.img", PngRgba(3, 3), PictureKind::Png},
      {"photo.bmp", JpegHalves(), PictureKind::Jpeg},
      {"tile.png", Bmp({4, 4}), PictureKind::Bmp},
      {"noextension", PngRgb(2, 2), PictureKind::Png},
  };
  for (const Case& c : cases) {
    const Picture p = ReadPicture(Write(c.name, c.bytes));
    EXPECT_TRUE(p.Ok()) << c.name << ": " << Describe(p.error);
    EXPECT_EQ(p.kind, c.kind) << c.name;
  }
  // The separator the programs write is accepted.
  std::filesystem::create_directories(dir_ / "image");
  Write("image/tile.img", Bmp({4, 4}));
  // Written with '/' and read with '\\', which is an ordinary file name character on POSIX systems
  // unless the reader converts it.
  EXPECT_TRUE(ReadPicture((dir_ / "image").string() + "\\tile.img").Ok());
}

TEST_F(PictureFiles, MissingAndCutFilesFail) {
  EXPECT_EQ(ReadPicture((dir_ / "none.png").string()).error, PictureError::CannotRead);
  const Bytes png = PngRgba(8, 8);
  // Half the file keeps the PNG signature, so the format is known and the error is Corrupt. The
  // file stays in place for the ReadPng check below.
  EXPECT_EQ(ReadPicture(Write("cut.png", Bytes(png.begin(), png.begin() + png.size() / 2))).error,
            PictureError::Corrupt);
  // An empty file can be opened, so the result differs from the CannotRead of a missing one.
  EXPECT_EQ(ReadPicture(Write("empty.png", {})).error, PictureError::UnknownFormat);
  // ReadPng (the captures' reader) fails the same way, and keeps its colours-only form.
  EXPECT_FALSE(ReadPng((dir_ / "cut.png").string()).has_value());
  const auto rgb = ReadPng(Write("whole.png", png));
  ASSERT_TRUE(rgb.has_value());
  EXPECT_EQ(rgb->format, PixelFormat::Bgr24);
  PixelBuffer b = *rgb;
  // Column 3 has alpha 180 in the file. The colour must still be 140, 130, 150, so the alpha is
  // dropped and not blended in.
  EXPECT_EQ(PixelAt(b.View(), 3, 2), ColourAt(3, 2));
}

TEST_F(PictureFiles, PngWithAlphaComesBackAsWritten) {
  PixelBuffer p(3, 2, PixelFormat::Bgra32);
  for (int i = 0; i < 6; ++i) {
    std::uint8_t* q = p.bytes.data() + 4 * i;
    // Alpha runs from 0 to 250 in steps of 50. The first pixel is wholly transparent yet has green
    // 7 and red 200, so a writer or reader that clears or premultiplies colours fails the byte
    // comparison.
    q[0] = static_cast<std::uint8_t>(10 * i), q[1] = 7, q[2] = 200, q[3] = static_cast<std::uint8_t>(50 * i);
  }
  const std::string path = (dir_ / "alpha.png").string();
  ASSERT_TRUE(WritePng(path, p.View()));
  const Picture back = ReadPicture(path);
  ASSERT_TRUE(back.Ok());
  EXPECT_EQ(back.pixels.bytes, p.bytes);
}

}  // namespace
