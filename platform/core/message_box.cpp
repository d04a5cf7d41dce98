// The message box: its text wrapped to the window, an icon, and OK / OK-Cancel / Yes-No /
// Yes-No-Cancel buttons. Enter or Space presses the focused button, Tab and the arrows move the
// focus, a mnemonic (alone or with Alt) presses its button; Esc, the close box and Alt+F4 give
// Cancel (OK in an OK box) and do nothing in a Yes/No box, which has no way out but its buttons.
//
// An overlay run by the modal pump (modal.h) on the user-interface thread; it owns only its
// layout and the state of its buttons.
#include "core/chrome.h"

#include <algorithm>
#include <cctype>

#include "core/chrome_kit.h"
#include "platform/canvas.h"

namespace platform::core {

using namespace kit;

namespace {

// All layout is done once in the constructor, in canvas coordinates, the same ones mouse messages
// are compared in; only Draw adds the menu bar's height. Input handlers end the box through
// Finish, after which Done is true and Result holds the pressed button's id.
class MessageBoxOverlay final : public Overlay {
 public:
  MessageBoxOverlay(std::string_view text, std::string_view caption, BoxButtons buttons,
                    BoxIcon icon, Size client)
      : caption_(caption), text_(text), icon_(icon) {
    // Order matters: the first button has the focus at the start, and the last is the fallback of
    // ForceClose.
    switch (buttons) {
      case BoxButtons::Ok: buttons_ = {{"OK", kIdOk}}; break;
      case BoxButtons::OkCancel: buttons_ = {{"OK", kIdOk}, {"キャンセル", kIdCancel}}; break;
      case BoxButtons::YesNo: buttons_ = {{"はい(&Y)", kIdYes}, {"いいえ(&N)", kIdNo}}; break;
      case BoxButtons::YesNoCancel:
        buttons_ = {{"はい(&Y)", kIdYes}, {"いいえ(&N)", kIdNo}, {"キャンセル", kIdCancel}};
        break;
    }
    // A Yes/No box matches neither this loop nor the OK case, so its cancelId_ stays 0 and Esc and
    // the close box are ignored.
    for (const auto& b : buttons_)
      if (b.id == kIdCancel) cancelId_ = kIdCancel;
    if (buttons == BoxButtons::Ok) cancelId_ = kIdOk;  // Esc and the close box close an OK box
    const int iconW = icon_ == BoxIcon::None ? 0 : 40;
    // A 400 pixel wide canvas with an icon leaves 400 - 40 - 40 = 320 for text. The floor of 120
    // keeps wrapping workable in a tiny window.
    const int maxText = std::max(120, client.width - 40 - iconW);
    lines_ = WrapLines(text_, maxText);
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, MeasureText(ChromeFont(), l).width);
    int buttonsW = 0;
    // Each button is at least 75 wide and counts a gap of 8 after it, the last one too: two small
    // buttons make 166.
    for (const auto& b : buttons_)
      buttonsW += std::max(75, MeasureText(ChromeFont(), StripMnemonic(b.label)).width + 16) + 8;
    const int captionW = MeasureText(ChromeFont(), caption_).width + 40;
    // The widest of text, buttons and caption decides, limited to the canvas width but never below
    // 160.
    const int w = std::min(std::max({textW + iconW + 40, buttonsW + 16, captionW, 160}), std::max(client.width, 160));
    const int textH = static_cast<int>(lines_.size()) * kLine;
    // Caption and 2 extra pixels, 16 above the text, the text or the 32 pixel icon if that is
    // taller, 16 below, the 24 pixel buttons and 12 under them.
    const int h = kCaptionHeight + 2 + 16 + std::max(textH, iconW ? 32 : 0) + 16 + 24 + 12;
    box_ = Rect{(client.width - w) / 2, (client.height - h) / 2, 0, 0};
    // The corner is clamped before right and bottom are derived, so a box taller than the canvas
    // keeps its size and its caption stays in view: height 140 on a canvas of 100 starts at 0, not
    // -20, and runs over the bottom.
    box_.left = std::max(box_.left, 0);
    box_.top = std::max(box_.top, 0);
    box_.right = box_.left + w;
    box_.bottom = box_.top + h;
    // Adding 8 takes the last button's trailing gap back out. With w 200 and two 75 pixel buttons,
    // x starts 21 in and the row ends 21 before the right edge.
    int x = box_.left + (w - buttonsW + 8) / 2;
    for (auto& b : buttons_) {
      // Must stay the same width formula as in the buttonsW sum, or the row is no longer centred.
      const int bw = std::max(75, MeasureText(ChromeFont(), StripMnemonic(b.label)).width + 16);
      b.rect = Rect{x, box_.bottom - 12 - 24, x + bw, box_.bottom - 12};
      x += bw + 8;
    }
  }

