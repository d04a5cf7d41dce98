// rankhall: start-up, the accept loop, one thread per connection, the console thread and the
// thread that turns a stop signal into a last save.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "rankhall/console.h"
#include "rankhall/store.h"

namespace rankhall {

// The server's one process-wide record: made by RunServer, shared by every thread it starts.
struct ServerState {
  Console console;
  RankingStore store;
  std::string data_dir = ".";  // the working directory, where the data files live

  // Connection threads count their ends here, so an accept loop that ran out of descriptors
  // can wait for one to come free instead of retrying at once.
  std::mutex ends_lock;
  std::condition_variable ends_cv;
  std::uint64_t ends = 0;
};

// Runs the server on port 7654. Returns only when start-up fails: -1 (socket layer), -2 (socket),
// -3 (bind), -4 (listen). A stop signal ends the process from the signal thread, after its save.
int RunServer();

}  // namespace rankhall
