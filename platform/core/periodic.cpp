#include "core/periodic.h"

#include <vector>

#include "core/timers.h"

namespace platform::core {

std::uint32_t PeriodicPosts::Start(WindowImpl& w, std::uint32_t periodMs, std::uint32_t code) {
  if (!w.alive_ || w.going_) return 0;
  const std::uint32_t id = next_++;
  if (next_ == 0) next_ = 1;
  // The tick may run on another thread: it holds only what outlives it (the queue, and the
  // window, which lives as long as the System) and posts through the queue's lock.
  MessageQueue& queue = queue_;
  const std::uint32_t ticker = backend_.StartTicker(
      ClampPeriod(periodMs), [&queue, &w, code, id] { queue.PostPeriodic(w, code, id); });
  if (ticker == 0) return 0;
  posts_[id] = Post{&w, ticker};
  return id;
}

void PeriodicPosts::Stop(std::uint32_t id, bool dropQueued) {
  const auto it = posts_.find(id);
  if (it != posts_.end()) {
    backend_.StopTicker(it->second.ticker);
    posts_.erase(it);
  }
  if (dropQueued) queue_.DropPeriodic(id);
}

void PeriodicPosts::StopAllFor(const WindowImpl& w) {
  std::vector<std::uint32_t> ids;
  for (const auto& [id, post] : posts_)
    if (post.window == &w) ids.push_back(id);
  for (std::uint32_t id : ids) Stop(id, false);
}

void PeriodicPosts::StopAll() {
  while (!posts_.empty()) Stop(posts_.begin()->first, false);
}

}  // namespace platform::core
