// Runs the real burrin on the headless backend in a working folder of its own: its pictures
// linked in, its maps copied (the shipped ones, or a test's own), a script in, and the exit
// status, the transcript, the program's output and the captures out.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "platform/png.h"

extern char** environ;

namespace burrin::testing {

namespace fs = std::filesystem;

class ProgramRun {
 public:
  ProgramRun() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / ("burrin_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "map");
    fs::create_directory_symlink(BURRIN_BITMAP_DIR, dir_ / "bitmap");
    for (const auto& e : fs::directory_iterator(BURRIN_MAP_DIR)) fs::copy_file(e.path(), dir_ / "map" / e.path().filename());
  }
  ~ProgramRun() {
    if (!keep_) fs::remove_all(dir_);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path Out() const { return dir_ / "out"; }
  // A map of the test's own in place of the shipped one; an empty text removes the file.
  void SetMap(int stage, const std::string& text) {
    const fs::path p = dir_ / "map" / ("map" + std::to_string(stage) + ".txt");
    fs::remove(p);
    if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

  // The script's lines in the order of their times (a line's time is its first word; settings,
  // which have none, first), so a test may write its parts in any order.
  static std::string InTimeOrder(const std::string& script) {
    std::vector<std::pair<long long, std::string>> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      const bool timed = line[0] >= '0' && line[0] <= '9';
      lines.emplace_back(timed ? std::stoll(line) : -1, line);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [time, line] : lines) out += line + "\n";
    return out;
  }

  // Runs the script to the program's end; the exit status (128 + signal when killed). A run
  // still going after `limit` has hung: it is killed and the test fails.
  int Run(const std::string& script, std::chrono::seconds limit = std::chrono::seconds(240)) {
    std::ofstream(dir_ / "script.txt", std::ios::binary) << InTimeOrder(script);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::string(*e).rfind("ARCADE_", 0) != 0) env.emplace_back(*e);
    env.push_back("ARCADE_BACKEND=headless");
    env.push_back("ARCADE_SCRIPT=" + (dir_ / "script.txt").string());
    env.push_back("ARCADE_OUT=" + Out().string());
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string log = (dir_ / "program.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    char* argv[] = {const_cast<char*>(BURRIN_BIN), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, BURRIN_BIN, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << BURRIN_BIN;
      return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "burrin still ran after " << limit.count() << " s";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Transcript() const { return ReadText(Out() / "transcript.txt"); }
  std::string Log() const { return ReadText(dir_ / "program.log"); }
  // The transcript's lines that contain `what`, without their times.
  std::vector<std::string> Lines(const std::string& what) const {
    std::vector<std::string> out;
    std::istringstream in(Transcript());
    for (std::string line; std::getline(in, line);)
      if (line.find(what) != std::string::npos) out.push_back(line.substr(line.find(' ') + 1));
    return out;
  }
  // The same with the virtual time of each.
  std::vector<std::pair<long long, std::string>> TimedLines(const std::string& what) const {
    std::vector<std::pair<long long, std::string>> out;
    std::istringstream in(Transcript());
    for (std::string line; std::getline(in, line);)
      if (line.find(what) != std::string::npos) out.emplace_back(std::stoll(line), line.substr(line.find(' ') + 1));
    return out;
  }
  // The status lines the frames drew (with trace-text), each once in the order they came.
  std::vector<std::string> StatusLines() const {
    std::vector<std::string> out;
    for (const std::string& l : Lines(" text x=10 y=10 ")) {
      const std::string text = l.substr(l.find('"'));
      if (out.empty() || out.back() != text) out.push_back(text);
    }
    return out;
  }

  platform::PixelBuffer Capture(const std::string& name) const {
    auto png = platform::ReadPng((Out() / name).string());
    EXPECT_TRUE(png.has_value()) << name;
    return png ? std::move(*png) : platform::PixelBuffer{};
  }
  static platform::PixelBuffer Picture(const std::string& name) {
    auto png = platform::ReadPng(std::string(BURRIN_BITMAP_DIR) + "/" + name + ".png");
    EXPECT_TRUE(png.has_value()) << name;
    return png ? std::move(*png) : platform::PixelBuffer{};
  }

  // Keeps the folder for a look after a failure.
  void Keep() { keep_ = true; }

  static std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  fs::path dir_;
  bool keep_ = false;
};

inline platform::Rgb Px(platform::PixelBuffer& b, int x, int y) { return platform::PixelAt(b.View(), x, y); }

// True when the `size` block at `at` of `a` equals `b`'s top-left block, pixel for pixel.
inline bool SameBlock(platform::PixelBuffer& a, platform::Point at, platform::PixelBuffer& b, platform::Size size) {
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (Px(a, at.x + x, at.y + y) != Px(b, x, y)) return false;
  return true;
}

}  // namespace burrin::testing
