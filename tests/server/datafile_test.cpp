/*
 * Calls the data file code directly, without a server process. Bytes go through DataFileParser
 * into a RankingTable and are compared as score and name pairs, and TableFileText turns a table
 * back into text. The file tests each work in a fresh temporary folder and check both the content
 * and what else is left there, including FIFOs, links and folders under data file names. The
 * SaveAll tests add a store and a console that writes to a file in that folder, which must be
 * flushed before its lines are read.
 */
#include "rankhall/datafile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "file_test_support.h"
#include "rankhall/console.h"

namespace {

namespace fs = std::filesystem;
using rankhall::DataFileParser;
using rankhall::RankingTable;

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

// Feeds the bytes in chunks of `piece`, which must be above 0 or the loop would not advance.
// Feed() returning false ends the feeding early, but Finish() is called in either case: it is what
// completes a last line without LF, such as "2,B" in "2\n1,A\n2,B". The entries are returned in
// table order.
Entries Parse(const std::string& bytes, std::size_t piece) {
  RankingTable table;
  DataFileParser parser(table);
  for (std::size_t i = 0; i < bytes.size(); i += piece) {
    if (!parser.Feed(bytes.data() + i, std::min(piece, bytes.size() - i))) break;
  }
  parser.Finish();
  Entries out;
  table.ForEach([&](const rankhall::RankingEntry& e) { out.emplace_back(e.score, e.name.Text()); });
  return out;
}

// `bytes` is a std::string because one case holds a zero byte, which is kept only when the length
// is given along with the literal.
struct ParseCase {
  const char* what;
  std::string bytes;
  Entries expected;
};

// The count line is an upper limit, not a promise: "5" with two lines gives two entries, "1" with
// two lines gives one. A line without a comma is passed over and does not end the load. Scores
// follow strtol, so "12abc" reads as 12 and an empty score as 0, and values beyond 32 bits are
// clamped to the nearest end of the range.
TEST(DataFileParser, LinesCountsAndLimits) {
  // After 19 bytes a two-byte character would fill bytes 20 and 21. The limit of 20 falls inside
  // it, so the whole character is dropped and the name stays at 19.
  const std::string a19(19, 'A');
  const ParseCase cases[] = {
      {"the example", "2\n500,ABC\n300,DEF\n", {{500, "ABC"}, {300, "DEF"}}},
      {"split at the first comma", "1\n1,A,B\n", {{1, "A,B"}}},
      {"negative score", "1\n-5,X\n", {{-5, "X"}}},
      {"CR LF keeps the CR in the name", "2\r\n10,A\r\n20,B\r\n", {{10, "A\r"}, {20, "B\r"}}},
      {"file order is kept, not sorted", "3\n1,L\n9,H\n5,M\n", {{1, "L"}, {9, "H"}, {5, "M"}}},
      {"count 0 loads nothing", "0\n5,A\n", {}},
      {"negative count loads nothing", "-3\n5,A\n", {}},
      {"empty file", "", {}},
      {"count line only, no LF", "7", {}},
      {"count larger than the lines", "5\n1,A\n2,B\n", {{1, "A"}, {2, "B"}}},
      {"count smaller than the lines", "1\n1,A\n2,B\n", {{1, "A"}}},
      {"last line without LF", "2\n1,A\n2,B", {{1, "A"}, {2, "B"}}},
      {"torn last line without comma", "2\n1,A\n2", {{1, "A"}}},
      {"line without comma is no entry", "3\nnocomma\n7,C\n", {{7, "C"}}},
      {"empty name", "1\n3,\n", {{3, ""}}},
      {"name cut to 20 bytes", "1\n1,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", {{1, "ABCDEFGHIJKLMNOPQRST"}}},
      {"cut never splits a two-byte character", "1\n1," + a19 + "\x82\xa0X\n", {{1, a19}}},
      {"two-byte character ending at byte 20 stays", "1\n1,\x82\xa0" + std::string(18, 'B') + "\n",
       {{1, "\x82\xa0" + std::string(18, 'B')}}},
      {"name ends at a zero byte", std::string("1\n1,AB\0CD\n", 10), {{1, "AB"}}},
      {"score clamps high", "1\n" + std::string(300, '9') + ",N\n", {{INT32_MAX, "N"}}},
      {"score clamps low", "1\n-99999999999,N\n", {{INT32_MIN, "N"}}},
      {"score as strtol reads it", "3\n  +7,N\n12abc,M\n,O\n", {{7, "N"}, {12, "M"}, {0, "O"}}},
      {"huge count reserves nothing", "99999999999999\n1,A\n", {{1, "A"}}},
      {"count text longer than 255 characters", "1" + std::string(1000, ' ') + "\n4,Z\n", {{4, "Z"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The piece is longer than the input, so everything arrives in one Feed() call; for the empty
    // file there is no call at all, just Finish().
    EXPECT_EQ(Parse(c.bytes, c.bytes.size() + 1), c.expected);
    // Now each number, line end and two-byte character is spread over several calls, so the result
    // depends on what the parser carries from one call to the next.
    EXPECT_EQ(Parse(c.bytes, 1), c.expected) << "fed one byte at a time";
  }
}

// The seed is fixed, so a failing round can be repeated with the same standard library. Lengths
// run from 0 to 675 bytes (15 * 15 * 3).
TEST(DataFileParser, SurvivesAnyBytes) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> small(0, 15);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(static_cast<std::size_t>(small(random) * small(random) * 3), '\0');
    for (char& b : bytes) {
      const int pick = small(random);
      // LF, comma and the digit 1 each get an extra chance of 1 in 16. With evenly spread bytes,
      // lines that hold a comma would be rare and the entry code would hardly run.
      b = pick == 0 ? '\n' : pick == 1 ? ',' : pick == 2 ? '1' : static_cast<char>(byte(random));
    }
    const Entries got = Parse(bytes, 1 + static_cast<std::size_t>(small(random)));
    std::size_t lines = 0;
    for (char b : bytes) lines += b == '\n';
    // Each LF ends one line and the end of input can end one more, so there can be no more entries
    // than that.
    ASSERT_LE(got.size(), lines + 1);
    for (const auto& e : got) ASSERT_LE(e.second.size(), 20u);
  }
}

// The round trip holds for text in the writer's own form. The entries sit at the edges of it: a
// comma and a CR inside names, two equal scores whose order must stay, the lowest 32-bit score and
// a name of the full 20 bytes.
TEST(TableFileText, ServerWrittenFilesComeBackByteIdentical) {
  const std::string file = "5\n900,\x83\x5c\x83\x8a\n300,A,B\n300,C\r\n-5,X\n" + std::string("-2147483648,") +
                           std::string(20, 'Z') + "\n";
  RankingTable table;
  DataFileParser parser(table);
  parser.Feed(file.data(), file.size());
  parser.Finish();
  EXPECT_EQ(rankhall::TableFileText(table), file);
}

// The replacement is made in the text only and is not undone by loading: the name comes back as
// "A?B". The count of 2 still matches the number of lines, so the entry after it is not lost.
TEST(TableFileText, LfInANameIsWrittenAsQuestionMarkAndTheFileStaysLoadable) {
  RankingTable table;
  table.InsertRanked(10, rankhall::WireName::From("A\nB"));
  table.InsertRanked(5, rankhall::WireName::From("C"));
  const std::string text = rankhall::TableFileText(table);
  EXPECT_EQ(text, "2\n10,A?B\n5,C\n");
  EXPECT_EQ(Parse(text, text.size()), (Entries{{10, "A?B"}, {5, "C"}}));
}

// Gives each test a folder of its own and removes it with everything inside, so names can be
// reused between tests.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "rankhall-test-XXXXXX").string();
    // mkdtemp() writes the final name over the X characters, so it needs the string's own writable
    // buffer, and `templ` holds the real path afterwards.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps CR and LF as given. The stream is a temporary that closes at the end of the
  // statement, so the bytes are in the file before the next step reads it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string. Don't use this on a FIFO, where the open
  // would wait for a writer; the tests look at those with fs::status.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

using AtomicWrite = TempDir;

// Comparing the full set of names catches a leftover temporary file without the test having to
// know what it is called.
std::set<std::string> NamesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& f : fs::directory_iterator(dir)) names.insert(f.path().filename().string());
  return names;
}

