// The kit on the layer's headless backend, in-process: cuts clipped to their picture, the
// 3000-handle limit, drawing by opacity and with the black key, the back buffer kept across
// flips, the waits (WaitForKey's release, press and release) and their early end once the window
// is closed, the keys by scan code, and the wait while the window is inactive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "lumaro/kit.h"
#include "lumaro/kit_keys.h"
#include "picture_fixtures.h"
#include "platform/canvas.h"
#include "platform/png.h"
#include "platform/system.h"

namespace lumaro::kit {
namespace {

namespace fs = std::filesystem;

class KitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lumaro_kit_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "image");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs `body` on a started kit over a headless System fed by `script`.
  void Run(const std::string& script, const std::function<void(Kit&, platform::System&)>& body) {
    std::ofstream(dir_ / "script.txt") << script << "\n9000000 end\n";
    ::setenv("ARCADE_BACKEND", "headless", 1);
    ::setenv("ARCADE_SCRIPT", (dir_ / "script.txt").c_str(), 1);
    ::setenv("ARCADE_OUT", dir_.c_str(), 1);
    const int code = platform::Run({.name = "lumaro_kit_test"}, [&](platform::System& system) {
      Kit kit(system);
      kit.SetWindowCaption("test");
      EXPECT_EQ(kit.KitInit(), 0);
      body(kit, system);
      kit.KitEnd();
      return 7;
    });
    EXPECT_EQ(code, 7);
  }

  platform::PixelBuffer Capture(const std::string& name) {
    auto png = platform::ReadPng(Path(name));
    EXPECT_TRUE(png.has_value()) << name;
    return png ? std::move(*png) : platform::PixelBuffer{};
  }

  fs::path dir_;
};

platform::Rgb At(Kit& kit, int x, int y) { return platform::PixelAt(kit.BackBuffer(), x, y); }

constexpr platform::Rgb kBlack = platform::MakeRgb(0, 0, 0);

TEST_F(KitRun, ACutIsClippedToItsPicture) {
  WriteFile("image/p.img", pictures_test::PngRgb(10, 8));
  Run("", [&](Kit& kit, platform::System&) {
    const int p = kit.LoadImageFile(Path("image/p.img"));
    ASSERT_GE(p, 0);
    struct Case {
      int x, y, w, h;
      platform::Rect drawn;  // where it lands when drawn at (100, 100), in the picture's pixels
    } cases[] = {
        {0, 0, 10, 8, {0, 0, 10, 8}},
        {6, 4, 10, 10, {6, 4, 10, 8}},   // reaches past the right and the bottom
        {-3, -2, 5, 5, {0, 0, 2, 3}},    // starts before the picture
        {2, 1, 3, 2, {2, 1, 5, 3}},
    };
    for (const Case& c : cases) {
      const int cut = kit.DeriveImage(c.x, c.y, c.w, c.h, p);
      ASSERT_GE(cut, 0);
      kit.ClearScreen();
      kit.DrawImage(100, 100, cut, 0);
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) {
          const bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
          const int sx = x - c.drawn.left, sy = y - c.drawn.top;
          const platform::Rgb want = inside ? pictures_test::ColourAt(x, y) : kBlack;
          ASSERT_EQ(At(kit, 100 + sx, 100 + sy), inside ? want : At(kit, 100 + sx, 100 + sy)) << c.x << "," << c.y;
        }
      // Nothing beyond the cut's own size.
      EXPECT_EQ(At(kit, 100 + c.drawn.Width(), 100), kBlack);
      EXPECT_EQ(At(kit, 100, 100 + c.drawn.Height()), kBlack);
    }
    // A cut of a cut counts from the first cut's corner and stays inside it.
    const int inner = kit.DeriveImage(1, 1, 100, 100, kit.DeriveImage(2, 2, 4, 3, p));
    kit.ClearScreen();
    kit.DrawImage(0, 0, inner, 0);
    EXPECT_EQ(At(kit, 0, 0), pictures_test::ColourAt(3, 3));
    EXPECT_EQ(At(kit, 2, 1), pictures_test::ColourAt(5, 4));
    EXPECT_EQ(At(kit, 3, 0), kBlack);
    EXPECT_EQ(At(kit, 0, 2), kBlack);
    // Outside the picture, empty, or of no picture: no handle.
    EXPECT_EQ(kit.DeriveImage(10, 0, 4, 4, p), kInvalidImage);
    EXPECT_EQ(kit.DeriveImage(0, 0, 0, 4, p), kInvalidImage);
    EXPECT_EQ(kit.DeriveImage(0, 0, 4, 4, kInvalidImage), kInvalidImage);
    EXPECT_EQ(kit.DeriveImage(0, 0, 4, 4, 99999), kInvalidImage);
    EXPECT_EQ(kit.LoadImageFile(Path("image/none.img")), kInvalidImage);
  });
}

