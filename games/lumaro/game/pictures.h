// Lumaro's pictures, by group, each group loaded and cut the first time it is needed and kept for
// the program's run (every picture and every cut takes one of the kit's handles, so nothing is
// loaded again for a later game). A picture that fails to load is an invalid handle, which draws
// nothing: the game does not check its loads.
#pragma once

#include <array>
#include <optional>

#include "lumaro/kit.h"
#include "lumaro/play.h"

namespace lumaro {

using DigitStrip = std::array<int, 10>;

struct MapPictures {  // the cells (first DrawTileMap)
  int tile, stone, back, backCell, goal, leaf, goldLeaf, button;
};
struct HudPictures {  // the sprite and the bars (first DrawHud)
  std::array<int, 4> sprites;
  int topBar, bottomBar;
  DigitStrip digits;
};
struct ScreenPictures {  // the notices and screens of a game and the result strip
  int opening, manual, result, clearLabel, goal, miss, stageStart, quit, restart, extraAnnouncement,
      extraCleared, last;
  DigitStrip digits;
};
struct MenuPictures {
  int menu, arrow, guest, hiddenEntry;
};
struct RankingPictures {
  int ranking, complete, dark;
};

class Pictures {
 public:
  explicit Pictures(kit::Kit& kit) : kit_(kit) {}
  const MapPictures& Map();
  const HudPictures& Hud();
  const ScreenPictures& Screens();
  const MenuPictures& Menu();
  const RankingPictures& Ranking();
  int Retry();
  // The handle of a picture the rules place.
  int Of(ScreenPicture picture);

 private:
  kit::Kit& kit_;
  std::optional<MapPictures> map_;
  std::optional<HudPictures> hud_;
  std::optional<ScreenPictures> screens_;
  std::optional<MenuPictures> menu_;
  std::optional<RankingPictures> ranking_;
  std::optional<int> retry_;
};

}  // namespace lumaro
