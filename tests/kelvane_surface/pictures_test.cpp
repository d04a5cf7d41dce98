// The generated pictures, as both programs find them in their dat/ folders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kelvane/surface.h"
#include "test_pixels.h"

namespace kelvane {
namespace {

using testing::PixelAt;
using testing::Px;

constexpr Px kKey{255, 255, 255};

struct Recorder : LoadFailureReporter {
  std::vector<std::string> texts;
  void ShowLoadFailure(const std::string& text, const std::string&) override { texts.push_back(text); }
};

class Pictures : public ::testing::TestWithParam<const char*> {
 protected:
  Surface Load(const std::string& name) {
    Surface s;
    Recorder r;
    const std::string path = std::string(GetParam()) + "/" + name;
    EXPECT_EQ(s.LoadImg(path, r), 0) << path;
    EXPECT_TRUE(r.texts.empty()) << path;
    return s;
  }
};

TEST_P(Pictures, HaveTheSizesTheScenesRead) {
  struct Want {
    const char* name;
    int w, h;
  } const wants[] = {{"now.img", 480, 512},    {"title.img", 480, 480},  {"menu.img", 480, 480},
                     {"bigmenu.img", 480, 480}, {"image1.img", 480, 480}, {"image2.img", 480, 480},
                     {"image3.img", 480, 480}, {"obj.img", 320, 256}};
  for (const Want& w : wants) {
    const Surface s = Load(w.name);
    EXPECT_EQ(s.GetWidth(), w.w) << w.name;
    EXPECT_EQ(s.GetHeight(), w.h) << w.name;
  }
}

TEST_P(Pictures, SheetCellsAreDrawableAndTellApart) {
  const Surface obj = Load("obj.img");
  // Blocks and bombs are drawn keyed on white while they vanish: no pixel of theirs may be the
  // key. Every tile differs from the others at its centre.
  std::set<Px> centres;
  for (int v = 0; v <= 7; ++v) {
    if (v >= 1 && v <= 6) {
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_NE(PixelAt(obj, 32 * v + x, y), kKey) << "tile " << v;
    }
    centres.insert(PixelAt(obj, 32 * v + 16, 16));
  }
  centres.insert(PixelAt(obj, 16, 48));  // frame
  centres.insert(PixelAt(obj, 80, 48));  // flash
  EXPECT_EQ(centres.size(), 10u);

  // Digits and the pause picture sit on the key; each digit differs from every other.
  std::set<std::vector<Px>> digits;
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(PixelAt(obj, 7 * d, 144), kKey);
    EXPECT_EQ(PixelAt(obj, 7 * d + 6, 158), kKey);
    std::vector<Px> cell;
    for (int y = 144; y < 159; ++y)
      for (int x = 0; x < 7; ++x) cell.push_back(PixelAt(obj, 7 * d + x, y));
    digits.insert(cell);
  }
  EXPECT_EQ(digits.size(), 10u);
  EXPECT_EQ(PixelAt(obj, 0, 172), kKey);
  EXPECT_EQ(PixelAt(obj, 269, 251), kKey);
  EXPECT_NE(PixelAt(obj, 135, 212), kKey);

  // The bars are drawn by width: flat along their length, and of two colours.
  for (int y : {106 + 5, 131 + 5})
    for (int x = 0; x < 320; ++x) ASSERT_EQ(PixelAt(obj, x, y), PixelAt(obj, 0, y)) << x << "," << y;
  EXPECT_NE(PixelAt(obj, 0, 111), PixelAt(obj, 0, 136));
}

TEST_P(Pictures, MarkersAndLoadingMarksBlendIntoTheirScreens) {
  const Surface obj = Load("obj.img");
  const Px marker = PixelAt(obj, 0, 64);
  EXPECT_EQ(PixelAt(obj, 35, 99), marker);
  struct Screen {
    const char* name;
    std::vector<int> rows;
  } const screens[] = {{"title.img", {272, 416}}, {"menu.img", {272, 336, 416}}, {"bigmenu.img", {272, 336, 416}}};
  for (const Screen& s : screens) {
    const Surface pic = Load(s.name);
    for (int row : s.rows)
      for (int x : {128, 145, 338, 355})
        for (int y : {row, row + 35}) EXPECT_EQ(PixelAt(pic, x, y), marker) << s.name << " " << x << "," << y;
  }
  const Surface now = Load("now.img");
  const Px ground = PixelAt(now, 0, 480);
  for (int y = 443; y < 475; ++y)
    for (int x = 200; x < 260; ++x) ASSERT_EQ(PixelAt(now, x, y), ground) << x << "," << y;
  EXPECT_NE(PixelAt(now, 10, 496), ground);  // the mark itself
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Pictures, ::testing::Values(KELVANE_DAT_NET, KELVANE_DAT_SOLO),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "kelvane" : "kelvane_solo");
                         });

}  // namespace
}  // namespace kelvane
