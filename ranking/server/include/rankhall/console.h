// The operator's console: whole lines out to standard output, and names made fit to show.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rankhall {

// Console output shared by every thread. No caller ever waits for the console: a line goes into
// a bounded buffer under a short lock, and one writer thread of the console's own puts the
// buffer out. A console that stops reading (a dead SSH session, a paused pager) stalls only that
// writer; once the buffer is full, lines are dropped and counted, and when the console reads
// again it gets one line saying how many were lost (DroppedLinesText). Lines stay whole and keep
// the order in which they were handed in. Never takes StoreLock.
//
// When the writer thread cannot be started, every call writes for itself, as before there was a
// buffer: the console can stall its callers then, but nothing is lost.
class Console {
 public:
  // About 30,000 lines: a burst a terminal cannot take at once is not lost.
  static constexpr std::size_t kCapacity = 1024 * 1024;

  explicit Console(int fd = 1, std::size_t capacity = kCapacity);
  // Gives the writer a bounded while to put out what it holds; never waits for a stuck console
  // beyond that. The writer is detached and owns the buffer with this object, so it may still be
  // blocked in a write when this returns.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // `text` followed by LF.
  void Line(std::string_view text);
  // Exactly these bytes (one or more whole lines).
  void Text(std::string_view text);
  // Waits until everything handed in before the call has been written (or found the console
  // gone), at most `limit`. False when the console did not take it in time.
  bool Flush(std::chrono::milliseconds limit);

  struct Shared;

 private:
  void Put(std::string_view text, bool line_end);

  std::shared_ptr<Shared> shared_;
};

// The line the console gets after `lines` lines were dropped while it was not reading.
std::string DroppedLinesText(std::uint64_t lines);

// A name's Shift_JIS (CP932) bytes as UTF-8 for the console. Control bytes (below 0x20, and
// 0x7F) and bytes that are no CP932 character come out as the four characters \xNN, so a name
// can never move the cursor or reach the terminal as a command. For display only: the stored and
// sent bytes stay as they are.
std::string DisplayName(std::string_view cp932);

}  // namespace rankhall
