// The System's periodic posts: a User message posted to a window every period of the layer's
// clock, as a timer thread of the program's own would post it (a multimedia timer's callback
// that only posts, in the Windows platform's terms).
//
// Owned by SystemImpl; Start and Stop are the user-interface thread's. The rules it keeps:
//  - Every period posts one message (code, param = the post's id); none is merged or dropped
//    when the program falls behind: they queue up like any posted message. Under SDL the posts
//    come from a thread of their own (ThreadTicker), under headless from the virtual clock.
//  - Stop joins: once it returns nothing more is posted. With `dropQueued` the post's messages
//    still waiting are removed too, so a stopped game clock leaves no late tick behind.
//  - A window's posts stop before its Destroy handler runs; every post stops (its thread is
//    joined) before the System goes, so no thread is left posting into a queue that is gone.
#pragma once

#include <cstdint>
#include <map>

#include "core/backend.h"
#include "core/queue.h"
#include "core/window_impl.h"

namespace platform::core {

class PeriodicPosts {
 public:
  PeriodicPosts(Backend& backend, MessageQueue& queue) : backend_(backend), queue_(queue) {}
  PeriodicPosts(const PeriodicPosts&) = delete;
  PeriodicPosts& operator=(const PeriodicPosts&) = delete;
  ~PeriodicPosts() { StopAll(); }

  // The post's id (never 0), or 0 when it cannot start.
  std::uint32_t Start(WindowImpl& w, std::uint32_t periodMs, std::uint32_t code);
  void Stop(std::uint32_t id, bool dropQueued);
  void StopAllFor(const WindowImpl& w);
  void StopAll();

 private:
  struct Post {
    const WindowImpl* window;
    std::uint32_t ticker;
  };

  Backend& backend_;
  MessageQueue& queue_;
  std::map<std::uint32_t, Post> posts_;
  std::uint32_t next_ = 1;
};

}  // namespace platform::core
