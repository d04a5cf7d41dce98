// Keys and mouse buttons, numbered as the Windows platform's virtual keys, so a game compares
// with the codes its logic was written for ('C' is 0x43, Return 0x0D).
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class Key : std::uint16_t {
  None = 0,
  LButton = 0x01,
  RButton = 0x02,
  MButton = 0x04,
  Back = 0x08,
  Tab = 0x09,
  Return = 0x0D,      // either Enter, main or keypad (what key messages carry)
  KeypadEnter = 0x0E, // keypad Enter alone   } for programs that tell the two apart (held
  MainEnter = 0x0F,   // main Enter alone     } state only; a key message says Return)
  Shift = 0x10,       // either shift
  Control = 0x11,     // either control
  Menu = 0x12,        // either alt
  Pause = 0x13,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  D0 = 0x30, D1, D2, D3, D4, D5, D6, D7, D8, D9,
  A = 0x41, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Numpad0 = 0x60, Numpad1, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
  Multiply = 0x6A,    // the keypad's operators
  Add = 0x6B,
  Subtract = 0x6D,
  Decimal = 0x6E,
  Divide = 0x6F,
  F1 = 0x70, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LShift = 0xA0,
  RShift = 0xA1,
  LControl = 0xA2,
  RControl = 0xA3,
  LMenu = 0xA4,
  RMenu = 0xA5,
  // The punctuation keys, named after what they type on a US layout (Windows' VK_OEM_ codes).
  // A key sends its own code whatever Shift does: "?" is the Slash key with Shift held.
  Semicolon = 0xBA,   // ; :
  Equals = 0xBB,      // = +
  Comma = 0xBC,       // , <
  Minus = 0xBD,       // - _
  Period = 0xBE,      // . >
  Slash = 0xBF,       // / ?
  Grave = 0xC0,       // ` ~
  LeftBracket = 0xDB, // [ {
  Backslash = 0xDC,   // \ |
  RightBracket = 0xDD,// ] }
  Apostrophe = 0xDE,  // ' "
};

inline constexpr int kKeyCount = 256;

// Every key and button held at one moment (System::KeySnapshot), indexed by Key. The either-side
// codes (Shift, Control, Menu, Return) are held while either of their sides is.
class KeySet {
 public:
  bool Held(Key k) const {
    const auto i = static_cast<std::size_t>(k);
    return i < bits_.size() && bits_[i];
  }
  // Any key of the keyboard held; the mouse buttons do not count.
  bool AnyKey() const {
    std::bitset<kKeyCount> keys = bits_;
    for (Key b : {Key::LButton, Key::RButton, Key::MButton}) keys.reset(static_cast<std::size_t>(b));
    return keys.any();
  }
  void Set(Key k, bool held) {
    const auto i = static_cast<std::size_t>(k);
    if (i > 0 && i < bits_.size()) bits_[i] = held;
  }
  friend bool operator==(const KeySet&, const KeySet&) = default;

 private:
  std::bitset<kKeyCount> bits_;
};

// Names as scripts and logs write them: "LButton", "Return", "A", "D1", "F5", "Left", "Slash",
// ... (the enumerator names above; case-insensitive on input). On input a punctuation key may
// also be named by a character it types, shifted or not ("/" and "?" both name Slash), and a
// digit by itself ("1" as "D1").
std::string_view KeyName(Key k);
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace platform
