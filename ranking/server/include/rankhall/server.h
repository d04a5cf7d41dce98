// rankhall: start-up, the accept loop, one thread per connection, the console thread and the
// thread that turns a stop signal into a last save.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "rankhall/connections.h"
#include "rankhall/console.h"
#include "rankhall/store.h"

namespace rankhall {

// Descriptors held back for the data files: a server whose clients have taken every other
// descriptor can still write its tables. Taken at start; let go just before a save writes its
// files and taken again after it.
class SpareDescriptors {
 public:
  SpareDescriptors() = default;
  SpareDescriptors(const SpareDescriptors&) = delete;
  SpareDescriptors& operator=(const SpareDescriptors&) = delete;
  ~SpareDescriptors() { Release(); }
  // Opens those that are missing; quietly fewer when no descriptor is free.
  void Take();
  void Release();

 private:
  // One file's replacement holds at most a file and its folder open at once.
  std::array<int, 2> fds_{-1, -1};
};

// The server's one process-wide record: made by RunServer, shared by every thread it starts.
struct ServerState {
  Console console;
  RankingStore store;
  std::string data_dir = ".";  // the working directory, where the data files live
  Connections connections;

  // The listening socket. A stop stops the accept loop and shuts the socket down, so that
  // waiting and new connects are refused; a stop whose save failed listens again.
  int listener = -1;
  std::mutex accept_lock;
  std::condition_variable accept_cv;
  std::atomic<bool> accepting{true};  // changed under accept_lock

  // Saves run one at a time (Enter and a stop may ask at once), each with the spare descriptors.
  std::mutex save_lock;
  SpareDescriptors spare;
  // While an Enter's save writes with the spares let go: an accept loop out of descriptors waits
  // (on accept_cv) instead of taking them. Guarded by accept_lock.
  bool writing_files = false;

  // True while the console thread reads keys, so Enter can save.
  std::atomic<bool> keys_read{false};
};

// Runs the server on port 7654. Returns only when start-up fails: -1 (socket layer), -2 (socket),
// -3 (bind), -4 (listen). A stop signal ends the process from the signal thread, once its save
// has written every file.
int RunServer();

}  // namespace rankhall
