#include "rankhall/console.h"

#include <cerrno>
#include <iconv.h>
#include <unistd.h>

namespace rankhall {

void Console::Text(std::string_view text) {
  // One write puts a whole line out at once: terminals, pipes (up to PIPE_BUF) and files take
  // a single write as one piece, so lines of different threads do not mix and the common case
  // needs no lock. Only the rest of a short write waits for the lock, to go out in one go.
  for (;;) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console that is gone loses its lines; serving goes on
    text.remove_prefix(static_cast<std::size_t>(n));
    break;
  }
  if (text.empty()) return;
  std::lock_guard guard(lock_);
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Console::Line(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  Text(line);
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
