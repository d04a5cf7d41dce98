/*
 * Lays out, draws and runs the boxes, dialogs and menus that the layer paints itself, all measured
 * and drawn with one shared font. Message boxes and dialogs fix their rectangles in canvas
 * coordinates when they are built, hit-test messages in the same coordinates, and are shifted down
 * by the bar height only while drawing. Menus work in frame coordinates instead, so there the
 * mouse position is shifted and the popups are not. Handle turns messages into state changes, and
 * finishing merely records a flag and a result that the owner reads through Done and Result.
 * Drawing and hit-testing share their layout numbers, so a size changed in one must be changed in
 * the other.
 */
#include "core/chrome.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/text_trace.h"
#include "core/utf8.h"
#include "platform/canvas.h"
#include "platform/encoding.h"

namespace platform::core {
namespace {

constexpr Rgb kFace = MakeRgb(240, 240, 240);
constexpr Rgb kBorder = MakeRgb(100, 100, 100);
constexpr Rgb kCaption = MakeRgb(0, 84, 166);
constexpr Rgb kWhite = MakeRgb(255, 255, 255);
constexpr Rgb kBlack = MakeRgb(0, 0, 0);
constexpr Rgb kButton = MakeRgb(225, 225, 225);
constexpr Rgb kButtonEdge = MakeRgb(173, 173, 173);
constexpr Rgb kFocus = MakeRgb(0, 120, 215);
constexpr Rgb kHover = MakeRgb(204, 232, 255);
constexpr Rgb kGray = MakeRgb(160, 160, 160);
constexpr int kCaptionHeight = 20;
// Distance between the tops of two wrapped lines. The message box reserves its height with this
// number and both text loops advance by it, so it has to suit the height of ChromeFont.
constexpr int kLine = 15;

// A view of the part of `v` inside `r`, clipped to `v`; drawing into it cannot leave `r`. The
// offset of the returned view's origin from `r`'s top-left is stored in `shift`.
PixelView SubView(const PixelView& v, Rect r, Point* shift = nullptr) {
  // For r = {-5, 10, 20, 30} in a 100 x 100 view the result begins at column 0 and shift is {5,
  // 0}, so something meant for x = 8 inside r is drawn at x = 3. The stride stays that of v
  // because the rows still lie in its memory.
  Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, v.width), std::min(r.bottom, v.height)};
  if (shift) *shift = Point{c.left - r.left, c.top - r.top};
  if (c.Empty() || !v.data) return PixelView{};
  PixelView s = v;
  s.data = v.At(c.left, c.top);
  s.width = c.Width();
  s.height = c.Height();
  return s;
}

// Moves a rectangle from canvas to frame coordinates when dy is the height of the menu bar.
Rect Offset(Rect r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Text inside `r`, clipped to it. align: 0 left, 1 centre; vertically centred.
void TextIn(const PixelView& f, Rect r, std::string_view utf8, Rgb color, int align = 0) {
  // The position is worked out in the whole of r and only then corrected by shift, so text keeps
  // its place when r is partly outside the view. Centred text wider than r gets a negative x and
  // loses both ends; left-aligned text loses its end.
  const Font& font = ChromeFont();
  const Size s = MeasureText(font, utf8);
  Point shift;
  PixelView sub = SubView(f, r, &shift);
  const int x = (align == 1 ? (r.Width() - s.width) / 2 : 0) - shift.x;
  const int y = (r.Height() - s.height) / 2 - shift.y;
  DrawChromeText(sub, font, x, y, utf8, TextStyle{color});
}

// A label with a mnemonic ("ﾌﾟﾛｸﾞﾗﾑ(&P)"): drawn without the '&', its marked character underlined.
void LabelIn(const PixelView& f, Rect r, std::string_view label, Rgb color, int align = 0) {
  // Reads '&' by the same rules as StripMnemonic, whose widths size the buttons and menus: "&&"
  // gives one '&', a lone '&' at the very end stays, and the first marked character wins.
  // "A&&B(&C)" is shown as "A&B(C)" with mark 4, a byte offset into the shown text.
  std::string shown;
  std::size_t mark = std::string::npos;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) {
      ++i;
      if (label[i] != '&' && mark == std::string::npos) mark = shown.size();
    }
    shown += label[i];
  }
  TextIn(f, r, shown, color, align);
  if (mark == std::string::npos) return;
  const Font& font = ChromeFont();
  const Size whole = MeasureText(font, shown);
  const int x0 = r.left + (align == 1 ? (r.Width() - whole.width) / 2 : 0);
  const int before = MeasureText(font, std::string_view(shown).substr(0, mark)).width;
  const int width = MeasureText(font, std::string_view(shown).substr(mark, 1)).width;
  const int y = r.top + (r.Height() - whole.height) / 2 + font.Metrics().ascent + 1;
  // FillRect draws into the full view, not a clipped part of it, so the underline has to be cut to
  // r here when the label is wider than its rectangle.
  FillRect(f, Rect{std::max(x0 + before, r.left), y, std::min(x0 + before + width, r.right), y + 1}, color);
}

void Frame(const PixelView& f, Rect r, Rgb edge, int width = 1) {
  DrawRectangle(f, r, Pen{width, edge}, Brush{true, 0});
}

