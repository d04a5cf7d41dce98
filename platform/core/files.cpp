#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "common/file_replace.h"
#include "common/regular_file.h"

namespace platform {

std::string NativePath(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

File OpenFile(std::string_view path, std::string_view mode) {
  std::string m;
  for (char c : mode)
    if (c != 't' && c != 'b') m += c;
  m += 'b';
  return File(std::fopen(NativePath(path).c_str(), m.c_str()));
}

std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view path) {
  // A FIFO or a device under a picture's or a stage's name must not hold the window thread.
  common::OpenedFile f = common::OpenRegularFile(NativePath(path), O_RDONLY);
  if (!f) return std::nullopt;
  std::string bytes;
  if (!common::ReadToEnd(f.fd.get(), bytes)) return std::nullopt;
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool WriteFileReplacing(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return static_cast<bool>(common::ReplaceFile(
      NativePath(path), content, {.keepPermissions = true, .followLinks = true}));
}

namespace {

// Lock-file names keep letters and digits of the key and hex-encode every other byte, so any
// class or title (Japanese included) gives one safe file name.
std::string SafeName(std::string_view s) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      out += '_';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string LockFolder() {
  const char* backend = std::getenv("ARCADE_BACKEND");
  const char* out = std::getenv("ARCADE_OUT");
  if (backend && std::string_view(backend) == "headless" && out && *out) return out;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run && std::filesystem::is_directory(run)) return run;
  return "/tmp";
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::Acquire(std::string_view className,
                                                    std::string_view title) {
  const std::string path =
      LockFolder() + "/arcade-" + SafeName(className) + "-" + SafeName(title) + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A folder we cannot write must not keep the program from running: run unguarded.
    std::fprintf(stderr, "platform: cannot open the instance lock %s; running without it\n",
                 path.c_str());
    return std::make_unique<InstanceLock>(Token{}, -1, path);
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<InstanceLock>(Token{}, fd, path);
}

InstanceLock::~InstanceLock() {
  // The file stays: removing it would let a third process lock a fresh inode while a second
  // one still waits on the old one.
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace platform
