/*
 * Moves the player for one frame: keys change the velocity counters, and the map decides whether
 * each axis may move. MovementStep does the vertical axis first and the horizontal one from the
 * new PosY; FollowCamera and ClampPosition are separate steps for the caller to run afterwards.
 */
#include "lumaro/movement.h"

#include "lumaro/kit_keys.h"

namespace lumaro {
namespace {

void Limit(std::int32_t& vel, const MoveProfile& p) {
  // The test is on whole pixels: with MaxStep 8 and Divisor 4 a counter of 35 still passes, and 36
  // is set back to 32.
  if (vel / p.Divisor < -p.MaxStep) vel = -p.MaxStep * p.Divisor;
  if (vel / p.Divisor > p.MaxStep) vel = p.MaxStep * p.Divisor;
}

void TowardZero(std::int32_t& vel) {
  if (vel < 0) ++vel;
  else if (vel > 0) --vel;
}

}  // namespace

MoveProfile ProfileOf(int character) {
  switch (character) {
    case 1: return {10, 2, 3};
    case 2: return {6, 5, 5};
    case kHiddenCharacter: return {10, 1, 0};
    default: return {8, 4, 4};
  }
}

std::array<Corner, 4> CornersOf(int x, int y) {
  return {{{x, y}, {x, y - kPlayerSize}, {x + kPlayerSize, y}, {x + kPlayerSize, y - kPlayerSize}}};
}

bool Blocked(const TileMap& map, int x, int y) {
  for (const Corner c : CornersOf(x, y)) {
    const std::int32_t code = map.Probe(c.x, c.y);
    if (code == kWall || code == kHiddenWall) return true;
  }
  return false;
}

void MovementStep(GameRun& run, const TileMap& map, const MoveProfile& profile, const KeyDown& keyDown) {
  // 1. Vertical velocity (both keys held: no change).
  const bool up = keyDown(keys::kUp);
  const bool down = keyDown(keys::kDown);
  if (up) --run.VelY;
  if (down) ++run.VelY;
  Limit(run.VelY, profile);
  // 2. Vertical move: a step onto a wall is not taken at all.
  const std::int32_t targetY = run.PosY + run.VelY / profile.Divisor;
  // The step is not shortened to fit, so the player can stop a few pixels away from the wall.
  if (Blocked(map, run.PosX, targetY)) run.VelY = 0;
  else run.PosY = targetY;
  // 3. Horizontal velocity.
  const bool left = keyDown(keys::kLeft);
  const bool right = keyDown(keys::kRight);
  if (left) --run.VelX;
  if (right) ++run.VelX;
  Limit(run.VelX, profile);
  if (profile.FrictionPeriod > 0) {
    // 4. Friction, vertical first.
    if (run.FrameCounter % profile.FrictionPeriod == 0) {
      // The vertical move is already done, so this slows VelY for the next frame but VelX for the
      // move below.
      TowardZero(run.VelY);
      TowardZero(run.VelX);
    }
  } else {
    // 5. The hidden character stops an axis whose keys are let go.
    if (!left && !right) run.VelX = 0;
    if (!up && !down) run.VelY = 0;
  }
  // 6. Horizontal move, at the new PosY.
  const std::int32_t targetX = run.PosX + run.VelX / profile.Divisor;
  if (Blocked(map, targetX, run.PosY)) run.VelX = 0;
  else run.PosX = targetX;
}

void FollowCamera(GameRun& run) {
  if (run.PosY >= 300 && run.PosY <= 6060) run.CameraY = run.PosY;
}

void ClampPosition(std::int32_t& posX, std::int32_t& posY) {
  if (posX <= 0) posX = 0;
  // At 620 the right corners reach x 640, which is column 20 and off the map; 614 puts them back
  // in column 19.
  if (posX >= 620) posX = 614;
  if (posY <= 0) posY = 1;
}

}  // namespace lumaro