void DrawButton(const PixelView& f, Rect r, std::string_view label, bool isDefault, bool focused,
                bool pressed) {
  // Three states are layered: being pressed changes the face, being the default doubles the
  // border, and having the focus adds an inner grey frame. Default and focused buttons share the
  // border colour, so the inner frame is what tells them apart.
  FillRect(f, r, pressed ? MakeRgb(204, 228, 247) : kButton);
  Frame(f, r, isDefault || focused ? kFocus : kButtonEdge, isDefault ? 2 : 1);
  if (focused) Frame(f, Rect{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, kGray);
  LabelIn(f, r, label, kBlack, 1);
}

// The box around a modal: border, caption bar with its text and (optionally) the close box.
// Returns the client rectangle.
Rect DrawWindowBox(const PixelView& f, Rect box, std::string_view caption, bool closeBox) {
  FillRect(f, box, kFace);
  Frame(f, box, kBorder);
  Rect cap{box.left + 1, box.top + 1, box.right - 1, box.top + 1 + kCaptionHeight};
  FillRect(f, cap, kCaption);
  // The text stops 24 pixels before the end of the caption bar, which keeps it clear of the
  // 20-pixel cross even when the caption is long. The room is kept whether or not there is a close
  // box.
  TextIn(f, Rect{cap.left + 6, cap.top, cap.right - 24, cap.bottom}, caption, kWhite);
  if (closeBox) TextIn(f, Rect{cap.right - 20, cap.top, cap.right, cap.bottom}, "×", kWhite, 1);
  return Rect{box.left + 1, cap.bottom, box.right - 1, box.bottom - 1};
}

// Matches the square in which DrawWindowBox draws the cross: the caption bar ends at box.right -
// 1, so its last 20 pixels start at box.right - 21. Give it the box in the coordinates of the
// point being tested.
Rect CloseBoxRect(Rect box) {
  return Rect{box.right - 21, box.top + 1, box.right - 1, box.top + 1 + kCaptionHeight};
}

// Splits at '\n' and wraps each line, character by character, to `width` pixels.
std::vector<std::string> WrapLines(std::string_view text, int width) {
  // Starts with one line, so empty text still yields one empty line and a final '\n' adds another.
  std::vector<std::string> lines(1);
  int lineWidth = 0;
  const Font& font = ChromeFont();
  ForEachCodePoint(text, [&](char32_t cp) {
    if (cp == '\n') {
      lines.emplace_back();
      lineWidth = 0;
      return;
    }
    if (cp == '\r') return;
    std::string ch;
    AppendUtf8(ch, cp);
    const int w = MeasureText(font, ch).width;
    // An empty line takes its first character whatever its width, so a character wider than the
    // limit gets a line to itself instead of producing empty lines for ever. With 12-pixel
    // characters and a width of 30, the third would reach 36 and starts a new line.
    if (lineWidth + w > width && !lines.back().empty()) {
      lines.emplace_back();
      lineWidth = 0;
    }
    lines.back() += ch;
    lineWidth += w;
  });
  return lines;
}

bool SameAnswer(std::string_view label, int id, std::string_view answer) {
  // An answer with '#' is decided by the number alone and never compared with the label: "#12"
  // matches id 12 whatever the button says.
  if (!answer.empty() && answer[0] == '#') return std::atoi(std::string(answer.substr(1)).c_str()) == id;
  const std::string a = StripMnemonic(label);
  if (a == answer) return true;
  // "はい(Y)" from "はい(&Y)" also answers to "はい".
  const auto paren = a.find('(');
  if (paren != std::string::npos && a.substr(0, paren) == answer) return true;
  // Equal lengths are needed before the loop, which indexes both texts with one counter. The
  // comparison goes byte by byte, so "ok" answers "OK".
  if (a.size() != answer.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(answer[i])))
      return false;
  return true;
}

// ---- message box

class MessageBoxOverlay final : public Overlay {
 public:
  MessageBoxOverlay(std::string_view text, std::string_view caption, BoxButtons buttons,
                    BoxIcon icon, Size canvas)
      : caption_(caption), text_(text), icon_(icon) {
    switch (buttons) {
      case BoxButtons::Ok: buttons_ = {{"OK", kIdOk}}; break;
      case BoxButtons::OkCancel: buttons_ = {{"OK", kIdOk}, {"キャンセル", kIdCancel}}; break;
      case BoxButtons::YesNo: buttons_ = {{"はい(&Y)", kIdYes}, {"いいえ(&N)", kIdNo}}; break;
      case BoxButtons::YesNoCancel:
        buttons_ = {{"はい(&Y)", kIdYes}, {"いいえ(&N)", kIdNo}, {"キャンセル", kIdCancel}};
        break;
    }
    // Without a Cancel button cancelId_ stays 0, so a yes/no box ignores Escape, the close box and
    // a Close message and has to be answered with one of its buttons.
    for (const auto& b : buttons_)
      if (b.id == kIdCancel) cancelId_ = kIdCancel;
    if (buttons == BoxButtons::Ok) cancelId_ = kIdOk;  // Esc and the close box close an OK box
    const int iconW = icon_ == BoxIcon::None ? 0 : 40;
    // Leaves 20 pixels on either side and, with an icon, 40 more for the icon and its gap. A
    // canvas 640 wide with an icon gives 640 - 40 - 40 = 560. The floor of 120 keeps wrapping
    // sensible on a tiny canvas.
    const int maxText = std::max(120, canvas.width - 40 - iconW);
    lines_ = WrapLines(text_, maxText);
    int textW = 0;
    for (const auto& l : lines_) textW = std::max(textW, MeasureText(ChromeFont(), l).width);
    // Each button counts with an 8-pixel gap after it, so the sum holds one gap too many; the
    // centring below gives it back. The width formula appears again where the rectangles are made,
    // and the two must stay equal.
    int buttonsW = 0;
    for (const auto& b : buttons_)
      buttonsW += std::max(75, MeasureText(ChromeFont(), StripMnemonic(b.label)).width + 16) + 8;
    const int captionW = MeasureText(ChromeFont(), caption_).width + 40;
    // The widest need decides, up to the width of the canvas but never below 160, so on a narrower
    // canvas the box runs over the right edge.
    const int w = std::min(std::max({textW + iconW + 40, buttonsW + 16, captionW, 160}), std::max(canvas.width, 160));
    const int textH = static_cast<int>(lines_.size()) * kLine;
    // From top to bottom: caption and border, a margin of 16, the text or the icon, another 16,
    // buttons 24 high and 12 below them. One line without an icon makes 20 + 2 + 16 + 15 + 16 + 24
    // + 12 = 105.
    const int h = kCaptionHeight + 2 + 16 + std::max(textH, iconW ? 32 : 0) + 16 + 24 + 12;
    box_ = Rect{(canvas.width - w) / 2, (canvas.height - h) / 2, 0, 0};
    // Clamped before right and bottom are derived, so a box too large for the canvas keeps its
    // size and its caption stays in view while the far edges run out.
    box_.left = std::max(box_.left, 0);
    box_.top = std::max(box_.top, 0);
    box_.right = box_.left + w;
    box_.bottom = box_.top + h;
    // Two 75-pixel buttons give buttonsW = 166. In a box 300 wide they start at (300 - 166 + 8) /
    // 2 = 71 and end at 229, which leaves 71 on the right as well.
    int x = box_.left + (w - buttonsW + 8) / 2;
    for (auto& b : buttons_) {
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
    // The first button is drawn as the default for as long as the box is open, but Enter and Space
    // press the one with the focus, which Tab and the arrows may have moved.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      DrawButton(f, Offset(buttons_[i].rect, 0, bar), buttons_[i].label, i == 0,
                 static_cast<int>(i) == focus_, static_cast<int>(i) == pressed_);
  }

