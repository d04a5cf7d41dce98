// The headless backend: no window, a virtual clock, a script of timed input and answers, and a
// transcript. The script and transcript formats are described in docs/platform.md.
//
// The clock moves only when the program waits (Get, WaitMessage, a modal pump), sleeps, looks at
// an empty queue (1 ms) or flips, so a run is the same every time. Each script line is fed through
// the core's one input path when the clock reaches its time.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/backend.h"

namespace platform::headless {

// How a run that the program did not end itself ends (the process exit status).
inline constexpr int kStatusScriptEnd = 0;
inline constexpr int kStatusScriptError = 3;
inline constexpr int kStatusUnrecorded = 4;  // the transcript or a capture could not be written
inline constexpr int kStatusLimit = 124;
inline constexpr int kStatusStalled = 125;

struct Config {
  std::string program;    // for the transcript's first line
  std::string script;     // the script's text
  // Captures and transcript.txt go here (made as mkdir -p makes it); "" = the transcript in
  // memory only and captures in the working directory.
  std::string outDir;
  // Called when the run ends before the program does (script end, stall, limit, script error)
  // or cannot be recorded: by default the process ends at once with that status.
  std::function<void(int status)> onEnd;
  // How long (real time) a program waiting for nothing may wait for a message another thread
  // posts before the run counts as stalled.
  int graceMs = 2000;
};

class HeadlessBackend;

// Parses the script; null with `error` set when a line is wrong.
std::unique_ptr<HeadlessBackend> Make(Config config, std::string* error);

// From ARCADE_SCRIPT and ARCADE_OUT.
std::unique_ptr<HeadlessBackend> MakeFromEnvironment(std::string program, std::string* error);

class HeadlessBackend : public core::Backend {
 public:
  // The transcript so far (also written to outDir/transcript.txt line by line).
  virtual std::string Transcript() const = 0;
  // Virtual milliseconds since the start.
  virtual std::uint64_t Elapsed() const = 0;
  // How many frames the core has shown so far (every window together).
  virtual long Presents() const = 0;
  // Appends script lines (same format) after the ones already given; tests drive a run this way.
  virtual bool AddScript(const std::string& text, std::string* error) = 0;
};

}  // namespace platform::headless
