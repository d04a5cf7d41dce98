// The two programs built from this one source.
//
// `kelvane` is the networked build (one timed game per visitor, result to the ranking server);
// `kelvane-solo` is the local build (mode menu, endless game, score files). Everything that
// differs between them is asked of the Edition, so both run the same scene code.
#pragma once

namespace kelvane {

enum class Edition { Networked, Solo };

constexpr bool HasModeMenu(Edition e) { return e == Edition::Solo; }

// First line of the version dialog; three blanks before the version, as on every release.
constexpr const char* VersionText(Edition e) {
  return e == Edition::Networked ? "Kelvane   ver1.20" : "Kelvane   ver1.10";
}

// Second line of the version dialog: which build this is (the arcade's or the home one).
constexpr const char* VersionSubText(Edition e) {
  return e == Edition::Networked ? "店頭版" : "家庭版";
}

}  // namespace kelvane
