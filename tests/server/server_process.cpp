/*
 * Runs the server as a child process and gathers its console text in the background. The
 * constructor sets up a terminal or a pipe, forks, and starts a reader thread that appends to
 * output_ under lock_; Output, Count and WaitFor look at that text under the same lock. WaitExit
 * reaps the child once and keeps its status, which the destructor uses to decide whether a kill is
 * still due. TempFolder provides the working folder.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rankhall_test {

namespace fs = std::filesystem;

ServerProcess::ServerProcess(const fs::path& dir, Options options) {
  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  const std::string dir_text = dir.string();
  const char* program = RANKHALL_PATH;
  int child_in = -1;
  int child_out = -1;
  if (options.input == Input::Terminal) {
    if (::openpty(&out_fd_, &slave_fd_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    child_in = child_out = slave_fd_;
  } else {
    int p[2];
    // Close-on-exec keeps these descriptors out of the server; the copies dup2 makes on 0, 1 and 2
    // do not inherit the flag and stay open.
    if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    out_fd_ = p[0];
    child_out = p[1];
    child_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  ::fcntl(out_fd_, F_SETFD, FD_CLOEXEC);
  if (slave_fd_ >= 0) ::fcntl(slave_fd_, F_SETFD, FD_CLOEXEC);
  // Forks before this object's reader thread exists.
  pid_ = ::fork();
  if (pid_ == 0) {
    // A process can take a controlling terminal only as leader of a session that has none, so
    // setsid must come before TIOCSCTTY.
    if (options.input == Input::Terminal) {
      ::setsid();
      ::ioctl(child_in, TIOCSCTTY, 0);
    }
    ::dup2(child_in, 0);
    ::dup2(child_out, 1);
    ::dup2(child_out, 2);
    // The signal mask survives exec, so a signal blocked in the test process would otherwise stay
    // blocked in the server.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.open_files != 0) {
      rlimit lim{options.open_files, options.open_files};
      ::setrlimit(RLIMIT_NOFILE, &lim);
    }
    if (options.file_size != 0) {
      struct sigaction ignore {};
      // An ignored signal stays ignored across exec, whereas a handler would be reset to the
      // default.
      ignore.sa_handler = SIG_IGN;
      ::sigaction(SIGXFSZ, &ignore, nullptr);
      // The soft limit only, so the test can lift it again while the server runs.
      rlimit lim{};
      ::getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = options.file_size;
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Reached only in the child. If chdir or exec fails, _exit ends it with 127 without running
    // the test process's exit handlers or flushing its copied stdio buffers.
    if (::chdir(dir_text.c_str()) == 0) ::execl(program, program, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The pipe reaches its end only when every write end is closed, the parent's included.
  if (options.input == Input::Null) {
    ::close(child_in);
    ::close(child_out);
  }
  if (pid_ < 0) throw std::runtime_error("fork");
  // Set before the thread starts, so that an unread console does not lose even a first chunk to
  // the reader.
  reading_ = options.read_console;
  reader_ = std::thread([this] { ReadOutput(); });
}

ServerProcess::~ServerProcess() {
  // Once the child is reaped its pid may belong to another process, so no signal is sent then.
  if (!status_) {
    ::kill(pid_, SIGKILL);
    WaitExit();
  }
  stop_ = true;
  // The join comes before the close, or the reader could poll a closed descriptor, or one already
  // reused. Its sleeps and poll time-out are at most 50 ms, so it soon sees stop_.
  reader_.join();
  ::close(out_fd_);
  if (slave_fd_ >= 0) ::close(slave_fd_);
}

void ServerProcess::ReadOutput() {
  char buf[65536];
  while (!stop_) {
    // Bytes left unread fill the kernel's buffer until the server's own writes block, which is the
    // state such a test wants.
    if (!reading_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    pollfd p{out_fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::read(out_fd_, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      // The pipe's end, or a terminal without a process behind it.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    // Taken only after the read, so that waiting for the server never holds up those who look at
    // the text.
    std::lock_guard guard(lock_);
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] != '\r') output_.push_back(buf[i]);
    grew_.notify_all();
  }
}

std::string ServerProcess::Output() const {
  std::lock_guard guard(lock_);
  return output_;
}

namespace {
std::size_t CountIn(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  // Goes on behind each hit, so overlapping ones are not counted: "aa" occurs twice in "aaaa". It
  // advances by the length of `what`, which must not be empty.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}
}  // namespace

std::size_t ServerProcess::Count(std::string_view text) const { return CountIn(Output(), text); }

// Counts from the start of the console, not from the call: to wait for a further occurrence, pass
// the earlier count plus the new ones.
bool ServerProcess::WaitFor(std::string_view text, std::size_t times, double seconds) const {
  std::unique_lock guard(lock_);
  // Counts on from where the last look ended: a rescan of a log of many megabytes for every
  // chunk read would hold up the reader and, with it, the server's console.
  std::size_t found = 0;
  // Kept outside the predicate, which runs again after each wake-up and carries on from here.
  std::size_t from = 0;
  return grew_.wait_for(guard, std::chrono::duration<double>(seconds), [&] {
    for (std::size_t at = output_.find(text, from); at != std::string::npos; at = output_.find(text, from)) {
      ++found;
      from = at + text.size();
    }
    // Keeps back the tail that may hold the start of a match: with 100 bytes and a text of 10, the
    // next search begins at 91. The added 1 avoids unsigned wrap-around when the output is shorter
    // than the text, and max never moves back into a match already counted.
    if (output_.size() + 1 > from + text.size()) from = std::max(from, output_.size() + 1 - text.size());
    return found >= times;
  });
}

void ServerProcess::ReadConsole() { reading_ = true; }

// Needs Terminal input: bytes written to the master side arrive as keys, while with Null out_fd_
// is a pipe's read end, where the write fails and this throws.
void ServerProcess::Type(std::string_view keys) {
  if (::write(out_fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
    throw std::runtime_error("type");
}

void ServerProcess::Signal(int sig) { ::kill(pid_, sig); }

// May be called again after a time-out, and after the end too: waitpid can collect a child only
// once, so later calls return the stored status.
std::optional<int> ServerProcess::WaitExit(double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!status_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

unsigned ServerProcess::TerminalLocalFlags() const {
  termios t{};
  ::tcgetattr(slave_fd_, &t);
  return t.c_lflag;
}

double ServerProcess::CpuSeconds() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name in parentheses; utime and stime are fields 14 and 15.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  // The text after the last parenthesis begins with field 3, hence the start of i.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoul(field);
    if (i == 15) stime = std::stoul(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool ServerProcess::WaitThreads(std::size_t threads, double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const fs::path tasks = "/proc/" + std::to_string(pid_) + "/task";
  for (;;) {
    std::error_code ec;
    std::size_t n = 0;
    // One directory entry per thread. An error, such as the process being gone, leaves ec set and
    // never counts as a match.
    for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
    if (!ec && n == threads) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TempFolder::TempFolder() {
  std::string templ = (fs::temp_directory_path() / "rankhall-net-XXXXXX").string();
  // mkdtemp writes the chosen letters over the X's, so templ holds the real name afterwards.
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = templ;
}

TempFolder::~TempFolder() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream is flushed and closed at the end of the statement, before a server can be
  // started on the file.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace rankhall_test
