#include "rankhall/console.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iconv.h>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "rankhall/short_mutex.h"

namespace rankhall {

struct Console::Shared {
  Shared(int out, std::size_t size) : fd(out), capacity(size) {}

  const int fd;
  const std::size_t capacity;
  // Every thread that prints takes it for a copy of one line: a lock that spins before it sleeps.
  ShortMutex lock;
  ShortCondition wake;     // the writer waits here for lines
  ShortCondition written;  // Flush waits here for the writer
  std::string pending;              // lines the writer has not taken yet, at most `capacity` bytes
  std::uint64_t dropped = 0;        // lines refused since the writer last took `pending`
  std::uint64_t taken = 0;          // bytes ever put into `pending`
  std::uint64_t done = 0;           // bytes of those the writer has finished with
  bool writer_waiting = false;
  bool writing = false;
  bool stop = false;
  bool has_writer = false;
  std::mutex direct_lock;  // only without a writer: the rest of a short write goes out in one go
};

namespace {

// Room beside a full buffer for the dropped-lines line, so adding it never allocates.
constexpr std::size_t kNoticeRoom = 128;
// The writer's pause after each write.
constexpr std::chrono::milliseconds kGather{1};
// How long a console that has stopped reading may hold up the end of the server.
constexpr std::chrono::milliseconds kCloseLimit{2000};

// Writes all of `text` unless the console is gone. Waits as long as the console does: only the
// writer thread (or a caller without one) ever comes here.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard output left non-blocking by whoever started us: wait until it takes more.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    if (n <= 0) return;  // a console that is gone loses its lines; serving goes on
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A text without a line end ("bind Error") still counts as one line.
std::uint64_t LinesIn(std::string_view text, bool line_end) {
  const auto n = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + (line_end ? 1 : 0);
  return n == 0 ? 1 : n;
}

void WriterThread(const std::shared_ptr<Console::Shared>& shared) {
  Console::Shared& s = *shared;
  std::string out;
  out.reserve(s.capacity + kNoticeRoom);
  for (;;) {
    std::uint64_t dropped = 0;
    {
      std::lock_guard lock(s.lock);
      while (s.pending.empty() && s.dropped == 0) {
        if (s.stop) return;
        s.writer_waiting = true;
        s.wake.Wait(s.lock);
      }
      s.writer_waiting = false;
      s.writing = true;
      // Both buffers keep their room: swapping never allocates.
      out.swap(s.pending);
      dropped = s.dropped;
      s.dropped = 0;
    }
    const std::size_t bytes = out.size();
    // Every line dropped came after every line in `out` and before any line still to come.
    if (dropped > 0) out += DroppedLinesText(dropped);
    WriteAll(s.fd, out);
    out.clear();
    {
      std::lock_guard lock(s.lock);
      s.done += bytes;
      s.writing = false;
    }
    s.written.NotifyAll();
    // Let the lines of a busy server gather: at most one write a millisecond, and no thread that
    // prints ever has to wake the writer while it is busy.
    std::this_thread::sleep_for(kGather);
  }
}

}  // namespace

std::string DroppedLinesText(std::uint64_t lines) {
  return "コンソールの出力が滞ったため、ログを " + std::to_string(lines) + " 行捨てました。\n";
}

Console::Console(int fd, std::size_t capacity) : shared_(std::make_shared<Shared>(fd, capacity)) {
  shared_->pending.reserve(capacity);
  // The writer takes no signal: a stop signal must reach the thread that waits for it, never end
  // the process through a thread that does not. A new thread starts with its creator's mask.
  sigset_t all, old;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    // The thread holds the buffer with us, so it may outlive this object.
    std::thread([shared = shared_] { WriterThread(shared); }).detach();
    shared_->has_writer = true;
  } catch (const std::system_error&) {
    // No thread to spare: every caller writes for itself.
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

Console::~Console() {
  Flush(kCloseLimit);
  {
    std::lock_guard lock(shared_->lock);
    shared_->stop = true;
  }
  shared_->wake.NotifyOne();
}

void Console::Put(std::string_view text, bool line_end) {
  Shared& s = *shared_;
  const std::size_t size = text.size() + (line_end ? 1 : 0);
  if (!s.has_writer) {
    std::string whole(text);
    if (line_end) whole.push_back('\n');
    std::lock_guard guard(s.direct_lock);
    WriteAll(s.fd, whole);
    return;
  }
  bool wake = false;
  {
    std::lock_guard lock(s.lock);
    // Once one line is dropped, every line is until the writer takes the buffer, so the count
    // stands exactly where the lines are missing.
    if (s.dropped > 0 || s.pending.size() + size > s.capacity) {
      s.dropped += LinesIn(text, line_end);
    } else {
      s.pending.append(text);
      if (line_end) s.pending.push_back('\n');
      s.taken += size;
    }
    // One wake-up per wait of the writer, not one per line.
    wake = s.writer_waiting;
    s.writer_waiting = false;
  }
  if (wake) s.wake.NotifyOne();
}

void Console::Text(std::string_view text) { Put(text, false); }

void Console::Line(std::string_view text) { Put(text, true); }

bool Console::Flush(std::chrono::milliseconds limit) {
  Shared& s = *shared_;
  if (!s.has_writer) return true;
  std::lock_guard lock(s.lock);
  const std::uint64_t target = s.taken;
  return s.written.WaitFor(s.lock, limit, [&] { return s.done >= target && s.dropped == 0 && !s.writing; });
}

namespace {

// One converter per thread: an iconv descriptor keeps conversion state and must not be shared.
class Cp932ToUtf8 {
 public:
  Cp932ToUtf8() : cd_(iconv_open("UTF-8", "CP932")) {}
  ~Cp932ToUtf8() {
    if (ok()) iconv_close(cd_);
  }
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts a run without control bytes; bytes that do not convert are escaped one by one.
  void Append(std::string_view run, std::string& out) {
    while (!run.empty()) {
      if (!ok()) {
        Escape(static_cast<unsigned char>(run.front()), out);
        run.remove_prefix(1);
        continue;
      }
      char buf[256];
      char* in = const_cast<char*>(run.data());
      std::size_t in_left = run.size();
      char* o = buf;
      std::size_t out_left = sizeof buf;
      const std::size_t r = iconv(cd_, &in, &in_left, &o, &out_left);
      const int err = errno;
      out.append(buf, static_cast<std::size_t>(o - buf));
      run.remove_prefix(run.size() - in_left);
      if (r == static_cast<std::size_t>(-1) && err != E2BIG && !run.empty()) {
        // EILSEQ or a lone lead byte at the end (EINVAL).
        Escape(static_cast<unsigned char>(run.front()), out);
        run.remove_prefix(1);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
  }

  static void Escape(unsigned char b, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }

 private:
  iconv_t cd_;
};

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::string DisplayName(std::string_view cp932) {
  thread_local Cp932ToUtf8 converter;
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= cp932.size(); ++i) {
    if (i < cp932.size() && !IsControl(static_cast<unsigned char>(cp932[i]))) continue;
    converter.Append(cp932.substr(start, i - start), out);
    if (i < cp932.size()) Cp932ToUtf8::Escape(static_cast<unsigned char>(cp932[i]), out);
    start = i + 1;
  }
  return out;
}

}  // namespace rankhall
