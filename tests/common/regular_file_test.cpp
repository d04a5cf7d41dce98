// Opening by name: only a regular file is handed over, and nothing ever waits on a FIFO.
#include "common/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>

#include "file_test_support.h"

namespace {

using common::OpenRegularFile;
using common::OpenStatus;
using file_test::Folder;
using file_test::HangGuard;

// `make` runs once per access mode, each time on an empty folder, and `status` must hold for all
// three modes alike.
struct OpenCase {
  const char* what;
  std::function<void(const Folder&)> make;  // puts something under the name "f"
  OpenStatus status;
};

// The single guard spans all 24 rounds, 8 cases by 3 modes, so they share its 30 seconds. A plain
// open of a FIFO for reading waits for a writer, and one for writing waits for a reader; with no
// other end here, either would block until SIGALRM.
TEST(OpenRegularFile, HandsOverOnlyARegularFileForEveryAccess) {
  const HangGuard guard;
  const OpenCase cases[] = {
      {"regular file", [](const Folder& d) { d.Write("f", "abc"); }, OpenStatus::Opened},
      {"nothing", [](const Folder&) {}, OpenStatus::Missing},
      {"FIFO", [](const Folder& d) { ASSERT_TRUE(d.MakeFifo("f")); }, OpenStatus::NotRegular},
      {"folder", [](const Folder& d) { file_test::fs::create_directory(d.path() / "f"); },
       OpenStatus::NotRegular},
      {"device", [](const Folder& d) { file_test::fs::create_symlink("/dev/null", d.path() / "f"); },
       OpenStatus::NotRegular},
      {"link to a regular file",
       [](const Folder& d) {
         // The link's text is relative, so it resolves from the folder that holds the link,
         // whatever the working directory is.
         d.Write("target", "abc");
         file_test::fs::create_symlink("target", d.path() / "f");
       },
       OpenStatus::Opened},
      {"link to a FIFO",
       [](const Folder& d) {
         ASSERT_TRUE(d.MakeFifo("target"));
         file_test::fs::create_symlink("target", d.path() / "f");
       },
       OpenStatus::NotRegular},
      {"dangling link", [](const Folder& d) { file_test::fs::create_symlink("none", d.path() / "f"); },
       OpenStatus::Missing},
  };
  for (const OpenCase& c : cases) {
    for (const int access : {O_RDONLY, O_WRONLY, O_RDWR}) {
      SCOPED_TRACE(std::string(c.what) + " access " + std::to_string(access));
      // A new folder each round: a leftover "f" would make mkfifo fail and create_symlink throw.
      const Folder dir;
      c.make(dir);
      const common::OpenedFile file = OpenRegularFile(dir / "f", access);
      EXPECT_EQ(file.status, c.status);
      EXPECT_EQ(static_cast<bool>(file.fd), c.status == OpenStatus::Opened);
      // A dangling link counts as missing too, even for writing, so the open must not create its
      // target.
      if (c.status == OpenStatus::Missing) {
        EXPECT_EQ(file.error, ENOENT);
      }
    }
  }
}

// The descriptor handed over is an ordinary one: blocking, closed across exec, at the start; it
// moves, and closes once.
TEST(OpenRegularFile, TheDescriptorBlocksAsUsualAndReadsTheFile) {
  const Folder dir;
  dir.Write("f", "content");
  common::OpenedFile file = OpenRegularFile(dir / "f", O_RDONLY);
  ASSERT_TRUE(file);
  EXPECT_EQ(::fcntl(file.fd.get(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(file.fd.get(), F_GETFD) & FD_CLOEXEC, 0);
  std::string text;
  ASSERT_TRUE(common::ReadToEnd(file.fd.get(), text));
  EXPECT_EQ(text, "content");
  // Kept as a plain number, because the wrappers give it up on the move and on closing, and the
  // last check still needs it.
  const int fd = file.fd.get();
  common::FileDescriptor moved = std::move(file.fd);
  EXPECT_FALSE(file.fd);
  EXPECT_EQ(moved.get(), fd);
  EXPECT_TRUE(moved.Close());
  EXPECT_FALSE(moved);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed
}

TEST(OpenRegularFile, AMissingFolderIsAFailureOfItsOwn) {
  const Folder dir;
  dir.Write("file", "x");
  // `file` is a regular file, so the path walk stops with ENOTDIR; ENOENT would mean Missing
  // instead.
  const common::OpenedFile file = OpenRegularFile(dir / "file/below", O_RDONLY);
  EXPECT_EQ(file.status, OpenStatus::Failed);
  EXPECT_EQ(file.error, ENOTDIR);
}

}  // namespace
