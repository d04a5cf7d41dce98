/*
 * Splits a number into decimal digits, padded with leading zeros to the field, and hands them to a
 * drawing callback from left to right.
 */
#include "lumaro/digits.h"

#include <algorithm>

namespace lumaro {

std::vector<int> FieldDigits(std::int64_t value, int cells) {
  if (value < 0) value = 0;
  std::vector<int> digits;
  for (std::int64_t v = value; v > 0; v /= 10) digits.push_back(static_cast<int>(v % 10));
  while (static_cast<int>(digits.size()) < cells) digits.push_back(0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

void PlaceField(std::int64_t value, int cells, int x, int y, const std::function<void(int, int, int)>& draw) {
  const std::vector<int> digits = FieldDigits(value, cells);
  // Five digits in four cells at x 400 start at 375, so the last digit still falls in the last
  // cell.
  int cx = x - (static_cast<int>(digits.size()) - cells) * kDigitPitch;
  for (int d : digits) {
    draw(d, cx, y);
    cx += kDigitPitch;
  }
}

}  // namespace lumaro
