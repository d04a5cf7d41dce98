/*
 * Turns bare picture names into pixel buffers. Loads go through LoadPicture, which gets a path
 * from FindPictureFile and then reads it; LoadPictures and LoadIcon supply the names. Failure
 * travels as an empty path or buffer, so one missing picture does not stop the others. Each lookup
 * scans the folder again.
 */
#include "pictures.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform/picture.h"

namespace burrin {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Folds only ASCII A to Z; other bytes must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

Sprite LoadSprite(std::string_view folder, std::string_view name, int maskColumn) {
  return Sprite{LoadPicture(folder, name), maskColumn};
}

}  // namespace

std::string FindPictureFile(std::string_view folder, std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> matches;
  // With ec passed, a missing folder or a failed step ends the loop instead of throwing; earlier
  // matches still count.
  for (fs::directory_iterator it(fs::path(platform::NativePath(folder)), ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& p = it->path();
    // stem() drops only the last extension: "title.old.png" gives "title.old", which does not
    // match "title".
    if (SameIgnoringCase(p.stem().string(), name)) matches.push_back(p.string());
  }
  if (matches.empty()) return {};
  // Two files that differ only by case: the same one every run.
  return *std::min_element(matches.begin(), matches.end());
}

platform::PixelBuffer LoadPicture(std::string_view folder, std::string_view name) {
  const std::string path = FindPictureFile(folder, name);
  if (path.empty()) return {};
  platform::Picture picture = platform::ReadPicture(path);
  return picture.Ok() ? std::move(picture.pixels) : platform::PixelBuffer{};
}

Pictures LoadPictures(std::string_view folder) {
  Pictures p;
  // The index is the cell code, so tiles[9] gets "coin".
  for (std::size_t code = 0; code < kTileNames.size(); ++code) p.tiles[code] = LoadPicture(folder, kTileNames[code]);
  p.main1 = LoadSprite(folder, "main1", 30);
  p.main2 = LoadSprite(folder, "main2", 31);
  p.main3 = LoadSprite(folder, "main3", 31);
  p.enemy = LoadSprite(folder, "enemy", 30);
  p.enemy2 = LoadSprite(folder, "enemy2", 30);
  p.fire = LoadSprite(folder, "fire", 31);
  p.title = LoadPicture(folder, "title");
  p.setumei = LoadPicture(folder, "setumei");
  p.gameover = LoadPicture(folder, "GAMEOVER");
  p.clear = LoadPicture(folder, "CLEAR");
  p.stageclear = LoadPicture(folder, "stageclear");
  return p;
}

platform::PixelBuffer LoadIcon(std::string_view folder) {
  platform::PixelBuffer icon = LoadPicture(folder, "icon107");
  return icon.Empty() ? LoadPicture(folder, "icon108") : icon;
}

}  // namespace burrin
