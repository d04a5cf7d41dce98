// Replacing a file in one step, on real files in a fresh folder each: the content, the
// permission bits, links, leftovers of earlier crashes, things that are no regular file, and the
// failing step reported.
#include "common/file_replace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "file_test_support.h"

namespace {

namespace fs = std::filesystem;
using common::ReplaceFile;
using common::ReplaceOptions;
using file_test::Folder;
using file_test::HangGuard;
using file_test::ModeOf;

TEST(ReplaceFile, CreatesAndReplacesLeavingNothingElse) {
  const Folder dir;
  ASSERT_TRUE(ReplaceFile(dir / "data.txt", "first"));
  EXPECT_EQ(dir.Read("data.txt"), "first");
  EXPECT_EQ(ModeOf(dir / "data.txt"), file_test::NewFileMode());
  ASSERT_TRUE(ReplaceFile(dir / "data.txt", ""));
  EXPECT_EQ(dir.Read("data.txt"), "");
  EXPECT_EQ(dir.Names(), std::set<std::string>{"data.txt"});
}

// A bare name counts from the working folder, whose sync is the one made after the rename.
TEST(ReplaceFile, ABareNameIsInTheWorkingFolder) {
  const Folder dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const common::ReplaceResult result = ReplaceFile("score.dat", "1,a\r\n");
  fs::current_path(before);
  ASSERT_TRUE(result) << result.Describe();
  EXPECT_EQ(dir.Read("score.dat"), "1,a\r\n");
}

TEST(ReplaceFile, KeepsThePermissionBitsOnlyWhenAsked) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    const Folder dir;
    dir.Write("f", "old");
    fs::permissions(dir / "f", fs::perms(0640));
    ASSERT_TRUE(ReplaceFile(dir / "f", "new", {.keepPermissions = keep}));
    EXPECT_EQ(ModeOf(dir / "f"), keep ? 0640 : file_test::NewFileMode());
  }
}

// Whatever lies under the name an older version used for its temporary file (or any other name
// beside the file) is never opened: the replacement goes through and the leftover stays as it was.
TEST(ReplaceFile, LeftoversBesideTheFileAreNeverOpened) {
  const HangGuard guard;
  const struct {
    const char* what;
    std::function<void(const Folder&)> make;
  } leftovers[] = {
      {"FIFO", [](const Folder& d) { ASSERT_TRUE(d.MakeFifo("f.tmp")); }},
      {"folder", [](const Folder& d) { fs::create_directory(d.path() / "f.tmp"); }},
      {"link elsewhere",
       [](const Folder& d) {
         d.Write("elsewhere", "keep");
         fs::create_symlink(d.path() / "elsewhere", d.path() / "f.tmp");
       }},
  };
  for (const auto& l : leftovers) {
    SCOPED_TRACE(l.what);
    const Folder dir;
    dir.Write("f", "old");
    l.make(dir);
    const std::set<std::string> names = dir.Names();
    const common::ReplaceResult result = ReplaceFile(dir / "f", "new");
    ASSERT_TRUE(result) << result.Describe();
    EXPECT_EQ(dir.Read("f"), "new");
    EXPECT_EQ(dir.Names(), names);
    if (fs::exists(dir.path() / "elsewhere")) {
      EXPECT_EQ(dir.Read("elsewhere"), "keep");
    }
  }
}

// A name that leads to no regular file is a failure at once, and the thing stays as it was.
TEST(ReplaceFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
  const HangGuard guard;
  const struct {
    const char* what;
    std::function<void(const Folder&)> make;
    fs::file_type type;
  } targets[] = {
      {"FIFO", [](const Folder& d) { ASSERT_TRUE(d.MakeFifo("f")); }, fs::file_type::fifo},
      {"folder", [](const Folder& d) { fs::create_directory(d.path() / "f"); }, fs::file_type::directory},
      {"link to a FIFO",
       [](const Folder& d) {
         ASSERT_TRUE(d.MakeFifo("fifo"));
         fs::create_symlink("fifo", d.path() / "f");
       },
       fs::file_type::fifo},
  };
  for (const auto& t : targets) {
    for (const ReplaceOptions options :
         {ReplaceOptions{}, ReplaceOptions{.followLinks = true}, ReplaceOptions{.existingMustBeWritable = true}}) {
      SCOPED_TRACE(std::string(t.what) + (options.followLinks ? " following links" : "") +
                   (options.existingMustBeWritable ? " writable" : ""));
      const Folder dir;
      t.make(dir);
      const std::set<std::string> names = dir.Names();
      const common::ReplaceResult result = ReplaceFile(dir / "f", "new", options);
      EXPECT_FALSE(result);
      EXPECT_EQ(result.Describe(), "not a regular file");
      EXPECT_EQ(fs::status(dir.path() / "f").type(), t.type);
      EXPECT_EQ(dir.Names(), names);
    }
  }
}

