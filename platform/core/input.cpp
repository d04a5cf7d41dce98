#include "core/input.h"

#include "core/utf8.h"

namespace platform::core {
namespace {

// The key a key message carries: the either-side code, as the Windows platform's messages do.
Key MessageKey(Key specific) {
  switch (specific) {
    case Key::LShift: case Key::RShift: return Key::Shift;
    case Key::LControl: case Key::RControl: return Key::Control;
    case Key::LMenu: case Key::RMenu: return Key::Menu;
    case Key::KeypadEnter: case Key::MainEnter: return Key::Return;
    default: return specific;
  }
}

}  // namespace

void Input::Feed(const InputEvent& e) {
  WindowImpl* w = static_cast<WindowImpl*>(e.window);
  if (!w) {
    for (auto& c : windows_)
      if (c->alive_ && !c->internalHost_) { w = c.get(); break; }
    if (!w)
      for (auto& c : windows_)
        if (c->alive_) { w = c.get(); break; }
  }
  if (!w || !w->alive_) return;
  FeedTo(e, *w);
}

void Input::FeedTo(const InputEvent& e, WindowImpl& w) {
  Queued q;
  q.m.window = &w;
  q.m.time = backend_.Now();
  q.m.pos = e.pos;
  switch (e.kind) {
    case InputEvent::Kind::MouseMove:
      cursorWindow_ = &w;
      cursor_ = e.pos;
      q.m.kind = MessageKind::MouseMove;
      break;
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp: {
      const bool down = e.kind == InputEvent::Kind::ButtonDown;
      cursorWindow_ = &w;
      cursor_ = e.pos;
      device_.Set(e.key, down);
      q.m.kind = down ? MessageKind::ButtonDown : MessageKind::ButtonUp;
      q.m.code = static_cast<std::uint32_t>(e.key);
      q.specific = e.key;
      break;
    }
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      const bool down = e.kind == InputEvent::Kind::KeyDown;
      if (IsButton(e.key)) {
        InputEvent b = e;
        b.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        b.pos = cursor_;
        FeedTo(b, w);
        return;
      }
      device_.Set(e.key, down);
      // With Alt held (and not Control, which makes it AltGr), for Alt itself and for F10 the
      // key is a system key, as the Windows platform's WM_SYSKEYDOWN.
      const Key key = MessageKey(e.key);
      const bool system = !device_.Get(Key::Control) &&
                          (device_.Get(Key::Menu) || key == Key::Menu || key == Key::F10);
      if (system)
        q.m.kind = down ? MessageKind::SysKeyDown : MessageKind::SysKeyUp;
      else
        q.m.kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
      q.m.code = static_cast<std::uint32_t>(key);
      q.m.param = e.repeat ? 1 : 0;
      q.specific = e.key;
      break;
    }
    case InputEvent::Kind::Text: {
      const bool alt = device_.Get(Key::Menu);
      ForEachCodePoint(e.text, [&](char32_t cp) {
        Queued c = q;
        c.m.kind = MessageKind::Char;
        c.m.code = cp;
        c.m.param = alt ? 1 : 0;
        queue_.PushInput(c);
      });
      return;
    }
    case InputEvent::Kind::Close:
      q.m.kind = MessageKind::Close;
      q.m.param = e.fromSignal ? kCloseFromSignal : 0;
      break;
    case InputEvent::Kind::Activate: {
      WindowImpl* before = Active();
      active_ = e.active ? &w : (active_ == &w ? nullptr : active_);
      if ((before == &w) == e.active) return;  // no change
      Message m;
      m.kind = MessageKind::Activate;
      m.window = &w;
      m.code = e.active ? 1 : 0;
      m.time = backend_.Now();
      if (!e.active) {
        // Keys held while the window loses the focus are let go, so nothing stays held: each
        // specific key once (the either-side codes follow their sides).
        for (int k = 1; k < kKeyCount; ++k) {
          const Key key = static_cast<Key>(k);
          if (!device_.Get(key) || IsEitherSide(key)) continue;
          InputEvent up;
          up.window = &w;
          up.kind = IsButton(key) ? InputEvent::Kind::ButtonUp : InputEvent::Kind::KeyUp;
          up.key = key;
          up.pos = cursor_;
          FeedTo(up, w);
        }
      }
      queue_.PushInput(Queued{m, Key::None});
      return;
    }
    case InputEvent::Kind::Expose:
      w.dirty_ = true;
      return;
    case InputEvent::Kind::MenuCommand:
      queue_.PostCommand(w, e.id);
      return;
    case InputEvent::Kind::Resize:
      w.Resize(e.size);
      return;
    case InputEvent::Kind::Composition:
      return;  // the modal pump's (SystemImpl hands it there)
  }
  queue_.PushInput(q);
}

}  // namespace platform::core
