// Replacing a whole file in one step: the new content goes to a temporary file beside the old
// one, is synced to disk and renamed over it, and the folder is synced so the rename lasts. A
// crash, a kill or a full disk leaves the old file or the new one, never a torn one.
//
// The same routine keeps the server's data files and the games' score files:
// - The temporary file gets a fresh name of its own each time (created with O_EXCL and never
//   through a link), so nothing left under any name by an earlier crash or by someone else (a
//   file, a link, a FIFO) is ever opened or truncated. A crash can leave such a file behind
//   ("<name>.<6 letters>.tmp"); nothing reads it.
// - A name that leads to something other than a regular file (a FIFO, a device, a folder) is
//   never replaced: that is a failure, and the thing stays as it was.
// - Nothing blocks on a FIFO: every open of an existing name is non-blocking.
//
// Thread-safe for different files; two writers of one file are not coordinated (the last rename
// wins, and neither ever sees a torn file). Errors are values.
#pragma once

#include <string>
#include <string_view>

namespace common {

struct ReplaceOptions {
  // The new file takes the permission bits of the file it replaces. Off (and for a new file):
  // 0666 less the process's umask.
  bool keepPermissions = false;
  // A symbolic link under the name goes on pointing at the file: the file at the end of the
  // links is replaced (its temporary file made beside it, in its folder), and a link whose
  // target does not exist yet creates it. Off: the link itself is replaced by a regular file.
  bool followLinks = false;
  // An existing file that cannot be opened for writing is left as it is (a failure), although
  // the folder's permissions would allow renaming over it.
  bool existingMustBeWritable = false;
};

// Which step of a replacement failed, and why.
struct ReplaceResult {
  std::string_view step;  // empty on success; else "open", "write", "fsync", "close", ...
  int error = 0;          // errno of the failed step; 0 for "not a regular file"
  explicit operator bool() const { return step.empty(); }
  // "write: No space left on device", "not a regular file"; empty on success.
  std::string Describe() const;
};

// Replaces the file at `path` (relative to the working folder, or absolute) by `content`. On any
// failure the old file (or its absence) stays as it was and no temporary file is left.
ReplaceResult ReplaceFile(const std::string& path, std::string_view content,
                          const ReplaceOptions& options = {});

}  // namespace common
