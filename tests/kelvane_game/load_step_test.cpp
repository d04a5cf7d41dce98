// LoadStep on picture files in a scratch folder: the 29 calls, the order of the loads, the
// loading marks, and what a missing picture does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scene_fixture.h"

namespace kelvane::testing {
namespace {

namespace fs = std::filesystem;

// A picture file of one colour, with rows from `markRow` on in a second colour; channels in the
// file's 5 bits.
void WriteImg(const fs::path& path, int w, int h, unsigned colour, int markRow = -1, unsigned mark = 0) {
  // Width and height, high byte first: 480 is written as 01 E0.
  std::vector<unsigned char> bytes{static_cast<unsigned char>(w >> 8), static_cast<unsigned char>(w),
                                   static_cast<unsigned char>(h >> 8), static_cast<unsigned char>(h)};
  // Writes n pixels as pairs of words: the count with the top bit set, then the colour. A count
  // has 15 bits, so longer runs are split: 480 x 480 = 230400 pixels become seven runs of 32767
  // and one of 1031. Zero pixels write nothing.
  auto run = [&](long n, unsigned c) {
    while (n > 0) {
      const long part = std::min(n, 32767L);
      for (unsigned word : {0x8000u | static_cast<unsigned>(part), c}) {
        bytes.push_back(static_cast<unsigned char>(word >> 8));
        bytes.push_back(static_cast<unsigned char>(word));
      }
      n -= part;
    }
  };
  // Without a mark row the first run covers the whole picture and the second is empty.
  const int top = markRow < 0 ? h : markRow;
  run(static_cast<long>(w) * top, colour);
  run(static_cast<long>(w) * (h - top), mark);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Each channel must stay within 0 to 31, or it spills into its neighbour; the top bit then stays
// clear.
constexpr unsigned Word(unsigned r, unsigned g, unsigned b) { return (r << 10) | (g << 5) | b; }
// 5-bit channel c loads as 8c + 8.
constexpr unsigned kNowScreen = Word(4, 4, 12);  // (40, 40, 104)
constexpr unsigned kNowMark = Word(30, 30, 0);   // (248, 248, 8)

const char* const kPictures[] = {"now.img",    "menu.img", "image3.img", "image2.img",
                                 "image1.img", "obj.img",  "title.img",  "bigmenu.img"};

class LoadStepTest : public ::testing::Test {
 protected:
  // The pictures are found by the relative path dat/..., so the test must run inside the scratch
  // folder. bigmenu.img is written for both editions, so when Networked leaves it unloaded, that
  // is not for want of the file.
  void SetUp() override {
    old_ = fs::current_path();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised names hold a '/'
    dir_ = fs::temp_directory_path() / ("kelvane_load_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "dat");
    // now.img has 32 extra rows, 480 to 511, in the mark colour, so a blended mark can be told
    // from the loading screen around it.
    for (const char* name : kPictures) {
      if (std::string(name) == "now.img")
        WriteImg(dir_ / "dat" / name, 480, 512, kNowScreen, 480, kNowMark);
      else
        WriteImg(dir_ / "dat" / name, 480, 480, Word(10, 20, 5));
    }
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before removing it, or the process would be left in a deleted working
    // directory.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Call it before LoadAll, which is when the pictures are read.
  void Remove(const char* name) { fs::remove(dir_ / "dat" / name); }

  // Runs LoadStep until it returns 0; the results in order.
  static std::vector<int> LoadAll(SceneMachine& scenes, std::vector<platform::Rgb>* markPixels = nullptr,
                                  Surface* back = nullptr) {
    std::vector<int> results;
    // The cap ends the loop if 0 never comes; the 100 results then fail the comparison with
    // Expected29.
    for (int i = 0; i < 100; ++i) {
      results.push_back(scenes.LoadStep());
      // Sampled after the call, so entry i belongs to call i + 1. `back` must be given whenever
      // `markPixels` is.
      if (markPixels) markPixels->push_back(At(*back, 205, 450));
      if (results.back() == 0) break;
    }
    return results;
  }

  fs::path old_, dir_;
};

std::vector<int> Expected29() {
  std::vector<int> r(28, 1);
  r.push_back(0);
  return r;
}

TEST_F(LoadStepTest, TwentyNineCallsLoadEveryPictureWithTheMarksPulsing) {
  for (Edition edition : {Edition::Networked, Edition::Solo}) {
    SceneFixture f(edition, false);
    std::vector<platform::Rgb> marks;
    EXPECT_EQ(LoadAll(f.scenes, &marks, &f.back), Expected29());
    EXPECT_EQ(f.scenes.LoadErrorCount, 0);
    EXPECT_TRUE(f.host.boxes.empty());
    EXPECT_EQ(f.scenes.TitlePicture.GetWidth(), 480);
    EXPECT_EQ(f.scenes.ObjPicture.GetWidth(), 480);
    EXPECT_EQ(f.scenes.NowPicture.GetHeight(), 512);
    EXPECT_EQ(f.scenes.BigMenuPicture.GetBits() != nullptr, edition == Edition::Solo);
    // The first call only loads; from the second on each call draws the loading screen with the
    // first mark blended at transparency 128, 132, 136, ... (it fades out).
    EXPECT_EQ(marks[0], platform::MakeRgb(255, 255, 255));
    EXPECT_EQ(At(f.back, 10, 10), platform::MakeRgb(40, 40, 104));
    // d is the screen, s the mark, t the transparency. At t = 128 red is 40 - ((-208 x 127) >> 8)
    // = 40 + 104 = 144, as the shift rounds down, and blue is 104 - 47 = 57.
    auto blend = [](int d, int s, int t) { return d - (((d - s) * (255 - t)) >> 8); };
    for (int call = 2; call <= 29; ++call) {
      // Runs from 128 at call 2 to 236 at call 29, so it never passes 255 within the loading.
      const int t = 128 + 4 * (call - 2);
      EXPECT_EQ(marks[call - 1], platform::MakeRgb(blend(40, 248, t), blend(40, 248, t), blend(104, 8, t)))
          << "call " << call;
    }
    EXPECT_EQ(f.scenes.Release(), 0);
    EXPECT_EQ(f.scenes.TitlePicture.GetBits(), nullptr);
  }
}

// `errors` is the expected error count; 0 also means that no message box may appear.
struct MissingCase {
  const char* file;
  Edition edition;
  int errors;
};

// GoogleTest finds this by argument lookup and prints the file name; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.file; }

// LoadStepTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MissingPicture : public LoadStepTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPicture, ShowsItsBoxCountsAndTheOthersStillLoad) {
  const MissingCase& c = GetParam();
  Remove(c.file);
  SceneFixture f(c.edition, false);
  EXPECT_EQ(LoadAll(f.scenes), Expected29());
  EXPECT_EQ(f.scenes.LoadErrorCount, c.errors);
  if (c.errors == 0) {
    EXPECT_TRUE(f.host.boxes.empty());
  } else {
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0], std::string("エラー: 'dat/") + c.file + "' の読み込みに失敗しました。");
  }
  // The menu picture stands for the others: it must be there unless it is the one removed.
  EXPECT_EQ(f.scenes.MenuPicture.GetBits() != nullptr, std::string(c.file) != "menu.img");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MissingPicture,
    ::testing::Values(MissingCase{"menu.img", Edition::Networked, 1},
                      MissingCase{"title.img", Edition::Solo, 1},
                      MissingCase{"bigmenu.img", Edition::Solo, 1},
                      MissingCase{"bigmenu.img", Edition::Networked, 0}),  // kelvane never reads it
    [](const ::testing::TestParamInfo<MissingCase>& i) {
      // Test names may not hold a dot, so the extension is cut, and the edition keeps the two
      // bigmenu.img cases apart: bigmenuSolo and bigmenuNetworked.
      std::string n = i.param.file;
      return n.substr(0, n.find('.')) + (i.param.edition == Edition::Solo ? "Solo" : "Networked");
    });

// Without now.img no loading frame is drawn: the BackBuffer stays as the shell filled it.
TEST_F(LoadStepTest, MissingNowPictureDrawsNoAnimation) {
  Remove("now.img");
  SceneFixture f(Edition::Solo, false);
  std::vector<platform::Rgb> marks;
  EXPECT_EQ(LoadAll(f.scenes, &marks, &f.back), Expected29());
  EXPECT_EQ(f.scenes.LoadErrorCount, 1);
  for (platform::Rgb p : marks) EXPECT_EQ(p, platform::MakeRgb(255, 255, 255));
  EXPECT_EQ(At(f.back, 10, 10), platform::MakeRgb(255, 255, 255));
  // The first mark is still at 128, where the fade begins, so the skipped frames did not advance
  // the pulse either.
  EXPECT_EQ(f.scenes.values.marks.MarkTransparency, (std::array<std::int32_t, 3>{128, 64, 0}));
  EXPECT_EQ(f.scenes.TitlePicture.GetWidth(), 480);
}

}  // namespace
}  // namespace kelvane::testing
