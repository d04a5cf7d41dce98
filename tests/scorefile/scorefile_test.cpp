// The score-file module on real files in a private temporary folder.
#include "scorefile/scorefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_test_support.h"

namespace scorefile {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh folder of its own, since the module takes paths of at most 31
// characters, relative to the working directory as the programs use them.
class ScoreFileTest : public ::testing::Test {
 protected:
  // The order matters: the old working directory is saved before the change, and the score file is
  // chosen last, as a name relative to the new folder.
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/scorefile-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    folder_ = dir;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    SetScoreFileMessageBox(
        [this](const char* text, const char* caption) {
          boxes.push_back(std::string(caption) + "|" + text);
        },
        kOwner);
    ASSERT_TRUE(SetScoreFile("score01.txt"));
  }
  void TearDown() override {
    // The handler captured this fixture, so it is removed before the fixture is destroyed.
    SetScoreFileMessageBox(nullptr);
    // The process leaves the folder before the folder is deleted; the next test saves its own
    // starting directory from here.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  // Binary mode keeps \r\n and \n exactly as given, which the line-end cases depend on. Existing
  // content is replaced.
  static void Write(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened reads as an empty string, so a missing file and an empty one look
  // the same here.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static inline const ScoreFileOwner kOwner{"Kelvane", {"dat"}};
  // Each box shown, as "caption|text", in order.
  std::vector<std::string> boxes;

 private:
  fs::path folder_;
  fs::path previous_;
};

// ---- InsertScore -----------------------------------------------------------------------------

struct InsertCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no file
  std::int32_t score;
  std::string name;
  // What InsertScore returns: false for a file that had to be created, even though the result was
  // saved.
  bool result;
  // Zero-based line the result went to; 0 is the top.
  std::int32_t place;
  // Lines in the file before the insert, so three stored lines give 3, not 4.
  std::int32_t count;
  std::string after;
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.what; }

// ScoreFileTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class InsertTest : public ScoreFileTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, PutsTheResultInItsPlace) {
  const InsertCase& c = GetParam();
  if (c.before) Write("score01.txt", *c.before);
  EXPECT_EQ(InsertScore(c.score, c.name.c_str()), c.result);
  // After an insert GetScoreValue gives the place; after ReadScoreLine the same call gives the
  // score of the line read.
  EXPECT_EQ(GetScoreValue(), c.place);
  EXPECT_EQ(GetScoreCount(), c.count);
  EXPECT_EQ(Read("score01.txt"), c.after);
  EXPECT_TRUE(boxes.empty());
  // Separates a created file from a failed save, since InsertScore returns false for both.
  EXPECT_TRUE(LastInsertSaved());
  // Nothing but the score file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

const std::string k300_200_100 = "300,a\r\n200,b\r\n100,c\r\n";
const std::string kSjisA = "\x82\xa0";  // a two-byte character (hiragana a)

// The result goes above the first line whose score is not higher: 150 into 300, 200, 100 passes
// two lines and takes place 2, while 200 stops at its equal and takes place 1. A line without a
// number counts as 0, so 200 lands above "xyz". The whole file is rewritten, so stored lines
// change too: LF becomes CRLF, "250" becomes "250,", stored names lose their commas and are cut to
// 31 bytes. The new name keeps its commas but loses its line ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertTest,
    ::testing::Values(
        InsertCase{"missing_file_is_created", std::nullopt, 100, "AB", false, 0, 0, "100,AB\r\n"},
        InsertCase{"empty_file", "", 100, "AB", true, 0, 0, "100,AB\r\n"},
        InsertCase{"into_the_middle", k300_200_100, 150, "N", true, 2, 3,
                   "300,a\r\n200,b\r\n150,N\r\n100,c\r\n"},
        InsertCase{"lf_lines_come_back_crlf", "300,a\n200,b\n100,c\n", 150, "N", true, 2, 3,
                   "300,a\r\n200,b\r\n150,N\r\n100,c\r\n"},
        InsertCase{"lowest_goes_last", k300_200_100, 50, "N", true, 3, 3, k300_200_100 + "50,N\r\n"},
        InsertCase{"highest_goes_first", k300_200_100, 999, "N", true, 0, 3,
                   "999,N\r\n" + k300_200_100},
        InsertCase{"equal_goes_above", k300_200_100, 200, "N", true, 1, 3,
                   "300,a\r\n200,N\r\n200,b\r\n100,c\r\n"},
        InsertCase{"zero_into_zeros", "0,a\r\n0,b\r\n", 0, "N", true, 0, 2,
                   "0,N\r\n0,a\r\n0,b\r\n"},
        InsertCase{"unterminated_last_line_counts", "300,a\r\n100,c", 200, "N", true, 1, 2,
                   "300,a\r\n200,N\r\n100,c\r\n"},
        InsertCase{"below_an_unterminated_last_line", "300,a\n100,c", 50, "N", true, 2, 2,
                   "300,a\r\n100,c\r\n50,N\r\n"},
        InsertCase{"line_without_comma_keeps_the_next", "300,a\r\n250\r\n100,c\r\n", 200, "N",
                   true, 2, 3, "300,a\r\n250,\r\n200,N\r\n100,c\r\n"},
        InsertCase{"garbage_line_reads_as_zero", "300,a\r\nxyz\r\n100,c\r\n", 200, "N", true, 1,
                   3, "300,a\r\n200,N\r\n0,\r\n100,c\r\n"},
        InsertCase{"comma_in_name_is_written", "", 10, "a,b", true, 0, 0, "10,a,b\r\n"},
        InsertCase{"commas_in_stored_names_are_dropped", "10,a,b\r\n", 5, "x", true, 1, 1,
                   "10,ab\r\n5,x\r\n"},
        InsertCase{"percent_sign", "", 7, "%d%s%n", true, 0, 0, "7,%d%s%n\r\n"},
        InsertCase{"long_name_is_cut", "", 1, std::string(40, 'x'), true, 0, 0,
                   "1," + std::string(31, 'x') + "\r\n"},
        InsertCase{"cut_never_splits_a_character", "", 1, [] {
                     // Sixteen two-byte characters are 32 bytes, one more than a name may hold.
                     std::string s;
                     for (int i = 0; i < 16; ++i) s += kSjisA;
                     return s;
                   }(), true, 0, 0, [] {
                     // Fifteen characters, 30 bytes, remain: a 31st byte would be the first half
                     // of the sixteenth character.
                     std::string s = "1,";
                     for (int i = 0; i < 15; ++i) s += kSjisA;
                     return s + "\r\n";
                   }()},
        InsertCase{"half_width_kana_are_one_byte", "", 1, std::string(40, '\xb1'), true, 0, 0,
                   "1," + std::string(31, '\xb1') + "\r\n"},
        InsertCase{"long_stored_name_is_cut", "9," + std::string(50, 'y') + "\r\n", 1, "n", true,
                   1, 1, "9," + std::string(31, 'y') + "\r\n1,n\r\n"},
        InsertCase{"line_ends_in_a_name_are_dropped", "", 3, "a\r\nb\nc", true, 0, 0,
                   "3,abc\r\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ScoreFileTest, CountAddsUpUntilTheNextSetScoreFile) {
  Write("score01.txt", "300,a\r\n");
  ASSERT_TRUE(InsertScore(100, "b"));
  ASSERT_TRUE(InsertScore(200, "c"));
  // The first insert found one line and the second found two; the counts are added, not replaced.
  EXPECT_EQ(GetScoreCount(), 1 + 2);
  EXPECT_EQ(GetScoreValue(), 1);
  // Choosing the same file again is enough to reset both numbers.
  ASSERT_TRUE(SetScoreFile("score01.txt"));
  EXPECT_EQ(GetScoreCount(), 0);
  EXPECT_EQ(GetScoreValue(), 0);
}

TEST_F(ScoreFileTest, RewriteKeepsThePermissions) {
  Write("score01.txt", "1,a\r\n");
  fs::permissions("score01.txt", fs::perms(0640));
  ASSERT_TRUE(InsertScore(2, "b"));
  // The mask leaves only the read, write and execute bits to compare. A rewrite that put a fresh
  // file in place without carrying the mode over would normally not end up with 0640.
  EXPECT_EQ(fs::status("score01.txt").permissions() & fs::perms::all, fs::perms(0640));
}

// A failed save shows the box, returns false, leaves the file (or whatever is under its name) as
// it was, reports no place and says it kept nothing. Nothing waits on a FIFO.
TEST_F(ScoreFileTest, FailuresShowTheBoxAndChangeNothing) {
  // Opening a FIFO blocks until its other end is opened, so a wrong open in this test would hang
  // instead of failing.
  const file_test::HangGuard guard;
  const std::string box = std::string(SaveFailedCaption) + "|" + SaveFailedText(kOwner);
  struct Case {
    const char* what;
    const char* path;
    std::function<void()> setUp;
    // Empty means no limit. With 8, the old 5-byte file exists already but the rewrite, "100,x"
    // and "5,a" with their line ends, needs 7 + 5 = 12 bytes. With 4, the new file's 7 bytes do
    // not fit.
    std::optional<rlim_t> fileSizeLimit;  // the most bytes a file may take
  } cases[] = {
      {"folder that does not exist", "nowhere/score.txt", [] {}, {}},
      {"path is a folder", "score01.txt", [] { fs::create_directory("score01.txt"); }, {}},
      {"path is a FIFO", "score02.txt", [] { ASSERT_EQ(::mkfifo("score02.txt", 0600), 0); }, {}},
      {"link to a FIFO", "score03.txt",
       [] {
         ASSERT_EQ(::mkfifo("fifo", 0600), 0);
         fs::create_symlink("fifo", "score03.txt");
       },
       {}},
      {"the rewrite cannot be written", "score04.txt", [] { Write("score04.txt", "5,a\r\n"); }, 8},
      {"a new file cannot be written", "score05.txt", [] {}, 4},
  };
  for (const auto& c : cases) {
    // All cases share one fixture, so boxes from the case before must not be counted.
    boxes.clear();
    c.setUp();
    // symlink_status does not follow links, so a link to a FIFO is not taken for a regular file,
    // and Read is never called on something that would block.
    const bool existed = fs::is_regular_file(fs::symlink_status(c.path));
    const fs::file_type type = fs::symlink_status(c.path).type();
    const std::string before = existed ? Read(c.path) : "";
    // Accepted for every path in the table: a folder that is missing or a name that is not a file
    // only matters when the insert opens it.
    ASSERT_TRUE(SetScoreFile(c.path));
    {
      // The limit lives in this block only, so it is gone before the checks below and before the
      // next case writes its files.
      std::optional<file_test::FileSizeLimit> limit;
      if (c.fileSizeLimit) limit.emplace(*c.fileSizeLimit);
      EXPECT_FALSE(InsertScore(100, "x")) << c.what;
    }
    EXPECT_EQ(boxes, std::vector<std::string>{box}) << c.what;
    EXPECT_FALSE(LastInsertSaved()) << c.what;
    EXPECT_EQ(GetScoreValue(), 0) << c.what;
    EXPECT_EQ(GetScoreCount(), 0) << c.what;
    // For a path that did not exist the type must still be "not found", so a half-written new file
    // may not stay behind.
    EXPECT_EQ(fs::symlink_status(c.path).type(), type) << c.what;
    if (existed) { EXPECT_EQ(Read(c.path), before) << c.what; }
    for (const auto& entry : fs::directory_iterator("."))
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// A FIFO under the score file's name reads as a file that cannot be opened, at once.
TEST_F(ScoreFileTest, AFifoIsNeverRead) {
  const file_test::HangGuard guard;
  Write("score01.txt", "300,a\r\n");
  // Puts a known line in memory, so the checks after the FIFO can tell kept values from fresh
  // ones.
  ASSERT_TRUE(ReadScoreLine(0));
  fs::remove("score01.txt");
  ASSERT_EQ(::mkfifo("score01.txt", 0600), 0);
  // True although nothing was read: the return value does not tell the caller that the values are
  // old.
  EXPECT_TRUE(ReadScoreLine(0));
  EXPECT_EQ(GetScoreValue(), 300);
  EXPECT_STREQ(GetScoreName(), "a");
}

// A leftover under the temporary name of older versions, whatever it is, is never opened.
TEST_F(ScoreFileTest, AStaleTemporaryFileIsLeftAlone) {
  const file_test::HangGuard guard;
  Write("score01.txt", "5,a\r\n");
  ASSERT_EQ(::mkfifo("score01.txt.tmp", 0600), 0);
  ASSERT_TRUE(InsertScore(7, "b"));
  EXPECT_EQ(Read("score01.txt"), "7,b\r\n5,a\r\n");
  // Still a FIFO, so the rewrite neither replaced nor removed it.
  EXPECT_EQ(fs::status("score01.txt.tmp").type(), fs::file_type::fifo);
  EXPECT_TRUE(boxes.empty());
}

// A score file that is a symbolic link stays one: the file it points at gets the result, and
// keeps its permissions; a link to a file not made yet creates it there.
TEST_F(ScoreFileTest, ALinkedScoreFileGetsTheResultAtItsTarget) {
  fs::create_directory("saved");
  Write("saved/kelvane01.txt", "9,a\r\n");
  fs::permissions("saved/kelvane01.txt", fs::perms(0600));
  fs::create_symlink("saved/kelvane01.txt", "score01.txt");
  ASSERT_TRUE(InsertScore(10, "b"));
  EXPECT_EQ(GetScoreValue(), 0);
  // Renaming a new file onto the link's own name would turn the link into a plain file; this check
  // catches that.
  EXPECT_TRUE(fs::is_symlink("score01.txt"));
  EXPECT_EQ(Read("saved/kelvane01.txt"), "10,b\r\n9,a\r\n");
  EXPECT_EQ(fs::status("saved/kelvane01.txt").permissions() & fs::perms::all, fs::perms(0600));
  ASSERT_TRUE(ReadScoreLine(1));
  EXPECT_STREQ(GetScoreName(), "a");

  // The target does not exist yet, so this link dangles until the insert makes the file in
  // "saved".
  fs::create_symlink("saved/kelvane02.txt", "score02.txt");
  ASSERT_TRUE(SetScoreFile("score02.txt"));
  EXPECT_FALSE(InsertScore(3, "c"));  // created
  EXPECT_TRUE(LastInsertSaved());
  EXPECT_TRUE(fs::is_symlink("score02.txt"));
  EXPECT_EQ(Read("saved/kelvane02.txt"), "3,c\r\n");
  EXPECT_TRUE(boxes.empty());
}

// The box names the program that uses the module and the folders to copy with it; Kelvane's is
// the text it has always shown.
TEST(SaveFailedBox, NamesTheCallingProgram) {
  // Each folder name gets its own pair of brackets, with nothing between them, as the two-folder
  // text below shows.
  EXPECT_EQ(SaveFailedText({"Kelvane", {"dat"}}),
            "スコアを保存できませんでした。\nCDから直接起動されている可能性があります。\n"
            "「Kelvane」本体と「dat」フォルダをハードディスクなどにコピーしてから実行してみてください。");
  EXPECT_EQ(SaveFailedText({"Lumaro", {"image", "StageFiles"}}),
            "スコアを保存できませんでした。\nCDから直接起動されている可能性があります。\n"
            "「Lumaro」本体と「image」「StageFiles」フォルダをハードディスクなどにコピーしてから実行してみてください。");
  // Without a program name and folders only the first sentence is left.
  EXPECT_EQ(SaveFailedText({}), "スコアを保存できませんでした。");
}

// ---- ReadScoreLine ---------------------------------------------------------------------------

struct ReadCase {
  const char* what;
  std::string content;
  // Zero-based; a negative index reads the top line.
  std::int32_t n;
  // False only for a line past the first of an empty file; past the end of a file with content the
  // read gives true, 0 and an empty name.
  bool result;
  std::int32_t value;
  std::string name;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

// Built like InsertTest: the score-file fixture plus a parameter.
class ReadTest : public ScoreFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, ReadsOneLine) {
  const ReadCase& c = GetParam();
  Write("score01.txt", c.content);
  EXPECT_EQ(ReadScoreLine(c.n), c.result);
  EXPECT_EQ(GetScoreValue(), c.value);
  EXPECT_EQ(std::string(GetScoreName()), c.name);
}

// Names are cut at 31 bytes without splitting a pair: forty \xe0 bytes are twenty pairs and keep
// 30 bytes, but with an "A" in front 1 + 30 = 31 fits exactly. A lone lead byte at the end of a
// line is kept as it is. A score too large for 32 bits stops at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTest,
    ::testing::Values(
        ReadCase{"top", k300_200_100, 0, true, 300, "a"},
        ReadCase{"last", k300_200_100, 2, true, 100, "c"},
        ReadCase{"lf_lines", "300,a\n200,b\n", 1, true, 200, "b"},
        ReadCase{"just_beyond_the_end", k300_200_100, 3, true, 0, ""},
        ReadCase{"far_beyond_the_end", k300_200_100, 50, true, 0, ""},
        ReadCase{"empty_file_line_0", "", 0, true, 0, ""},
        ReadCase{"empty_file_line_1", "", 1, false, 0, ""},
        ReadCase{"unterminated_only_line", "300,a", 0, true, 300, "a"},
        ReadCase{"beyond_an_unterminated_only_line", "300,a", 1, true, 0, ""},
        ReadCase{"unterminated_last_line", "300,a\r\n100,c", 1, true, 100, "c"},
        ReadCase{"line_after_a_garbage_line", "abc\r\n100,c\r\n", 1, true, 100, "c"},
        ReadCase{"garbage_line", "abc\r\n100,c\r\n", 0, true, 0, ""},
        ReadCase{"line_without_comma", "250\r\n100,c\r\n", 0, true, 250, ""},
        ReadCase{"empty_line", "\r\n100,c\r\n", 0, true, 0, ""},
        ReadCase{"commas_dropped", "100,a,b,,c\r\n", 0, true, 100, "abc"},
        ReadCase{"percent_sign", "7,%s%d\r\n", 0, true, 7, "%s%d"},
        ReadCase{"long_name_cut", "1," + std::string(40, 'x') + "\r\n", 0, true, 1,
                 std::string(31, 'x')},
        ReadCase{"two_byte_cut", "1," + std::string(40, '\xe0') + "\r\n", 0, true, 1,
                 std::string(30, '\xe0')},
        ReadCase{"two_byte_cut_after_one_byte", "1,A" + std::string(40, '\xfc') + "\r\n", 0,
                 true, 1, "A" + std::string(30, '\xfc')},
        ReadCase{"lone_lead_byte_at_the_end", "1,ab\x82\r\n", 0, true, 1, "ab\x82"},
        ReadCase{"negative_score", "-5,neg\r\n", 0, true, -5, "neg"},
        ReadCase{"score_past_int32", "99999999999,x\r\n", 0, true, 2147483647, "x"},
        ReadCase{"negative_line_index_reads_the_top", k300_200_100, -1, true, 300, "a"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ScoreFileTest, UnopenableFileLeavesTheLastLineRead) {
  Write("score01.txt", k300_200_100);
  ASSERT_TRUE(ReadScoreLine(1));
  fs::remove("score01.txt");
  // The file is gone, yet the call returns true and the line read before, 200 and "b", stays in
  // place.
  EXPECT_TRUE(ReadScoreLine(0));
  EXPECT_EQ(GetScoreValue(), 200);
  EXPECT_STREQ(GetScoreName(), "b");
}

TEST_F(ScoreFileTest, FalseOnAnEmptyFileChangesNothing) {
  Write("score01.txt", "5,x\r\n");
  ASSERT_TRUE(ReadScoreLine(0));
  Write("score01.txt", "");
  EXPECT_FALSE(ReadScoreLine(2));
  EXPECT_EQ(GetScoreValue(), 5);
  EXPECT_STREQ(GetScoreName(), "x");
}

TEST_F(ScoreFileTest, ACommaInANameIsDroppedOnlyWhenRead) {
  ASSERT_FALSE(InsertScore(100, "a,b"));  // creates the file
  // The raw file still holds the comma; only the name taken from it by a read loses it.
  EXPECT_EQ(Read("score01.txt"), "100,a,b\r\n");
  ASSERT_TRUE(ReadScoreLine(0));
  EXPECT_STREQ(GetScoreName(), "ab");
  ASSERT_TRUE(SetScoreFile("score01.txt"));
  // This insert reads the stored line and writes it back, so the comma now disappears from the
  // file as well.
  ASSERT_TRUE(InsertScore(50, "c"));
  EXPECT_EQ(Read("score01.txt"), "100,ab\r\n50,c\r\n");
}

// ---- SetScoreFile ----------------------------------------------------------------------------

TEST_F(ScoreFileTest, PathsOf32CharactersAreRefusedAndChangeNothing) {
  Write("score01.txt", k300_200_100);
  // 150 goes below 300 and 200, which gives the place 2 and count 3 that the refused calls must
  // leave alone.
  ASSERT_TRUE(InsertScore(150, "N"));
  ASSERT_EQ(GetScoreValue(), 2);
  // 31 characters is the longest path accepted, one less than the refused one.
  const std::string longest(31, 'p');
  const std::string tooLong(32, 'p');
  EXPECT_FALSE(SetScoreFile(tooLong.c_str()));
  EXPECT_FALSE(SetScoreFile(nullptr));
  EXPECT_EQ(GetScoreValue(), 2);
  EXPECT_EQ(GetScoreCount(), 3);
  ASSERT_TRUE(ReadScoreLine(0));  // still the old file
  EXPECT_EQ(GetScoreValue(), 300);
  EXPECT_TRUE(SetScoreFile(longest.c_str()));
  // An accepted path clears the place, the count and the name from the line read before.
  EXPECT_EQ(GetScoreValue(), 0);
  EXPECT_STREQ(GetScoreName(), "");
  // False because the file is created, not because the save failed; the content is checked next.
  EXPECT_FALSE(InsertScore(1, "z"));
  EXPECT_EQ(Read(longest), "1,z\r\n");
}

// The order both programs use after a result: place and count first, then the rows.
TEST_F(ScoreFileTest, AResultAndItsRows) {
  // Mixed line ends and an unterminated last line, which still counts as a row.
  Write("score01.txt", "900,A\r\n500,B\n100,C");
  ASSERT_TRUE(InsertScore(500, "\x83\x4c"));
  // Place and count have to be taken before the loop, since each ReadScoreLine replaces the place
  // with the score of its row.
  EXPECT_EQ(GetScoreValue(), 1);
  EXPECT_EQ(GetScoreCount(), 3);
  std::ostringstream rows;
  // Five reads for four rows: the fifth is past the end and gives 0 and an empty name, still with
  // true, so a caller cannot use the result to find the last row.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(ReadScoreLine(i));
    rows << GetScoreValue() << ":" << GetScoreName() << ";";
  }
  EXPECT_EQ(rows.str(), "900:A;500:\x83\x4c;500:B;100:C;0:;");
}

}  // namespace
}  // namespace scorefile
