/*
 * Checks how word-coded pictures and bitmaps turn into Surface pixels, first from bytes in memory
 * and then from files on disk. Img and Bmp build the input, a decoder fills an empty Surface, and
 * PixelAt reads the result back to compare it with expected Px values. The file tests share a
 * fixture that moves the process into a directory of its own, so relative paths resolve there, and
 * that collects the failure boxes. Pixel data that ends early is accepted in the word format but
 * refused in a bitmap.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kelvane/picture_file.h"
#include "kelvane/surface.h"
#include "test_pixels.h"

namespace kelvane {
namespace {

using testing::PixelAt;
using testing::Px;
using Bytes = std::vector<std::uint8_t>;

// Words of an ImgFile after its header.
Bytes Img(int w, int h, std::initializer_list<unsigned> words) {
  // Header and words are written high byte first. Img(2, 1, {kRed}) gives 00 02 00 01 7C 00.
  Bytes b{static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
          static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h)};
  for (unsigned word : words) {
    b.push_back(static_cast<std::uint8_t>(word >> 8));
    b.push_back(static_cast<std::uint8_t>(word));
  }
  return b;
}

// Five bits per channel with red on top, so full red is 0x7C00. Bit 15 stays clear, which marks a
// single pixel.
constexpr unsigned Colour(unsigned r, unsigned g, unsigned b) { return (r << 10) | (g << 5) | b; }
// Bit 15 marks a run of n pixels, and the next word holds its colour. n must fit in the lower 15
// bits.
constexpr unsigned RunOf(unsigned n) { return 0x8000 | n; }

constexpr unsigned kRed = Colour(31, 0, 0), kGreen = Colour(0, 31, 0), kBlue = Colour(0, 0, 31);
// The expected channel values fit (v + 1) * 8 capped at 255: 0 gives 8, 15 gives 128 and 31 gives
// 255. Decoded black is thus 8, 8, 8, and Z can only be a pixel that no word reached.
constexpr Px R{255, 8, 8}, G{8, 255, 8}, B{8, 8, 255}, W{255, 255, 255}, Z{0, 0, 0};

struct DecodeCase {
  const char* name;
  Bytes bytes;
  int w, h;
  std::vector<Px> pixels;  // row by row
};

// The first two cases spell out their bytes, so the byte order is checked without relying on Img.
// A run is cut at the last pixel: blue and a run of 40 reds in three pixels give one blue and two
// reds. A run of 0 still uses up its colour word, so the pixel after it starts with the word
// behind that.
std::vector<DecodeCase> DecodeCases() {
  return {
      {"one red and one white pixel", {0, 2, 0, 1, 0x7C, 0x00, 0x7F, 0xFF}, 2, 1, {R, W}},
      {"a run of two whites", {0, 2, 0, 1, 0x80, 0x02, 0x7F, 0xFF}, 2, 1, {W, W}},
      {"run of 0 stores nothing and eats its colour", Img(2, 1, {RunOf(0), kBlue, kRed, kGreen}), 2, 1,
       {R, G}},
      {"run past the end fills to the last pixel", Img(3, 1, {kBlue, RunOf(40), kRed, kGreen}), 3, 1,
       {B, R, R}},
      {"runs cross row ends", Img(2, 2, {kGreen, RunOf(3), kBlue}), 2, 2, {G, B, B, B}},
      {"surplus words are not read", Img(1, 2, {kRed, kGreen, kBlue, RunOf(9), kBlue}), 1, 2, {R, G}},
      {"cut-off file leaves zero pixels", Img(2, 2, {kRed}), 2, 2, {R, Z, Z, Z}},
      {"a lone last byte is dropped", [] { Bytes b = Img(2, 1, {kRed}); b.push_back(0x03); return b; }(),
       2, 1, {R, Z}},
      {"a run without its colour stores nothing", Img(2, 1, {kGreen, RunOf(5)}), 2, 1, {G, Z}},
      {"header only", Img(2, 1, {}), 2, 1, {Z, Z}},
      {"bit 15 of a run's colour is ignored", Img(1, 1, {RunOf(1), 0x8000 | kBlue}), 1, 1, {B}},
      {"channel values 0, 15, 30, 31",
       Img(4, 1, {Colour(0, 15, 31), Colour(15, 31, 0), Colour(30, 1, 30), Colour(31, 31, 30)}), 4, 1,
       {{8, 128, 255}, {128, 255, 8}, {248, 16, 248}, {255, 255, 248}}},
      {"width 5 is not a multiple of 4",
       Img(5, 2, {kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed}), 5, 2,
       {R, G, B, R, G, B, R, G, B, R}},
  };
}

TEST(ImgFile, DecodesEveryKindOfWord) {
  for (const DecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    Surface s;
    ASSERT_EQ(DecodeImg(c.bytes, s), PictureError::None);
    ASSERT_EQ(s.GetWidth(), c.w);
    ASSERT_EQ(s.GetHeight(), c.h);
    std::vector<Px> got;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) got.push_back(PixelAt(s, x, y));
    EXPECT_EQ(got, c.pixels);
  }
}

TEST(ImgFile, DecodesTheSameInPiecesOfAnySize) {
  // The runs give 1 + 3 + 0 + 1 + 1 pixels, which fills 3 x 2 exactly.
  const Bytes bytes = Img(3, 2, {kRed, RunOf(3), kGreen, RunOf(0), kRed, kBlue, kBlue});
  Surface whole;
  ASSERT_EQ(DecodeImg(bytes, whole), PictureError::None);
  // Pieces of 1 and 3 bytes split the header and the words, so the decoder has to keep a half word
  // and an open run from one Feed to the next.
  for (std::size_t piece = 1; piece <= 3; ++piece) {
    Surface s;
    ImgDecoder decoder(s);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
      decoder.Feed(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    ASSERT_EQ(decoder.Finish(), PictureError::None);
    EXPECT_EQ(testing::AllPixels(s), testing::AllPixels(whole)) << "pieces of " << piece;
  }
}

TEST(ImgFile, OddWidthPictureDrawsCorrectly) {
  Surface pic;
  ASSERT_EQ(DecodeImg(Img(5, 2, {kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed}),
                      pic),
            PictureError::None);
  Surface dst = testing::Filled(8, 4, Z);
  dst.BlitPart(pic, 1, 1, 0, 0, 5, 2);
  EXPECT_EQ(PixelAt(dst, 1, 2), B);  // first pixel of the second row
  EXPECT_EQ(PixelAt(dst, 5, 2), R);
  EXPECT_EQ(PixelAt(dst, 6, 2), Z);
  // Takes the single pixel at 4, 1 of the picture, the last red, to 3, 0.
  dst.BlitAlphaPart(pic, 3, 0, 4, 1, 1, 1, KeyWhite, 0);
  EXPECT_EQ(PixelAt(dst, 3, 0), R);
}

TEST(ImgFile, RefusesHeadersThatMakeNoPicture) {
  const Bytes cases[] = {
      {}, {0, 5, 0}, Img(0, 5, {kRed}), Img(5, 0, {kRed}), Img(MaxSurfaceSide + 1, 1, {kRed}),
      Img(1, 65535, {kRed}), Img(65535, 65535, {kRed}),
  };
  // The cases are a missing and a cut-off header, a side of 0, and sides above the limit. The
  // surface must stay without size and bits after a refusal.
  for (const Bytes& bytes : cases) {
    Surface s;
    EXPECT_EQ(DecodeImg(bytes, s), PictureError::BadHeader) << bytes.size() << " bytes";
    EXPECT_EQ(s.GetWidth(), 0);
    EXPECT_EQ(s.GetBits(), nullptr);
  }
  // A surface that already holds a picture is refused too, even when the new one has the same
  // size.
  Surface full;
  ASSERT_EQ(full.CreateSurface(1, 1), 0);
  EXPECT_EQ(DecodeImg(Img(1, 1, {kRed}), full), PictureError::NoMemory);
}

// ---- From files, with the failure box -------------------------------------------------------

struct RecordingReporter : LoadFailureReporter {
  std::vector<std::pair<std::string, std::string>> boxes;
  void ShowLoadFailure(const std::string& text, const std::string& caption) override {
    boxes.emplace_back(text, caption);
  }
};

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name make the directory unique, so tests running at the same time do
    // not share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvane_pictures_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "dat");
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // The working directory belongs to the whole process. It is put back before the removal, or
    // later tests would run in a directory that no longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void Write(const std::string& path, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the test loads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir_, old_;
  RecordingReporter report_;
};

TEST_F(PictureFiles, MissingFileShowsTheBoxWithItsPath) {
  Surface s;
  EXPECT_EQ(s.LoadImg("dat/menu.img", report_), -1);
  ASSERT_EQ(report_.boxes.size(), 1u);
  EXPECT_EQ(report_.boxes[0].first, "'dat/menu.img' の読み込みに失敗しました。");
  EXPECT_EQ(report_.boxes[0].second, "エラー");
  EXPECT_EQ(s.GetBits(), nullptr);
}

TEST_F(PictureFiles, BadHeaderAndUnreadableFileShowTheBox) {
  Write("dat/zero.img", Img(0, 4, {kRed}));
  Write("dat/huge.img", Img(60000, 60000, {kRed}));
  // A directory under a picture's name exists as a path but cannot be read as a file.
  std::filesystem::create_directory("dat/folder.img");
  for (const char* path : {"dat/zero.img", "dat/huge.img", "dat/folder.img"}) {
    Surface s;
    EXPECT_EQ(s.LoadImg(path, report_), -1) << path;
    EXPECT_EQ(s.GetBits(), nullptr);
  }
  EXPECT_EQ(report_.boxes.size(), 3u);
}

// Two of sixteen pixels are given; the load succeeds and the other pixels stay zero.
TEST_F(PictureFiles, ShortFileLoadsWithoutBox) {
  Write("dat/short.img", Img(4, 4, {kBlue, kGreen}));
  Surface s;
  EXPECT_EQ(s.LoadImg("dat/short.img", report_), 0);
  EXPECT_TRUE(report_.boxes.empty());
  EXPECT_EQ(PixelAt(s, 1, 0), G);
  EXPECT_EQ(PixelAt(s, 3, 3), Z);
}

TEST_F(PictureFiles, LargeFileIsReadAcrossChunks) {
  // 300 x 300 single-pixel words: 180,004 bytes, several reads.
  Bytes bytes = Img(300, 300, {});
  for (int i = 0; i < 300 * 300; ++i) {
    // The colours repeat only after 32768 pixels, so bytes lost or doubled between two reads would
    // shift the colours checked below.
    const unsigned word = Colour(i % 32, (i / 32) % 32, (i / 1024) % 32);
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word));
  }
  Write("dat/big.img", bytes);
  Surface s;
  ASSERT_EQ(s.LoadImg("dat/big.img", report_), 0);
  for (int i : {0, 1, 32767, 32768, 65535, 65536, 89999}) {
    const Px want{ExpandChannel(i % 32), ExpandChannel((i / 32) % 32), ExpandChannel((i / 1024) % 32)};
    EXPECT_EQ(PixelAt(s, i % 300, i / 300), want) << i;
  }
}

// ---- BMP ------------------------------------------------------------------------------------

// A BMP with a 40-byte header; rows given top row first, stored as the header's height says.
Bytes Bmp(int w, int h, int bits, const std::vector<std::uint8_t>& palette,
          const std::vector<Bytes>& rowsTopFirst, bool topDown = false) {
  // Rows are padded to four bytes: 6 pixels of 24 bits take 18 bytes and are stored in (144 + 31)
  // / 32 * 4 = 20.
  const int rowBytes = (w * bits + 31) / 32 * 4;
  // The pixels begin after 14 bytes of file header, 40 bytes of picture header and the palette.
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
  Bytes b(offset, 0);
  b[0] = 'B', b[1] = 'M';
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Bitmap fields are stored low byte first, the opposite of Img.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(2, offset + rowBytes * h);
  put32(10, offset);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  // A negative height is the format's mark for rows stored from the top down.
  put32(22, static_cast<std::uint32_t>(topDown ? -h : h));
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bits);
  put32(46, static_cast<std::uint32_t>(palette.size() / 4));  // colours used
  std::copy(palette.begin(), palette.end(), b.begin() + 54);
  for (int k = 0; k < h; ++k) {
    // A bottom-up file starts with the last row, so the rows are taken in reverse unless topDown
    // is set.
    Bytes row = rowsTopFirst[topDown ? k : h - 1 - k];
    row.resize(rowBytes, 0);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// The cases hold the same 4 x 2 picture in different depths and row orders, so one set of checks
// serves them all. In the 4-bit case the high half of a byte is the left pixel: 0x01 gives palette
// entries 0 and 1.
TEST(BmpFile, StoresTheTopRowFirst) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"24-bit bottom-up",
       Bmp(4, 2, 24, {}, {{255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3}, {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6}})},
      {"24-bit top-down",
       Bmp(4, 2, 24, {}, {{255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3}, {9, 9, 9, 8, 8, 8, 7, 7, 7, 6, 6, 6}},
           true)},
      {"32-bit", Bmp(4, 2, 32, {}, {{255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 1, 2, 3, 0},
                                    {9, 9, 9, 0, 8, 8, 8, 0, 7, 7, 7, 0, 6, 6, 6, 0}})},
      {"8-bit palette",
       Bmp(4, 2, 8, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 1, 2, 3, 0, 9, 9, 9, 0, 8, 8, 8, 0, 7, 7, 7, 0, 6, 6, 6, 0},
           {{0, 1, 2, 3}, {4, 5, 6, 7}})},
      {"4-bit palette",
       Bmp(4, 2, 4, {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 1, 2, 3, 0, 9, 9, 9, 0, 8, 8, 8, 0, 7, 7, 7, 0, 6, 6, 6, 0},
           {{0x01, 0x23}, {0x45, 0x67}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s;
    ASSERT_EQ(DecodeBmp(c.bytes, s), PictureError::None);
    ASSERT_EQ(s.GetWidth(), 4);
    ASSERT_EQ(s.GetHeight(), 2);
    EXPECT_EQ(PixelAt(s, 0, 0), (Px{0, 0, 255}));  // file bytes are blue, green, red
    EXPECT_EQ(PixelAt(s, 1, 0), (Px{0, 255, 0}));
    EXPECT_EQ(PixelAt(s, 3, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelAt(s, 3, 1), (Px{6, 6, 6}));
  }
}

TEST(BmpFile, RefusesWhatItCannotLoad) {
  const Bytes good = Bmp(4, 1, 24, {}, {Bytes(12, 5)});
  Bytes truncated = good;
  // One missing byte is enough for a refusal, unlike a short word-coded picture.
  truncated.resize(truncated.size() - 1);
  Bytes rle = good;
  // Sets the header's compression field to 1, which stands for run-length coding.
  rle[30] = 1;
  struct Case {
    const char* name;
    Bytes bytes;
    PictureError error;
  } cases[] = {
      {"width 6", Bmp(6, 1, 24, {}, {Bytes(18, 5)}), PictureError::BadWidth},
      {"not a bitmap", Img(4, 1, {kRed}), PictureError::NotABitmap},
      {"cut-off pixels", truncated, PictureError::NotABitmap},
      {"compressed", rle, PictureError::NotABitmap},
      {"too wide", Bmp(MaxSurfaceSide + 4, 1, 8, Bytes(1024, 0), {Bytes(MaxSurfaceSide + 4, 0)}),
       PictureError::NotABitmap},
      {"palette cut off", Bytes(good.begin(), good.begin() + 40), PictureError::NotABitmap},
  };
  for (const Case& c : cases) {
    Surface s;
    EXPECT_EQ(DecodeBmp(c.bytes, s), c.error) << c.name;
    EXPECT_EQ(s.GetBits(), nullptr) << c.name;
  }
}

// The decoder's width error reaches the user through the same box as a missing file. The boxes
// come in the order of the failing loads, and the load that succeeds adds none.
TEST_F(PictureFiles, BmpOfAWidthNotAMultipleOfFourShowsTheBox) {
  Write("odd.bmp", Bmp(6, 1, 24, {}, {Bytes(18, 5)}));
  Write("good.bmp", Bmp(4, 1, 24, {}, {Bytes(12, 5)}));
  Surface odd, good, missing;
  EXPECT_EQ(odd.LoadBmp("odd.bmp", report_), -1);
  EXPECT_EQ(missing.LoadBmp("none.bmp", report_), -1);
  EXPECT_EQ(good.LoadBmp("good.bmp", report_), 0);
  ASSERT_EQ(report_.boxes.size(), 2u);
  EXPECT_EQ(report_.boxes[0].first, "'odd.bmp' の読み込みに失敗しました。");
  EXPECT_EQ(report_.boxes[1].second, "エラー");
  EXPECT_EQ(PixelAt(good, 2, 0), (Px{5, 5, 5}));
}

}  // namespace
}  // namespace kelvane
