#include "rankhall/terminal.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace rankhall::terminal {
namespace {

// Process-wide: a signal handler must reach it, so it cannot live in an object it does not know.
struct SavedTerminal {
  std::atomic<bool> raw{false};
  int fd = -1;
  termios settings{};
};
SavedTerminal saved;

void RestoreAndReraise(int sig) {
  Restore();
  // SA_RESETHAND has put the default action back; raising again ends the process as it would
  // have without us.
  ::raise(sig);
}

void CatchEndingSignals() {
  // Signals whose default action ends the process and that the server does not handle itself.
  // SIGTERM, SIGHUP and SIGINT are waited for by the signal thread, which restores on its way out.
  static constexpr int kSignals[] = {
      SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGTRAP,
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
      // The sanitizers report these faults themselves; taking them over would hide the report.
      SIGSEGV, SIGBUS, SIGFPE, SIGILL,
#endif
  };
  struct sigaction sa {};
  sa.sa_handler = RestoreAndReraise;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : kSignals) {
    struct sigaction old {};
    // Leave alone a signal someone chose to ignore.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace

bool EnterRaw(int fd) {
  if (!::isatty(fd)) return false;
  // A background process that changes the terminal is stopped by SIGTTOU; one that reads it by
  // SIGTTIN. Only the foreground server owns the keys.
  if (::tcgetpgrp(fd) != ::getpgrp()) return false;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  saved.settings = t;
  saved.fd = fd;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  CatchEndingSignals();
  std::atexit(Restore);
  saved.raw.store(true);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    saved.raw.store(false);
    return false;
  }
  return true;
}

void Restore() {
  if (saved.raw.exchange(false)) ::tcsetattr(saved.fd, TCSANOW, &saved.settings);
}

}  // namespace rankhall::terminal
