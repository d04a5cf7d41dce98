// CVantorView: the one view of the shooter and the owner of the whole game. It holds the game's
// state (the rules' ViewState), every picture, the back buffer in which frames are composed and
// the display state, and answers the view's messages: paints, keys, the game clock's ticks and
// the menu commands the frame routes to it first.
//
// Threads: everything runs on the user-interface thread. The game clock is the layer's periodic
// post (33 ms); its thread only posts WM_GAME_TICK, so the members need no lock.
// Drawing: the texts, the title menu, the instructions pages, the curtains and the result screen
// go straight onto the window surface, as a window device context draws; frames of play are
// composed in the back buffer and copied in one block.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/pixels.h"
#include "platform/random.h"
#include "platform/system.h"
#include "vantor/rules.h"

namespace vantor {

// The private message of the game clock (WM_USER + 100).
inline constexpr std::uint32_t WM_GAME_TICK = 0x464;

// One masked picture: the image is RGB(4, 4, 4) where it is transparent, the mask black where the
// picture is opaque and white around it; drawn as the mask with AND, then the image with OR.
struct SpritePair {
  platform::PixelBuffer m_bmpImage;
  platform::PixelBuffer m_bmpMask;
};

class CVantorView final : public StepHost, public KeyHost {
 public:
  // The frame's services the view calls on: its window, its menu and its close.
  struct Frame {
    platform::Window* window = nullptr;
    std::function<void(bool withMenu)> setMenu;
    std::function<void()> close;
  };

  CVantorView(platform::System& system, Frame frame);
  ~CVantorView() override;
  CVantorView(const CVantorView&) = delete;
  CVantorView& operator=(const CVantorView&) = delete;

  // The view's message map; false for what it leaves to the frame (and the default handling).
  bool OnMessage(const platform::Message& m);

  const ViewState& State() const { return v_; }

  // The teardown of the destructor, run when the frame is destroyed: the game clock stopped,
  // the ranking connection closed, the display restored. Runs once.
  void Teardown();

 private:
  // StepHost
  std::int64_t Time() override { return system_.WallSeconds(); }
  void Srand(std::uint32_t seed) override { random_.Seed(seed); }
  int Rand() override { return random_.Next(); }
  void InvalidateRect(Rect r) override { window_.Invalidate(r, false); }
  void InvalidateView() override { window_.Invalidate(std::nullopt, true); }
  // KeyHost
  void ToggleFullScreen() override;
  void StartGameTimer() override;
  void DrawTitleMenu() override;
  void DrawInstructionsPage() override;
  void QuitFromTitleMenu() override;

  void OnDraw();
  void DrawFrame();
  void OnGameTick();
  void GameOverTick();
  void EndSequence();
  void DrawTextPlain(platform::Rgb colour, int x, int y, const std::string& text);
  void DrawTextFont(int height, const std::string& text, platform::Rgb colour, int x, int y);
  void DrawSprite(const platform::PixelView& dst, SpritePair& s, Point at, Size size);
  void DrawMasked(const platform::PixelView& dst, platform::PixelBuffer& image, platform::PixelBuffer& mask,
                  Point at, Size size);
  bool SetDisplayMode(int width, int height);
  void RestoreDisplayMode();
  int DefaultTextHeight() const;

  platform::System& system_;
  platform::Window& window_;
  Frame frame_;
  ViewState v_;
  platform::Random15 random_;

  SpritePair m_sprMig21, m_sprMig23, m_sprMig29, m_sprSu25, m_sprSu27, m_sprMi8, m_sprPlayer;
  SpritePair m_sprItemHeal, m_sprItemDouble, m_sprItemGamble, m_sprItemBarrier, m_sprShot;
  platform::PixelBuffer m_bmpExpl1, m_bmpExpl1Mask, m_bmpExpl2, m_bmpExpl2Mask, m_bmpExpl3,
      m_bmpExpl3Mask;
  platform::PixelBuffer m_bmpBack;
  platform::PixelBuffer m_bmpBackground;
  // The title picture and the hit-point bar are loaded where they are drawn; kept once read.
  platform::PixelBuffer m_bmpTitle, m_bmpHPBar;
  bool m_bDisplayChanged = false;
  // The first paint switches to full screen and connects to the ranking server (one view per
  // process, so the view's record holds what the code kept in a static).
  bool s_bFirstPaint = true;
  bool tornDown_ = false;
};

}  // namespace vantor
