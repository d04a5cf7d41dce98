#include "core/queue.h"

namespace platform::core {

bool MessageQueue::Push(Window& w, std::uint32_t code, std::int64_t param, std::uint32_t periodic) {
  // Everything under the lock, the wake included: once Close has taken the lock no Post is
  // still on its way to the window or the backend, which the System's end takes down next.
  std::lock_guard<std::mutex> hold(postedLock_);
  if (closed_ || !w.Alive()) return false;
  // The time stamp stays 0: the clock belongs to the UI thread. Take drops messages for a
  // window that died after this check.
  Queued q;
  q.m.kind = MessageKind::User;
  q.m.window = &w;
  q.m.code = code;
  q.m.param = param;
  q.periodic = periodic;
  posted_.push_back(q);
  backend_.Wake();  // takes only the backend's own lock, never this one: no order to invert
  return true;
}

void MessageQueue::DropPeriodic(std::uint32_t id) {
  std::lock_guard<std::mutex> hold(postedLock_);
  std::erase_if(posted_, [id](const Queued& q) { return q.periodic == id; });
}

void MessageQueue::Close() {
  std::lock_guard<std::mutex> hold(postedLock_);
  closed_ = true;
}

void MessageQueue::PostCommand(Window& w, std::uint32_t id) {
  Queued q;
  q.m.kind = MessageKind::Command;
  q.m.window = &w;
  q.m.code = id;
  q.m.time = backend_.Now();
  std::lock_guard<std::mutex> hold(postedLock_);
  posted_.push_back(q);
}

std::vector<Message> MessageQueue::TakeChars(const Window& w) {
  std::vector<Message> chars;
  for (auto it = input_.begin(); it != input_.end();) {
    if (it->m.kind == MessageKind::Char && it->m.window == &w) {
      chars.push_back(it->m);
      it = input_.erase(it);
    } else {
      ++it;
    }
  }
  return chars;
}

bool MessageQueue::Take(Message& out, bool remove) {
  {
    std::lock_guard<std::mutex> hold(postedLock_);
    while (!posted_.empty() && !posted_.front().m.window->Alive()) posted_.pop_front();
    if (!posted_.empty()) {
      out = posted_.front().m;
      if (remove) posted_.pop_front();
      return true;
    }
  }
  while (!input_.empty() && !input_.front().m.window->Alive()) input_.pop_front();
  if (!input_.empty()) {
    const Queued q = input_.front();
    out = q.m;
    if (remove) {
      input_.pop_front();
      // Held state follows the messages taken, as GetKeyState does.
      if (q.m.kind == MessageKind::KeyDown || q.m.kind == MessageKind::SysKeyDown ||
          q.m.kind == MessageKind::ButtonDown)
        taken_.Set(q.specific, true);
      if (q.m.kind == MessageKind::KeyUp || q.m.kind == MessageKind::SysKeyUp ||
          q.m.kind == MessageKind::ButtonUp)
        taken_.Set(q.specific, false);
    }
    return true;
  }
  if (quit_) {
    out = Message{};
    out.kind = MessageKind::Quit;
    out.code = static_cast<std::uint32_t>(*quit_);
    out.time = backend_.Now();
    if (remove) quit_.reset();
    return true;
  }
  for (auto& w : windows_) {
    if (w->Invalid()) {
      out = Message{};
      out.kind = MessageKind::Paint;
      out.window = w.get();
      out.time = backend_.Now();
      return true;  // never stored: it comes again until the window is validated
    }
  }
  return timers_.TakeDue(out, remove, backend_.Now());
}

}  // namespace platform::core