TEST_F(KitRun, HandlesStopAt3000) {
  WriteFile("image/p.img", pictures_test::PngRgb(2, 2));
  Run("", [&](Kit& kit, platform::System&) {
    const int p = kit.LoadImageFile(Path("image/p.img"));
    for (int i = 1; i < kMaxImageHandles - 1; ++i) ASSERT_GE(kit.DeriveImage(0, 0, 1, 1, p), 0) << i;
    EXPECT_EQ(kit.LoadImageFile(Path("image/p.img")), kMaxImageHandles - 1);
    EXPECT_EQ(kit.ImageCount(), kMaxImageHandles);
    EXPECT_EQ(kit.LoadImageFile(Path("image/p.img")), kInvalidImage);
    EXPECT_EQ(kit.DeriveImage(0, 0, 1, 1, p), kInvalidImage);
    EXPECT_EQ(kit.ImageCount(), kMaxImageHandles);
    // The handles made still draw.
    kit.DrawImage(5, 5, kMaxImageHandles - 1, 0);
    EXPECT_EQ(At(kit, 6, 6), pictures_test::ColourAt(1, 1));
  });
}

TEST_F(KitRun, DrawsByOpacityWithTheBlackKeyOnRequestAndClipsToTheScreen) {
  // Column 0 transparent, column 2 at alpha 120, column 3 at 180 (PngRgba's alpha is x * 60).
  WriteFile("image/a.img", pictures_test::PngRgba(4, 3));
  // A black and white picture: black pixels are the key of flag 1.
  std::vector<std::uint8_t> raw{'B', 'G', 'R', 'A', 8, 8, 8, 8, 2, 0, 0, 0, 1, 0, 0, 0};
  raw.insert(raw.end(), {0, 0, 0, 255, 255, 255, 255, 255});
  WriteFile("image/k.img", raw);
  Run("", [&](Kit& kit, platform::System&) {
    const int a = kit.LoadImageFile(Path("image/a.img"));
    const int k = kit.LoadImageFile(Path("image/k.img"));
    const platform::Rgb red = platform::MakeRgb(255, 0, 0);
    platform::Fill(kit.BackBuffer(), red);
    kit.DrawImage(10, 10, a, 0);
    EXPECT_EQ(At(kit, 10, 10), red);  // alpha 0
    const platform::Rgb c = pictures_test::ColourAt(3, 1), mixed = At(kit, 13, 11);
    EXPECT_NEAR(platform::RedOf(mixed), (platform::RedOf(c) * 180 + 255 * 75) / 255, 2);
    EXPECT_NEAR(platform::BlueOf(mixed), platform::BlueOf(c) * 180 / 255, 2);
    kit.DrawImage(20, 20, k, 0);
    EXPECT_EQ(At(kit, 20, 20), kBlack);
    kit.DrawImage(30, 30, k, 1);
    EXPECT_EQ(At(kit, 30, 30), red);  // the black pixel left out
    EXPECT_EQ(At(kit, 31, 30), platform::MakeRgb(255, 255, 255));
    // Anywhere, also half or wholly off the screen: only what lands on it.
    kit.DrawImage(-1, -2, a, 0);
    kit.DrawImage(638, 479, k, 0);
    EXPECT_EQ(At(kit, 638, 479), kBlack);
    EXPECT_EQ(At(kit, 639, 479), platform::MakeRgb(255, 255, 255));
    kit.DrawImage(2000000000, -2000000000, k, 0);
    // No picture: nothing drawn.
    const platform::PixelBuffer before = [&] {
      platform::PixelBuffer b(kScreenWidth, kScreenHeight, platform::PixelFormat::Bgrx32);
      platform::Blit(b.View(), {0, 0}, kit.BackBuffer(), {0, 0}, {kScreenWidth, kScreenHeight});
      return b;
    }();
    kit.DrawImage(0, 0, kInvalidImage, 0);
    kit.DrawImage(0, 0, 12345, 1);
    for (int y = 0; y < kScreenHeight; y += 37)
      for (int x = 0; x < kScreenWidth; x += 41)
        EXPECT_EQ(At(kit, x, y), platform::PixelAt(const_cast<platform::PixelBuffer&>(before).View(), x, y));
  });
}

