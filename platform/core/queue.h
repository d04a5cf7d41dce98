// The message queue of the user-interface thread, and the order in which messages are taken.
//
// Owned by SystemImpl. Post is the one call any thread may make (the posted list has its own
// lock); everything else is the user-interface thread's. The rules it keeps:
//  - Take looks, in this order, at: posted messages (Post, PostCommand; oldest first), input
//    (keys, characters, mouse, close, activation; oldest first), Quit once PostQuit was called,
//    one Paint for the first live window that is invalid, one Timer for the first timer due.
//  - Paint and Timer are made when taken, never stored: Paint comes again until the window is
//    validated; a timer that fell behind gives one message (see timers.h).
//  - Nothing posted is dropped or merged. Messages for a window that died while they waited are
//    dropped when they reach the front, from both lists.
//  - The held state KeyDown reports (GetKeyState) follows the input messages as they are taken
//    out, not as they come in.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "core/backend.h"
#include "core/key_states.h"
#include "core/timers.h"
#include "core/window_impl.h"
#include "platform/system.h"

namespace platform::core {

struct Queued {
  Message m;
  Key specific = Key::None;  // the key as the device named it (LShift for Shift, ...)
  std::uint32_t periodic = 0;  // the periodic post that posted it (0: none)
};

class MessageQueue {
 public:
  // `windows` and `timers` are where Paint and Timer messages come from; both outlive the queue.
  MessageQueue(Backend& backend, const WindowList& windows, Timers& timers)
      : backend_(backend), windows_(windows), timers_(timers) {}

  // Any thread. False when the window is dead or the queue closed; wakes a waiting pump.
  bool Post(Window& w, std::uint32_t code, std::int64_t param) { return Push(w, code, param, 0); }
  // Any thread: a periodic post's message (code, param = its id), marked so that DropPeriodic
  // can find it.
  bool PostPeriodic(Window& w, std::uint32_t code, std::uint32_t id) { return Push(w, code, id, id); }
  // Removes the messages of periodic post `id` still waiting.
  void DropPeriodic(std::uint32_t id);
  // The System is ending: from now on Post refuses (returns false) without touching the window
  // or waking the backend. A Post already under way has ended when Close returns.
  void Close();
  void PostCommand(Window& w, std::uint32_t id);
  void PushInput(const Queued& q) { input_.push_back(q); }
  // Puts an input message just taken back, to be taken again first.
  void PutBackInput(const Queued& q) { input_.push_front(q); }
  void PostQuit(int exitCode) { quit_ = exitCode; }

  // The next message in the order above; `remove` takes it out (Paint is never taken out: only
  // BeginPaint ends it).
  bool Take(Message& out, bool remove);

  // Takes out the Char messages waiting for `w` (the others keep their places).
  std::vector<Message> TakeChars(const Window& w);

  // Held state as of the last input message taken (GetKeyState).
  bool KeyDownAsTaken(Key k) const { return taken_.Get(k); }

 private:
  bool Push(Window& w, std::uint32_t code, std::int64_t param, std::uint32_t periodic);

  Backend& backend_;
  const WindowList& windows_;
  Timers& timers_;
  std::mutex postedLock_;
  // guarded by postedLock_; every other member is the UI thread's
  std::deque<Queued> posted_;
  bool closed_ = false;
  std::deque<Queued> input_;
  std::optional<int> quit_;
  KeyStates taken_;
};

}  // namespace platform::core