  void Handle(const Message& m, int) override {
    switch (m.kind) {
      case MessageKind::ButtonDown:
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        pressed_ = Hit(m.pos);
        if (CloseBoxRect(box_).Contains(m.pos)) pressedClose_ = true;
        break;
      case MessageKind::ButtonUp:
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        // A button fires on release, and only when the press began on the same one, so sliding off
        // before letting go cancels it. The test for >= 0 matters because Hit also returns -1 when
        // the release is over no button.
        if (pressed_ >= 0 && Hit(m.pos) == pressed_) Finish(buttons_[pressed_].id);
        if (pressedClose_ && CloseBoxRect(box_).Contains(m.pos) && cancelId_) Finish(cancelId_);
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
            // The count is added before subtracting so the remainder never goes negative: from
            // button 0 of three, (0 + 3 - 1) % 3 = 2.
            focus_ = (focus_ + static_cast<int>(buttons_.size()) - 1) % static_cast<int>(buttons_.size());
            break;
          default:
            // Any other key is tried as a mnemonic. The marked character is raised to upper case
            // before it is compared with the key code, so "&y" and "&Y" both answer to code 89.
            for (const auto& b : buttons_) {
              char32_t mn = 0;
              StripMnemonic(b.label, &mn);
              if (mn && static_cast<std::uint32_t>(std::toupper(static_cast<int>(mn))) == m.code) Finish(b.id);
            }
        }
        break;
      case MessageKind::Close:
        if (cancelId_) Finish(cancelId_);
        break;
      default:
        break;
    }
  }
  bool Done() const override { return done_; }
  int Result() const override { return result_; }
  bool Answerable() const override { return true; }
  bool Answer(std::string_view a) override {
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
  // Must leave a result even when the box has no way to cancel; the last button then stands in,
  // which for a yes/no box is No.
  void ForceClose() override { Finish(cancelId_ ? cancelId_ : buttons_.back().id); }

 private:
  struct Button {
    std::string label;
    int id;
    Rect rect{};
  };
  int Hit(Point p) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      if (buttons_[i].rect.Contains(p)) return static_cast<int>(i);
    return -1;
  }
  // Records the outcome and nothing more: the overlay neither closes nor destroys itself, so it is
  // still valid when Handle or Answer returns to its caller.
  void Finish(int id) {
    done_ = true;
    result_ = id;
  }

  std::string caption_, text_;
  BoxIcon icon_;
  std::vector<Button> buttons_;
  std::vector<std::string> lines_;
  Rect box_;
  // 0 means that the box cannot be cancelled.
  int cancelId_ = 0;
  int focus_ = 0;
  int pressed_ = -1;
  bool pressedClose_ = false;
  bool done_ = false;
  int result_ = 0;
};

// ---- dialog

class DialogImpl final : public DialogOverlay {
 public:
  DialogImpl(Window* owner, const DialogTemplate& t, DialogProc proc, Size canvas,
             const PixelBuffer& fallbackIcon)
      : owner_(owner), t_(t), proc_(std::move(proc)), icon_(t.icon.Empty() ? fallbackIcon : t.icon) {
    // Turns template units into pixels in proportion to the font size. At 9 points a 200 x 100
    // dialog has a client area of 300 x 162 (162.5 cut down), and its box with border and caption
    // is 302 x 184.
    const double sx = 1.5 * t.fontPoints / 9.0, sy = 1.625 * t.fontPoints / 9.0;
    const int cw = static_cast<int>(t.size.width * sx), ch = static_cast<int>(t.size.height * sy);
    const int w = cw + 2, h = ch + kCaptionHeight + 2;
    box_ = Rect{std::max((canvas.width - w) / 2, 0), std::max((canvas.height - h) / 2, 0), 0, 0};
    box_.right = box_.left + w;
    box_.bottom = box_.top + h;
    const Point origin{box_.left + 1, box_.top + 1 + kCaptionHeight};
    for (const auto& c : t.controls) {
      Control k;
      k.spec = c;
      // Edges are scaled one by one, not as position plus size, so two controls that share an edge
      // in the template still share it after rounding.
      k.rect = Rect{origin.x + static_cast<int>(c.rect.left * sx), origin.y + static_cast<int>(c.rect.top * sy),
                    origin.x + static_cast<int>(c.rect.right * sx), origin.y + static_cast<int>(c.rect.bottom * sy)};
      // An edit keeps its text in CP932 because its limit counts bytes of that encoding, not
      // characters. A limit of zero or less in the template means 32767, and the caret starts
      // after the initial text.
      if (c.kind == ControlKind::Edit) {
        k.limit = c.byteLimit > 0 ? static_cast<std::size_t>(c.byteLimit) : 32767;
        k.bytes = CutCp932(Utf8ToCp932(c.text), k.limit);
        k.caret = k.bytes.size();
      }
      controls_.push_back(std::move(k));
    }
    // The focus starts on the first edit or button in template order and stays -1 when there is
    // none, which is why uses of focus_ check for a negative value.
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (Focusable(controls_[i]) && focus_ < 0) focus_ = static_cast<int>(i);
  }

