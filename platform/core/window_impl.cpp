/*
 * Carries pixels from the program's canvas to the composed frame in two steps. Drawing and
 * Invalidate touch only canvas_ and the pending region; Present then copies canvas_ to shown_, and
 * ComposedFrame builds from shown_, so a frame composed between presents doesn't show
 * half-finished drawing. The dirty_ flag records changes the canvas bytes alone may not reveal.
 */
#include "core/window_impl.h"

#include <algorithm>

#include "core/chrome.h"
#include "platform/canvas.h"

namespace platform::core {

// The members after spec_ read it rather than the parameter, which has been moved from; this
// relies on spec_ being declared before them.
WindowImpl::WindowImpl(WindowOwner& owner, Backend& backend, WindowSpec spec)
    : spec_(std::move(spec)), owner_(owner), backend_(backend),
      canvas_(spec_.canvas.width, spec_.canvas.height, PixelFormat::Bgrx32), client_(spec_.canvas) {
  Fill(canvas_.View(), spec_.background);
  shown_ = canvas_;
}

int WindowImpl::BarHeight() const { return spec_.menu.empty() ? 0 : kBarHeight; }

Size WindowImpl::MinimumClient() const {
  // Enough for a message box and a few bar items; a smaller canvas is its own minimum.
  return Size{std::min(spec_.canvas.width, 200), std::min(spec_.canvas.height, 150)};
}

void WindowImpl::Resize(Size client) {
  if (!alive_ || !spec_.resizable) return;
  const Size least = MinimumClient();
  // On a 640x480 canvas a request for 100x100 becomes 200x150.
  client.width = std::clamp(client.width, least.width, 16384);
  client.height = std::clamp(client.height, least.height, 16384);
  if (client.width == client_.width && client.height == client_.height) return;
  client_ = client;
  Invalidate(std::nullopt, true);
  dirty_ = true;
  backend_.FrameChanged(*this);
}

void WindowImpl::SetMenu(MenuBar menu) {
  if (!alive_) return;
  const int before = BarHeight();
  spec_.menu = std::move(menu);
  barHighlight_ = -1;
  dirty_ = true;
  owner_.MenuChanged(*this);
  // Swapping one non-empty menu for another keeps the height, so dirty_ alone gets the new bar
  // shown.
  if (BarHeight() != before) backend_.FrameChanged(*this);
}

void WindowImpl::Invalidate(std::optional<Rect> r, bool erase) {
  if (!alive_) return;
  Rect whole{0, 0, spec_.canvas.width, spec_.canvas.height};
  Rect c = r.value_or(whole);
  c.left = std::max(c.left, 0);
  c.top = std::max(c.top, 0);
  c.right = std::min(c.right, whole.right);
  c.bottom = std::min(c.bottom, whole.bottom);
  if (c.Empty()) return;
  if (!invalid_) {
    invalidRect_ = c;
  } else {
    // One bounding box is kept: (0,0,10,10) joined with (90,90,100,100) gives (0,0,100,100),
    // including untouched pixels between.
    invalidRect_ = Rect{std::min(invalidRect_.left, c.left), std::min(invalidRect_.top, c.top),
                        std::max(invalidRect_.right, c.right), std::max(invalidRect_.bottom, c.bottom)};
  }
  invalid_ = true;
  // One erase request holds for the whole joined region until BeginPaint clears it.
  erase_ = erase_ || erase;
}

PaintInfo WindowImpl::BeginPaint() {
  PaintInfo info;
  if (!invalid_) return info;
  info.invalid = invalidRect_;
  info.erased = erase_;
  if (erase_) FillRect(canvas_.View(), invalidRect_, spec_.background);
  // Only this ends the invalid state, so a Paint handler that skips BeginPaint leaves the window
  // invalid.
  invalid_ = false;
  erase_ = false;
  dirty_ = true;
  return info;
}

void WindowImpl::Update() {
  if (!alive_) return;
  if (invalid_) owner_.SendPaint(*this);
  Present();  // the paint may have destroyed the window: Present looks again
}

void WindowImpl::Present(bool inStep) {
  if (!alive_) return;
  // Must precede the backend call, since ComposedFrame reads shown_.
  shown_.bytes = canvas_.bytes;  // same size: a copy without allocating
  dirty_ = false;
  backend_.Present(*this, inStep);
}

void WindowImpl::Flip() {
  if (!alive_) return;
  Present(true);
  const std::uint32_t wait = flipPacer_.Wait(backend_.Now(), backend_.PresentWaitsForRefresh(*this));
  if (wait > 0) backend_.Sleep(wait);
}

void WindowImpl::SetTitle(std::string_view utf8) {
  spec_.title = std::string(utf8);
  if (alive_) backend_.TitleChanged(*this);
}

void WindowImpl::SetFullScreen(bool on) {
  if (!alive_ || on == fullScreen_) return;
  fullScreen_ = on;
  backend_.SetFullScreen(*this, on);
  dirty_ = true;
}

void WindowImpl::SetCursorImage(const PixelBuffer& image, Point hotspot, Rgb key) {
  if (alive_) backend_.SetCursorImage(*this, image, hotspot, key);
}

const PixelBuffer& WindowImpl::IconImage() const {
  return spec_.icon.Empty() ? DefaultIcon() : spec_.icon;
}

PixelView WindowImpl::ComposedFrame() {
  const Size size = FrameSize();
  if (frame_.width != size.width || frame_.height != size.height)
    frame_ = PixelBuffer(size.width, size.height, PixelFormat::Bgrx32);
  PixelView f = frame_.View();
  const int bar = BarHeight();
  if (bar > 0) DrawMenuBar(f, spec_.menu, barHighlight_);
  // For an 800x600 client, a 640x480 canvas and a bar of 20, the fills cover x 640 to 800 from y
  // 20 down, then x 0 to 640 from y 500 to 620.
  Blit(f, Point{0, bar}, shown_.View(), Point{0, 0}, spec_.canvas);
  // The client beyond the canvas (a resizable window made larger) is the background.
  FillRect(f, Rect{spec_.canvas.width, bar, size.width, size.height}, spec_.background);
  FillRect(f, Rect{0, bar + spec_.canvas.height, spec_.canvas.width, size.height}, spec_.background);
  owner_.DrawOverlays(*this, f);
  // The view points into frame_, so the next call overwrites or replaces its pixels.
  return f;
}

}  // namespace platform::core
