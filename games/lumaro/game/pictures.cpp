/*
 * Turns picture files into kit handles, a group at a time, behind getters that fill an optional on
 * the first call and return the stored group after that. Cut and Digits do most of the loading and
 * cutting; Of leads from a ScreenPicture to its group's getter, so asking for one picture loads
 * its whole group. When every load succeeds, the groups together take 82 handles: 14 map, 19 HUD,
 * 33 screens, 8 menu, 6 ranking and 2 retry.
 */
#include "pictures.h"

namespace lumaro {
namespace {

// The top-left rectangle of a picture.
int Cut(kit::Kit& kit, const char* path, int width, int height) {
  // Takes two handles, one for the file and one for the cut. A failed load passes its invalid
  // handle on to DeriveImage, which answers with an invalid one again; a picture smaller than the
  // rectangle gives a smaller cut.
  return kit.DeriveImage(0, 0, width, height, kit.LoadImageFile(path));
}

// Ten 25 x 42 digits cut from a strip at their own offsets.
DigitStrip Digits(kit::Kit& kit, const char* path, const std::array<int, 10>& offsets) {
  const int strip = kit.LoadImageFile(path);
  DigitStrip d{};
  // The offsets are not evenly spaced, so each strip lists its own: in the bar's strip digit 2
  // covers x 51 to 75 and digit 3 starts at 76, while digit 6 covers 152 to 176 and shares column
  // 176 with digit 7.
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = kit.DeriveImage(offsets[i], 0, 25, 42, strip);
  return d;
}

}  // namespace

const MapPictures& Pictures::Map() {
  if (!map_) {
    // Loaded once and used twice: whole for pits, and as one 32 x 32 cell for hidden cells not
    // revealed.
    const int back = kit_.LoadImageFile("image/back.img");
    map_ = MapPictures{.tile = Cut(kit_, "image/tile.img", 32, 32),
                       .stone = Cut(kit_, "image/stone.img", 32, 32),
                       .back = back,
                       .backCell = kit_.DeriveImage(0, 0, 32, 32, back),
                       .goal = Cut(kit_, "image/gole.img", 32, 32),
                       .leaf = Cut(kit_, "image/leaf.img", 32, 32),
                       .goldLeaf = Cut(kit_, "image/goldleaf.img", 32, 32),
                       .button = Cut(kit_, "image/botton.img", 32, 32)};
  }
  return *map_;
}

const HudPictures& Pictures::Hud() {
  if (!hud_) {
    // DrawHud picks by CharacterChoice modulo the array's size, so this order is the order of the
    // choices: 0 takes the first file, 3 the last, and 5 the second.
    hud_ = HudPictures{.sprites = {kit_.LoadImageFile("image/white_player.img"),
                                   kit_.LoadImageFile("image/red_player.img"),
                                   kit_.LoadImageFile("image/green_player.img"),
                                   kit_.LoadImageFile("image/yovo_player.img")},
                       .topBar = Cut(kit_, "image/2menu.img", 640, 60),
                       .bottomBar = Cut(kit_, "image/menu.img", 640, 60),
                       .digits = Digits(kit_, "image/t_number.img", {0, 25, 51, 76, 101, 126, 152, 176, 202, 228})};
  }
  return *hud_;
}

const ScreenPictures& Pictures::Screens() {
  if (!screens_) {
    screens_ = ScreenPictures{.opening = kit_.LoadImageFile("image/opensc.img"),
                              .manual = kit_.LoadImageFile("image/manual.img"),
                              .result = Cut(kit_, "image/result.img", 640, 480),
                              .clearLabel = Cut(kit_, "image/clear_r.img", 216, 67),
                              .goal = Cut(kit_, "image/Gole_r.img", 288, 112),
                              .miss = Cut(kit_, "image/Miss_r.img", 288, 112),
                              .stageStart = Cut(kit_, "image/startstage.img", 288, 112),
                              .quit = Cut(kit_, "image/endjudge.img", 640, 480),
                              .restart = Cut(kit_, "image/reset.img", 640, 480),
                              .extraAnnouncement = Cut(kit_, "image/EXst.img", 640, 480),
                              .extraCleared = Cut(kit_, "image/EX.img", 640, 480),
                              .last = Cut(kit_, "image/end.img", 640, 480),
                              .digits = Digits(kit_, "image/number.img", {0, 25, 51, 76, 102, 127, 153, 178, 204, 230})};
  }
  return *screens_;
}

const MenuPictures& Pictures::Menu() {
  if (!menu_) {
    menu_ = MenuPictures{.menu = Cut(kit_, "image/chose.img", 640, 480),
                         .arrow = Cut(kit_, "image/arrow.img", 40, 40),
                         .guest = Cut(kit_, "image/guest.img", 448, 98),
                         .hiddenEntry = Cut(kit_, "image/yovo.img", 448, 98)};
  }
  return *menu_;
}

const RankingPictures& Pictures::Ranking() {
  // First reached after OK in the name dialog; a cancelled one loads none of these.
  if (!ranking_) {
    ranking_ = RankingPictures{.ranking = Cut(kit_, "image/ranking.img", 640, 480),
                               .complete = Cut(kit_, "image/Complete.img", 433, 287),
                               .dark = Cut(kit_, "image/blacky.img", 640, 480)};
  }
  return *ranking_;
}

int Pictures::Retry() {
  // Tests whether the optional is filled, not whether the handle is valid: a failed load is stored
  // as -1 and not tried again.
  if (!retry_) retry_ = Cut(kit_, "image/retry.img", 640, 480);
  return *retry_;
}

int Pictures::Of(ScreenPicture picture) {
  switch (picture) {
    case ScreenPicture::StageStart: return Screens().stageStart;
    case ScreenPicture::Fall: return Screens().miss;
    case ScreenPicture::Goal: return Screens().goal;
    case ScreenPicture::ResultBackground: return Screens().result;
    case ScreenPicture::ClearLabel: return Screens().clearLabel;
    case ScreenPicture::QuitConfirm: return Screens().quit;
    case ScreenPicture::RestartConfirm: return Screens().restart;
    case ScreenPicture::ExtraAnnouncement: return Screens().extraAnnouncement;
    case ScreenPicture::ExtraCleared: return Screens().extraCleared;
    case ScreenPicture::Last: return Screens().last;
    case ScreenPicture::Menu: return Menu().menu;
    case ScreenPicture::MenuCursor: return Menu().arrow;
    case ScreenPicture::GuestNotice: return Menu().guest;
    case ScreenPicture::HiddenEntry: return Menu().hiddenEntry;
  }
  // For a value outside the enumerators; DrawImage draws nothing for it.
  return kit::kInvalidImage;
}

}  // namespace lumaro
