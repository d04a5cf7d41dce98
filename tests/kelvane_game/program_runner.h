// Runs kelvane or kelvane-solo on the headless backend in a scratch folder of its own, with a
// copy of its pictures, and hands back the exit status, the transcript and the captured frames.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "headless_program.h"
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

class ProgramRun : public arcade_tests::HeadlessProgram {
 public:
  explicit ProgramRun(const Program& program) : HeadlessProgram("kelvane_run", program.binary) {
    fs::copy(program.dat, Dir() / "dat", fs::copy_options::recursive);
  }

  void RemovePicture(const std::string& name) { fs::remove(Dir() / "dat" / name); }
  // A FIFO in the picture's place: nobody ever writes into it.
  void PictureAsFifo(const std::string& name) {
    RemovePicture(name);
    ASSERT_EQ(::mkfifo((Dir() / "dat" / name).c_str(), 0600), 0);
  }

  // One of the program's pictures, as the game loads it.
  Surface Picture(const std::string& name) const {
    Surface s;
    EXPECT_EQ(ReadImgFile((Dir() / "dat" / name).string(), s), PictureError::None) << name;
    return s;
  }
};

using arcade_tests::Px;
inline platform::Rgb Px(Surface& s, int x, int y) { return platform::PixelAt(s.GetMemoryDC(), x, y); }

}  // namespace kelvane::testing
