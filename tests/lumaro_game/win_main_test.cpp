// The program's loop in-process on the headless backend: many games in one run (each restarted
// with Home and Esc) keep the same picture handles, since each picture and cut is made once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lumaro/kit.h"
#include "lumaro_game.h"
#include "platform/system.h"

namespace lumaro {
namespace {

namespace fs = std::filesystem;

// The opening picture, the manual, the menu (Enter), then `games` times Home and Esc: a restart
// each, and a close in the last game.
std::string Restarts(int games) {
  std::string s;
  long t = 0;
  auto at = [&](long when, const std::string& line) { s += std::to_string(when) + " " + line + "\n"; };
  for (int g = 0; g < games; ++g) {
    at(t + 300, "press Return");
    at(t + 1000, "press Return");
    at(t + 1500, "down Return");
    at(t + 1600, "up Return");
    at(t + 3000, "down Home");
    at(t + 3100, "up Home");
    if (g + 1 < games) {
      at(t + 3300, "press Escape");
    } else {
      at(t + 3300, "close");
    }
    t += 3500;
  }
  return s + std::to_string(t + 10000) + " end\n";
}

int HandlesAfter(int games) {
  const fs::path dir = fs::temp_directory_path() / ("lumaro_win_main_" + std::to_string(::getpid()) + "_" + std::to_string(games));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_directory_symlink(std::string(LUMARO_DIR) + "/image", dir / "image");
  fs::create_directory_symlink(std::string(LUMARO_DIR) + "/StageFiles", dir / "StageFiles");
  std::ofstream(dir / "script.txt") << Restarts(games);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  ::setenv("ARCADE_BACKEND", "headless", 1);
  ::setenv("ARCADE_SCRIPT", (dir / "script.txt").c_str(), 1);
  ::setenv("ARCADE_OUT", (dir / "out").c_str(), 1);
  int handles = -1;
  const int code = platform::Run({.name = "lumaro"}, [&](platform::System& system) {
    kit::Kit kit(system);
    const int result = WinMain(kit);
    handles = kit.ImageCount();
    return result;
  });
  EXPECT_EQ(code, 0);
  fs::current_path(old);
  fs::remove_all(dir);
  return handles;
}

TEST(WinMain, ManyGamesInOneRunKeepTheSamePictureHandles) {
  const int one = HandlesAfter(1);
  EXPECT_GT(one, 50);  // the pictures and their cuts of a game
  EXPECT_EQ(HandlesAfter(4), one);
}

}  // namespace
}  // namespace lumaro
