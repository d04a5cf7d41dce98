#include "core/system_keys.h"

#include "core/chrome.h"

namespace platform::core {

SystemKeys::Route SystemKeys::Take(WindowImpl& w, const Message& m) {
  const bool alt = queue_.KeyDownAsTaken(Key::Menu);
  switch (m.kind) {
    case MessageKind::ButtonDown:
    case MessageKind::ButtonUp:
    case MessageKind::MouseMove:
      if (m.pos.y < 0) {  // on the menu bar: not the program's
        if (m.kind == MessageKind::ButtonDown && m.code == static_cast<std::uint32_t>(Key::LButton)) {
          const int hit = MenuBarHit(w.spec_.menu, m.pos);
          if (hit >= 0) TrackMenu(w, hit, false);
        }
        return Route::Taken;
      }
      break;
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
      // With Alt held keys are system keys: menu mnemonics and Alt+F4, never the program's.
      if (m.code == static_cast<std::uint32_t>(Key::Menu)) return Route::Taken;
      if (alt || m.code == static_cast<std::uint32_t>(Key::F10)) {
        if (m.kind != MessageKind::KeyDown) return Route::Taken;
        if (m.code == static_cast<std::uint32_t>(Key::F4) && alt) return Route::Close;
        if (!w.spec_.menu.empty()) {
          const int hit = m.code == static_cast<std::uint32_t>(Key::F10)
                              ? 0
                              : MenuMnemonic(w.spec_.menu, static_cast<char32_t>(m.code));
          if (hit >= 0) TrackMenu(w, hit, true);
        }
        return Route::Taken;
      }
      break;
    default:
      break;
  }
  return Route::ToProgram;
}

void SystemKeys::TrackMenu(WindowImpl& w, int popup, bool byKeyboard) {
  std::uint32_t chosen = 0;
  auto tracker = MakeMenuTracker(
      w.spec_.menu, popup, byKeyboard, w.spec_.canvas, [&](std::uint32_t id) { chosen = id; },
      [&](int index) { w.barHighlight_ = index; });
  modal_.Run(w, *tracker);
  w.barHighlight_ = -1;
  w.dirty_ = true;
  if (chosen != 0 && w.alive_) queue_.PostCommand(w, chosen);
}

}  // namespace platform::core