  // Init is sent apart from construction, so the procedure receives a dialog whose controls and
  // focus are in place and may already change texts, move the focus or end it.
  void Start() override { Send(DialogMessage{DialogMessage::Kind::Init, 0}); }

  // Overlay
  void Draw(const PixelView& f, int bar) override {
    const Rect client = DrawWindowBox(f, Offset(box_, 0, bar), t_.caption, t_.closeBox);
    (void)client;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      const Control& c = controls_[i];
      const Rect r = Offset(c.rect, 0, bar);
      const bool focused = static_cast<int>(i) == focus_;
      switch (c.spec.kind) {
        case ControlKind::Static: {
          // A static text wraps inside its rectangle, as the Windows one does.
          Point shift;
          PixelView sub = SubView(f, r, &shift);
          int y = -shift.y;
          for (const auto& line : WrapLines(c.spec.text, r.Width())) {
            DrawChromeText(sub, ChromeFont(), -shift.x, y, line, TextStyle{kBlack});
            y += kLine;
          }
          break;
        }
        case ControlKind::Icon: {
          PixelBuffer& icon = icon_;
          // Scales the icon to 32 x 32 by picking the nearest source pixel: with one 16 wide,
          // column 31 reads 31 * 16 / 32 = 15. The template rectangle gives only the position, and
          // an empty icon draws nothing.
          for (int y = 0; y < 32 && icon.width > 0; ++y)
            for (int x = 0; x < 32; ++x)
              SetPixel(f, r.left + x, r.top + y, PixelAt(icon.View(), x * icon.width / 32, y * icon.height / 32));
          break;
        }
        case ControlKind::Edit: {
          FillRect(f, r, kWhite);
          Frame(f, r, focused ? kFocus : kButtonEdge);
          const Rect inner{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
          const std::string shown = Cp932ToUtf8(c.bytes);
          const int caretX = MeasureText(ChromeFont(), Cp932ToUtf8(c.bytes.substr(0, c.caret))).width;
          // Scrolls just far enough to keep the caret in view and is worked out anew on every
          // draw. With an inner width of 100 and the caret at 130, scroll is 130 - 98 = 32 and the
          // caret appears at 98.
          const int scroll = std::max(0, caretX - (inner.Width() - 2));
          Point shift;
          PixelView sub = SubView(f, inner, &shift);
          const int ty = (inner.Height() - ChromeFont().Metrics().height) / 2;
          DrawChromeText(sub, ChromeFont(), -scroll - shift.x, ty - shift.y, shown, TextStyle{kBlack});
          if (focused) FillRect(f, Rect{inner.left + caretX - scroll, inner.top + 2, inner.left + caretX - scroll + 1, inner.bottom - 2}, kBlack);
          break;
        }
        case ControlKind::Button:
          DrawButton(f, r, c.spec.text, c.spec.defaultButton, focused, static_cast<int>(i) == pressed_);
          break;
      }
    }
  }

  void Handle(const Message& m, int) override {
    switch (m.kind) {
      case MessageKind::ButtonDown: {
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        const int hit = Hit(m.pos);
        // The focus moves on the press, while a button's command waits for a release over the same
        // button.
        if (hit >= 0 && Focusable(controls_[hit])) focus_ = hit;
        pressed_ = hit >= 0 && controls_[hit].spec.kind == ControlKind::Button ? hit : -1;
        pressedClose_ = t_.closeBox && CloseBoxRect(box_).Contains(m.pos);
        break;
      }
      case MessageKind::ButtonUp:
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        if (pressed_ >= 0 && Hit(m.pos) == pressed_) Command(controls_[pressed_].spec.id);
        // The close box, Escape and a Close message all become the Cancel command instead of
        // ending the dialog here, so the procedure decides whether it really closes.
        if (pressedClose_ && CloseBoxRect(box_).Contains(m.pos)) Command(kIdCancel);
        pressed_ = -1;
        pressedClose_ = false;
        break;
      case MessageKind::KeyDown:
        if (m.code == static_cast<std::uint32_t>(platform::Key::Shift)) shiftHeld_ = true;
        OnKey(static_cast<platform::Key>(m.code));
        break;
      case MessageKind::KeyUp:
        if (m.code == static_cast<std::uint32_t>(platform::Key::Shift)) shiftHeld_ = false;
        break;
      case MessageKind::Char:
        // Control codes and DEL stay out of the text; Backspace, Tab and Enter do their work in
        // OnKey when the key goes down.
        if (m.code >= 0x20 && m.code != 0x7F && m.param == 0) Insert(static_cast<char32_t>(m.code));
        break;
      case MessageKind::Close:
        Command(kIdCancel);
        break;
      default:
        break;
    }
  }
  bool Done() const override { return done_; }
  int Result() const override { return result_; }
  bool Answerable() const override { return true; }
  bool Answer(std::string_view a) override {
    // The answer takes the same path as a click. True means that a command was sent, not that the
    // dialog has ended, since the procedure may keep it open.
    for (const auto& c : controls_)
      if (c.spec.kind == ControlKind::Button && SameAnswer(c.spec.text, c.spec.id, a)) {
        Command(c.spec.id);
        return true;
      }
    if (a == "#2" || a == "close") {  // the close box (or Esc) when the template has no such button
      Command(kIdCancel);
      return true;
    }
    return false;
  }
  ModalRecord Record() const override {
    // Built from the live controls, so static and button texts changed through SetText show up in
    // it.
    ModalRecord r{"dialog", t_.caption, {}, {}};
    for (const auto& c : controls_) {
      if (c.spec.kind == ControlKind::Static) {
        if (!r.text.empty()) r.text += '|';
        r.text += c.spec.text;
      }
      if (c.spec.kind == ControlKind::Button) r.buttons.push_back(StripMnemonic(c.spec.text));
    }
    return r;
  }
  bool WantsText() const override {
    return focus_ >= 0 && controls_[focus_].spec.kind == ControlKind::Edit;
  }
  // Bypasses the procedure, unlike the Cancel command, so it cannot be refused.
  void ForceClose() override {
    done_ = true;
    result_ = kIdCancel;
  }

