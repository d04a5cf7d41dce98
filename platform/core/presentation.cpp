/*
 * Matches a renderer string, lower-cased, against known software rasteriser names by substring.
 */
#include "core/presentation.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::core {

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string s(glRenderer);
  // Taking unsigned char matters: tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  // Entries must be lower case, or they never match.
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr (",
                                "gdi generic", "apple software renderer", "microsoft basic render"})
    if (s.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace platform::core
