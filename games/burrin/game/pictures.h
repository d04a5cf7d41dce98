// The 21 pictures of Burrin×Burrin and its icons, read from the "bitmap" folder beside the
// program by name, whatever the case of the file's name ("GAMEOVER" finds gameover.png).
//
// Sprite strips hold the figure at x 0 and its mask at the mask column: the figure black where it
// is transparent, the mask white there and black under the figure. A picture that cannot be read
// stays empty and draws nothing. Loaded once on the game's thread and kept for the run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/pixels.h"

namespace burrin {

inline constexpr char kPictureFolder[] = "bitmap";

struct Sprite {
  platform::PixelBuffer strip;
  int maskColumn = 30;
};

struct Pictures {
  // Tiles of the cell codes 0 to 9: back, kabe, takara, toge, powerbox, powerup, toge2, back2,
  // back3, coin.
  std::array<platform::PixelBuffer, 10> tiles;
  Sprite main1, main2, main3;  // the player at PowerLevel 0, 1, 2
  Sprite enemy, enemy2;        // walking left, walking right
  Sprite fire;
  platform::PixelBuffer title, setumei, gameover, clear, stageclear;
};

// The names the program asks for, in the order of the cell codes.
inline constexpr std::array<const char*, 10> kTileNames{
    "back", "kabe", "takara", "toge", "powerbox", "powerup", "toge2", "back2", "back3", "coin"};

// The file in `folder` whose name without its extension is `name`, compared without regard to
// case; empty when there is none.
std::string FindPictureFile(std::string_view folder, std::string_view name);

// Reads one picture by name from `folder`; empty when it is missing or unreadable.
platform::PixelBuffer LoadPicture(std::string_view folder, std::string_view name);

// All 21 pictures.
Pictures LoadPictures(std::string_view folder = kPictureFolder);

// The window's icon: icon107, else icon108; empty when neither can be read.
platform::PixelBuffer LoadIcon(std::string_view folder = kPictureFolder);

}  // namespace burrin
