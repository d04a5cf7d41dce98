// LoadStageMap's file side: the map file of a stage read into the StageMap.
#pragma once

#include <string_view>

#include "burrin/stage_map.h"

namespace burrin {

// Reads the file at `path` (relative to the working directory) into `map` as ReadStageMapText
// does. False, with the map untouched, when it cannot be opened or is no regular file.
bool LoadStageMapFile(std::string_view path, StageMap& map);

}  // namespace burrin
