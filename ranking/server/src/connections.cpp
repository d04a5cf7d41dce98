#include "rankhall/connections.h"

#include <sys/socket.h>
#include <unistd.h>

namespace rankhall {

void Connections::Add(Entry& entry) {
  std::lock_guard guard(lock_);
  entry.prev = nullptr;
  entry.next = first_;
  if (first_) first_->prev = &entry;
  first_ = &entry;
  ++open_;
  if (closing_) ::shutdown(entry.fd, SHUT_RDWR);
}

void Connections::CloseAndRemove(Entry& entry) {
  {
    std::lock_guard guard(lock_);
    (entry.prev ? entry.prev->next : first_) = entry.next;
    if (entry.next) entry.next->prev = entry.prev;
  }
  // Out of the list first: CloseAll never shuts down a number that has been given to another file.
  ::close(entry.fd);
  entry.fd = -1;
  {
    std::lock_guard guard(lock_);
    --open_;
    ++ends_;
  }
  changed_.notify_all();
}

bool Connections::CloseAll(std::chrono::milliseconds limit) {
  std::unique_lock guard(lock_);
  closing_ = true;
  // Shut down, not closed: the owning thread wakes from its receive or send and closes itself.
  for (Entry* e = first_; e; e = e->next) ::shutdown(e->fd, SHUT_RDWR);
  return changed_.wait_for(guard, limit, [&] { return open_ == 0; });
}

void Connections::Reopen() {
  std::lock_guard guard(lock_);
  closing_ = false;
}

std::uint64_t Connections::Ends() {
  std::lock_guard guard(lock_);
  return ends_;
}

void Connections::WaitForEnd(std::uint64_t seen, std::chrono::milliseconds limit) {
  std::unique_lock guard(lock_);
  changed_.wait_for(guard, limit, [&] { return ends_ != seen; });
}

}  // namespace rankhall
