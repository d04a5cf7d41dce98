#include "common/file_replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/regular_file.h"

namespace common {
namespace {

constexpr std::string_view kNotRegular = "not a regular file";
constexpr int kMostLinks = 40;     // as the kernel's own limit on a chain of links
constexpr int kNameAttempts = 32;  // fresh temporary names tried before giving up

ReplaceResult Failed(std::string_view step, int error) { return ReplaceResult{step, error}; }

// The folder part of `path`, with its slash ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a chain of symbolic links at `path` ends in: `path` itself when it is no link, the
// last target when that does not exist (yet). A relative target counts from its link's folder.
bool FollowLinks(std::string path, std::string& out, int& error) {
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error = errno;
        return false;
      }
      out = std::move(path);
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      out = std::move(path);
      return true;
    }
    std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) {
        error = errno;
        return false;
      }
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);  // the link grew meanwhile
    }
    std::string next(target.begin(), target.end());
    path = !next.empty() && next[0] == '/' ? next : FolderOf(path) + next;
  }
  error = ELOOP;
  return false;
}

// Six letters and digits nobody can guess, for a temporary name of our own.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet (early boot): unique is enough, O_EXCL does the rest.
    static std::atomic<unsigned> counter{0};
    std::uint64_t v = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(
                          std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (std::uint64_t{counter++} << 40);
    for (unsigned char& b : bytes) {
      v = v * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(v >> 56);
    }
  }
  std::string out;
  for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
  return out;
}

// A new temporary file beside `target`, made by this call alone.
FileDescriptor CreateTemporary(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = target + "." + RandomSuffix() + ".tmp";
    FileDescriptor fd(
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return FileDescriptor();
}

}  // namespace

std::string ReplaceResult::Describe() const {
  if (step.empty()) return {};
  std::string out(step);
  if (error != 0) out += std::string(": ") + std::strerror(error);
  return out;
}

ReplaceResult ReplaceFile(const std::string& path, std::string_view content,
                          const ReplaceOptions& options) {
  std::string target = path;
  int error = 0;
  if (options.followLinks && !FollowLinks(path, target, error)) return Failed("readlink", error);

  // What the name leads to now. Without followLinks a link is judged by the file it points at,
  // and the link itself is what the rename replaces.
  struct stat old {};
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return Failed("stat", errno);
  if (exists && !S_ISREG(old.st_mode)) return Failed(kNotRegular, 0);
  if (exists && options.existingMustBeWritable) {
    const OpenedFile probe = OpenRegularFile(target, O_WRONLY);
    if (probe.status == OpenStatus::NotRegular) return Failed(kNotRegular, 0);
    if (probe.status == OpenStatus::Failed) return Failed("open", probe.error);
    exists = probe.status == OpenStatus::Opened;
  }

  std::string temp;
  FileDescriptor fd = CreateTemporary(target, temp);
  if (!fd) return Failed("open", errno);
  auto discard = [&](std::string_view step) {
    const int saved = errno;
    fd.Close();
    ::unlink(temp.c_str());
    return Failed(step, saved);
  };
  if (exists && options.keepPermissions && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    return discard("fchmod");
  if (!WriteAll(fd.get(), content)) return discard("write");
  if (::fsync(fd.get()) != 0) return discard("fsync");
  if (!fd.Close()) return discard("close");
  if (::rename(temp.c_str(), target.c_str()) != 0) return discard("rename");

  // The rename itself lasts only once the folder is on disk too; a folder that cannot be synced
  // still holds the new file.
  const std::string folder = FolderOf(target);
  FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
  return {};
}

}  // namespace common
