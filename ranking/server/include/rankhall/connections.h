// The server's open client connections, so that a stop can end them all, and the count of
// connections that ended, so that an accept loop out of descriptors can wait for one.
//
// Every connection thread registers its socket for as long as it owns it. A stop shuts every
// registered socket down; the threads then see their connection end and close their sockets
// themselves, so no socket is ever touched here after its owner closed it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace rankhall {

class Connections {
 public:
  // A registration, kept by the connection thread beside its socket (no allocation, so
  // registering cannot fail).
  struct Entry {
    int fd = -1;
    Entry* prev = nullptr;
    Entry* next = nullptr;
  };

  // From a connection thread's start. While connections are being closed, the socket is shut
  // down at once and the thread's first receive ends it.
  void Add(Entry& entry);
  // At the thread's end: takes the entry out, closes its socket, counts the end.
  void CloseAndRemove(Entry& entry);

  // Shuts down every registered connection, and every one registered until Reopen, then waits
  // at most `limit` for their threads to close them. True when none is left open.
  bool CloseAll(std::chrono::milliseconds limit);
  // Connections are taken again.
  void Reopen();

  // The number of connections that have ended so far, and a wait of at most `limit` until that
  // number is no longer `seen`.
  std::uint64_t Ends();
  void WaitForEnd(std::uint64_t seen, std::chrono::milliseconds limit);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  Entry* first_ = nullptr;
  std::uint64_t open_ = 0;  // registered, not yet closed
  std::uint64_t ends_ = 0;
  bool closing_ = false;
};

}  // namespace rankhall
