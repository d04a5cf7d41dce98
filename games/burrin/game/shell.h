// The program Burrin×Burrin on the platform layer: its window with menu, icon and accelerators,
// the window procedure (the 25 ms timer's tick, the paint that applies the rules, the commands),
// and the message loop.
//
// Everything runs on the one user-interface thread that platform::Run calls the program on; the
// endings run inside a paint and end the process from there.
#pragma once

#include <cstdint>

#include "platform/system.h"

namespace burrin {

inline constexpr std::uint32_t kTimerId = 0;
inline constexpr std::uint32_t kTimerPeriodMs = 25;
inline constexpr std::uint32_t kCommandVersion = 104;  // "ﾊﾞｰｼﾞｮﾝ情報(&A) ...": does nothing
inline constexpr std::uint32_t kCommandDestroy = 105;  // "DESTROY": closes the window

platform::WindowSpec MainWindowSpec();

// The program's entry: 0 when the window cannot be made, else the quit message's code (0).
int RunBurrin(platform::System& system);

}  // namespace burrin
