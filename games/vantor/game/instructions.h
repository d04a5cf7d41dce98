// The texts of the three instructions pages and where each line goes: x, the line's height, and
// y as a base plus a multiple of the default font's height h.
#pragma once

#include <span>

#include "platform/pixels.h"

namespace vantor {

struct PageLine {
  int height;
  int x;
  int yBase;
  int hTimes;  // y = yBase + hTimes * h
  platform::Rgb colour;
  const char* text;
};

inline constexpr char kInstructionsHeading[] = "ゲームの説明";
inline constexpr char kPage2Heading[] = "ゲームの説明　―操作方法―";
inline constexpr char kPage3Heading[] = "ゲームの説明　―敵機とアイテムの紹介―";

// The lines of page 1, 2 or 3 (empty for any other page).
std::span<const PageLine> PageLines(int page);

}  // namespace vantor
