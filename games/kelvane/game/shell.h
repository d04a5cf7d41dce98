// The application shell of both Kelvane programs: one running copy at a time, the 480 x 480
// window with its menu and version dialog, the loading loop and the frame loop.
#pragma once

#include <cstdint>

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

}  // namespace kelvane
