// The drawing kit every piece of the layer's chrome shares: the colours and sizes of boxes,
// dialogs and menus, text and mnemonic labels clipped to a rectangle, buttons, the framed box with
// its caption bar, line wrapping, and the match of a scripted answer to a button's label.
//
// Pure drawing on a frame the caller owns (no state of its own but the font, made once); used by
// message_box.cpp, dialog_box.cpp and menus.cpp on the user-interface thread. The text it draws
// is the layer's own, so it never reaches the transcript's traced texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/chrome.h"
#include "platform/pixels.h"

namespace platform::core::kit {

inline constexpr Rgb kFace = MakeRgb(240, 240, 240);
inline constexpr Rgb kBorder = MakeRgb(100, 100, 100);
inline constexpr Rgb kCaption = MakeRgb(0, 84, 166);
inline constexpr Rgb kWhite = MakeRgb(255, 255, 255);
inline constexpr Rgb kBlack = MakeRgb(0, 0, 0);
inline constexpr Rgb kButton = MakeRgb(225, 225, 225);
inline constexpr Rgb kButtonEdge = MakeRgb(173, 173, 173);
inline constexpr Rgb kFocus = MakeRgb(0, 120, 215);
inline constexpr Rgb kHover = MakeRgb(204, 232, 255);
inline constexpr Rgb kGray = MakeRgb(160, 160, 160);
inline constexpr int kCaptionHeight = 20;
inline constexpr int kLine = 15;  // one line of wrapped text

// A view of the part of `v` inside `r`, clipped to `v`; drawing into it cannot leave `r`. The
// offset of the returned view's origin from `r`'s top-left is stored in `shift`.
PixelView SubView(const PixelView& v, Rect r, Point* shift = nullptr);

inline Rect Offset(Rect r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Text inside `r`, clipped to it. align: 0 left, 1 centre; vertically centred.
void TextIn(const PixelView& f, Rect r, std::string_view utf8, Rgb color, int align = 0);

// A label with a mnemonic ("ﾌﾟﾛｸﾞﾗﾑ(&P)"): drawn without the '&', its marked character underlined.
void LabelIn(const PixelView& f, Rect r, std::string_view label, Rgb color, int align = 0);

void Frame(const PixelView& f, Rect r, Rgb edge, int width = 1);

void DrawButton(const PixelView& f, Rect r, std::string_view label, bool isDefault, bool focused,
                bool pressed);

// The box around a modal: border, caption bar with its text and (optionally) the close box.
// Returns the client rectangle.
Rect DrawWindowBox(const PixelView& f, Rect box, std::string_view caption, bool closeBox);

// Where DrawWindowBox draws the close box of `box`.
Rect CloseBoxRect(Rect box);

// Splits at '\n' and wraps each line, character by character, to `width` pixels.
std::vector<std::string> WrapLines(std::string_view text, int width);

// A scripted answer names this button: "#N" by its id, else its label without the '&' (any
// case), or the label's part before "(" ("はい" answers "はい(&Y)").
bool SameAnswer(std::string_view label, int id, std::string_view answer);

}  // namespace platform::core::kit
