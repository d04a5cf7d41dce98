// The console: raw keys and what names look like in the log.
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include "net_fixture.h"

namespace rankhall_test {
namespace {

using ConsoleKeys = ServerTest;

TEST_F(ConsoleKeys, OnlyEnterSavesAndNoKeyIsEchoed) {
  Start();
  Client c;
  ASSERT_EQ(c.Save(12, "k", 1), 0);
  ASSERT_TRUE(server_->WaitFor("S ランク送信"));
  const std::string before = server_->Output();
  // Letters, Esc, an arrow, Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+D and LF: none saves, prints or stops.
  server_->Type("qx\x1b\x1b[A\x03\x1a\x1c\x04\n");
  Client probe;  // served after the keys were read: the console thread has seen them all by now
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(probe.Count(12), 1);
  ASSERT_TRUE(server_->WaitFor("S サイズ送信"));
  const std::string after = server_->Output();
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(before.size()), "接続 127.0.0.1\n127.0.0.1:12 R サイズ要求\n127.0.0.1:12 S サイズ送信 num=1\n");
  EXPECT_FALSE(server_->WaitExit(0.1).has_value());
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data12.txt"), "1\n1,k\n");
  // Raw while it runs: no echo, no line editing, no signals from keys.
  EXPECT_EQ(server_->TerminalLocalFlags() & (ECHO | ICANON | ISIG), 0u);
}

TEST_F(ConsoleKeys, EveryEnterSavesTheTablesAsTheyAreThen) {
  Start();
  Client c;
  ASSERT_TRUE(c.Save(1, "a", 1));
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data1.txt"), "1\n1,a\n");
  ASSERT_TRUE(c.Save(1, "b", 2));
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved, 2));
  EXPECT_EQ(folder_.Read("data1.txt"), "2\n2,b\n1,a\n");
}

TEST_F(ConsoleKeys, NamesAreShownAsUtf8WithControlBytesEscaped) {
  Start();
  Client c;
  ASSERT_TRUE(c.Save(12, "\x83\x5c\x83\x8a\x1b]0;pwn\x07", 3));
  ASSERT_TRUE(c.Read(wire::kCmdReadTop, 12, 0));
  EXPECT_TRUE(server_->WaitFor("R データ保存 name=ソリ\\x1b]0;pwn\\x07 score=3\n"));
  EXPECT_TRUE(server_->WaitFor("S データ送信 name=ソリ\\x1b]0;pwn\\x07 score=3\n"));
  // The stored and sent bytes are untouched.
  const auto e = c.Read(wire::kCmdReadTop, 12, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "\x83\x5c\x83\x8a\x1b]0;pwn\x07");
}

}  // namespace
}  // namespace rankhall_test
