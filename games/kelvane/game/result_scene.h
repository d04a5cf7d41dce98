// The result scene's state.
//
// Stand-in until the real result scene (end letters, name entry, ranking or score file) takes
// this file's place: it keeps the game's last picture on the screen for a moment and then goes
// where the real scene goes at its end, the title in kelvane-solo, the end of the program in
// kelvane. SceneMachine::RunResult (result_scene.cpp) is its one frame.
#pragma once

#include <cstdint>

namespace kelvane {

struct ResultSceneValues {
  static constexpr std::int32_t kHoldTicks = 120;  // about two seconds
  std::int32_t HeldTicks = 0;
};

}  // namespace kelvane