  // Dialog
  void End(int result) override {
    // The procedure usually calls this from inside Send, so the dialog is only marked as finished;
    // its controls stay usable until the procedure returns.
    done_ = true;
    result_ = result;
  }
  std::string Text(int id) const override {
    const Control* c = Find(id);
    if (!c) return {};
    return c->spec.kind == ControlKind::Edit ? Cp932ToUtf8(c->bytes) : c->spec.text;
  }
  std::string TextCp932(int id) const override {
    const Control* c = Find(id);
    if (!c) return {};
    return c->spec.kind == ControlKind::Edit ? c->bytes : Utf8ToCp932(c->spec.text);
  }
  void SetText(int id, std::string_view utf8) override {
    Control* c = Find(id);
    if (!c) return;
    if (c->spec.kind == ControlKind::Edit) {
      // Goes through the CP932 setter so that the byte limit and the move of the caret to the end
      // are applied in one place.
      SetTextCp932(id, Utf8ToCp932(utf8));
    } else {
      c->spec.text = std::string(utf8);
    }
  }
  void SetTextCp932(int id, std::string_view cp932) override {
    Control* c = Find(id);
    if (!c) return;
    if (c->spec.kind == ControlKind::Edit) {
      c->bytes = CutCp932(cp932, c->limit);
      c->caret = c->bytes.size();
    } else {
      c->spec.text = Cp932ToUtf8(cp932);
    }
  }
  void SetFocus(int id) override {
    // An unknown id, a static text or an icon leaves the focus where it was. Should several
    // controls share the id, the last one that can take the focus gets it, whereas Find returns
    // the first.
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].spec.id == id && Focusable(controls_[i])) focus_ = static_cast<int>(i);
  }
  Window* OwnerWindow() override { return owner_; }

 private:
  struct Control {
    ControlSpec spec;
    Rect rect;
    std::string bytes;  // Edit: CP932
    // Byte offset into bytes that must rest on a character boundary; drawing cuts the text here
    // and typing inserts here, so an offset inside a two-byte character would split it.
    std::size_t caret = 0;
    std::size_t limit = 0;
  };
  static bool Focusable(const Control& c) {
    return c.spec.kind == ControlKind::Edit || c.spec.kind == ControlKind::Button;
  }
  const Control* Find(int id) const {
    for (const auto& c : controls_)
      if (c.spec.id == id) return &c;
    return nullptr;
  }
  Control* Find(int id) { return const_cast<Control*>(static_cast<const DialogImpl*>(this)->Find(id)); }
  int Hit(Point p) const {
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].rect.Contains(p)) return static_cast<int>(i);
    return -1;
  }
  void Send(const DialogMessage& m) {
    const bool handled = proc_ && proc_(*this, m);
    // Without a procedure, OK and Cancel end the dialog with their own id and other commands do
    // nothing. With one, a command closes the dialog only if the procedure calls End.
    if (!proc_ && !handled && m.kind == DialogMessage::Kind::Command && (m.id == kIdOk || m.id == kIdCancel))
      End(m.id);
  }
  void Command(int id) { Send(DialogMessage{DialogMessage::Kind::Command, id}); }
  // Enter falls back to kIdOk when no button is marked as the default, even if the template has no
  // button with that id.
  int DefaultId() const {
    for (const auto& c : controls_)
      if (c.spec.kind == ControlKind::Button && c.spec.defaultButton) return c.spec.id;
    return kIdOk;
  }
  void MoveFocus(int step) {
    const int n = static_cast<int>(controls_.size());
    for (int k = 1; k <= n; ++k) {
      // Adding n keeps the index positive when stepping back: from control 0 of four, (0 - 1 + 4)
      // % 4 = 3. The last round returns to the starting control, so a lone focusable control keeps
      // the focus.
      const int i = ((focus_ < 0 ? 0 : focus_) + step * k % n + n) % n;
      if (Focusable(controls_[i])) {
        focus_ = i;
        return;
      }
    }
  }
  void OnKey(platform::Key k) {
    Control* edit = focus_ >= 0 && controls_[focus_].spec.kind == ControlKind::Edit ? &controls_[focus_] : nullptr;
    switch (k) {
      case platform::Key::Return:
        Command(focus_ >= 0 && controls_[focus_].spec.kind == ControlKind::Button ? controls_[focus_].spec.id : DefaultId());
        return;
      case platform::Key::Space:
        // When an edit has the focus, Space does nothing here and arrives as a Char message.
        // Otherwise the focused control must be a button, since nothing else can take the focus.
        if (!edit && focus_ >= 0) Command(controls_[focus_].spec.id);
        return;
      case platform::Key::Escape:
        Command(kIdCancel);
        return;
      case platform::Key::Tab:
        MoveFocus(shiftHeld_ ? -1 : 1);
        return;
      default:
        break;
    }
    if (!edit) return;
    std::string& b = edit->bytes;
    std::size_t& c = edit->caret;
    switch (k) {
      case platform::Key::Back:
        if (c > 0) {
          // Removes a whole character, one byte or two, and leaves the caret where it began.
          const std::size_t start = CharStartBefore(b, c);
          b.erase(start, c - start);
          c = start;
        }
        break;
      case platform::Key::Delete:
        if (c < b.size()) b.erase(c, CharLength(b, c));
        break;
      case platform::Key::Left:
        if (c > 0) c = CharStartBefore(b, c);
        break;
      case platform::Key::Right:
        if (c < b.size()) c += CharLength(b, c);
        break;
      case platform::Key::Home: c = 0; break;
      case platform::Key::End: c = b.size(); break;
      default: break;
    }
  }
  static std::size_t CharLength(const std::string& b, std::size_t at) {
    // A lead byte with nothing after it counts as one byte, so stepping forward never passes the
    // end of the text.
    return IsCp932LeadByte(static_cast<unsigned char>(b[at])) && at + 1 < b.size() ? 2 : 1;
  }
  static std::size_t CharStartBefore(const std::string& b, std::size_t at) {
    // Walks from the start of the text because a CP932 trail byte can have the value of a lead
    // byte or of an ASCII character, so looking backwards is ambiguous. For "A" followed by 82 A0
    // and at = 3, the steps are 0, 1, 3 and the result is 1.
    std::size_t i = 0, last = 0;
    while (i < at) {
      last = i;
      i += CharLength(b, i);
    }
    return last;
  }
  void Insert(char32_t cp) {
    if (focus_ < 0 || controls_[focus_].spec.kind != ControlKind::Edit) return;
    Control& e = controls_[focus_];
    std::string ch;
    AppendUtf8(ch, cp);
    bool ok = true;
    // Converted before anything is changed, because the room needed depends on the encoded size.
    // With a limit of 4 and 3 bytes present, a two-byte character is refused but a one-byte one
    // still fits.
    const std::string bytes = Utf8ToCp932(ch, "?", &ok);
    // A character CP932 cannot hold, or one that would pass the limit, is refused whole.
    if (!ok || e.bytes.size() + bytes.size() > e.limit) return;
    e.bytes.insert(e.caret, bytes);
    e.caret += bytes.size();
  }

  Window* owner_;
  DialogTemplate t_;
  DialogProc proc_;
  PixelBuffer icon_;
  Rect box_;
  std::vector<Control> controls_;
  int focus_ = -1;
  int pressed_ = -1;
  bool pressedClose_ = false;
  bool shiftHeld_ = false;
  bool done_ = false;
  int result_ = 0;
};

