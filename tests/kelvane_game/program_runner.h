// Runs kelvane or kelvane-solo on the headless backend in a scratch folder of its own, with a
// copy of its pictures, and hands back the exit status, the transcript and the captured frames.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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

#include "kelvane/picture_file.h"
#include "kelvane/surface.h"
#include "platform/canvas.h"
#include "platform/png.h"

namespace kelvane::testing {

namespace fs = std::filesystem;

struct Program {
  const char* name;  // "kelvane" or "kelvane-solo"
  const char* binary;
  const char* dat;
};

inline const Program kNetworked{"kelvane", KELVANE_BIN, KELVANE_DAT};
inline const Program kSolo{"kelvane-solo", KELVANE_SOLO_BIN, KELVANE_SOLO_DAT};

class ProgramRun {
 public:
  explicit ProgramRun(const Program& program) : program_(program) {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("kelvane_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::copy(program.dat, dir_ / "dat", fs::copy_options::recursive);
  }
  ~ProgramRun() { fs::remove_all(dir_); }

  void RemovePicture(const std::string& name) { fs::remove(dir_ / "dat" / name); }
  // A FIFO in the picture's place: nobody ever writes into it.
  void PictureAsFifo(const std::string& name) {
    RemovePicture(name);
    ASSERT_EQ(::mkfifo((dir_ / "dat" / name).c_str(), 0600), 0);
  }
  const fs::path& Dir() const { return dir_; }
  fs::path Out() const { return dir_ / "out"; }

  // Starts the program; Wait() collects it.
  void Start(const std::string& script, const fs::path& outDir) {
    std::ofstream(dir_ / "script.txt") << script;
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(90);
      ::setenv("ARCADE_BACKEND", "headless", 1);
      ::setenv("ARCADE_SCRIPT", (dir_ / "script.txt").c_str(), 1);
      ::setenv("ARCADE_OUT", outDir.c_str(), 1);
      ::execl(program_.binary, program_.binary, static_cast<char*>(nullptr));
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
        ADD_FAILURE() << program_.name << " still ran after " << limit.count() << " s";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Runs the script to the program's end; the exit status.
  int Run(const std::string& script) {
    Start(script, Out());
    return Wait();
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

  // One of the program's pictures, as the game loads it.
  Surface Picture(const std::string& name) const {
    Surface s;
    EXPECT_EQ(ReadImgFile((dir_ / "dat" / name).string(), s), PictureError::None) << name;
    return s;
  }

  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  const Program& program_;
  fs::path dir_;
  pid_t pid_ = -1;
};

inline platform::Rgb Px(platform::PixelBuffer& b, int x, int y) { return platform::PixelAt(b.View(), x, y); }
inline platform::Rgb Px(Surface& s, int x, int y) { return platform::PixelAt(s.GetMemoryDC(), x, y); }

}  // namespace kelvane::testing
