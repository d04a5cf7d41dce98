/*
 * Reads a whole map file into memory, then has ReadStageMapText parse it into the map.
 */
#include "stage_file.h"

#include "platform/files.h"

namespace burrin {

bool LoadStageMapFile(std::string_view path, StageMap& map) {
  const auto text = platform::ReadFile(path);
  if (!text) return false;
  ReadStageMapText(*text, map);
  return true;
}

}  // namespace burrin
