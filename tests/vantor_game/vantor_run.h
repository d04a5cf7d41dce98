// Runs the real Vantor on the headless backend in a scratch folder of its own (a copy of its
// res/ pictures beside it, as the program expects) and hands back the exit status, the
// transcript and the captured frames.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "platform/png.h"

namespace vantor::testing {

namespace fs = std::filesystem;

class VantorRun {
 public:
  VantorRun() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("vantor_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::copy(VANTOR_RES, dir_ / "res", fs::copy_options::recursive);
  }
  ~VantorRun() { fs::remove_all(dir_); }
  VantorRun(const VantorRun&) = delete;
  VantorRun& operator=(const VantorRun&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path Out() const { return dir_ / "out"; }

  // Runs the script to the program's end; the exit status. A run that has not ended after a
  // generous real time has hung: it is killed and the test fails.
  int Run(const std::string& script) {
    std::ofstream(dir_ / "script.txt") << script;
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(90);
      ::setenv("ARCADE_BACKEND", "headless", 1);
      ::setenv("ARCADE_SCRIPT", (dir_ / "script.txt").c_str(), 1);
      ::setenv("ARCADE_OUT", Out().c_str(), 1);
      ::execl(VANTOR_BIN, VANTOR_BIN, static_cast<char*>(nullptr));
      ::_exit(91);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "Vantor still ran after 240 s";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Transcript() const {
    std::ifstream in(Out() / "transcript.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The transcript's lines that contain `what`, in order.
  std::vector<std::string> Lines(const std::string& what) const {
    std::vector<std::string> out;
    std::istringstream in(Transcript());
    for (std::string line; std::getline(in, line);)
      if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
  }
  bool Has(const std::string& what) const { return !Lines(what).empty(); }
  // The virtual time of the first line with `what`, or -1.
  long long TimeOf(const std::string& what) const {
    const auto lines = Lines(what);
    return lines.empty() ? -1 : std::stoll(lines.front());
  }
  // Index of the first transcript line with `what` (for order checks), or -1.
  int LineIndex(const std::string& what) const {
    std::istringstream in(Transcript());
    int i = 0;
    for (std::string line; std::getline(in, line); ++i)
      if (line.find(what) != std::string::npos) return i;
    return -1;
  }

  platform::PixelBuffer Capture(const std::string& name) const {
    auto png = platform::ReadPng((Out() / name).string());
    EXPECT_TRUE(png.has_value()) << name;
    return png ? std::move(*png) : platform::PixelBuffer{};
  }
  // Keeps a capture where a person can look at it after the test run.
  void Keep(const std::string& name, const std::string& as) const {
    std::error_code ec;
    fs::create_directories(VANTOR_CAPTURES, ec);
    fs::copy_file(Out() / name, fs::path(VANTOR_CAPTURES) / as, fs::copy_options::overwrite_existing, ec);
  }

 private:
  fs::path dir_;
};

inline platform::Rgb Px(platform::PixelBuffer& b, int x, int y) { return platform::PixelAt(b.View(), x, y); }

// A trace-text line's text for a text drawn at (x, y).
inline std::string TextAt(int x, int y) { return "text x=" + std::to_string(x) + " y=" + std::to_string(y) + " "; }

}  // namespace vantor::testing
