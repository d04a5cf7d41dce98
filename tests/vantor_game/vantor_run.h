// Runs the real Vantor on the headless backend in a scratch folder of its own, with a copy of its
// res/ pictures beside it, as the program expects; the transcript read by line and by time.
#pragma once

#include <filesystem>
#include <string>

#include "headless_program.h"

namespace vantor::testing {

using arcade_tests::Px;
namespace fs = std::filesystem;

class VantorRun : public arcade_tests::HeadlessProgram {
 public:
  VantorRun() : HeadlessProgram("vantor_run", VANTOR_BIN) {
    fs::copy(VANTOR_RES, Dir() / "res", fs::copy_options::recursive);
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
  // Keeps a capture where a person can look at it after the test run.
  void Keep(const std::string& name, const std::string& as) const {
    std::error_code ec;
    fs::create_directories(VANTOR_CAPTURES, ec);
    fs::copy_file(Out() / name, fs::path(VANTOR_CAPTURES) / as, fs::copy_options::overwrite_existing, ec);
  }
};

// A trace-text line's text for a text drawn at (x, y).
inline std::string TextAt(int x, int y) { return "text x=" + std::to_string(x) + " y=" + std::to_string(y) + " "; }

}  // namespace vantor::testing
