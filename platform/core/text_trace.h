// A hook on the programs' text drawing, so headless runs can list what was drawn where without
// depending on glyph pixels. The chrome draws with DrawChromeText, which the hook does not see.
#pragma once

#include <functional>
#include <string_view>

#include "platform/text.h"

namespace platform::core {

struct TextTraceEntry {
  std::string_view text;
  int x, y;
  Rgb color;
  const FontSpec& font;
};
using TextTrace = std::function<void(const TextTraceEntry&)>;

// Set by the user-interface thread before drawing starts; empty to stop.
void SetTextTrace(TextTrace trace);

int DrawChromeText(const PixelView& dst, const Font& font, int x, int y, std::string_view utf8,
                   const TextStyle& style);

}  // namespace platform::core