// Also across the window's first paint, which erases its surface.
TEST_F(KitRun, TheBackBufferKeepsWhatWasShown) {
  WriteFile("image/p.img", pictures_test::PngRgb(4, 3));
  Run("100 capture first.png\n300 capture second.png\n", [&](Kit& kit, platform::System& system) {
    const int p = kit.LoadImageFile(Path("image/p.img"));
    kit.ClearScreen();
    kit.DrawImage(0, 0, p, 0);
    kit.FlipScreen();
    kit.WaitMilliseconds(200 - static_cast<int>(system.Milliseconds()));
    kit.DrawImage(100, 100, p, 0);  // added to the picture just shown
    kit.FlipScreen();
    kit.WaitMilliseconds(200);
  });
  platform::PixelBuffer first = Capture("first.png"), second = Capture("second.png");
  EXPECT_EQ(platform::PixelAt(first.View(), 1, 1), pictures_test::ColourAt(1, 1));
  EXPECT_EQ(platform::PixelAt(first.View(), 101, 101), kBlack);
  EXPECT_EQ(platform::PixelAt(second.View(), 1, 1), pictures_test::ColourAt(1, 1));
  EXPECT_EQ(platform::PixelAt(second.View(), 101, 101), pictures_test::ColourAt(1, 1));
}

TEST_F(KitRun, WaitForKeyWaitsForAReleaseThenAPressThenItsRelease) {
  // Held from the start, let go at 200, pressed at 500, let go at 650.
  Run("0 down Space\n200 up Space\n500 down A\n650 up A\n", [&](Kit& kit, platform::System& system) {
    EXPECT_EQ(kit.WaitForKey(), 0);
    EXPECT_GE(system.Milliseconds(), 650u);
    EXPECT_LT(system.Milliseconds(), 700u);
  });
}

TEST_F(KitRun, WaitForKeyTakesATapShorterThanALook) {
  Run("300 press Return\n", [&](Kit& kit, platform::System& system) {
    EXPECT_EQ(kit.WaitForKey(), 0);
    EXPECT_GE(system.Milliseconds(), 300u);
    EXPECT_LT(system.Milliseconds(), 350u);
  });
}

TEST_F(KitRun, WaitsEndAtOnceOnceTheWindowIsClosed) {
  Run("150 close\n", [&](Kit& kit, platform::System& system) {
    EXPECT_EQ(kit.PumpMessages(), 0);
    EXPECT_EQ(kit.WaitMilliseconds(1000), -1);
    EXPECT_GE(system.Milliseconds(), 150u);
    EXPECT_LT(system.Milliseconds(), 200u);
    EXPECT_TRUE(kit.MustEnd());
    EXPECT_EQ(kit.PumpMessages(), -1);
    const std::uint32_t now = system.Milliseconds();
    EXPECT_EQ(kit.WaitForKey(), -1);
    EXPECT_EQ(kit.WaitMilliseconds(500), -1);
    EXPECT_LT(system.Milliseconds() - now, 10u);
  });
}

TEST_F(KitRun, WaitMillisecondsWaitsItsTime) {
  Run("", [&](Kit& kit, platform::System& system) {
    const std::uint32_t start = system.Milliseconds();
    EXPECT_EQ(kit.WaitMilliseconds(300), 0);
    EXPECT_GE(system.Milliseconds() - start, 300u);
    EXPECT_LT(system.Milliseconds() - start, 310u);
  });
}

TEST_F(KitRun, KeysByScanCodeWithTheMainEnterApartFromTheKeypads) {
  Run("10 down KeypadEnter\n50 up KeypadEnter\n60 down Return\n100 down RControl\n100 down Home\n",
      [&](Kit& kit, platform::System&) {
        kit.WaitMilliseconds(20);
        EXPECT_EQ(kit.IsKeyDown(keys::kEnter), 0);
        kit.WaitMilliseconds(50);
        EXPECT_EQ(kit.IsKeyDown(keys::kEnter), 1);
        kit.WaitMilliseconds(40);
        EXPECT_EQ(kit.IsKeyDown(keys::kRightControl), 1);
        EXPECT_EQ(kit.IsKeyDown(keys::kLeftControl), 0);
        EXPECT_EQ(kit.IsKeyDown(keys::kHome), 1);
        EXPECT_EQ(kit.IsKeyDown(keys::kUp), 0);
        EXPECT_EQ(kit.IsKeyDown(0), 0);
        EXPECT_EQ(kit.IsKeyDown(999), 0);
      });
}

TEST_F(KitRun, KeysAndMessagesWaitWhileTheWindowIsInactive) {
  Run("0 down Up\n5 deactivate\n400 activate\n410 down Up\n", [&](Kit& kit, platform::System& system) {
    kit.WaitMilliseconds(10);
    EXPECT_EQ(kit.PumpMessages(), 0);
    EXPECT_GE(system.Milliseconds(), 400u);
    EXPECT_EQ(kit.IsKeyDown(keys::kUp), 0);  // let go when the window lost the focus
    kit.WaitMilliseconds(20);
    EXPECT_EQ(kit.IsKeyDown(keys::kUp), 1);
  });
}

}  // namespace
}  // namespace lumaro::kit
