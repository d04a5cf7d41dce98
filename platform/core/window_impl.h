// The layer's window: the persistent canvas, its invalid region, the composed frame a backend
// shows (menu bar, canvas, margins, open chrome), flip pacing, title, full screen and cursor
// image.
//
// The frame is the client area with the menu bar above it. The client is the canvas's size
// unless a resizable window was resized; the canvas stays at the client's top-left, 1:1, and
// what the client has beyond it is the background colour. The bar comes and goes with SetMenu,
// the client keeping its size.
//
// Every window belongs to the System that made it (SystemImpl keeps it in its window list until
// the System ends, also after Destroy, so a pointer to it never dangles) and is used on the
// user-interface thread only; `alive_` alone is also read by System::Post on other threads.
// A dead window does nothing: no Paint, no timers, no presenting, and the queue drops its
// messages.
//
// What the window cannot do alone (dispatching Paint, destroying itself, drawing the boxes and
// menus open over it) it asks of its WindowOwner, which SystemImpl implements.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/backend.h"
#include "core/presentation.h"
#include "platform/system.h"

namespace platform::core {

class WindowImpl;

// What a window needs of the System that made it.
class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual System& AsSystem() = 0;
  // Window::Update on an invalid window: a Paint dispatched at once, not queued.
  virtual void SendPaint(WindowImpl& w) = 0;
  // Window::Destroy: the Destroy message, then the window is dead.
  virtual void DestroyWindow(WindowImpl& w) = 0;
  // Draws the boxes, dialogs and popups open over `w` into its composed frame.
  virtual void DrawOverlays(const WindowImpl& w, const PixelView& frame) = 0;
  // Window::SetMenu: the bar changed (menus open on `w` close; the backend resizes the frame).
  virtual void MenuChanged(WindowImpl& w) = 0;
};

class WindowImpl final : public Window, public HostWindow {
 public:
  WindowImpl(WindowOwner& owner, Backend& backend, WindowSpec spec);

  // Window
  PixelView Canvas() override { return canvas_.View(); }
  Size CanvasSize() const override { return spec_.canvas; }
  Size ClientSize() const override { return client_; }
  void Invalidate(std::optional<Rect> r, bool erase) override;
  PaintInfo BeginPaint() override;
  bool Invalid() const override { return alive_ && invalid_; }
  void Update() override;
  void Flip() override;
  void SetTitle(std::string_view utf8) override;
  void SetMenu(MenuBar menu) override;
  void SetFullScreen(bool on) override;
  bool FullScreen() const override { return fullScreen_; }
  void SetCursorImage(const PixelBuffer& image, Point hotspot, Rgb key) override;
  void Destroy() override { owner_.DestroyWindow(*this); }
  bool Alive() const override { return alive_; }
  System& Owner() override { return owner_.AsSystem(); }

  // HostWindow
  PixelView ShownCanvas() override { return shown_.View(); }
  PixelView ComposedFrame() override;
  Size FrameSize() const override { return Size{client_.width, client_.height + BarHeight()}; }
  int BarHeight() const override;
  bool Resizable() const override { return spec_.resizable; }
  Size MinimumClient() const override;
  const std::string& TitleText() const override { return spec_.title; }
  const PixelBuffer& IconImage() const override;
  bool IsAlive() const override { return alive_; }

  // Shows the surface now: what it holds becomes what is shown, and the backend shows the
  // composed frame (`inStep`: a Flip, in step with a 60 Hz display's refresh where it can).
  void Present(bool inStep = false);
  // At a wait: shows the surface when anything changed since it was last shown, however it was
  // drawn (also through a Canvas() view kept from earlier), and does nothing otherwise.
  void ShowIfChanged() {
    if (alive_ && (dirty_ || canvas_.bytes != shown_.bytes)) Present();
  }
  // The user resized a resizable window to a client of `client` (kept to the minimum): the
  // whole canvas is erased and invalidated, as a window class that redraws on resize does.
  void Resize(Size client);

  WindowSpec spec_;                // spec_.menu is the bar shown now
  std::atomic<bool> alive_{true};  // cleared by SystemImpl::DestroyWindow
  // Destroy has begun: the window still lives through its Destroy handler, but takes no new
  // timer and cannot be destroyed a second time.
  bool going_ = false;
  // The frame must be shown again although the canvas may be as it was (chrome over it changed,
  // it was painted, the display asked): the next wait, sleep, box or dialog shows it.
  bool dirty_ = true;
  int barHighlight_ = -1;      // the bar's popup drawn highlighted while a menu is tracked
  bool internalHost_ = false;  // made by the layer to hold an ownerless box
  bool cursorProgram_ = false; // the pointer over it shows the program's cursor (not the arrow)

 private:
  WindowOwner& owner_;
  Backend& backend_;
  PixelBuffer canvas_;
  PixelBuffer shown_;  // the canvas as it was last shown; the composed frame is made from it
  Size client_;
  PixelBuffer frame_;  // made again when the frame's size changes
  bool invalid_ = false;
  bool erase_ = false;
  Rect invalidRect_;
  bool fullScreen_ = false;
  FlipPacer flipPacer_;
};

// Every window a System made, in the order made; dead ones stay until the System ends.
using WindowList = std::vector<std::unique_ptr<WindowImpl>>;

}  // namespace platform::core
