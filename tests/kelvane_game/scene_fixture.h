// A SceneMachine on a scripted host: the test sets the cursor and the keys before each frame,
// the clock moves 17 ms a frame, failure boxes are recorded, and the pictures are synthetic ones
// whose colours say what was drawn where.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/random.h"
#include "scene_machine.h"

namespace kelvane::testing {

class ScriptedHost final : public SceneHost {
 public:
  platform::Point cursor{0, 0};
  std::set<platform::Key> down;
  std::uint32_t now = 1000;
  std::vector<std::string> boxes;
  platform::Random15 random{12345};

  platform::Point CursorPos() override { return cursor; }
  bool KeyDown(platform::Key key) override { return down.count(key) != 0; }
  std::uint32_t Milliseconds() override { return now; }
  std::int32_t Rand() override { return random.Next(); }
  void ShowLoadFailure(const std::string& text, const std::string& caption) override {
    boxes.push_back(caption + ": " + text);
  }
  void ShowMessageBox(const std::string& text, const std::string& caption, BoxOwner) override {
    boxes.push_back(caption + ": " + text);
  }

  void Press(platform::Key k) { down.insert(k); }
  void Release(platform::Key k) { down.erase(k); }
};

inline platform::Rgb At(Surface& s, int x, int y) { return platform::PixelAt(s.GetMemoryDC(), x, y); }

// Colours of the synthetic pictures, all of them representable in a picture file.
namespace colour {
inline constexpr platform::Rgb Title = platform::MakeRgb(200, 40, 40);
inline constexpr platform::Rgb Menu = platform::MakeRgb(40, 200, 40);
inline constexpr platform::Rgb BigMenu = platform::MakeRgb(40, 40, 200);
inline constexpr platform::Rgb Help[3] = {platform::MakeRgb(16, 96, 16), platform::MakeRgb(16, 16, 96),
                                          platform::MakeRgb(96, 16, 16)};
inline constexpr platform::Rgb MarkerLeft = platform::MakeRgb(248, 0 + 8, 248);
inline constexpr platform::Rgb MarkerRight = platform::MakeRgb(8, 248, 248);
inline constexpr platform::Rgb Burst = platform::MakeRgb(248, 160, 8);
inline constexpr platform::Rgb Frame = platform::MakeRgb(176, 184, 200);
inline constexpr platform::Rgb Flash = platform::MakeRgb(248, 40, 40);
inline constexpr platform::Rgb RiseBar = platform::MakeRgb(56, 200, 248);
inline constexpr platform::Rgb TimeBar = platform::MakeRgb(248, 200, 56);
inline constexpr platform::Rgb Pause = platform::MakeRgb(120, 120, 8);
// Blocks 1 to 7 (4 colours, line bomb, area bomb, empty).
inline constexpr platform::Rgb Block[8] = {0,
                                           platform::MakeRgb(248, 56, 56),
                                           platform::MakeRgb(56, 200, 56),
                                           platform::MakeRgb(56, 88, 248),
                                           platform::MakeRgb(248, 224, 40),
                                           platform::MakeRgb(96, 96, 96),
                                           platform::MakeRgb(64, 64, 64),
                                           platform::MakeRgb(24, 24, 48)};
}  // namespace colour

// The sprite sheet with every rectangle the scenes take in a colour of its own; digits and the
// pause picture on pure white, as the keyed draws expect.
inline Surface MakeSpriteSheet() {
  Surface s;
  EXPECT_EQ(s.CreateSurface(320, 256), 0);
  const platform::PixelView v = s.GetMemoryDC();
  platform::Fill(v, platform::MakeRgb(255, 255, 255));
  platform::FillRect(v, {0, 0, 32, 32}, colour::Burst);
  for (int b = 1; b <= 7; ++b) platform::FillRect(v, {32 * b, 0, 32 * b + 32, 32}, colour::Block[b]);
  platform::FillRect(v, {0, 32, 32, 64}, colour::Frame);
  platform::FillRect(v, {64, 32, 96, 64}, colour::Flash);
  platform::FillRect(v, {0, 64, 18, 100}, colour::MarkerLeft);
  platform::FillRect(v, {18, 64, 36, 100}, colour::MarkerRight);
  platform::FillRect(v, {0, 106, 320, 116}, colour::RiseBar);
  platform::FillRect(v, {0, 131, 320, 141}, colour::TimeBar);
  for (int d = 0; d < 10; ++d)  // one dark pixel column per digit, its place telling the digit
    platform::FillRect(v, {7 * d + 3, 146, 7 * d + 4, 157}, platform::MakeRgb(8, 8, 8 + 8 * d));
  platform::FillRect(v, {10, 182, 260, 242}, colour::Pause);
  return s;
}

inline Surface Solid(int w, int h, platform::Rgb c) {
  Surface s;
  EXPECT_EQ(s.CreateSurface(w, h), 0);
  platform::Fill(s.GetMemoryDC(), c);
  return s;
}

// A SceneMachine on a white BackBuffer; past its loading, with synthetic pictures in place of
// the files, unless the test loads them itself.
struct SceneFixture {
  explicit SceneFixture(Edition edition, bool pictures = true) : scenes(edition, host) {
    EXPECT_EQ(back.CreateSurface(480, 480), 0);
    platform::Fill(back.GetMemoryDC(), platform::MakeRgb(255, 255, 255));
    scenes.Init(back);
    if (!pictures) return;
    scenes.TitlePicture = Solid(480, 480, colour::Title);
    scenes.MenuPicture = Solid(480, 480, colour::Menu);
    scenes.BigMenuPicture = Solid(480, 480, colour::BigMenu);
    for (int i = 0; i < 3; ++i) scenes.HelpPictures[i] = Solid(480, 480, colour::Help[i]);
    scenes.ObjPicture = MakeSpriteSheet();
  }

  // One frame, the clock 17 ms on.
  int Frame() {
    host.now += 17;
    return scenes.Dispatch();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  platform::Rgb Back(int x, int y) { return At(back, x, y); }

  ScriptedHost host;
  Surface back;
  SceneMachine scenes;
};

}  // namespace kelvane::testing
