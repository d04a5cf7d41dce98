// What every shipped map of Burrin×Burrin must be for the game to be playable and safe, checked
// on the text of the map files: the format, a closed border, a free start, a goal, power boxes
// and power-ups where taking them clears no border, the stage-10 enemy's floor, enough coins for
// the bonus route, and every cell code used somewhere. That each goal can be reached is shown by
// playing the stages (route.h).
#pragma once

#include <string>
#include <vector>

#include "simulation.h"

namespace burrin::testing {

// Each problem as a sentence naming the stage, row and column; empty when there is none.
std::vector<std::string> MapProblems(const MapSet& maps);

// The rows of a map text (LF or CR LF line ends); empty when it is not 20 lines of 25 characters.
std::vector<std::string> SplitMapRows(const std::string& text);

int CoinCount(const std::string& text);

}  // namespace burrin::testing
