/*
 * Translates between key codes and their text names in both directions. A single table with one
 * slot per code serves both ways: going to text indexes it, going to a key searches it without
 * regard to case. Text that matches no table name is then tried as a lone digit, as a US
 * punctuation character and as one of a few aliases, so several spellings can lead to one key
 * while each key gives back a single name.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

struct NamedKey {
  Key key;
  std::string_view name;
};

constexpr NamedKey kNamed[] = {
    {Key::LButton, "LButton"}, {Key::RButton, "RButton"}, {Key::MButton, "MButton"},
    {Key::Back, "Back"}, {Key::Tab, "Tab"}, {Key::Return, "Return"},
    {Key::KeypadEnter, "KeypadEnter"}, {Key::MainEnter, "MainEnter"}, {Key::Shift, "Shift"}, {Key::Control, "Control"},
    {Key::Menu, "Menu"}, {Key::Pause, "Pause"}, {Key::Escape, "Escape"}, {Key::Space, "Space"},
    {Key::PageUp, "PageUp"}, {Key::PageDown, "PageDown"}, {Key::End, "End"}, {Key::Home, "Home"},
    {Key::Left, "Left"}, {Key::Up, "Up"}, {Key::Right, "Right"}, {Key::Down, "Down"},
    {Key::Insert, "Insert"}, {Key::Delete, "Delete"}, {Key::LShift, "LShift"},
    {Key::RShift, "RShift"}, {Key::LControl, "LControl"}, {Key::RControl, "RControl"},
    {Key::LMenu, "LMenu"}, {Key::RMenu, "RMenu"}, {Key::Multiply, "Multiply"}, {Key::Add, "Add"},
    {Key::Subtract, "Subtract"}, {Key::Decimal, "Decimal"}, {Key::Divide, "Divide"},
    {Key::Semicolon, "Semicolon"}, {Key::Equals, "Equals"}, {Key::Comma, "Comma"},
    {Key::Minus, "Minus"}, {Key::Period, "Period"}, {Key::Slash, "Slash"}, {Key::Grave, "Grave"},
    {Key::LeftBracket, "LeftBracket"}, {Key::Backslash, "Backslash"},
    {Key::RightBracket, "RightBracket"}, {Key::Apostrophe, "Apostrophe"},
};

// The characters each punctuation key types on a US layout, unshifted then shifted.
struct KeyCharacters {
  Key key;
  char plain, shifted;
};
constexpr KeyCharacters kPunctuation[] = {
    {Key::Semicolon, ';', ':'}, {Key::Equals, '=', '+'},     {Key::Comma, ',', '<'},
    {Key::Minus, '-', '_'},     {Key::Period, '.', '>'},     {Key::Slash, '/', '?'},
    {Key::Grave, '`', '~'},     {Key::LeftBracket, '[', '{'}, {Key::Backslash, '\\', '|'},
    {Key::RightBracket, ']', '}'}, {Key::Apostrophe, '\'', '"'},
};

// Names for every code, built once: the table above, letters, digits "D0".."D9",
// "Numpad0".."Numpad9" and "F1".."F12".
const std::array<std::string, kKeyCount>& Names() {
  // Slots that nothing below fills stay empty strings, which marks a code without a name. The
  // array is never changed afterwards, so views into its strings stay valid.
  static const std::array<std::string, kKeyCount> names = [] {
    std::array<std::string, kKeyCount> n;
    for (const auto& k : kNamed) n[static_cast<int>(k.key)] = std::string(k.name);
    // Letter keys have the code of their capital letter, so the loop counter is both index and
    // name.
    for (int c = 'A'; c <= 'Z'; ++c) n[c] = std::string(1, static_cast<char>(c));
    for (int d = 0; d <= 9; ++d) {
      n[0x30 + d] = "D" + std::to_string(d);
      n[0x60 + d] = "Numpad" + std::to_string(d);
    }
    // F1 lands on 0x70 and F12 on 0x7B.
    for (int f = 1; f <= 12; ++f) n[0x6F + f] = "F" + std::to_string(f);
    return n;
  }();
  return names;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts keep bytes above 127 from reaching tolower as negative values, which would be
  // undefined.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// The view points into the static table, so callers need not copy it. It is empty for an unnamed
// code or one past the table.
std::string_view KeyName(Key k) {
  const int i = static_cast<int>(k);
  return i < kKeyCount ? std::string_view(Names()[i]) : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const auto& names = Names();
  // Unnamed slots are skipped; a lone letter in either case is already found here.
  for (int i = 0; i < kKeyCount; ++i)
    if (!names[i].empty() && SameIgnoringCase(names[i], name)) return static_cast<Key>(i);
  // The character is itself the code: '7' is 0x37, the slot named "D7".
  if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
    return static_cast<Key>(name[0]);  // "1" as well as "D1"
  // Both characters of a key lead to it, so ";" and ":" give Semicolon. Shifted digits such as "!"
  // are not listed and give nullopt.
  if (name.size() == 1)
    for (const auto& p : kPunctuation)
      if (name[0] == p.plain || name[0] == p.shifted) return p.key;
  // Aliases are accepted as input only: "Enter" gives Return, whose name reads back as "Return".
  if (SameIgnoringCase(name, "Enter")) return Key::Return;
  if (SameIgnoringCase(name, "Esc")) return Key::Escape;
  if (SameIgnoringCase(name, "Alt")) return Key::Menu;
  return std::nullopt;
}

}  // namespace platform
