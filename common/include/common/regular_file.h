// Opening a file by name the way every program of the arcade must: without ever blocking, and
// using it only when the name leads to a regular file.
//
// The programs open their files by fixed names in their working folder ("ServerIP.txt", the
// score files, the pictures, the server's data files). A FIFO under such a name would hold a
// plain open for ever (until some writer or reader comes), in a game's one window thread or in
// the server's save; a device or a folder gives reads nobody expects. OpenRegularFile opens
// without blocking, looks at what it opened, and hands the descriptor over only for a regular
// file; anything else is a failure the caller treats as a file it cannot open.
//
// Symbolic links are followed, as any open follows them. Thread-safe; errors are values.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Owns one open descriptor and closes it when destroyed.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now. False when close reports an error: a delayed write error shows only here.
  bool Close();

 private:
  int fd_ = -1;
};

enum class OpenStatus {
  Opened,      // a regular file, open
  Missing,     // nothing under the name (ENOENT)
  NotRegular,  // a FIFO, a socket, a device or a folder: never used
  Failed,      // any other failure of the open (permissions, too many files, ...)
};

struct OpenedFile {
  FileDescriptor fd;  // open only for Opened
  OpenStatus status = OpenStatus::Failed;
  int error = 0;  // the errno of the failed call; 0 when opened or not regular
  explicit operator bool() const { return status == OpenStatus::Opened; }
};

// Opens `path` with open(2)'s access `flags` (O_RDONLY, O_WRONLY or O_RDWR, with O_APPEND and the
// like; never O_CREAT or O_TRUNC, which would act before the file is looked at). The descriptor
// is close-on-exec, takes no controlling terminal, and blocks as usual once handed over.
OpenedFile OpenRegularFile(const std::string& path, int flags);

// Reads from `fd` to its end, appending to `out`. False on a read error (EINTR is retried).
bool ReadToEnd(int fd, std::string& out);

// Writes all of `data`. False on a write error, with errno set (ENOSPC for a write that moved
// nothing).
bool WriteAll(int fd, std::string_view data);

}  // namespace common