// ---- menus

struct BarLayout {
  std::vector<Rect> items;  // frame coordinates
};

// The one source of the bar's geometry: drawing, hit-testing and popup placement all use it. Items
// follow each other without gaps, so texts 40 and 30 wide give the spans 2 to 58 and 58 to 104.
BarLayout LayoutBar(const MenuBar& bar) {
  BarLayout l;
  int x = 2;
  for (const auto& item : bar) {
    const int w = MeasureText(ChromeFont(), StripMnemonic(item.text)).width + 16;
    l.items.push_back(Rect{x, 0, x + w, kBarHeight});
    x += w;
  }
  return l;
}

constexpr int kItemHeight = 20;

class MenuTracker final : public Overlay {
 public:
  // Keeps a reference to the bar, and the open levels point into its item lists, so the bar must
  // outlive the tracker and stay unchanged meanwhile. The highlight callback already runs during
  // construction, through OpenTop.
  MenuTracker(const MenuBar& bar, int open, bool byKeyboard, Size canvas,
              std::function<void(std::uint32_t)> choose, std::function<void(int)> highlight)
      : bar_(bar), layout_(LayoutBar(bar)), canvas_(canvas), choose_(std::move(choose)),
        highlight_(std::move(highlight)) {
    OpenTop(open, byKeyboard);
  }

  void Draw(const PixelView& f, int) override {
    // Levels are drawn from the outermost inwards, so a submenu covers the parent it overlaps.
    // They already are in frame coordinates, which is why the bar height is not used.
    for (std::size_t level = 0; level < levels_.size(); ++level) {
      const Level& l = levels_[level];
      FillRect(f, l.rect, kFace);
      Frame(f, l.rect, kBorder);
      for (std::size_t i = 0; i < l.items->size(); ++i) {
        const MenuItem& it = (*l.items)[i];
        const Rect r = ItemRect(l, i);
        if (it.text.empty() && it.id == 0 && it.children.empty()) {
          FillRect(f, Rect{r.left + 4, r.top + r.Height() / 2, r.right - 4, r.top + r.Height() / 2 + 1}, kGray);
          continue;
        }
        if (static_cast<int>(i) == l.hover) FillRect(f, r, kHover);
        LabelIn(f, Rect{r.left + 20, r.top, r.right - 16, r.bottom}, it.text, it.grayed ? kGray : kBlack);
        if (!it.children.empty()) TextIn(f, Rect{r.right - 16, r.top, r.right - 4, r.bottom}, "▶", kBlack, 1);
      }
    }
  }

