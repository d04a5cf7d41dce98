// The application shell of both Kelvane programs: one running copy at a time, the 480 x 480
// window with its menu and version dialog, the loading loop and the frame loop.
#pragma once

#include <cstdint>
#include <functional>

#include "edition.h"
#include "platform/dialog.h"
#include "platform/system.h"

namespace kelvane {

inline constexpr std::uint32_t kCommandQuit = 40001;     // "終了"
inline constexpr std::uint32_t kCommandVersion = 40005;  // "バージョン情報(&V)"

platform::MenuBar KelvaneMenu();
platform::DialogTemplate VersionDialog(Edition edition);

// The program's entry: returns the exit code, 0 in every case.
int RunKelvane(platform::System& system, Edition edition);

// The loading loop: `loadStep` until it returns 0, the window painted after every step, at most
// one message handled between two steps. False when it took the quit message.
bool RunLoadingLoop(platform::System& system, platform::Window& window,
                    const std::function<int()>& loadStep);

// The frame loop: `tick` once per tick until it returns non-zero or the quit message is taken;
// the window is invalidated after every tick.
void RunFrameLoop(platform::System& system, platform::Window& window,
                  const std::function<int()>& tick);

}  // namespace kelvane
