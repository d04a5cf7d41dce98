#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace common {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.release();
  }
  return *this;
}

bool FileDescriptor::Close() {
  if (fd_ < 0) return true;
  return ::close(release()) == 0;
}

OpenedFile OpenRegularFile(const std::string& path, int flags) {
  OpenedFile out;
  // O_NONBLOCK only for the open itself: a FIFO without a peer then opens (for reading) or fails
  // with ENXIO (for writing) at once instead of waiting for one.
  FileDescriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    out.error = errno;
    switch (out.error) {
      case ENOENT: out.status = OpenStatus::Missing; break;
      case EISDIR:  // a folder opened for writing
      case ENXIO:   // a FIFO without a reader, or a device without its hardware
        out.status = OpenStatus::NotRegular;
        out.error = 0;
        break;
      default: out.status = OpenStatus::Failed; break;
    }
    return out;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    out.error = errno;
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.status = OpenStatus::NotRegular;
    return out;
  }
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
    out.error = errno;
    return out;
  }
  out.fd = std::move(fd);
  out.status = OpenStatus::Opened;
  return out;
}

bool ReadToEnd(int fd, std::string& out) {
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace common
