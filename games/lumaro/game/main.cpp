// Entry of lumaro: the kit over the platform layer, and the game on it.
#include "lumaro/kit.h"
#include "lumaro_game.h"
#include "platform/system.h"

int main() {
  return platform::Run({.name = "lumaro"}, [](platform::System& system) {
    lumaro::kit::Kit kit(system);
    return lumaro::WinMain(kit);
  });
}