  void Handle(const Message& m, int bar) override {
    const Point p{m.pos.x, m.pos.y + bar};  // frame coordinates
    switch (m.kind) {
      case MessageKind::MouseMove:
      case MessageKind::ButtonDown:
      case MessageKind::ButtonUp: {
        for (std::size_t b = 0; b < layout_.items.size(); ++b)
          if (layout_.items[b].Contains(p)) {
            // A press on the title of the open menu closes it, while a release there does nothing,
            // so letting go of the click that opened the menu leaves it open. Merely moving onto
            // another title switches to that menu.
            if (m.kind == MessageKind::ButtonDown && static_cast<int>(b) == top_) {
              Finish(0);
            } else if (static_cast<int>(b) != top_) {
              OpenTop(static_cast<int>(b), false);
            }
            return;
          }
        // Searched from the deepest level because popups overlap and the deepest is drawn on top.
        // Levels below the one hit are dropped, then the submenu under the pointer is opened
        // again.
        for (int level = static_cast<int>(levels_.size()) - 1; level >= 0; --level) {
          Level& l = levels_[level];
          if (!l.rect.Contains(p)) continue;
          levels_.resize(level + 1);
          Level& cur = levels_[level];
          // Rows begin 2 pixels below the top edge: at 45 pixels down, 43 / 20 = 2 is the third
          // row. The strip under the last row gives an index equal to the count and is turned away
          // by the next test.
          const int i = (p.y - cur.rect.top - 2) / kItemHeight;
          if (i < 0 || i >= static_cast<int>(cur.items->size())) return;
          cur.hover = i;
          // This reference points into the menu itself, so it survives OpenSub. The reference cur
          // does not have to: adding a level may move the whole vector.
          const MenuItem& it = (*cur.items)[i];
          if (!it.children.empty()) OpenSub(level, i, false);
          // Items are chosen on release, so pressing on the bar, dragging to an item and letting
          // go works as well as two clicks.
          if (m.kind == MessageKind::ButtonUp && it.children.empty()) Choose(it);
          return;
        }
        if (m.kind == MessageKind::ButtonDown) Finish(0);  // a click anywhere else closes the menu
        return;
      }
      case MessageKind::KeyDown:
        OnKey(static_cast<platform::Key>(m.code));
        return;
      case MessageKind::Close:
        Finish(0);
        return;
      default:
        return;
    }
  }
  bool Done() const override { return done_; }
  // Always 0, as the chosen id travels through the choose callback.
  int Result() const override { return 0; }
  void ForceClose() override { Finish(0); }

 private:
  struct Level {
    const std::vector<MenuItem>* items;
    Rect rect;
    int hover = -1;
  };
  static Rect ItemRect(const Level& l, std::size_t i) {
    return Rect{l.rect.left + 2, l.rect.top + 2 + static_cast<int>(i) * kItemHeight, l.rect.right - 2,
                l.rect.top + 2 + static_cast<int>(i + 1) * kItemHeight};
  }
  // A popup is kept inside the window: moved left (and up) when it would pass the right (or
  // bottom) edge.
  Level MakeLevel(const std::vector<MenuItem>& items, Point at) const {
    int w = 80;
    for (const auto& it : items) w = std::max(w, MeasureText(ChromeFont(), StripMnemonic(it.text)).width + 44);
    const int h = 4 + static_cast<int>(items.size()) * kItemHeight;
    const int frameH = canvas_.height + kBarHeight;
    // On a canvas 640 wide, a popup 120 wide asked for at 600 moves to 520. Taking the maximum
    // with 0 last means that a popup wider than the window keeps its left side visible.
    at.x = std::max(0, std::min(at.x, canvas_.width - w));
    at.y = std::max(0, std::min(at.y, frameH - h));
    return Level{&items, Rect{at.x, at.y, at.x + w, at.y + h}, -1};
  }
  // A popup opened from the keyboard shows its first item selected, so Enter chooses it.
  void OpenTop(int index, bool selectFirst) {
    top_ = index;
    levels_.clear();
    // A title without children is highlighted but opens no popup, so levels_ can be empty while
    // the tracker is active.
    if (index >= 0 && index < static_cast<int>(bar_.size()) && !bar_[index].children.empty()) {
      levels_.push_back(MakeLevel(bar_[index].children, Point{layout_.items[index].left, kBarHeight}));
      if (selectFirst) levels_.back().hover = FirstSelectable(*levels_.back().items);
    }
    if (highlight_) highlight_(index);
  }
  static bool IsSeparator(const MenuItem& it) { return it.text.empty() && it.id == 0 && it.children.empty(); }
  static int FirstSelectable(const std::vector<MenuItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (!IsSeparator(items[i])) return static_cast<int>(i);
    return -1;
  }
  void OpenSub(int level, int i, bool selectFirst) {
    const Level& l = levels_[level];
    const Rect r = ItemRect(l, i);
    // The popup starts 2 pixels above the row so that its own first row, 2 pixels inside, lines up
    // with it. After the push the reference l may be stale, hence the position is worked out
    // beforehand.
    levels_.push_back(MakeLevel((*l.items)[i].children, Point{l.rect.right - 2, r.top - 2}));
    if (selectFirst) levels_.back().hover = FirstSelectable(*levels_.back().items);
  }
  void Choose(const MenuItem& it) {
    // A greyed item, or one with id 0, leaves the menu open.
    if (it.grayed || it.id == 0) return;
    Finish(it.id);
  }
  void Finish(std::uint32_t id) {
    // Makes the first outcome final, so at most one id is reported. The flag is set and the
    // highlight taken off the bar before choose_ runs; id 0 closes the menu without a choice.
    if (done_) return;
    done_ = true;
    if (highlight_) highlight_(-1);
    if (id && choose_) choose_(id);
  }
  void OnKey(platform::Key k) {
    if (levels_.empty()) {
      if (k == platform::Key::Escape) Finish(0);
      return;
    }
    Level& l = levels_.back();
    const int n = static_cast<int>(l.items->size());
    auto selectable = [&](int i) { return !IsSeparator((*l.items)[i]); };
    switch (k) {
      case platform::Key::Escape:
        if (levels_.size() > 1) levels_.pop_back(); else Finish(0);
        return;
      case platform::Key::Down:
      case platform::Key::Up: {
        const int step = k == platform::Key::Down ? 1 : -1;
        for (int s = 1; s <= n; ++s) {
          // With nothing selected in five items, Down gives (-1 + 1 + 5) % 5 = 0, the first, and
          // Up gives (0 - 1 + 5) % 5 = 4, the last. Separators are passed over, and a full round
          // without a hit changes nothing.
          const int i = ((l.hover < 0 ? (step > 0 ? -1 : 0) : l.hover) + step * s % n + n) % n;
          if (selectable(i)) {
            l.hover = i;
            break;
          }
        }
        return;
      }
      case platform::Key::Right:
        // Right enters a submenu if the selected item has one and otherwise moves to the next
        // title, wrapping at the end. Left mirrors it: it closes a submenu first and changes title
        // only from the outermost popup.
        if (l.hover >= 0 && !(*l.items)[l.hover].children.empty()) {
          OpenSub(static_cast<int>(levels_.size()) - 1, l.hover, true);
        } else {
          OpenTop((top_ + 1) % static_cast<int>(bar_.size()), true);
        }
        return;
      case platform::Key::Left:
        if (levels_.size() > 1) {
          levels_.pop_back();
        } else {
          OpenTop((top_ + static_cast<int>(bar_.size()) - 1) % static_cast<int>(bar_.size()), true);
        }
        return;
      case platform::Key::Return:
        if (l.hover >= 0) {
          const MenuItem& it = (*l.items)[l.hover];
          if (!it.children.empty()) OpenSub(static_cast<int>(levels_.size()) - 1, l.hover, true);
          else Choose(it);
        }
        return;
      default:
        for (int i = 0; i < n; ++i) {
          char32_t mn = 0;
          StripMnemonic((*l.items)[i].text, &mn);
          if (mn && static_cast<std::uint32_t>(std::toupper(static_cast<int>(mn))) == static_cast<std::uint32_t>(k)) {
            l.hover = i;
            const MenuItem& it = (*l.items)[i];
            if (!it.children.empty()) OpenSub(static_cast<int>(levels_.size()) - 1, i, true);
            else Choose(it);
            return;
          }
        }
    }
  }

