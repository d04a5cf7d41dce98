#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace platform;

TEST(Files, WindowsSeparatorsAndReplacingWrites) {
  EXPECT_EQ(NativePath("map\\map8.txt"), "map/map8.txt");
  const auto dir = std::filesystem::temp_directory_path() / ("platform_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "map");
  const std::string path = (dir / "map").string() + "\\score.txt";
  ASSERT_TRUE(WriteFileReplacing(path, {'1', '\r', '\n'}));
  auto back = ReadFile((dir / "map" / "score.txt").string());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, (std::vector<std::uint8_t>{'1', '\r', '\n'}));
  EXPECT_FALSE(ReadFile((dir / "missing").string()));
  EXPECT_FALSE(WriteFileReplacing((dir / "no" / "such" / "dir.txt").string(), {'x'}));
  std::filesystem::remove_all(dir);
}

// A picture or stage name that leads to a FIFO must fail at once, not hold the window thread
// until a writer comes; a folder fails too, an empty file reads as empty.
TEST(Files, ReadFileReadsOnlyRegularFiles) {
  const auto dir = std::filesystem::temp_directory_path() / ("platform_read_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo.img").c_str(), 0600), 0);
  ::alarm(10);  // a regression blocks in open(); fail the test instead of hanging CTest
  EXPECT_FALSE(ReadFile((dir / "fifo.img").string()));
  EXPECT_FALSE(ReadFile((dir / "folder").string()));
  ::alarm(0);
  ASSERT_TRUE(WriteFileReplacing((dir / "empty.txt").string(), {}));
  auto empty = ReadFile((dir / "empty.txt").string());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  std::filesystem::remove_all(dir);
}

TEST(InstanceLock, OneHolderPerClassAndTitle) {
  const auto dir = std::filesystem::temp_directory_path() / ("platform_lock_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("ARCADE_BACKEND", "headless", 1);
  ::setenv("ARCADE_OUT", dir.c_str(), 1);
  {
    auto first = InstanceLock::Acquire("GAMING", "Kelvane");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Path().rfind(dir.string(), 0), 0u);
    EXPECT_FALSE(InstanceLock::Acquire("GAMING", "Kelvane"));  // a second start
    EXPECT_TRUE(InstanceLock::Acquire("GAMING", "ケルヴァン"));  // another title
  }
  EXPECT_TRUE(InstanceLock::Acquire("GAMING", "Kelvane"));  // released with its holder
  ::unsetenv("ARCADE_BACKEND");
  ::unsetenv("ARCADE_OUT");
  std::filesystem::remove_all(dir);
}

}  // namespace