// Following links, the file at the end of the links is replaced and every link stays a link; the
// temporary file is made beside that file, in its own folder. Not following, the link itself
// becomes the new file.
TEST(ReplaceFile, LinksKeepPointingAtTheFileWhenFollowed) {
  const Folder dir;
  fs::create_directory(dir.path() / "store");
  dir.Write("store/scores.txt", "old");
  fs::permissions(dir / "store/scores.txt", fs::perms(0600));
  fs::create_symlink("store/scores.txt", dir.path() / "middle");       // relative to its folder
  fs::create_symlink(dir.path() / "middle", dir.path() / "score01.txt");  // absolute
  ASSERT_TRUE(ReplaceFile(dir / "score01.txt", "new", {.keepPermissions = true, .followLinks = true}));
  EXPECT_EQ(dir.Read("store/scores.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "score01.txt"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "middle"));
  EXPECT_EQ(ModeOf(dir / "store/scores.txt"), 0600);
  EXPECT_EQ(dir.Names(), (std::set<std::string>{"middle", "score01.txt", "store"}));

  ASSERT_TRUE(ReplaceFile(dir / "score01.txt", "own"));
  EXPECT_FALSE(fs::is_symlink(dir.path() / "score01.txt"));
  EXPECT_EQ(dir.Read("score01.txt"), "own");
  EXPECT_EQ(dir.Read("store/scores.txt"), "new");
}

TEST(ReplaceFile, ADanglingLinkCreatesItsTargetAndALoopFails) {
  const Folder dir;
  fs::create_symlink("made.txt", dir.path() / "f");
  ASSERT_TRUE(ReplaceFile(dir / "f", "x", {.followLinks = true}));
  EXPECT_EQ(dir.Read("made.txt"), "x");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "f"));

  fs::create_symlink("b", dir.path() / "a");
  fs::create_symlink("a", dir.path() / "b");
  const common::ReplaceResult result = ReplaceFile(dir / "a", "x", {.followLinks = true});
  EXPECT_EQ(result.step, "readlink");
  EXPECT_EQ(result.error, ELOOP);
}

// A write that fails (here the process may write no file beyond 4 bytes, which binds root too)
// names its step and keeps the old file; no temporary file is left.
TEST(ReplaceFile, AFailingStepIsNamedAndKeepsTheOldFile) {
  const Folder dir;
  dir.Write("f", "old");
  common::ReplaceResult result;
  {
    const file_test::FileSizeLimit limit(4);
    result = ReplaceFile(dir / "f", "longer than four bytes");
  }
  EXPECT_EQ(result.step, "write");
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(result.Describe(), std::string("write: ") + std::strerror(EFBIG));
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_EQ(dir.Names(), std::set<std::string>{"f"});

  result = ReplaceFile(dir / "no/such/folder.txt", "x");
  EXPECT_EQ(result.step, "open");
  EXPECT_EQ(result.error, ENOENT);
}

// existingMustBeWritable: a file the process may not write is left as it is, although the folder
// would allow the rename; without the option the rename replaces it.
TEST(ReplaceFile, AnUnwritableFileIsKeptWhenItMustBeWritable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const Folder dir;
  dir.Write("f", "old");
  fs::permissions(dir / "f", fs::perms::owner_read);
  const common::ReplaceResult result = ReplaceFile(dir / "f", "new", {.existingMustBeWritable = true});
  EXPECT_EQ(result.step, "open");
  EXPECT_EQ(result.error, EACCES);
  EXPECT_EQ(dir.Read("f"), "old");
  EXPECT_TRUE(ReplaceFile(dir / "f", "new"));
  EXPECT_EQ(dir.Read("f"), "new");
}

}  // namespace
