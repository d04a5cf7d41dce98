// A dialog run from a template: static texts, an icon, buttons and edits placed on the template's
// dialog-unit grid, and a procedure the program gives (DialogProc) that gets Init, then Command
// for each button pressed (Enter: the focused button, else the default one; a button's mnemonic
// with Alt, or alone while no edit has the focus; Esc: Cancel), and Close for the close box,
// Alt+F4 and the owner's close, which becomes Cancel when the procedure does not handle it.
// Without a procedure OK and Cancel end the dialog.
//
// What an input method is composing for the focused edit is drawn underlined at the caret; it
// becomes the edit's only when the input method gives it as typed text.
//
// An edit holds CP932 bytes and its byte limit, as the program's buffers do: a character CP932
// cannot hold, or one that would pass the limit, is refused whole, and the caret never stands
// inside a two-byte character.
//
// An overlay run by the modal pump (modal.h) on the user-interface thread; it owns its controls'
// state and a copy of the template.
#include "core/chrome.h"

#include <algorithm>
#include <cctype>

#include "core/chrome_kit.h"
#include "core/text_trace.h"
#include "core/utf8.h"
#include "platform/canvas.h"
#include "platform/encoding.h"

namespace platform::core {

using namespace kit;

namespace {

class DialogImpl final : public DialogOverlay {
 public:
  DialogImpl(Window* owner, const DialogTemplate& t, DialogProc proc, Size client,
             const PixelBuffer& fallbackIcon)
      : owner_(owner), t_(t), proc_(std::move(proc)), icon_(t.icon.Empty() ? fallbackIcon : t.icon) {
    const double sx = 1.5 * t.fontPoints / 9.0, sy = 1.625 * t.fontPoints / 9.0;
    const int cw = static_cast<int>(t.size.width * sx), ch = static_cast<int>(t.size.height * sy);
    const int w = cw + 2, h = ch + kCaptionHeight + 2;
    box_ = Rect{std::max((client.width - w) / 2, 0), std::max((client.height - h) / 2, 0), 0, 0};
    box_.right = box_.left + w;
    box_.bottom = box_.top + h;
    const Point origin{box_.left + 1, box_.top + 1 + kCaptionHeight};
    for (const auto& c : t.controls) {
      Control k;
      k.spec = c;
      k.rect = Rect{origin.x + static_cast<int>(c.rect.left * sx), origin.y + static_cast<int>(c.rect.top * sy),
                    origin.x + static_cast<int>(c.rect.right * sx), origin.y + static_cast<int>(c.rect.bottom * sy)};
      if (c.kind == ControlKind::Edit) {
        k.limit = c.byteLimit > 0 ? static_cast<std::size_t>(c.byteLimit) : 32767;
        k.bytes = CutCp932(Utf8ToCp932(c.text), k.limit);
        k.caret = k.bytes.size();
      }
      controls_.push_back(std::move(k));
    }
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (Focusable(controls_[i]) && focus_ < 0) focus_ = static_cast<int>(i);
  }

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
          for (int y = 0; y < 32 && icon.width > 0; ++y)
            for (int x = 0; x < 32; ++x)
              SetPixel(f, r.left + x, r.top + y, PixelAt(icon.View(), x * icon.width / 32, y * icon.height / 32));
          break;
        }
        case ControlKind::Edit:
          DrawEdit(f, r, c, focused);
          break;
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
        if (hit >= 0 && Focusable(controls_[hit])) Focus(hit);
        pressed_ = hit >= 0 && controls_[hit].spec.kind == ControlKind::Button ? hit : -1;
        pressedClose_ = t_.closeBox && CloseBoxRect(box_).Contains(m.pos);
        break;
      }
      case MessageKind::ButtonUp:
        if (m.code != static_cast<std::uint32_t>(Key::LButton)) return;
        if (pressed_ >= 0 && Hit(m.pos) == pressed_) Command(controls_[pressed_].spec.id);
        if (pressedClose_ && CloseBoxRect(box_).Contains(m.pos)) PressClose();
        pressed_ = -1;
        pressedClose_ = false;
        break;
      case MessageKind::KeyDown:
        if (m.code == static_cast<std::uint32_t>(platform::Key::Shift)) shiftHeld_ = true;
        OnKey(static_cast<platform::Key>(m.code));
        break;
      case MessageKind::SysKeyDown:
        if (m.code == static_cast<std::uint32_t>(platform::Key::Shift)) shiftHeld_ = true;
        PressMnemonic(m.code);
        break;
      case MessageKind::KeyUp:
      case MessageKind::SysKeyUp:
        if (m.code == static_cast<std::uint32_t>(platform::Key::Shift)) shiftHeld_ = false;
        break;
      case MessageKind::Char:
        if (m.code >= 0x20 && m.code != 0x7F && m.param == 0) Insert(static_cast<char32_t>(m.code));
        break;
      case MessageKind::Close:
        // Alt+F4 comes routed as Close with its key; any other Close is the close of the window
        // the dialog stands in: its owner's, when it has one (else the dialog's own window's).
        PressClose(owner_ && m.code != static_cast<std::uint32_t>(platform::Key::F4) ? kCloseOfOwner : 0);
        break;
      default:
        break;
    }
  }
  bool Done() const override { return done_; }
  int Result() const override { return result_; }
  bool Answerable() const override { return true; }
  bool Covers(Point p, int) const override { return box_.Contains(p); }
  bool Answer(std::string_view a) override {
    if (a == "close") {
      if (!t_.closeBox) return false;
      PressClose();
      return true;
    }
    for (const auto& c : controls_)
      if (c.spec.kind == ControlKind::Button && SameAnswer(c.spec.text, c.spec.id, a)) {
        Command(c.spec.id);
        return true;
      }
    if (a == "#2") {  // Esc, when the template has no such button
      Command(kIdCancel);
      return true;
    }
    return false;
  }
  ModalRecord Record() const override {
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
  std::optional<Rect> EditArea() const override {
    if (focus_ < 0 || controls_[focus_].spec.kind != ControlKind::Edit) return std::nullopt;
    return controls_[focus_].rect;
  }
  void Compose(std::string_view utf8, int caret) override {
    if (!EditArea()) return;
    composing_ = std::string(utf8);
    composingCaret_ = caret;
  }
  void ForceClose() override {
    done_ = true;
    result_ = kIdCancel;
  }

  // Dialog
  void End(int result) override {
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
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].spec.id == id && Focusable(controls_[i])) Focus(static_cast<int>(i));
  }
  Window* OwnerWindow() override { return owner_; }

 private:
  struct Control {
    ControlSpec spec;
    Rect rect;
    std::string bytes;  // Edit: CP932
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
    if (!proc_ && !handled && m.kind == DialogMessage::Kind::Command && (m.id == kIdOk || m.id == kIdCancel))
      End(m.id);
  }
  void Command(int id) { Send(DialogMessage{DialogMessage::Kind::Command, id}); }
  // The close box: Close to the procedure first; Cancel when it does not handle it.
  void PressClose(int from = 0) {
    const bool handled = proc_ && proc_(*this, DialogMessage{DialogMessage::Kind::Close, from});
    if (!handled && !done_) Command(kIdCancel);
  }
  void PressMnemonic(std::uint32_t key) {
    for (const auto& c : controls_) {
      if (c.spec.kind != ControlKind::Button) continue;
      char32_t mn = 0;
      StripMnemonic(c.spec.text, &mn);
      if (mn && static_cast<std::uint32_t>(std::toupper(static_cast<int>(mn))) == key) {
        Command(c.spec.id);
        return;
      }
    }
  }
  // The focus moves: what the input method was composing for the old edit is dropped.
  void Focus(int index) {
    if (index != focus_) composing_.clear();
    focus_ = index;
  }
  void DrawEdit(const PixelView& f, Rect r, const Control& c, bool focused) const {
    FillRect(f, r, kWhite);
    Frame(f, r, focused ? kFocus : kButtonEdge);
    const Rect inner{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
    const Font& font = ChromeFont();
    const std::string before = Cp932ToUtf8(c.bytes.substr(0, c.caret));
    const std::string after = Cp932ToUtf8(c.bytes.substr(c.caret));
    const std::string composing = focused ? composing_ : std::string();
    // The caret stands inside the text being composed, where the input method puts it.
    std::string composingToCaret;
    int n = 0;
    ForEachCodePoint(composing, [&](char32_t cp) {
      if (n++ < composingCaret_) AppendUtf8(composingToCaret, cp);
    });
    const int beforeX = MeasureText(font, before).width;
    const int caretX = beforeX + MeasureText(font, composingToCaret).width;
    const int scroll = std::max(0, caretX - (inner.Width() - 2));
    Point shift;
    PixelView sub = SubView(f, inner, &shift);
    const int ty = (inner.Height() - font.Metrics().height) / 2;
    DrawChromeText(sub, font, -scroll - shift.x, ty - shift.y, before + composing + after, TextStyle{kBlack});
    if (!composing.empty()) {
      const int x0 = inner.left + beforeX - scroll;
      const int x1 = x0 + MeasureText(font, composing).width;
      const int y = inner.top + ty + font.Metrics().ascent + 2;
      FillRect(f, Rect{std::max(x0, inner.left), y, std::min(x1, inner.right), y + 1}, kBlack);
    }
    if (focused)
      FillRect(f, Rect{inner.left + caretX - scroll, inner.top + 2, inner.left + caretX - scroll + 1, inner.bottom - 2}, kBlack);
  }
  int DefaultId() const {
    for (const auto& c : controls_)
      if (c.spec.kind == ControlKind::Button && c.spec.defaultButton) return c.spec.id;
    return kIdOk;
  }
  void MoveFocus(int step) {
    const int n = static_cast<int>(controls_.size());
    for (int k = 1; k <= n; ++k) {
      const int i = ((focus_ < 0 ? 0 : focus_) + step * k % n + n) % n;
      if (Focusable(controls_[i])) {
        Focus(i);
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
    if (!edit) {
      PressMnemonic(static_cast<std::uint32_t>(k));  // a letter alone, with no edit to type into
      return;
    }
    std::string& b = edit->bytes;
    std::size_t& c = edit->caret;
    switch (k) {
      case platform::Key::Back:
        if (c > 0) {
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
    return IsCp932LeadByte(static_cast<unsigned char>(b[at])) && at + 1 < b.size() ? 2 : 1;
  }
  static std::size_t CharStartBefore(const std::string& b, std::size_t at) {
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
  std::string composing_;  // UTF-8, for the focused edit
  int composingCaret_ = 0; // in characters of composing_
  bool done_ = false;
  int result_ = 0;
};

}  // namespace

std::unique_ptr<DialogOverlay> MakeDialogOverlay(Window* owner, const DialogTemplate& t,
                                                 DialogProc proc, Size client,
                                                 const PixelBuffer& fallbackIcon) {
  return std::make_unique<DialogImpl>(owner, t, std::move(proc), client, fallbackIcon);
}

}  // namespace platform::core
