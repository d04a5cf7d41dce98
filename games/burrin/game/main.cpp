// Entry of burrin.
#include "platform/system.h"
#include "shell.h"

// Hands control to platform::Run, whose result becomes the exit status.
int main() {
  return platform::Run({.name = "burrin"}, [](platform::System& system) { return burrin::RunBurrin(system); });
}
