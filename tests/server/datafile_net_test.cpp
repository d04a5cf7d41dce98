// Data files through the running server: load at start, Enter, stop signals, kills mid-save.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "net_fixture.h"

namespace rankhall_test {
namespace {

namespace fs = std::filesystem;
using DataFiles = ServerTest;

// The file is written before Start() because the tables are loaded when the server starts. Places
// count from 0, so asking for 1 in a table of 500 and 300 answers DEF, the second line.
TEST_F(DataFiles, ExampleFileIsLoadedBeforeAnyRequest) {
  folder_.Write("data12.txt", "2\n500,ABC\n300,DEF\n");
  Start();
  Client c;
  EXPECT_EQ(c.Count(12), 2);
  const auto e = c.Read(wire::kCmdReadTop, 12, 1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "DEF");
  EXPECT_EQ(e->score, 300);
}

// Waiting for the success line first makes the look at the folder meaningful, as the save is then
// over. The line appears even with no table to write, and the loop reports each entry found in the
// folder by its path.
TEST_F(DataFiles, EnterWithNothingSavedCreatesNoFile) {
  Start();
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  for (const auto& f : fs::directory_iterator(folder_.path())) ADD_FAILURE() << f.path();
}

TEST_F(DataFiles, EnterWritesTheSavedEntry) {
  Start();
  Client c;
  ASSERT_EQ(c.Save(47, "ABC", 1234), 0);
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data47.txt"), "1\n1234,ABC\n");
}

// Covers which files a save may touch. Tables 14 and 15 load as empty because their counts are 0
// and -2, and an empty table is not written, so the "5,kept" lines survive the save. Table 13 is
// rewritten from its entries, which is why "2\r\n" comes back as "2\n" while the names keep their
// CR.
TEST_F(DataFiles, LoadedFilesAreWrittenBackByteIdentical) {
  const std::string twelve = "4\n900,\x83\x5c\x83\x8a\n300,A,B\n1,CR LF\r\n-5,X\n";
  const std::string crlf = "2\r\n10,A\r\n5,B\r\n";  // each CR stays in its name; the count line loses its CR
  folder_.Write("data12.txt", twelve);
  folder_.Write("data13.txt", crlf);
  folder_.Write("data14.txt", "0\n5,kept\n");
  folder_.Write("data15.txt", "-2\n5,kept\n");
  // Were the leading zero accepted, this entry would land in table 12, whose count must stay 4.
  folder_.Write("data012.txt", "1\n77,never\n");
  // 256 cut to one byte would be 0, which is why Count(0) must answer 0 below.
  folder_.Write("data256.txt", "1\n77,never\n");
  Start();
  Client c;
  EXPECT_EQ(c.Count(12), 4);
  EXPECT_EQ(c.Count(13), 2);
  EXPECT_EQ(c.Count(14), 0);
  EXPECT_EQ(c.Count(15), 0);
  EXPECT_EQ(c.Count(0), 0);
  const auto b = c.Read(wire::kCmdReadTop, 13, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name, "B\r");
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data12.txt"), twelve);
  EXPECT_EQ(folder_.Read("data13.txt"), "2\n10,A\r\n5,B\r\n");
  EXPECT_EQ(folder_.Read("data14.txt"), "0\n5,kept\n");
  EXPECT_EQ(folder_.Read("data15.txt"), "-2\n5,kept\n");
  EXPECT_EQ(folder_.Read("data012.txt"), "1\n77,never\n");
}

// An LF ends a line in the file, so written raw this entry would become "5,A" and a stray "B"
// without a comma. The second Start() makes the later count and entry come from the file instead
// of from memory.
TEST_F(DataFiles, NameWithLfIsSavedAsQuestionMarkAndLoadsAgain) {
  Start();
  {
    Client c;
    ASSERT_EQ(c.Save(12, "A\nB", 5), 0);
    ASSERT_EQ(c.Save(12, "next", 4), 1);
  }
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data12.txt"), "2\n5,A?B\n4,next\n");
  // Checked before Start() is called again, as this line belongs to the output of the first run.
  EXPECT_TRUE(server_->WaitFor("name=A\\x0aB score=5\n"));  // the console shows the byte escaped
  Start();
  Client c;
  EXPECT_EQ(c.Count(12), 2);
  const auto e = c.Read(wire::kCmdReadTop, 12, 1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "next");
}

// Here the server may write no file beyond 12 bytes (which binds root too): data12.txt's new
// content is longer, data47.txt's is not.
TEST_F(DataFiles, AFileThatCannotBeWrittenIsNamedAndKeepsItsContent) {
  folder_.Write("data12.txt", "1\n1,old\n");
  // The new data12.txt, "2\n2,new\n1,old\n", takes 14 bytes and is over the limit; data47.txt,
  // "1\n3,other\n", takes 10 and fits.
  Start({.file_size = 12});
  Client c;
  ASSERT_TRUE(c.Save(12, "new", 2));
  ASSERT_TRUE(c.Save(47, "other", 3));
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor("data12.txt を保存できませんでした (write: "));
  // The next save goes through; the failed one claimed no success.
  rlimit lifted{};
  ::getrlimit(RLIMIT_FSIZE, &lifted);
  // The test process's own limit is given to the server while it runs. The second Enter therefore
  // reaches the same process, which still holds in memory the entry that the first save could not
  // write.
  ASSERT_EQ(::prlimit(server_->pid(), RLIMIT_FSIZE, &lifted, nullptr), 0);
  EXPECT_EQ(folder_.Read("data12.txt"), "1\n1,old\n");
  EXPECT_EQ(folder_.Read("data47.txt"), "1\n3,other\n");
  EXPECT_EQ(server_->Count(kSaved), 0u);
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data12.txt"), "2\n2,new\n1,old\n");
  for (const auto& f : fs::directory_iterator(folder_.path()))
    EXPECT_EQ(f.path().string().find(".tmp"), std::string::npos) << f.path();
}

// FIFOs under the names the server opens hold nothing up: a data file that is a FIFO loads as no
// file and is named as a file that cannot be saved (and stays a FIFO); a FIFO left under the
// temporary name of older versions is never opened. Once the FIFO is gone the table is saved.
TEST_F(DataFiles, FifosUnderTheFileNamesHoldNothingUp) {
  // A plain open of a FIFO waits for the other end: a reader for a writer, a writer for a reader.
  // Nobody opens the other end here, so such an open would stall the server while loading or
  // saving.
  ASSERT_EQ(::mkfifo((folder_.path() / "data12.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((folder_.path() / "data47.txt.tmp").c_str(), 0600), 0);
  Start();
  Client c;
  EXPECT_EQ(c.Count(12), 0);
  ASSERT_TRUE(c.Save(12, "new", 2));
  ASSERT_TRUE(c.Save(47, "other", 3));
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor("data12.txt を保存できませんでした (not a regular file)"));
  EXPECT_EQ(folder_.Read("data47.txt"), "1\n3,other\n");
  EXPECT_EQ(fs::status(folder_.path() / "data12.txt").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status(folder_.path() / "data47.txt.tmp").type(), fs::file_type::fifo);
  EXPECT_EQ(c.Count(12), 1);  // the server still serves
  // The failed save did not drop the entry from the table, so after the removal another Enter is
  // enough to write it as a new regular file.
  fs::remove(folder_.path() / "data12.txt");
  server_->Type("\r");
  ASSERT_TRUE(server_->WaitFor(kSaved));
  EXPECT_EQ(folder_.Read("data12.txt"), "1\n2,new\n");
}

// The parameter pairs the signal to send with the kind of input the server is started with.
class StopSignals : public ServerTest, public ::testing::WithParamInterface<std::pair<int, ServerProcess::Input>> {};

// Enter is never typed, so data55.txt can only come from the save made on the signal. The exit has
// to be a normal one with status 0, not death by the signal, and the success line must appear
// exactly once.
TEST_P(StopSignals, SaveEveryTableRestoreTheTerminalAndEnd) {
  const auto [sig, input] = GetParam();
  Start({input});
  Client c;
  ASSERT_EQ(c.Save(55, "burrin", 77), 0);
  server_->Signal(sig);
  const auto status = server_->WaitExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(server_->Count(kSaved), 1u);
  EXPECT_EQ(folder_.Read("data55.txt"), "1\n77,burrin\n");
  // A server on a terminal runs with echo and line editing turned off. Both must be on again after
  // it ends, or the shell that started it would be left without them.
  if (input == ServerProcess::Input::Terminal) {
    EXPECT_NE(server_->TerminalLocalFlags() & ECHO, 0u);
    EXPECT_NE(server_->TerminalLocalFlags() & ICANON, 0u);
  }
}

// GoogleTest wants these names unique and made of letters, digits and underscores; SIGHUP with a
// terminal gives "HUP_terminal". Whatever is neither SIGTERM nor SIGHUP is called INT, so a
// further signal in the list needs a branch of its own here.
std::string SignalCaseName(const ::testing::TestParamInfo<std::pair<int, ServerProcess::Input>>& info) {
  const int sig = info.param.first;
  return std::string(sig == SIGTERM ? "TERM" : sig == SIGHUP ? "HUP" : "INT") +
         (info.param.second == ServerProcess::Input::Terminal ? "_terminal" : "_no_terminal");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignals,
                         ::testing::Values(std::pair{SIGTERM, ServerProcess::Input::Terminal},
                                           std::pair{SIGHUP, ServerProcess::Input::Terminal},
                                           std::pair{SIGINT, ServerProcess::Input::Terminal},
                                           std::pair{SIGTERM, ServerProcess::Input::Null},
                                           std::pair{SIGINT, ServerProcess::Input::Null}),
                         SignalCaseName);

// SIGKILL cannot be caught, so no cleanup runs in the server, and whatever is on disk at that
// moment stays. The old scores run from 200000 down to 1, which puts the new 999999999 in first
// place: the new file is the count 200001, the new line, then the old lines unchanged.
TEST_F(DataFiles, KillDuringASaveLeavesTheOldFileOrTheNewOne) {
  constexpr int kEntries = 200000;
  std::string old_lines;
  for (int i = 0; i < kEntries; ++i) old_lines += std::to_string(kEntries - i) + ",entry" + std::to_string(i) + "\n";
  const std::string old_file = std::to_string(kEntries) + "\n" + old_lines;
  const std::string new_file = std::to_string(kEntries + 1) + "\n" + "999999999,NEW\n" + old_lines;
  int saw_old = 0, saw_new = 0;
  // The delays spread the kill over different moments of the save. Which file each round finds
  // depends on the machine, so the two tallies are only recorded, not checked.
  for (int delay_us : {0, 200, 1000, 3000, 10000, 30000}) {
    SCOPED_TRACE(delay_us);
    // Written anew each round, since the round before may have left the new version behind.
    folder_.Write("data12.txt", old_file);
    Start();
    Client c;
    ASSERT_EQ(c.Save(12, "NEW", 999999999), 0);
    server_->Type("\r");
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
    server_->Signal(SIGKILL);
    // The process must be gone before the file is read, so that nothing can still change it.
    server_->WaitExit();
    const std::string now = folder_.Read("data12.txt");
    ASSERT_TRUE(now == old_file || now == new_file) << "torn file of " << now.size() << " bytes";
    (now == old_file ? saw_old : saw_new)++;
  }
  RecordProperty("old", saw_old);
  RecordProperty("new", saw_new);
}

}  // namespace
}  // namespace rankhall_test
