// Files as the programs open them: paths relative to the working directory (the program's own
// folder when started normally), with the Windows separator accepted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// `path` with every '\' turned into '/', so "map\map8.txt" names map/map8.txt.
std::string NativePath(std::string_view path);

struct FileCloser {
  void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// fopen of NativePath(path); the mode is fopen's, always binary (a "t" is dropped: programs that
// want CR LF write it themselves). Null on failure.
File OpenFile(std::string_view path, std::string_view mode);

// The whole file, or nothing when it cannot be read. Only a regular file is read: a FIFO, a
// device or a folder under the name is a file that cannot be read, and the open never blocks.
std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view path);

// Replaces the file in one step (a temporary file of its own beside it, synced and renamed over
// it), so a failed write never leaves a half file in place. The old file's permission bits stay;
// a symbolic link keeps pointing at the file, whose target is replaced; a name that is no
// regular file (a FIFO, a folder) is never replaced. False on any failure.
bool WriteFileReplacing(std::string_view path, const std::vector<std::uint8_t>& bytes);

// Held while a program that allows one running copy runs. The key (window class + title) names a
// lock file in $XDG_RUNTIME_DIR (else /tmp), or in ARCADE_OUT under the headless backend so
// parallel test runs never meet. Released when destroyed or when the process ends.
class InstanceLock {
 public:
  // Null when another process holds the lock. When the lock file cannot be made at all the
  // program is not kept from running: a lock that guards nothing is returned.
  static std::unique_ptr<InstanceLock> Acquire(std::string_view className,
                                               std::string_view title);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  const std::string& Path() const { return path_; }

  struct Token {};  // only Acquire makes locks
  InstanceLock(Token, int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

 private:
  int fd_;
  std::string path_;
};

}  // namespace platform
