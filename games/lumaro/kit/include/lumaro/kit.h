// The game kit Lumaro is written against, as a thin facade over the platform layer: one window
// with a 640 x 480 screen, a back buffer that keeps its content across flips, pictures by handle,
// text, keys by scan code (lumaro/kit_keys.h), and waits.
//
// The operations keep the kit's names and the meaning the game relies on:
//  - FlipScreen shows the back buffer and paces the game to 60 frames a second (the layer's
//    Flip); the back buffer keeps its content, so later drawing adds to the picture just shown.
//  - DrawImage lays a picture over the back buffer by its opacity (its own alpha or its mask),
//    clipped to the screen; flag 1 leaves out its pure black pixels as well. An invalid handle
//    draws nothing.
//  - IsKeyDown reads the keyboard at each call; while the window is inactive it first waits
//    until it is active again. PumpMessages takes in the window's messages and waits the same
//    way while the window is inactive.
//  - Once the window has been closed the program must end: PumpMessages returns -1,
//    WaitMilliseconds and WaitForKey return -1 at once, FlipScreen shows nothing more, and
//    MustEnd() tells every polling loop of the game to stop.
// Everything runs on the program's one thread. Failures are values: -1 handles, nothing drawn.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "lumaro/kit_images.h"
#include "platform/dialog.h"
#include "platform/pixels.h"
#include "platform/system.h"
#include "platform/text.h"

namespace lumaro::kit {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kBackBuffer = -2;  // SelectDrawTarget's only target

class Kit {
 public:
  explicit Kit(platform::System& system);
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // ---- start and end
  void SetWindowCaption(std::string_view utf8);  // before KitInit
  void ChangeWindowMode(int windowed);           // before KitInit; 0: full screen
  int KitInit();                                 // 0, or -1 when no window can be made
  void KitEnd();
  int PumpMessages();                            // 0, or -1 once the program must end

  // ---- pictures and the back buffer
  int LoadImageFile(std::string_view path);
  int DeriveImage(int x, int y, int width, int height, int image);
  void DrawImage(int x, int y, int image, int transparent);
  void FlipScreen();
  void ClearScreen();  // black
  void SelectDrawTarget(int target);
  // Settings for images made afterwards; every image is 32-bit with alpha whatever they say.
  void SetImageColorDepth(int bits);
  void SetImageCreateFlag(int flag);
  void SetTextureMode(int mode);

  // ---- text
  platform::Rgb MakeColor(int r, int g, int b);
  void SetDefaultFontSize(int size);  // the cell height of DrawTextAt's text, in pixels
  // UTF-8 text with the top-left of its cell at (x, y), in the default Japanese font. `edge`
  // is the outline's colour; 0 draws none.
  void DrawTextAt(int x, int y, std::string_view utf8, platform::Rgb colour, int edge);

  // ---- waits and keys
  int WaitMilliseconds(int ms);
  // Until no key is held, then until one is pressed, then until it is let go again.
  int WaitForKey();
  int IsKeyDown(int keyCode);

  // ---- beside the kit: what the game asks of the platform
  // A message box with one OK button, in the game window once it exists.
  void MessageBox(std::string_view textUtf8, std::string_view captionUtf8);
  // A modal dialog in the game window; what the procedure passed to End. Ends at once with
  // kIdCancel once the program must end; the window's close while it runs reaches the procedure
  // as the dialog's Close (so Cancel) and ends the program too.
  int RunDialog(const platform::DialogTemplate& t, platform::DialogProc proc);
  // One pass of a polling loop: takes in the window's messages and waits for input a moment,
  // so the loop neither spins a core nor misses the window's close.
  void PollPause();
  bool MustEnd() const { return mustEnd_; }
  int ImageCount() const { return images_.Count(); }
  platform::PixelView BackBuffer() { return back_.View(); }

 private:
  bool Procedure(platform::Window& w, const platform::Message& m);
  void TakeMessages();
  void WaitWhileInactive();
  bool AnyKeyHeld();

  platform::System& system_;
  std::string caption_;
  bool windowed_ = true;
  platform::Window* window_ = nullptr;
  bool mustEnd_ = false;
  bool pressSeen_ = false;  // a key went down since WaitForKey last looked
  platform::PixelBuffer back_;
  platform::PixelBuffer front_;  // the frame last flipped, which a paint of the window shows again
  ImageTable images_;
  int fontSize_ = 16;
  std::map<int, platform::Font> fonts_;
};

}  // namespace lumaro::kit
