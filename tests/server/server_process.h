// The real rankhall as a child process in a folder of its own, its console captured.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace rankhall_test {

class ServerProcess {
 public:
  enum class Input {
    Terminal,  // a pseudo-terminal: keys go through the raw key path
    Null,      // standard input is /dev/null, output a pipe
  };
  struct Options {
    Input input = Input::Terminal;
    rlim_t open_files = 0;  // RLIMIT_NOFILE for the server; 0 leaves it alone
    // The soft RLIMIT_FSIZE of the server (a write past it fails with EFBIG, SIGXFSZ ignored,
    // root bound too; prlimit on pid() lifts it); 0 leaves it alone.
    rlim_t file_size = 0;
    // False: nobody reads the console (a dead session, a paused pager) until ReadConsole.
    bool read_console = true;
  };

  ServerProcess(const std::filesystem::path& dir, Options options);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The console so far, with the terminal's CR of each line end removed.
  std::string Output() const;
  std::size_t Count(std::string_view text) const;
  // Waits until `text` has appeared `times` times (false after `seconds`).
  bool WaitFor(std::string_view text, std::size_t times = 1, double seconds = 20) const;
  // Start-up done and the data files loaded.
  bool WaitReady() const { return WaitFor("全データをロードしました。\n"); }
  // Starts reading a console that was not read.
  void ReadConsole();
  // Types into the terminal.
  void Type(std::string_view keys);
  void Signal(int sig);
  // The wait status once the process has ended; nothing after `seconds`.
  std::optional<int> WaitExit(double seconds = 20);
  // The terminal's local flags as they are now (Terminal input only).
  unsigned TerminalLocalFlags() const;
  // CPU seconds the server has used so far.
  double CpuSeconds() const;
  // Waits until the server runs exactly `threads` threads. A thread's end runs the
  // sanitizers' check of its state's type, which needs a descriptor of its own: a test that
  // takes every descriptor must first let the start-up threads that end by themselves go.
  bool WaitThreads(std::size_t threads, double seconds = 20) const;

 private:
  void ReadOutput();

  pid_t pid_ = -1;
  int out_fd_ = -1;    // pty master or pipe read end
  int slave_fd_ = -1;  // kept open so the terminal's settings can be read after the server ends
  std::atomic<bool> stop_{false};
  std::atomic<bool> reading_{true};
  std::thread reader_;
  mutable std::mutex lock_;
  mutable std::condition_variable grew_;
  std::string output_;
  std::optional<int> status_;
};

// A fresh folder under the temporary directory, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace rankhall_test
