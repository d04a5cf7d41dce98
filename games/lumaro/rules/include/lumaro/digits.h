// The digits of a number field: every number on the screens is drawn digit by digit, each digit
// in its own cell 25 pixels right of the one before. Pure code.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lumaro {

inline constexpr int kDigitPitch = 25;

// The digits of `value` for a field of `cells` cells, most significant first. A value too large
// for its field keeps all its digits: the extra ones come first and are drawn in cells to the
// left of the field (a time bonus of 10000 in the four-cell field puts its 1 one cell left).
// A negative value shows as 0. Every digit is 0 to 9.
std::vector<int> FieldDigits(std::int64_t value, int cells);

// Calls draw(digit, x, y) for each digit of the field whose first cell is at (x, y).
void PlaceField(std::int64_t value, int cells, int x, int y, const std::function<void(int digit, int x, int y)>& draw);

}  // namespace lumaro
