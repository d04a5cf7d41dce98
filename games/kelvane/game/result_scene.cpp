// Stand-in result scene: the game's last picture stays while the scene holds, then kelvane ends
// (it plays one game per process) and kelvane-solo returns to its title for the next game.
#include "scene_machine.h"

namespace kelvane {

int SceneMachine::RunResult(std::int32_t /*score*/, std::int32_t /*gameMode*/) {
  if (++result.HeldTicks < ResultSceneValues::kHoldTicks) return 0;
  result.HeldTicks = 0;
  State = edition_ == Edition::Solo ? StateTitle : StateQuit;
  return 0;
}

}  // namespace kelvane