TEST_F(AtomicWrite, ReplacesTheFileAndLeavesNoTemporary) {
  Write("data1.txt", "old");
  std::string error;
  ASSERT_TRUE(rankhall::WriteFileAtomically((dir_ / "data1.txt").string(), "new content", error)) << error;
  EXPECT_EQ(Read("data1.txt"), "new content");
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"data1.txt"});
}

// Here the write fails because no file may grow beyond 4 bytes, which binds root too.
TEST_F(AtomicWrite, FailureKeepsTheOldFile) {
  Write("data1.txt", "old");
  std::string error;
  {
    // The limit object lives only in this block. "new content" has 11 bytes, so the write goes
    // past 4.
    const file_test::FileSizeLimit limit(4);
    EXPECT_FALSE(rankhall::WriteFileAtomically((dir_ / "data1.txt").string(), "new content", error));
  }
  // rfind with position 0 tests for a prefix: the error has to name the step that failed, and the
  // rest of the text is left open.
  EXPECT_EQ(error.rfind("write: ", 0), 0u) << error;
  EXPECT_EQ(Read("data1.txt"), "old");
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"data1.txt"});
}

// Whatever is left under the temporary name of older versions (a link elsewhere, a FIFO) is never
// opened: the save goes through and the leftover stays as it was.
TEST_F(AtomicWrite, LeftoversAtTheOldTemporaryNameAreNeverOpened) {
  const file_test::HangGuard guard;
  Write("elsewhere", "keep");
  // Opening this name for writing would follow the link and change "elsewhere", which must still
  // read "keep" at the end.
  fs::create_symlink(dir_ / "elsewhere", dir_ / "data1.txt.tmp");
  ASSERT_EQ(::mkfifo((dir_ / "data2.txt.tmp").c_str(), 0600), 0);
  std::string error;
  EXPECT_TRUE(rankhall::WriteFileAtomically((dir_ / "data1.txt").string(), "new", error)) << error;
  EXPECT_TRUE(rankhall::WriteFileAtomically((dir_ / "data2.txt").string(), "two", error)) << error;
  EXPECT_EQ(Read("elsewhere"), "keep");
  EXPECT_EQ(Read("data1.txt"), "new");
  EXPECT_EQ(Read("data2.txt"), "two");
  // is_symlink looks at the link itself, where fs::status would follow it and report a regular
  // file.
  EXPECT_TRUE(fs::is_symlink(dir_ / "data1.txt.tmp"));
  EXPECT_EQ(fs::status(dir_ / "data2.txt.tmp").type(), fs::file_type::fifo);
}

