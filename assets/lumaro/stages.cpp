// Makes Lumaro's stage files: lumaro_make_stages --out DIR writes StageFiles/stage1.dat to
// stage10.dat and stageEX.dat into DIR.
//
// A stage is 200 lines of 20 digits (CR LF line ends), built here from rooms drawn as text, top
// row first, in a legend that reads like the map:
//   '#' wall   '.' floor   ' ' pit   'G' goal   'l' leaf   '*' gold leaf   'b' button
//   '-' hidden floor (looks like a pit until a button is stood on)   '=' hidden wall (the same)
// The rooms of a stage are stacked from the start room at the bottom (rows 186-189, the player
// starts on columns 9 and 10 of rows 188-189) up to the goal room, with a floor between two rooms
// that is open at both sides (so each room is entered and left at its sides, where a player
// sliding along a wall arrives); every row above the top room
// and below the start room is wall, so the route stays in the rows the camera follows. Columns 0
// and 19 are walls throughout. Each stage keeps one gold leaf where a player can reach it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "out_folder.h"

namespace lumaro::assets {
namespace {

using Room = std::vector<std::string>;

constexpr int kRows = 200, kColumns = 20;
constexpr int kStartRoomBottom = 189;
// The floor of the tower between two rooms: the way up is at either side.
constexpr char kFloorBetweenRooms[] = "..##############..";

char Code(char design) {
  switch (design) {
    case ' ': return '0';
    case '.': return '1';
    case '#': return '2';
    case 'G': return '3';
    case 'l': return '4';
    case '*': return '5';
    case '-': return '6';
    case '=': return '7';
    case 'b': return '8';
    default: return 0;
  }
}

// The rooms, top row first: the 18 columns between the side walls.
const Room kStartRoom = {
    "..................",
    "..................",
    "..................",
    "..................",
};

// The finish: a checkered line across the top of the room.
const Room kFinishLine = {
    "GGGGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGGGG",
    "..................",
    "..................",
};

// A goal pad above a nook; the stub in the nook stops a player sliding under the pad.
const Room kGoalPad = {
    "######GGGG########",
    "######GGGG########",
    "..........#.######",
    "..................",
    "..................",
};

const Room kPillars = {
    "..................",
    "..##....l.....##..",
    "..##..........##..",
    "..................",
    ".......####.......",
    ".......####.......",
    "..................",
    ".##............##.",
    ".##............##.",
    "..................",
};

// Walls from either side: a path that turns at every wall.
const Room kSlalom = {
    "..................",
    "..................",
    "############......",
    "..................",
    "..................",
    "......############",
    "..................",
    "..................",
    "############......",
    "..................",
    "..................",
    "......############",
    "..................",
};

// A chasm crossed on the two walled bridges at the sides.
const Room kChasm = {
    "..................",
    "..#            #..",
    "..#            #..",
    "..#     ll     #..",
    "..#            #..",
    "..................",
};

// Open floor with holes: a glide that does not stop in time ends in one.
const Room kHoles = {
    "..................",
    "....... ..........",
    "..  ........ .....",
    "......l...........",
    ". ........  ......",
    ".........  .......",
    "..... ......... ..",
    "..  ......l.......",
    "........ ....  ...",
    "..................",
};

// The way up runs along a corridor between two strips of pits, past the gold leaf.
const Room kGoldCorridor = {
    "..................",
    "#.....      ###...",
    "..............*...",
    "......      ###..#",
    "..................",
};

// A winding path through a pit field; a wall at every turn stops the slide.
const Room kZigzag = {
    "..................",
    "..             #  ",
    "................  ",
    "              ..  ",
    "  #           ..  ",
    "  ..............# ",
    "  ..            l ",
    "  ..             #",
    " #................",
    "                ..",
    "##              ..",
    "..................",
};

// A chasm with a bridge nobody sees until the button is stood on.
const Room kHiddenBridge = {
    "..................",
    "-                 ",
    "-                 ",
    "-                 ",
    "-                #",
    "b.................",
};

// A bent hidden bridge: up, left along the chasm, up again. Hidden walls stop the slide at
// the turns.
const Room kBentBridge = {
    "..................",
    "-                 ",
    "-                =",
    "------------------",
    "                 -",
    "#                -",
    ".................b",
};


// Two chasms, each crossed on a walled bridge, one on the left and one on the right.
const Room kTwinChasm = {
    "..................",
    "               #..",
    "               #..",
    "#              #..",
    "........l.........",
    "..#               ",
    "..#               ",
    "..#              #",
    "..................",
};

// A chasm with one way over it: a hidden bridge from the button to the gold leaf on its rock,
// and a bridge on from there.
const Room kGoldIsland = {
    "..................",
    "       .          ",
    "       *          ",
    "       -          ",
    "       -          ",
    "#      -         #",
    ".......b#.........",
    "..................",
};

// The winding path again, one cell wide.
const Room kNarrowZigzag = {
    "..................",
    ".             #   ",
    ".......l.......   ",
    "              .   ",
    "   #          .   ",
    "   ............#  ",
    "   .              ",
    "   .             #",
    "  #.......l.......",
    "                 .",
    "#                .",
    "..................",
};

// A pit field that is a winding hidden path with hidden walls at its turns; a button at each
// turn shows the path on from there.
const Room kHiddenMaze = {
    "..................",
    "-            =    ",
    "-------------b    ",
    "             -    ",
    "    =        -    ",
    "    b---------=   ",
    "    -             ",
    "    -            =",
    "   =-------------b",
    "                 -",
    "#                -",
    ".................b",
};

// Leaves in pockets between pillars, pits in front of two of them.
const Room kGarden = {
    "..................",
    ".l#..#l#..#l#..#l.",
    "..#..#.#..#.#..#..",
    "..................",
    ".....  ....  .....",
    "..................",
};

}  // namespace

// The room seen in a mirror, left for right.
Room Mirrored(Room room) {
  for (std::string& line : room) line.assign(line.rbegin(), line.rend());
  return room;
}

std::vector<std::string> Stage(const std::vector<Room>& rooms, const char* name, bool& ok) {
  std::vector<std::string> rows(kRows, std::string(kColumns, '#'));
  int bottom = kStartRoomBottom;
  for (auto room = rooms.rbegin(); room != rooms.rend(); ++room) {
    if (room != rooms.rbegin()) rows[static_cast<std::size_t>(bottom--)] = "#" + std::string(kFloorBetweenRooms) + "#";
    for (auto line = room->rbegin(); line != room->rend(); ++line) {
      if (line->size() != kColumns - 2 || bottom < 18) {
        std::fprintf(stderr, "%s: a room line of %zu characters, or too many rows: \"%s\"\n", name, line->size(), line->c_str());
        ok = false;
        continue;
      }
      rows[static_cast<std::size_t>(bottom--)] = "#" + *line + "#";
    }
  }
  return rows;
}

bool Write(const std::filesystem::path& path, const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) {
    for (char c : r) {
      const char code = Code(c);
      if (code == 0) {
        std::fprintf(stderr, "%s: unknown design character '%c'\n", path.c_str(), c);
        return false;
      }
      text += code;
    }
    text += "\r\n";
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace lumaro::assets

int main(int argc, char** argv) {
  using namespace lumaro::assets;
  const std::filesystem::path out = OutFolder(argc, argv, "lumaro_make_stages");
  if (out.empty()) return 2;
  bool ok = true;
  const Room kGoldCorridorLeft = Mirrored(kGoldCorridor), kZigzagLeft = Mirrored(kZigzag),
             kNarrowZigzagLeft = Mirrored(kNarrowZigzag), kHiddenMazeLeft = Mirrored(kHiddenMaze),
             kGoldIslandLeft = Mirrored(kGoldIsland);
  const std::vector<std::pair<const char*, std::vector<Room>>> stages = {
      {"stage1.dat", {kFinishLine, kGoldCorridor, kChasm, kPillars, kStartRoom}},
      {"stage2.dat", {kFinishLine, kHoles, kGoldCorridorLeft, kTwinChasm, kGarden, kPillars, kStartRoom}},
      {"stage3.dat", {kGoalPad, kSlalom, kChasm, kGoldCorridor, kHoles, kZigzag, kStartRoom}},
      {"stage4.dat", {kFinishLine, kHiddenBridge, kPillars, kGoldIsland, kSlalom, kTwinChasm, kGarden, kStartRoom}},
      {"stage5.dat", {kGoalPad, kZigzag, kBentBridge, kHoles, kGoldCorridorLeft, kSlalom, kChasm, kStartRoom}},
      {"stage6.dat", {kFinishLine, kNarrowZigzag, kTwinChasm, kGoldIslandLeft, kHiddenBridge, kHoles, kZigzagLeft, kStartRoom}},
      {"stage7.dat", {kGoalPad, kHiddenMaze, kSlalom, kGoldCorridor, kNarrowZigzag, kBentBridge, kGarden, kPillars, kStartRoom}},
      {"stage8.dat", {kFinishLine, kZigzag, kHiddenMazeLeft, kHoles, kGoldIsland, kNarrowZigzagLeft, kTwinChasm, kChasm, kStartRoom}},
      {"stage9.dat", {kGoalPad, kNarrowZigzagLeft, kBentBridge, kHiddenMaze, kGoldCorridorLeft, kZigzag, kSlalom, kGarden, kHoles, kStartRoom}},
      {"stage10.dat", {kGoalPad, kHiddenMaze, kNarrowZigzag, kGoldIsland, kBentBridge, kZigzagLeft, kTwinChasm, kHiddenBridge, kNarrowZigzagLeft, kHoles, kStartRoom}},
      {"stageEX.dat", {kGoalPad, kNarrowZigzag, kHiddenMazeLeft, kBentBridge, kGoldIslandLeft, kNarrowZigzagLeft, kHiddenMaze, kTwinChasm, kZigzag, kHiddenBridge, kSlalom, kHoles, kStartRoom}},
  };
  for (const auto& [name, rooms] : stages) ok &= Write(out / name, Stage(rooms, name, ok));
  return ok ? 0 : 1;
}
