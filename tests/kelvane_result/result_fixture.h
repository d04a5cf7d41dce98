// The result scene on a scripted host: a SceneMachine put straight into StateResult over a dark
// picture (the game's last one would be there), ticked frame by frame, in a private working
// directory (score files, "ServerIP.txt"). Texts are checked by drawing what is expected with
// the scene's own fonts into a black picture and comparing the band of rows it occupies.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/canvas.h"
#include "platform/text.h"
#include "result_scene.h"
#include "scene_fixture.h"
#include "support.h"

namespace kelvane::testing {

inline constexpr platform::Rgb kGameColour = platform::MakeRgb(40, 60, 90);
inline constexpr platform::Rgb kWhite = platform::MakeRgb(255, 255, 255);
inline constexpr platform::Rgb kBlack = platform::MakeRgb(0, 0, 0);
inline constexpr platform::Rgb kRed = platform::MakeRgb(255, 0, 0);

// Ticks from the first tick of the scene to the first tick of the name entry.
inline constexpr int kNameEntryTick = 250;

// Where the cursor goes to hit things.
inline platform::Point KeyPoint(int row, int column) {
  return {NameKeyTextX(column) + 10, NameKeyTextY(row) + 10};
}
// The key that types `ch`; the cursor of the delete key for any character no key types.
inline platform::Point KeyPointFor(char ch) {
  for (int row = 0; row < NameKeyRows; ++row)
    for (int column = 0; column < NameKeyColumns; ++column)
      if (NameKeyAt(row, column).character == ch) return KeyPoint(row, column);
  return KeyPoint(NameKeyRows - 1, NameKeyColumns - 1);
}
inline constexpr platform::Point kDeletePoint{100 + 40 * 7 + 10, 200 + 40 * 3 + 10};
inline constexpr platform::Point kConfirmOnlyPoint{240, 410};  // "決定" alone
inline constexpr platform::Point kOverlapPoint{240, 425};      // "決定" and "終了"
inline constexpr platform::Point kEndOnlyPoint{240, 440};      // "終了" alone
inline constexpr platform::Point kNowhere{5, 470};

// What a line of text looks like, drawn white (or `colour`) at (x, y) on black.
struct ExpectedText {
  int x, y;
  std::string utf8;
  platform::Rgb colour = kWhite;
};

// True when rows y to y + the font's height of `actual` hold exactly `texts` on black (other
// rows are not looked at). `font` is the scene's font for the texts.
inline ::testing::AssertionResult BandShows(const platform::PixelView& actual, int y,
                                            const std::vector<ExpectedText>& texts,
                                            const platform::Font& font) {
  platform::PixelBuffer expected(actual.width, actual.height, platform::PixelFormat::Bgr24);
  platform::Fill(expected.View(), kBlack);
  for (const ExpectedText& t : texts)
    platform::DrawText(expected.View(), font, t.x, t.y, t.utf8, platform::TextStyle{.color = t.colour});
  const int bottom = std::min(actual.height, y + font.Metrics().height);
  for (int row = y; row < bottom; ++row)
    for (int x = 0; x < actual.width; ++x)
      if (platform::PixelAt(actual, x, row) != platform::PixelAt(expected.View(), x, row))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << row << ") differs from the expected text "
               << (texts.empty() ? std::string("(none)") : texts.front().utf8);
  return ::testing::AssertionSuccess();
}

// The texts of ranking row i once it has stopped at x 10.
inline std::vector<ExpectedText> RowTexts(int i, std::int32_t score, const std::string& nameUtf8) {
  const int y = 100 + 30 * i;
  char label[16], points[32];
  std::snprintf(label, sizeof label, "%2d位", i + 1);
  std::snprintf(points, sizeof points, "%8d点", score);
  return {{20, y, label, i == 0 ? kRed : kWhite}, {90, y, points}, {270, y, nameUtf8}};
}

inline std::string PlaceLine(int count, int place) {
  char text[64];
  std::snprintf(text, sizeof text, "あなたは%d人中%d位でした", count, place);
  return text;
}

inline bool AnyPixel(const platform::PixelView& v, platform::Rect r, platform::Rgb colour) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (platform::PixelAt(v, x, y) == colour) return true;
  return false;
}

// The frame round ranking row i: its red left edge at x 8.
inline bool RowFramed(const platform::PixelView& v, int i) {
  for (int y = 99 + 30 * i; y < 127 + 30 * i; ++y)
    if (platform::PixelAt(v, 8, y) != kRed) return false;
  return true;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ResultFixture {
  ResultFixture(Edition edition, std::int32_t score, std::int32_t gameMode = 1) : scene(edition) {
    platform::Fill(scene.back.GetMemoryDC(), kGameColour);
    scene.scenes.State = StateResult;
    scene.scenes.values.LastGameScore = score;
    scene.scenes.values.GameMode = edition == Edition::Solo ? gameMode : 0;
  }

  ResultSceneValues& R() { return scene.scenes.result; }
  std::int32_t State() const { return scene.scenes.State; }
  platform::PixelView Back() { return scene.back.GetMemoryDC(); }
  int Frame() { return scene.Frame(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame();
  }
  // From the start of the scene to its first tick of the name entry, button up.
  void ToNameEntry() { Frames(kNameEntryTick + 1); }

  void Hold(platform::Point p) {
    scene.host.cursor = p;
    scene.host.Press(platform::Key::LButton);
  }
  void Move(platform::Point p) { scene.host.cursor = p; }
  void Up() { scene.host.Release(platform::Key::LButton); }
  // A click held for one tick.
  void Click(platform::Point p) {
    Hold(p);
    Frame();
    Up();
  }
  // Types `name` on the keyboard, one key a click, waiting out each key's guard.
  void Type(const std::string& name) {
    for (char ch : name) {
      Click(KeyPointFor(ch));
      Frames(KeyGuardTicks);
    }
  }
  std::string Name() { return std::string(R().PlayerName.data()); }
  const std::vector<std::string>& Boxes() const { return scene.host.boxes; }

  // Runs ticks until the ranking display's rows have all stopped (row 9 after 230 ticks) and
  // one more, which draws them all at their stop.
  void UntilRowsStopped() {
    for (int i = 0; i < 240 && R().Rows[RankingRowCount - 1].X != RowStopX; ++i) Frame();
    Frame();
  }

  client_test::WorkDir dir;  // first: the scene's files go here
  SceneFixture scene;
};

}  // namespace kelvane::testing
