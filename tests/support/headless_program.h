// Runs one of the arcade's programs on the headless backend in a scratch folder of its own (its
// working directory), and hands back the exit status, the transcript and the captured frames.
// The game's own runner adds what the program needs in its folder (pictures, stages).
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
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "platform/png.h"

namespace arcade_tests {

namespace fs = std::filesystem;

class HeadlessProgram {
 public:
  // A fresh folder under the temporary folder, named after `prefix`, with out/ in it.
  // ARCADE_KEEP_RUNS set keeps it (script, transcript, captures) afterwards.
  HeadlessProgram(const std::string& prefix, const char* binary) : binary_(binary) {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  ~HeadlessProgram() {
    if (std::getenv("ARCADE_KEEP_RUNS") == nullptr) fs::remove_all(dir_);
  }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path Out() const { return dir_ / "out"; }

  // Starts the program on `script`, its transcript and captures going to `outDir`; Wait()
  // collects it.
  void Start(const std::string& script, const fs::path& outDir) {
    std::ofstream(dir_ / "script.txt") << script;
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(90);
      ::setenv("ARCADE_BACKEND", "headless", 1);
      ::setenv("ARCADE_SCRIPT", (dir_ / "script.txt").c_str(), 1);
      ::setenv("ARCADE_OUT", outDir.c_str(), 1);
      ::execl(binary_, binary_, static_cast<char*>(nullptr));
      ::_exit(91);
    }
  }
  bool Running() const {
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }
  // Ends a run that would not end by itself.
  void Stop() {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  // The exit status. A run still going after `limit` of real time has hung: it is killed and the
  // test fails, instead of the whole test run waiting for ever.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(200)) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        ADD_FAILURE() << binary_ << " still ran after " << limit.count() << " s";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Runs the script to the program's end; the exit status.
  int Run(const std::string& script, std::chrono::seconds limit = std::chrono::seconds(200)) {
    Start(script, Out());
    return Wait(limit);
  }

  std::string Transcript() const { return ReadText(Out() / "transcript.txt"); }
  // The transcript's lines that contain `what`.
  std::vector<std::string> Lines(const std::string& what) const {
    std::vector<std::string> out;
    std::istringstream in(Transcript());
    for (std::string line; std::getline(in, line);)
      if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
  }

  platform::PixelBuffer Capture(const std::string& name) const {
    auto png = platform::ReadPng((Out() / name).string());
    EXPECT_TRUE(png.has_value()) << name;
    return png ? std::move(*png) : platform::PixelBuffer{};
  }

  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  const char* binary_;
  fs::path dir_;
  pid_t pid_ = -1;
};

inline platform::Rgb Px(platform::PixelBuffer& b, int x, int y) { return platform::PixelAt(b.View(), x, y); }

}  // namespace arcade_tests
