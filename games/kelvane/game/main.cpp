// Entry of kelvane and kelvane-solo: the same shell, told which build it is.
#include "platform/system.h"
#include "shell.h"

#ifndef KELVANE_SOLO
#error "KELVANE_SOLO must be 0 (kelvane) or 1 (kelvane-solo)"
#endif

int main() {
  constexpr kelvane::Edition edition = KELVANE_SOLO ? kelvane::Edition::Solo : kelvane::Edition::Networked;
  return platform::Run({.name = KELVANE_SOLO ? "kelvane-solo" : "kelvane"},
                       [](platform::System& system) { return kelvane::RunKelvane(system, edition); });
}
