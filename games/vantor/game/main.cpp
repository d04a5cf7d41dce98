// Entry of Vantor.
#include "platform/system.h"
#include "vantor.h"

// Hands RunVantor to the platform layer, which supplies its System object.
int main() {
  return platform::Run({.name = "Vantor"}, [](platform::System& system) { return vantor::RunVantor(system); });
}
