// The program: WinMain names the window, starts the kit, runs one game after another and acts on
// each GameResult (the retry screen, the next game at once, or the end); PlayGame is one game from
// its opening picture to its end, over the rules' frame on the kit and the pictures.
#pragma once

#include "lumaro/kit.h"
#include "lumaro/play.h"
#include "pictures.h"

namespace lumaro {

inline constexpr char kWindowCaption[] = "Lumaro～るまろ";

// One complete game; its GameResult.
int PlayGame(kit::Kit& kit, Pictures& pictures, LumaroState& state);

// The program's run on `kit`: -1 when the kit cannot start, else 0.
int WinMain(kit::Kit& kit);

}  // namespace lumaro
