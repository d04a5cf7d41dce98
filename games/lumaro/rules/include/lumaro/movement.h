// One game's state (GameRun), the characters' move profiles, and the movement step that turns
// the arrow keys into velocity and moves the 20 x 20 player, vertically first, unless a wall lies
// under a corner of the target position.
//
// The velocity counters move by one unit per frame of a held key; the move per frame is
// Vel / Divisor pixels (truncated toward zero), held within MaxStep. Characters 0 to 2 glide to a
// stop by friction, one unit every FrictionPeriod frames; the hidden character (FrictionPeriod 0)
// stops an axis at once when its keys are let go.
//
// Pure code: keys come in through a callback asked in the order the step reads them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "lumaro/tile_map.h"

namespace lumaro {

inline constexpr int kCharacterCount = 3;  // in the menu before the hidden one joins
inline constexpr int kHiddenCharacter = 3;

struct MoveProfile {
  int MaxStep = 8;         // pixels per frame, either way
  int Divisor = 4;         // counter units per pixel
  int FrictionPeriod = 4;  // frames per unit of friction; 0: none, a released axis stops at once
};

// The profile of character 0 to 3 (any other number: character 0's).
MoveProfile ProfileOf(int character);

inline constexpr int kStartX = 316;
inline constexpr int kStartY = 5800;
inline constexpr int kStageSlots = 12;  // stage numbers 0 (extra) to 10, and 11 after the last
inline constexpr int kLastStage = 10;
inline constexpr int kExtraStage = 0;

struct GameRun {
  std::int32_t PosX = kStartX;  // the player's left edge
  std::int32_t PosY = kStartY;  // the player's bottom edge
  std::int32_t VelX = 0;
  std::int32_t VelY = 0;
  std::int32_t Lives = 5;
  std::int32_t TimeLeftFrames = 18000;
  std::int32_t FrameCounter = 0;  // back to 0 after 10000; paces friction
  std::int32_t CameraY = 0;       // the y shown at the top of the screen
  std::int32_t Stage = 1;
  std::array<std::int32_t, kStageSlots> StageTicks{};
  std::array<bool, kStageSlots> GoldLeafTaken{};
  bool StageLoaded = false;
  bool IntroShown = false;
  bool HiddenUnlocked = false;
};

// The four corners of the player square at (x, y), in the order every check looks at them:
// (x, y), (x, y - 20), (x + 20, y), (x + 20, y - 20).
struct Corner {
  int x = 0;
  int y = 0;
};
inline constexpr int kPlayerSize = 20;
std::array<Corner, 4> CornersOf(int x, int y);

// A position is blocked when any corner lies on a wall or a hidden wall.
bool Blocked(const TileMap& map, int x, int y);

// Asked for each key the step reads; true while it is held.
using KeyDown = std::function<bool(int keyCode)>;

// Steps 1 to 6 of the movement: velocity, vertical move, horizontal velocity, friction (or the
// hidden character's stop), horizontal move.
void MovementStep(GameRun& run, const TileMap& map, const MoveProfile& profile, const KeyDown& keyDown);

// The camera follows the player while 300 <= PosY <= 6060, and otherwise stays.
void FollowCamera(GameRun& run);

// Keeps the position on the stage: PosX <= 0 becomes 0, PosX >= 620 becomes 614, PosY <= 0
// becomes 1. Downward the stages keep the player in with walls.
void ClampPosition(std::int32_t& posX, std::int32_t& posY);

}  // namespace lumaro