  void Draw(const PixelView& f, int bar) override {
    const Rect box = Offset(box_, 0, bar);
    const Rect client = DrawWindowBox(f, box, caption_, true);
    int tx = client.left + 20;
    if (icon_ != BoxIcon::None) {
      const Rect ir{tx, client.top + 16, tx + 32, client.top + 48};
      const Rgb c = icon_ == BoxIcon::Error ? MakeRgb(200, 30, 30)
                    : icon_ == BoxIcon::Warning ? MakeRgb(230, 180, 0)
                                                : kFocus;
      FillRect(f, ir, c);
      TextIn(f, ir, icon_ == BoxIcon::Error ? "×" : icon_ == BoxIcon::Question ? "?" : "!", kWhite, 1);
      tx += 40;
    }
    int y = client.top + 16;
    for (const auto& l : lines_) {
      TextIn(f, Rect{tx, y, client.right - 10, y + kLine}, l, kBlack);
      y += kLine;
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      DrawButton(f, Offset(buttons_[i].rect, 0, bar), buttons_[i].label, i == 0,
                 static_cast<int>(i) == focus_, static_cast<int>(i) == pressed_);
  }

  void Handle(const Message& m, int) override {
    switch (m.kind) {
      case MessageKind::ButtonDown:
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        // A press is only remembered; the button acts on release, so moving off it first cancels
        // the click.
        pressed_ = Hit(m.pos);
        if (CloseBoxRect(box_).Contains(m.pos)) pressedClose_ = true;
        break;
      case MessageKind::ButtonUp:
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        // The release must hit the button that was pressed. The check for -1 comes first because a
        // release over no button also gives -1.
        if (pressed_ >= 0 && Hit(m.pos) == pressed_) Finish(buttons_[pressed_].id);
        if (pressedClose_ && CloseBoxRect(box_).Contains(m.pos)) PressClose();
        pressed_ = -1;
        pressedClose_ = false;
        break;
      case MessageKind::KeyDown:
        switch (static_cast<Key>(m.code)) {
          case Key::Return: case Key::Space: Finish(buttons_[focus_].id); break;
          case Key::Escape: if (cancelId_) Finish(cancelId_); break;
          case Key::Tab: case Key::Right:
            focus_ = (focus_ + 1) % static_cast<int>(buttons_.size());
            break;
          case Key::Left:
            // Adding size - 1 instead of subtracting 1 keeps the remainder from going negative:
            // with three buttons, focus 0 moves to 2.
            focus_ = (focus_ + static_cast<int>(buttons_.size()) - 1) % static_cast<int>(buttons_.size());
            break;
          default:
            PressMnemonic(m.code);
        }
        break;
      case MessageKind::SysKeyDown:
        PressMnemonic(m.code);
        break;
      case MessageKind::Close:
        PressClose();
        break;
      default:
        break;
    }
  }
  bool Done() const override { return done_; }
  int Result() const override { return result_; }
  bool Answerable() const override { return true; }
  bool Covers(Point p, int) const override { return box_.Contains(p); }
  // True means the answer was recognised, not that the box ended: "close" on a Yes/No box returns
  // true and leaves it open.
  bool Answer(std::string_view a) override {
    if (a == "close") {
      PressClose();
      return true;
    }
    for (const auto& b : buttons_)
      if (SameAnswer(b.label, b.id, a)) {
        Finish(b.id);
        return true;
      }
    return false;
  }
  ModalRecord Record() const override {
    ModalRecord r{"box", caption_, text_, {}};
    for (const auto& b : buttons_) r.buttons.push_back(StripMnemonic(b.label));
    return r;
  }
  // Unlike PressClose this ends every kind of box; a Yes/No box, having no cancel id, results in
  // No.
  void ForceClose() override { Finish(cancelId_ ? cancelId_ : buttons_.back().id); }

 private:
  struct Button {
    // Keeps the & mnemonic mark, which is stripped for measuring and for Record.
    std::string label;
    int id;
    Rect rect{};
  };
  int Hit(Point p) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      if (buttons_[i].rect.Contains(p)) return static_cast<int>(i);
    return -1;
  }
  void Finish(int id) {
    done_ = true;
    result_ = id;
  }
  void PressClose() {
    if (cancelId_) Finish(cancelId_);
  }
  // Letter key codes equal capital letters, so the mnemonic is raised to upper case before
  // comparing: &Y matches the Y key with or without Shift. Buttons without a mnemonic leave mn at
  // 0 and are passed over.
  void PressMnemonic(std::uint32_t key) {
    for (const auto& b : buttons_) {
      char32_t mn = 0;
      StripMnemonic(b.label, &mn);
      if (mn && static_cast<std::uint32_t>(std::toupper(static_cast<int>(mn))) == key) {
        Finish(b.id);
        return;
      }
    }
  }

  // Copies, so the views given to the constructor need not outlive it.
  std::string caption_, text_;
  BoxIcon icon_;
  std::vector<Button> buttons_;
  std::vector<std::string> lines_;
  Rect box_;
  // 0 means that the box has no cancel answer.
  int cancelId_ = 0;
  int focus_ = 0;
  // Index of the button the mouse went down on, or -1 for none.
  int pressed_ = -1;
  bool pressedClose_ = false;
  bool done_ = false;
  int result_ = 0;
};

}  // namespace

std::unique_ptr<Overlay> MakeMessageBoxOverlay(std::string_view text, std::string_view caption,
                                               BoxButtons buttons, BoxIcon icon, Size canvas) {
  return std::make_unique<MessageBoxOverlay>(text, caption, buttons, icon, canvas);
}

}  // namespace platform::core
