/*
 * Draws the parts that message boxes, dialogs and menus have in common, and handles the text rules
 * that go with them. Text goes through TextIn, which clips through SubView and is used by LabelIn
 * for mnemonic labels; DrawButton and DrawWindowBox build on these and on Frame. Measuring and
 * drawing both use ChromeFont, so computed positions match the glyphs. The functions keep no state
 * apart from the font and icon, which are function-local statics.
 */
#include "core/chrome_kit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/text_trace.h"
#include "core/utf8.h"
#include "platform/canvas.h"

namespace platform::core {
namespace kit {

// Clips r to the view and returns that part without copying pixels, so writes land in v. The shift
// is how far clipping moved the top left corner: r.left = -5 gives c.left = 0 and shift.x = 5. It
// is set even when the result is the empty view.
PixelView SubView(const PixelView& v, Rect r, Point* shift) {
  Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, v.width), std::min(r.bottom, v.height)};
  if (shift) *shift = Point{c.left - r.left, c.top - r.top};
  if (c.Empty() || !v.data) return PixelView{};
  PixelView s = v;
  s.data = v.At(c.left, c.top);
  s.width = c.Width();
  s.height = c.Height();
  return s;
}

void TextIn(const PixelView& f, Rect r, std::string_view utf8, Rgb color, int align) {
  const Font& font = ChromeFont();
  const Size s = MeasureText(font, utf8);
  Point shift;
  PixelView sub = SubView(f, r, &shift);
  // Subtracting the shift keeps the text where the unclipped rectangle would put it, so a partly
  // hidden label is cut off and does not slide.
  const int x = (align == 1 ? (r.Width() - s.width) / 2 : 0) - shift.x;
  const int y = (r.Height() - s.height) / 2 - shift.y;
  DrawChromeText(sub, font, x, y, utf8, TextStyle{color});
}

void LabelIn(const PixelView& f, Rect r, std::string_view label, Rgb color, int align) {
  std::string shown;
  std::size_t mark = std::string::npos;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // An ampersand at the very end has nothing to mark and is kept as text. "A&&B&C" becomes
    // "A&BC" with mark 3, a byte offset into the shown text.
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
  // Repeats the vertical centring of TextIn, then goes one row below the baseline; the two must
  // change together.
  const int y = r.top + (r.Height() - whole.height) / 2 + font.Metrics().ascent + 1;
  FillRect(f, Rect{std::max(x0 + before, r.left), y, std::min(x0 + before + width, r.right), y + 1}, color);
}

void Frame(const PixelView& f, Rect r, Rgb edge, int width) {
  DrawRectangle(f, r, Pen{width, edge}, Brush{true, 0});
}

void DrawButton(const PixelView& f, Rect r, std::string_view label, bool isDefault, bool focused,
                bool pressed) {
  FillRect(f, r, pressed ? MakeRgb(204, 228, 247) : kButton);
  Frame(f, r, isDefault || focused ? kFocus : kButtonEdge, isDefault ? 2 : 1);
  if (focused) Frame(f, Rect{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, kGray);
  LabelIn(f, r, label, kBlack, 1);
}

Rect DrawWindowBox(const PixelView& f, Rect box, std::string_view caption, bool closeBox) {
  FillRect(f, box, kFace);
  Frame(f, box, kBorder);
  Rect cap{box.left + 1, box.top + 1, box.right - 1, box.top + 1 + kCaptionHeight};
  FillRect(f, cap, kCaption);
  TextIn(f, Rect{cap.left + 6, cap.top, cap.right - 24, cap.bottom}, caption, kWhite);
  // This glyph area equals CloseBoxRect, from box.right - 21 to box.right - 1, so the drawn cross
  // and the rectangle for hits agree.
  if (closeBox) TextIn(f, Rect{cap.right - 20, cap.top, cap.right, cap.bottom}, "×", kWhite, 1);
  return Rect{box.left + 1, cap.bottom, box.right - 1, box.bottom - 1};
}

Rect CloseBoxRect(Rect box) {
  return Rect{box.right - 21, box.top + 1, box.right - 1, box.top + 1 + kCaptionHeight};
}

// Breaks between characters, not words. Empty text still yields one empty line.
std::vector<std::string> WrapLines(std::string_view text, int width) {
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
    // The check for an empty line lets a character wider than the limit stand alone instead of
    // adding blank lines. With width 30 and 13-pixel characters, the third would reach 39 and
    // starts a new line.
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
  // A leading # compares by id alone, so "#2" matches id 2 whatever the label says.
  if (!answer.empty() && answer[0] == '#') return std::atoi(std::string(answer.substr(1)).c_str()) == id;
  const std::string a = StripMnemonic(label);
  if (a == answer) return true;
  // "はい(Y)" from "はい(&Y)" also answers to "はい".
  const auto paren = a.find('(');
  if (paren != std::string::npos && a.substr(0, paren) == answer) return true;
  if (a.size() != answer.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(answer[i])))
      return false;
  return true;
}

}  // namespace kit

const Font& ChromeFont() {
  // 13 px cells: the 9-point dialog font of the Windows platform, so texts fit the dialog-unit grid.
  static const Font font = OpenFont(FontSpec{"MS UI Gothic", 13, 400, true, false});
  return font;
}

std::string StripMnemonic(std::string_view text, char32_t* mnemonic) {
  std::string out;
  if (mnemonic) *mnemonic = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // Only the first marked character is reported, the same one LabelIn underlines.
      if (text[i] != '&' && mnemonic && *mnemonic == 0) *mnemonic = static_cast<unsigned char>(text[i]);
    }
    out += text[i];
  }
  return out;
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
