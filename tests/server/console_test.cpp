#include "rankhall/console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DisplayName, ShiftJisBecomesUtf8AndControlBytesAreEscaped) {
  struct Case {
    const char* what;
    std::string cp932;
    std::string shown;
  };
  const Case cases[] = {
      {"ASCII", "Player1", "Player1"},
      {"two-byte characters, one with 0x5C as trail", "\x83\x5c\x83\x8a", "ソリ"},
      {"half-width katakana", "\xb1\xb2", "ｱｲ"},
      {"escape sequence", "\x1b[2JX", "\\x1b[2JX"},
      {"LF, CR, BEL and DEL", "A\nB\rC\x07\x7f", "A\\x0aB\\x0dC\\x07\\x7f"},
      {"lone lead byte at the end", "AB\x83", "AB\\x83"},
      {"lead byte before a control byte", "\x83\x0a", "\\x83\\x0a"},
      {"bytes that are no character", "\x80\xa0\xfd\xff", "\\x80\\xa0\\xfd\\xff"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rankhall::DisplayName(c.cp932), c.shown) << c.what;
}

namespace console_buffer {

// A pipe whose read end the test drains only when it chooses, as a console that stops reading.
class StuckPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe2(fds_, O_CLOEXEC), 0);
    ::fcntl(fds_[1], F_SETPIPE_SZ, 4096);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // Fills the pipe to the brim, so the console's next write blocks.
  std::string Fill() {
    ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    std::string all;
    const std::string chunk(512, 'x');
    while (::write(fds_[1], chunk.data(), chunk.size()) > 0) all += chunk;
    ::fcntl(fds_[1], F_SETFL, 0);
    return all;
  }
  // Reads until `tail` has arrived at the end of what was read.
  std::string ReadUntil(const std::string& tail) {
    std::string got;
    char buf[4096];
    while (got.size() < tail.size() || got.compare(got.size() - tail.size(), tail.size(), tail) != 0) {
      const ssize_t n = ::read(fds_[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(StuckPipe, LinesPastTheBufferAreDroppedAndCountedOnceTheConsoleReadsAgain) {
  const std::string filled = Fill();
  auto console = std::make_unique<rankhall::Console>(fds_[1], 1024);
  constexpr int kLines = 400;
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back("line " + std::to_string(i));
  // None of these waits for the pipe (a wait would hang the test here).
  for (const auto& l : lines) console->Line(l);
  EXPECT_FALSE(console->Flush(std::chrono::milliseconds(50)));

  // The console reads again: the lines kept, in order, and in each gap one line with the number
  // of lines missing there. Then lines go out again.
  std::string got = ReadUntil("行捨てました。\n");
  console->Line("after");
  EXPECT_TRUE(console->Flush(std::chrono::seconds(10)));
  got += ReadUntil("after\n");
  ASSERT_EQ(got.substr(0, filled.size()), filled);
  EXPECT_EQ(rankhall::DroppedLinesText(3), "コンソールの出力が滞ったため、ログを 3 行捨てました。\n");
  const std::string notice = rankhall::DroppedLinesText(0);
  const std::string notice_head = notice.substr(0, notice.find('0'));
  std::istringstream rest(got.substr(filled.size()));
  int next = 0, kept = 0, notices = 0;
  std::string line;
  while (std::getline(rest, line) && line != "after") {
    if (line.rfind(notice_head, 0) == 0) {
      const int missing = std::stoi(line.substr(notice_head.size()));
      EXPECT_EQ(line + "\n", rankhall::DroppedLinesText(static_cast<std::uint64_t>(missing)));
      EXPECT_GT(missing, 0);
      next += missing;
      ++notices;
    } else {
      EXPECT_EQ(line, lines.at(static_cast<std::size_t>(next))) << "a line out of order or uncounted";
      ++next;
      ++kept;
    }
  }
  EXPECT_EQ(line, "after");
  EXPECT_EQ(next, kLines);  // every line either shown or counted
  EXPECT_GT(kept, 0);
  EXPECT_GT(notices, 0);
  console.reset();
}

TEST_F(StuckPipe, ClosingWaitsForAStuckConsoleOnlyForAWhile) {
  Fill();
  auto console = std::make_unique<rankhall::Console>(fds_[1], 1024);
  console->Line("last words");
  console.reset();  // returns although the pipe takes nothing
  // The writer, still blocked, finishes once the pipe is read; nothing more comes after it.
  const std::string got = ReadUntil("last words\n");
  EXPECT_NE(got.find("last words\n"), std::string::npos);
}

TEST(ConsoleOrder, LinesOfManyThreadsStayWholeAndInEachThreadsOrder) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  std::string got;
  std::thread reader([&] {
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  });
  constexpr int kThreads = 8, kLines = 2000;
  {
    rankhall::Console console(fds[1]);
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
      writers.emplace_back([&, t] {
        for (int i = 0; i < kLines; ++i) console.Line("t" + std::to_string(t) + " " + std::to_string(i));
      });
    for (auto& w : writers) w.join();
    EXPECT_TRUE(console.Flush(std::chrono::seconds(10)));
  }
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  std::vector<int> next(kThreads, 0);
  std::istringstream in(got);
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "t%d %d", &t, &i), 2) << line;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(i, next[t]++) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);  // the reader kept up: nothing was dropped
}

}  // namespace console_buffer

}  // namespace
