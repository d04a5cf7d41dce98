/*
 * Runs the game window and draws into a back buffer, both through the platform layer. KitInit must
 * open the window before FlipScreen can show anything; drawing calls write back_, and FlipScreen
 * copies it to front_ and on to the window. TakeMessages drains the message queue, and the close,
 * quit and lost-window cases meet in mustEnd_, which the waits, FlipScreen and RunDialog look at.
 * The code here sets mustEnd_ but does not clear it, so once it is set the waits return at once.
 */
#include "lumaro/kit.h"

#include <utility>

#include "lumaro/kit_keys.h"
#include "lumaro/kit_pictures.h"
#include "platform/canvas.h"

namespace lumaro::kit {
namespace {

using platform::Key;

// How long a wait looks at the window's state again when no message comes.
constexpr std::uint32_t kInactiveLookMs = 100;
constexpr std::uint32_t kKeyLookMs = 20;

Key KeyOf(int keyCode) {
  switch (keyCode) {
    case keys::kEscape: return Key::Escape;
    case keys::kEnter: return Key::MainEnter;
    case keys::kLeftControl: return Key::LControl;
    case keys::kRightControl: return Key::RControl;
    case keys::kLeftShift: return Key::LShift;
    case keys::kRightShift: return Key::RShift;
    case keys::kSpace: return Key::Space;
    case keys::kHome: return Key::Home;
    case keys::kUp: return Key::Up;
    case keys::kLeft: return Key::Left;
    case keys::kRight: return Key::Right;
    case keys::kDown: return Key::Down;
    default: return Key::None;
  }
}

}  // namespace

Kit::Kit(platform::System& system)
    : system_(system),
      back_(kScreenWidth, kScreenHeight, platform::PixelFormat::Bgrx32),
      front_(kScreenWidth, kScreenHeight, platform::PixelFormat::Bgrx32) {}

Kit::~Kit() { KitEnd(); }

void Kit::SetWindowCaption(std::string_view utf8) {
  caption_ = std::string(utf8);
  if (window_) window_->SetTitle(caption_);
}

// Read only by KitInit: a change made while the window is open takes effect with the next window.
void Kit::ChangeWindowMode(int windowed) { windowed_ = windowed != 0; }

// A call while window_ is set returns 0 and changes nothing; -1 means that no window could be
// made.
int Kit::KitInit() {
  if (window_) return 0;
  platform::WindowSpec spec;
  spec.title = caption_;
  spec.className = "Lumaro";
  spec.canvas = {kScreenWidth, kScreenHeight};
  spec.background = platform::MakeRgb(0, 0, 0);
  // The callback holds this, so the Kit must stay where it is and outlive the window; the
  // destructor closes the window through KitEnd.
  spec.proc = [this](platform::Window& w, const platform::Message& m) { return Procedure(w, m); };
  window_ = system_.CreateWindow(std::move(spec));
  if (window_ == nullptr) return -1;
  if (!windowed_) window_->SetFullScreen(true);
  return 0;
}

void Kit::KitEnd() {
  if (window_ && window_->Alive()) window_->Destroy();
  window_ = nullptr;
}

bool Kit::Procedure(platform::Window& w, const platform::Message& m) {
  switch (m.kind) {
    case platform::MessageKind::Close:
      // The window stays until KitEnd; the game sees the close at its next look.
      mustEnd_ = true;
      return true;
    case platform::MessageKind::Paint:
      // The surface may have been erased: it shows the last frame flipped again.
      w.BeginPaint();
      // Taken from front_, not back_, so a repaint in the middle of a frame does not show a
      // half-drawn picture.
      platform::Blit(w.Canvas(), {0, 0}, front_.View(), {0, 0}, {kScreenWidth, kScreenHeight});
      return true;
    case platform::MessageKind::KeyDown:
    case platform::MessageKind::SysKeyDown:
      // Only key messages with param 0 set the flag that WaitForKey looks at.
      if (m.param == 0) pressSeen_ = true;
      return false;
    default:
      return false;
  }
}

void Kit::TakeMessages() {
  platform::Message m;
  while (system_.Peek(m, true)) {
    if (m.kind == platform::MessageKind::Quit) {
      mustEnd_ = true;
      continue;
    }
    system_.Dispatch(m);
  }
  // Checked after the loop, since a dispatched message may have destroyed the window.
  if (window_ && !window_->Alive()) mustEnd_ = true;
}

// Holds the caller until the game window is active again. Without a window it returns at once, and
// TakeMessages on each pass lets a close end the wait.
void Kit::WaitWhileInactive() {
  while (!mustEnd_ && window_ && system_.ActiveWindow() != window_) {
    system_.WaitMessage(kInactiveLookMs);
    TakeMessages();
  }
}

int Kit::PumpMessages() {
  TakeMessages();
  WaitWhileInactive();
  return mustEnd_ ? -1 : 0;
}

void Kit::PollPause() {
  TakeMessages();
  if (!mustEnd_) system_.WaitMessage(1);
}

int Kit::LoadImageFile(std::string_view path) {
  if (images_.Count() >= kMaxImageHandles) return kInvalidImage;
  std::optional<platform::PixelBuffer> pixels = LoadPictureFile(path);
  if (!pixels) return kInvalidImage;
  return images_.AddPicture(std::move(*pixels));
}

int Kit::DeriveImage(int x, int y, int width, int height, int image) {
  return images_.Derive(x, y, width, height, image);
}

void Kit::DrawImage(int x, int y, int image, int transparent) {
  const Image* im = images_.Get(image);
  if (im == nullptr) return;
  const platform::Rect& r = im->rect;
  // The picture's buffer is never written: the view is only read from.
  platform::PixelBuffer& source = const_cast<platform::PixelBuffer&>(*im->pixels);
  const platform::PixelView src = source.View();
  const platform::Size size{r.Width(), r.Height()};
  if (transparent != 0) {
    // The black key on top of the picture's own opacity, on a copy of the cut.
    platform::PixelBuffer keyed(size.width, size.height, platform::PixelFormat::Bgra32);
    platform::Blit(keyed.View(), {0, 0}, src, {r.left, r.top}, size);
    // Only exact black is keyed: a pixel of 0, 0, 0 gets alpha 0, while 1, 0, 0 keeps its own.
    for (std::size_t i = 0; i < keyed.bytes.size(); i += 4)
      if (keyed.bytes[i] == 0 && keyed.bytes[i + 1] == 0 && keyed.bytes[i + 2] == 0) keyed.bytes[i + 3] = 0;
    platform::AlphaBlend(back_.View(), {x, y}, keyed.View(), {0, 0}, size);
  } else if (im->opaque) {
    platform::Blit(back_.View(), {x, y}, src, {r.left, r.top}, size);
  } else {
    platform::AlphaBlend(back_.View(), {x, y}, src, {r.left, r.top}, size);
  }
}

void Kit::FlipScreen() {
  if (mustEnd_ || window_ == nullptr || !window_->Alive()) return;
  // A copy, not a swap: back_ keeps its content, so the next drawing can go on top of the frame
  // just shown.
  platform::Blit(front_.View(), {0, 0}, back_.View(), {0, 0}, {kScreenWidth, kScreenHeight});
  platform::Blit(window_->Canvas(), {0, 0}, front_.View(), {0, 0}, {kScreenWidth, kScreenHeight});
  window_->Flip();
}

void Kit::ClearScreen() { platform::Fill(back_.View(), platform::MakeRgb(0, 0, 0)); }

void Kit::SelectDrawTarget(int) {}
void Kit::SetImageColorDepth(int) {}
void Kit::SetImageCreateFlag(int) {}
void Kit::SetTextureMode(int) {}

// Each channel keeps its low 8 bits: 256 becomes 0 and -1 becomes 255.
platform::Rgb Kit::MakeColor(int r, int g, int b) {
  return platform::MakeRgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

void Kit::SetDefaultFontSize(int size) { fontSize_ = size > 0 ? size : 16; }

void Kit::DrawTextAt(int x, int y, std::string_view utf8, platform::Rgb colour, int edge) {
  auto found = fonts_.find(fontSize_);
  if (found == fonts_.end()) found = fonts_.emplace(fontSize_, platform::OpenFont({.face = "", .height = fontSize_})).first;
  const platform::Font& font = found->second;
  // An edge of 0 means no outline; otherwise the text is drawn four times, one pixel off each way,
  // under the final text.
  if (edge != 0) {
    const platform::TextStyle outline{.color = static_cast<platform::Rgb>(edge)};
    for (const platform::Point d : {platform::Point{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
      platform::DrawText(back_.View(), font, x + d.x, y + d.y, utf8, outline);
  }
  platform::DrawText(back_.View(), font, x, y, utf8, {.color = colour});
}

int Kit::WaitMilliseconds(int ms) {
  const std::uint32_t start = system_.Milliseconds();
  const std::uint32_t length = ms > 0 ? static_cast<std::uint32_t>(ms) : 0;
  for (;;) {
    TakeMessages();
    if (mustEnd_) return -1;
    // Unsigned subtraction survives a wrap of the counter: from 4294967290 to 10 is 16 ms.
    const std::uint32_t elapsed = system_.Milliseconds() - start;
    if (elapsed >= length) return 0;
    system_.WaitMessage(length - elapsed);
  }
}

bool Kit::AnyKeyHeld() {
  TakeMessages();
  return system_.KeySnapshot().AnyKey();
}

// Waits for a key to be pressed and let go, after first waiting out keys already held. pressSeen_
// is cleared only after that first wait, so older presses do not count. AnyKeyHeld must stand
// before pressSeen_ in the second loop, because its TakeMessages is what sets the flag.
int Kit::WaitForKey() {
  auto wait = [this] {
    if (!mustEnd_) system_.WaitMessage(kKeyLookMs);
  };
  while (!mustEnd_ && AnyKeyHeld()) wait();
  pressSeen_ = false;
  // A press is seen from its message too, so a tap shorter than a look still counts.
  while (!mustEnd_ && !AnyKeyHeld() && !pressSeen_) wait();
  while (!mustEnd_ && AnyKeyHeld()) wait();
  return mustEnd_ ? -1 : 0;
}

// Waits while another window is active, so keys typed there do not count. It takes no messages
// while the game window is active, so a polling loop must also call something that does, such as
// PollPause.
int Kit::IsKeyDown(int keyCode) {
  WaitWhileInactive();
  const Key key = KeyOf(keyCode);
  if (key == Key::None) return 0;
  return system_.KeyDownNow(key) ? 1 : 0;
}

void Kit::MessageBox(std::string_view textUtf8, std::string_view captionUtf8) {
  system_.MessageBox(window_ && window_->Alive() ? window_ : nullptr, textUtf8, captionUtf8);
}

int Kit::RunDialog(const platform::DialogTemplate& t, platform::DialogProc proc) {
  if (mustEnd_) return platform::kIdCancel;
  // The dialog stands in the game window, so the window's own close reaches the dialog; it is
  // the end of the program as well, which the game sees once the dialog has ended.
  platform::Window* owner = window_ && window_->Alive() ? window_ : nullptr;
  if (!proc) return system_.RunDialog(owner, t, nullptr);
  // proc is held by reference, so the callback may be used only until this call returns.
  return system_.RunDialog(owner, t, [this, &proc](platform::Dialog& d, const platform::DialogMessage& m) {
    if (m.kind == platform::DialogMessage::Kind::Close && m.id == platform::kCloseOfOwner) mustEnd_ = true;
    return proc(d, m);
  });
}

}  // namespace lumaro::kit