// A data file that is a FIFO or a folder is named as not saved at once, and stays what it is.
TEST_F(AtomicWrite, WhatIsNoRegularFileIsNotReplaced) {
  const file_test::HangGuard guard;
  ASSERT_EQ(::mkfifo((dir_ / "data1.txt").c_str(), 0600), 0);
  fs::create_directory(dir_ / "data2.txt");
  // rename() puts a new file in the place of a FIFO without an error, so the refusal has to come
  // from a check of the file type. `error` is new in each round, so text from the first name
  // cannot pass for the second.
  for (const char* name : {"data1.txt", "data2.txt"}) {
    std::string error;
    EXPECT_FALSE(rankhall::WriteFileAtomically((dir_ / name).string(), "new", error)) << name;
    EXPECT_EQ(error, "not a regular file") << name;
  }
  EXPECT_EQ(fs::status(dir_ / "data1.txt").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_directory(dir_ / "data2.txt"));
  EXPECT_EQ(NamesIn(dir_), (std::set<std::string>{"data1.txt", "data2.txt"}));
}

// Replacing a file by rename needs write permission on the folder only, so it would succeed on
// this read-only file. The test demands that the file's own permission counts too.
TEST_F(AtomicWrite, AFileThatCannotBeOpenedForWritingKeepsItsContent) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  Write("data1.txt", "old");
  fs::permissions(dir_ / "data1.txt", fs::perms::owner_read);
  std::string error;
  EXPECT_FALSE(rankhall::WriteFileAtomically((dir_ / "data1.txt").string(), "new", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read("data1.txt"), "old");
  EXPECT_EQ(NamesIn(dir_), std::set<std::string>{"data1.txt"});
}

using LoadAll = TempDir;

