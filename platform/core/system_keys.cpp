/*
 * Sorts a window's input between accelerators, the menu bar and the program, and supplies the
 * default action for system keys. Take runs before the window procedure and records whether Alt
 * was pressed alone; Default runs after the procedure declines the same message and uses that
 * record. Both read modifiers as of the messages taken, not the device's present state, and both
 * open menus through TrackMenu, which returns only when the menu has closed.
 */
#include "core/system_keys.h"

#include <cctype>

#include "core/chrome.h"

namespace platform::core {
namespace {

bool IsKey(const Message& m, Key k) { return m.code == static_cast<std::uint32_t>(k); }

}  // namespace

bool SystemKeys::Matches(const Accelerator& a, const Message& m, bool alt, bool control, bool shift) {
  // A character entry compares only Alt, carried in param, and ignores its control and shift
  // fields. A key entry needs all three equal: Ctrl+S does not match while Shift is held too.
  if (a.character != 0)
    return m.kind == MessageKind::Char && m.code == static_cast<std::uint32_t>(a.character) &&
           a.alt == (m.param == 1);
  return (m.kind == MessageKind::KeyDown || m.kind == MessageKind::SysKeyDown) && a.key != Key::None &&
         IsKey(m, a.key) && a.alt == alt && a.control == control && a.shift == shift;
}

SystemKeys::Route SystemKeys::Take(WindowImpl& w, const Message& m, std::uint32_t* command) {
  switch (m.kind) {
    case MessageKind::KeyDown:
    case MessageKind::SysKeyDown:
      if (IsKey(m, Key::Menu)) {
        if (m.param == 0) altAlone_ = true;  // an auto-repeat of a held Alt is still alone
      } else {
        altAlone_ = false;
      }
      break;
    case MessageKind::KeyUp:
    case MessageKind::SysKeyUp:
      if (IsKey(m, Key::Menu)) {
        // Alt down, Alt up gives true; Alt down, F down, Alt up gives false, since F cleared
        // altAlone_.
        altTapped_ = altAlone_;
        altAlone_ = false;
      }
      break;
    case MessageKind::ButtonDown:
      altAlone_ = false;
      break;
    default:
      break;
  }
  for (const auto& a : w.spec_.accelerators)
    if (Matches(a, m, HeldAsTaken(Key::Menu), HeldAsTaken(Key::Control), HeldAsTaken(Key::Shift))) {
      altAlone_ = false;
      *command = a.command;
      return Route::Command;
    }
  switch (m.kind) {
    case MessageKind::ButtonDown:
    case MessageKind::ButtonUp:
    case MessageKind::MouseMove:
      if (m.pos.y < 0) {  // on the menu bar: not the program's
        if (m.kind == MessageKind::ButtonDown && IsKey(m, Key::LButton)) {
          const int hit = MenuBarHit(w.spec_.menu, m.pos);
          if (hit >= 0) TrackMenu(w, hit, MenuStart::Mouse);
        }
        return Route::Taken;
      }
      break;
    default:
      break;
  }
  return Route::ToProgram;
}

bool SystemKeys::Default(WindowImpl& w, const Message& m) {
  const bool hasBar = !w.spec_.menu.empty();
  if (m.kind == MessageKind::SysKeyUp) {
    const bool tap = altTapped_ && IsKey(m, Key::Menu);
    // Cleared at any system key's release, so one tap selects the bar at most once.
    altTapped_ = false;
    if (tap && hasBar && w.Owner().ActiveWindow() == &w) TrackMenu(w, 0, MenuStart::BarSelected);
    return false;
  }
  if (m.kind != MessageKind::SysKeyDown) return false;
  const bool alt = HeldAsTaken(Key::Menu);
  if (IsKey(m, Key::F4) && alt) return true;
  if (IsKey(m, Key::F10)) {
    if (hasBar) TrackMenu(w, 0, MenuStart::BarSelected);
    return false;
  }
  // Alt's own press arrives here too and must not be looked up as a mnemonic.
  if (!alt || !hasBar || IsKey(m, Key::Menu)) return false;
  // A character accelerator with Alt for this letter comes with the Char that follows; the
  // mnemonic gives way to it.
  for (const auto& a : w.spec_.accelerators)
    if (a.character != 0 && a.alt && a.character < 0x80 &&
        static_cast<std::uint32_t>(std::toupper(static_cast<int>(a.character))) == m.code)
      return false;
  const int hit = MenuMnemonic(w.spec_.menu, static_cast<char32_t>(m.code));
  if (hit >= 0) TrackMenu(w, hit, MenuStart::Keyboard);
  return false;
}

void SystemKeys::TrackMenu(WindowImpl& w, int popup, MenuStart start) {
  // While the menu runs, input goes to the modal pump and bypasses Take, so flags left set could
  // turn a later release into a false tap.
  altAlone_ = false;
  altTapped_ = false;
  std::uint32_t chosen = 0;
  auto tracker = MakeMenuTracker(
      w.spec_.menu, popup, start, w.ClientSize(), w.BarHeight(), [&](std::uint32_t id) { chosen = id; },
      [&](int index) { w.barHighlight_ = index; });
  modal_.Run(w, *tracker);
  w.barHighlight_ = -1;
  w.dirty_ = true;
  // Zero means nothing was chosen, and the window may have died while the menu ran.
  if (chosen != 0 && w.alive_) queue_.PostCommand(w, chosen);
}

}  // namespace platform::core
