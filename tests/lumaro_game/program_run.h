// Runs lumaro on the headless backend in a scratch folder of its own, with a copy of its
// pictures and stages beside it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "headless_program.h"
#include "lumaro/kit_pictures.h"

namespace lumaro::testing {

using arcade_tests::Px;

class ProgramRun : public arcade_tests::HeadlessProgram {
 public:
  ProgramRun() : HeadlessProgram("lumaro_run", LUMARO_BIN) {
    std::filesystem::copy(std::string(LUMARO_DIR) + "/image", Dir() / "image", std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(LUMARO_DIR) + "/StageFiles", Dir() / "StageFiles", std::filesystem::copy_options::recursive);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(Dir() / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string ReadFile(const std::string& name) const { return ReadText(Dir() / name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Dir() / name); }
  // The virtual time of the first transcript line that contains `what`, or -1.
  long TimeOf(const std::string& what) const {
    const auto l = Lines(what);
    return l.empty() ? -1 : std::stol(l.front());
  }
  // One of the program's pictures as the kit loads it (its mask applied).
  platform::PixelBuffer Picture(const std::string& name) const {
    auto p = kit::LoadPictureFile((Dir() / "image" / name).string());
    EXPECT_TRUE(p.has_value()) << name;
    return p ? std::move(*p) : platform::PixelBuffer{};
  }
};

}  // namespace lumaro::testing
