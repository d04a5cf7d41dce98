// The shell's resources: menu 128, the about box 100, the name dialog 186, the strings, and the
// pictures by their ids, read from the "res" folder beside the program ("res/131.png" is bitmap
// 131). Every picture is made at build time by the game's picture generator.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "platform/pixels.h"
#include "platform/system.h"

namespace vantor {

// Command ids of menu 128.
inline constexpr std::uint32_t ID_APP_ABOUT = 57664;
inline constexpr std::uint32_t ID_APP_EXIT = 57665;
inline constexpr std::uint32_t ID_VIEW_FULLSCREEN = 32778;
inline constexpr std::uint32_t ID_GAME_PAUSE = 32780;

// The name dialog's edit control.
inline constexpr int IDC_NAME = 1000;

inline constexpr char kResourceFolder[] = "res";
inline constexpr char kWindowTitle[] = "Vantor";      // string 128's window title
inline constexpr char kTitleCaption[] = "Vantor！";   // set at every title paint

// Bitmap ids.
enum BitmapId : int {
  IDB_BACKGROUND = 131,
  IDB_EXPL1 = 139, IDB_EXPL2 = 140, IDB_EXPL3 = 141,
  IDB_EXPL1_MASK = 142, IDB_EXPL2_MASK = 143, IDB_EXPL3_MASK = 144,
  IDB_PLAYER = 148, IDB_PLAYER_MASK = 149,
  IDB_SU27 = 150, IDB_SU27_MASK = 151,
  IDB_MIG29 = 155, IDB_MIG29_MASK = 156,
  IDB_TITLE = 157,
  IDB_MIG23 = 158, IDB_MIG23_MASK = 159,
  IDB_MIG21 = 160, IDB_MIG21_MASK = 161,
  IDB_MI8 = 162, IDB_MI8_MASK = 163,
  IDB_SU25 = 164, IDB_SU25_MASK = 165,
  IDB_HPBAR = 176,
  IDB_ITEM_HEAL = 177, IDB_ITEM_DOUBLE = 178, IDB_ITEM_MASK = 179, IDB_ITEM_GAMBLE = 180,
  IDB_ITEM_BARRIER = 181,
  IDB_SHOT = 182,
};
inline constexpr int IDR_MAINFRAME = 128;   // icon
inline constexpr int IDC_VIEW_CURSOR = 153;  // cursor

// The file of a picture resource: "res/<id>.png".
std::string ResourceFile(int id);
// Loads a picture resource; empty (it then draws nothing) when it is missing or unreadable.
platform::PixelBuffer LoadBitmap(int id);

platform::MenuBar MainMenu();
platform::DialogTemplate AboutDialog(platform::PixelBuffer icon);
platform::DialogTemplate ScoreDialog();

}  // namespace vantor
