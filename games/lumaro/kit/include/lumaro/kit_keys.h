// The key codes the game asks the kit about (IsKeyDown): the keyboard's scan codes as the kit
// numbers them. Header only, no dependencies, so the pure rules use the same numbers.
#pragma once

namespace lumaro::keys {

inline constexpr int kEscape = 1;
inline constexpr int kEnter = 28;  // the main Enter; the keypad's Enter is another key
inline constexpr int kLeftControl = 29;
inline constexpr int kRightControl = 157;
inline constexpr int kLeftShift = 42;
inline constexpr int kRightShift = 54;
inline constexpr int kSpace = 57;
inline constexpr int kHome = 199;
inline constexpr int kUp = 200;
inline constexpr int kLeft = 203;
inline constexpr int kRight = 205;
inline constexpr int kDown = 208;

}  // namespace lumaro::keys
