// The operator's console: whole lines out to standard output, and names made fit to show.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace rankhall {

// Console output shared by every thread. Each call goes out as one write, so lines of different
// threads never interleave. Never takes StoreLock: callers print only after they have let go of
// the store.
class Console {
 public:
  explicit Console(int fd = 1) : fd_(fd) {}
  // `text` followed by LF.
  void Line(std::string_view text);
  // Exactly these bytes.
  void Text(std::string_view text);

 private:
  std::mutex lock_;
  int fd_;
};

// A name's Shift_JIS (CP932) bytes as UTF-8 for the console. Control bytes (below 0x20, and
// 0x7F) and bytes that are no CP932 character come out as the four characters \xNN, so a name
// can never move the cursor or reach the terminal as a command. For display only: the stored and
// sent bytes stay as they are.
std::string DisplayName(std::string_view cp932);

}  // namespace rankhall