// 0 and 255 are the first and last ids and must both load. The two odd names would show up as
// extra entries if they were taken: "012" in table 12, and 256 cut to one byte in table 0.
TEST_F(LoadAll, ReadsOnlyDataFilesOfTheGameIdsAndSkipsOddFiles) {
  Write("data0.txt", "1\n1,zero\n");
  Write("data12.txt", "2\n500,ABC\n300,DEF\n");
  Write("data255.txt", "1\n7,last\n");
  Write("data012.txt", "1\n9,lead zero\n");
  Write("data256.txt", "1\n9,too big\n");
  ASSERT_EQ(::mkfifo((dir_ / "data3.txt").c_str(), 0600), 0);  // must not hang the load
  fs::create_directory(dir_ / "data4.txt");
  auto tables = std::make_unique<rankhall::RankingTables>();
  rankhall::LoadAllTables(*tables, dir_.string());
  for (std::size_t g = 0; g < rankhall::kTableCount; ++g) {
    // Tables 3 and 4 are expected to be empty as well, since a FIFO and a folder stand under their
    // names.
    const std::uint32_t expected = g == 0 || g == 255 ? 1 : g == 12 ? 2 : 0;
    EXPECT_EQ((*tables)[g].Size(), expected) << g;
  }
  EXPECT_EQ((*tables)[12].EntryFromTop(1).name.Text(), "DEF");
}

// Console output into a file, read back.
class SaveAll : public TempDir {
 protected:
  // The folder comes first because the log is created inside it. The store is loaded with a
  // function that adds nothing, so files a test writes do not get into its tables.
  void SetUp() override {
    TempDir::SetUp();
    log_fd_ = ::open((dir_ / "console.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(log_fd_, 0);
    console_ = std::make_unique<rankhall::Console>(log_fd_);
    store_.Load([](rankhall::RankingTables&) {});
  }
  // The console goes before its descriptor is closed, as it may still have lines to write there,
  // and the folder with the log goes last.
  void TearDown() override {
    console_.reset();
    ::close(log_fd_);
    TempDir::TearDown();
  }
  // The console's lines so far, once its writer has put them out.
  std::string Log() {
    EXPECT_TRUE(console_->Flush(std::chrono::seconds(10)));
    return Read("console.log");
  }
  // Changes the table in memory only; a file appears when SaveAllTables runs.
  void Add(rankhall::GameId g, std::int32_t score, const char* name) {
    store_.WithTables([&](rankhall::RankingTables& t) { return t[g].InsertRanked(score, rankhall::WireName::From(name)); });
  }
  int log_fd_ = -1;
  std::unique_ptr<rankhall::Console> console_;
  rankhall::RankingStore store_;
};

// data3.txt exists on disk but was never loaded, so table 3 is empty. Writing that empty table
// would wipe out the "5,untouched" line.
TEST_F(SaveAll, WritesNonEmptyTablesOnlyAndSaysSo) {
  Write("data3.txt", "1\n5,untouched\n");
  Add(47, 1234, "ABC");
  EXPECT_TRUE(rankhall::SaveAllTables(store_, dir_.string(), *console_));
  EXPECT_EQ(Read("data47.txt"), "1\n1234,ABC\n");
  EXPECT_EQ(Read("data3.txt"), "1\n5,untouched\n");
  EXPECT_EQ(Log(), "全データをディスクに保存しました。\n");
}

// Here data12.txt is a FIFO, which is never replaced (and never waited on).
TEST_F(SaveAll, AFileThatCannotBeWrittenIsNamedAndNoSuccessIsClaimed) {
  const file_test::HangGuard guard;
  ASSERT_EQ(::mkfifo((dir_ / "data12.txt").c_str(), 0600), 0);
  Add(12, 2, "new");
  Add(47, 3, "other");
  EXPECT_FALSE(rankhall::SaveAllTables(store_, dir_.string(), *console_));
  EXPECT_EQ(fs::status(dir_ / "data12.txt").type(), fs::file_type::fifo);
  EXPECT_EQ(Read("data47.txt"), "1\n3,other\n");
  const std::string log = Log();
  EXPECT_EQ(log.find("全データをディスクに保存しました。"), std::string::npos);
  EXPECT_EQ(log.rfind("data12.txt を保存できませんでした", 0), 0u) << log;
  // Together with the prefix check, a single LF means that the failure is the only line printed.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

}  // namespace