  const MenuBar& bar_;
  BarLayout layout_;
  Size canvas_;
  std::function<void(std::uint32_t)> choose_;
  std::function<void(int)> highlight_;
  int top_ = -1;
  std::vector<Level> levels_;
  bool done_ = false;
};

}  // namespace

// Opened on first use and kept for the rest of the program. Layout and drawing both rely on it, so
// measured widths fit the text that is drawn.
const Font& ChromeFont() {
  // 13 px cells: the 9-point dialog font of the Windows platform, so texts fit the dialog-unit grid.
  static const Font font = OpenFont(FontSpec{"MS UI Gothic", 13, 400, true, false});
  return font;
}

// Turns "はい(&Y)" into "はい(Y)" and reports 'Y'. The mnemonic is a single byte, the first one
// marked, and is set to 0 when there is none, so callers can test it directly. Changes here have
// to be matched in LabelIn.
std::string StripMnemonic(std::string_view text, char32_t* mnemonic) {
  std::string out;
  if (mnemonic) *mnemonic = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && mnemonic && *mnemonic == 0) *mnemonic = static_cast<unsigned char>(text[i]);
    }
    out += text[i];
  }
  return out;
}

std::unique_ptr<Overlay> MakeMessageBoxOverlay(std::string_view text, std::string_view caption,
                                               BoxButtons buttons, BoxIcon icon, Size canvas) {
  return std::make_unique<MessageBoxOverlay>(text, caption, buttons, icon, canvas);
}

std::unique_ptr<DialogOverlay> MakeDialogOverlay(Window* owner, const DialogTemplate& t,
                                                 DialogProc proc, Size canvas,
                                                 const PixelBuffer& fallbackIcon) {
  return std::make_unique<DialogImpl>(owner, t, std::move(proc), canvas, fallbackIcon);
}

std::unique_ptr<Overlay> MakeMenuTracker(const MenuBar& bar, int open, bool byKeyboard, Size canvas,
                                         std::function<void(std::uint32_t)> choose,
                                         std::function<void(int)> barHighlight) {
  return std::make_unique<MenuTracker>(bar, open, byKeyboard, canvas, std::move(choose),
                                       std::move(barHighlight));
}

void DrawMenuBar(const PixelView& frame, const MenuBar& bar, int highlighted) {
  FillRect(frame, Rect{0, 0, frame.width, kBarHeight}, kFace);
  FillRect(frame, Rect{0, kBarHeight - 1, frame.width, kBarHeight}, MakeRgb(218, 218, 218));
  const BarLayout l = LayoutBar(bar);
  for (std::size_t i = 0; i < bar.size(); ++i) {
    // Item rectangles span the full height of the bar, so a highlight also covers the line along
    // its bottom. A highlighted value of -1 matches no item.
    if (static_cast<int>(i) == highlighted) FillRect(frame, l.items[i], kHover);
    LabelIn(frame, l.items[i], bar[i].text, bar[i].grayed ? kGray : kBlack, 1);
  }
}

int MenuBarHit(const MenuBar& bar, Point canvasPos) {
  // The bar lies above the canvas, so its points have negative canvas y; y = -1 is its bottom row.
  const Point p{canvasPos.x, canvasPos.y + kBarHeight};
  const BarLayout l = LayoutBar(bar);
  for (std::size_t i = 0; i < l.items.size(); ++i)
    if (l.items[i].Contains(p)) return static_cast<int>(i);
  return -1;
}

int MenuMnemonic(const MenuBar& bar, char32_t c) {
  for (std::size_t i = 0; i < bar.size(); ++i) {
    char32_t mn = 0;
    StripMnemonic(bar[i].text, &mn);
    // Both sides are raised to upper case, and the first title that matches wins.
    if (mn && std::toupper(static_cast<int>(mn)) == std::toupper(static_cast<int>(c))) return static_cast<int>(i);
  }
  return -1;
}

const PixelBuffer& DefaultIcon() {
  static const PixelBuffer icon = [] {
    PixelBuffer b(32, 32, PixelFormat::Bgrx32);
    PixelView v = b.View();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        SetPixel(v, x, y, MakeRgb(static_cast<std::uint8_t>(40 + x * 4), static_cast<std::uint8_t>(80 + y * 3), 200));
    DrawRectangle(v, Rect{0, 0, 32, 32}, Pen{2, MakeRgb(20, 30, 90)}, Brush{true, 0});
    FillRect(v, Rect{10, 10, 22, 22}, MakeRgb(255, 220, 60));
    return b;
  }();
  return icon;
}

}  // namespace platform::core
