/*
 * Advances the shooter one clock tick at a time on a ViewState, asking a host for time, random
 * numbers and repaints. RunTick counts the clocks and sets the level, then calls GameStep while a
 * game is on; that step moves planes and items, then shots with their hits, and last the player. A
 * hit starts the one shared explosion, RunTick counts it on, and ExplosionPicture, called by the
 * drawing, ends it and frees the kill lock. Planes and items leave play at x -1000, and their next
 * move brings them back on the right.
 */
#include "vantor/rules.h"

#include <cmath>

namespace vantor {
namespace {

// The comparisons are strict, so boxes that only share an edge do not overlap: a box 100 wide at x
// 0 misses one at x 100.
bool Overlaps(int ax, int ay, Size a, int bx, int by, Size b) {
  return ax < bx + b.width && ax + a.width > bx && ay < by + b.height && ay + a.height > by;
}

// The kinds in the order of each check of the step; the frame drawing and the movement have
// their own orders (below and in the view).
constexpr std::array<PlaneKind, 6> KillOrder{PlaneKind::Su27,  PlaneKind::Su25,  PlaneKind::Mig21,
                                             PlaneKind::Mig23, PlaneKind::Mig29, PlaneKind::Mi8};
constexpr std::array<PlaneKind, 6> RamOrder{PlaneKind::Mig21, PlaneKind::Mig23, PlaneKind::Mig29,
                                            PlaneKind::Su27,  PlaneKind::Su25,  PlaneKind::Mi8};

// Fires gun `shots` when shot i + 1 has left the fighter behind and shot i + 2 is free.
void Fire(std::array<Point, ShotCount>& shots, int i, const ViewState& v, int dy) {
  const Point p = v.m_player.m_pos;
  // The bound is tested first, so i = 8 and 9 never index past the array. With the player at x
  // 100, shot i + 1 must be beyond 150 and the new shot starts at 200.
  if (i + 2 <= ShotCount - 1 && shots[i + 1].x > p.x + 50 && shots[i + 2].x > ShotFreeAbove &&
      v.m_bKeyFire == 1)
    shots[i + 2] = {p.x + 100, p.y + dy};
}

void MoveShot(Point& shot, StepHost& host) {
  // The limit is compared before the addition, so x settles at 1000000 exactly.
  shot.x = shot.x > ShotParkedLimit - ShotStep ? ShotParkedLimit : shot.x + ShotStep;
  host.InvalidateRect({shot.x, shot.y, shot.x + ShotPictureSize.width, shot.y + ShotPictureSize.height});
}

// True when the shot killed slot j of a kind (the step then ends).
bool KillCheck(ViewState& v, const Point& shot, int j, int shotIndex, void (*explode)(ViewState&, int)) {
  for (PlaneKind kind : KillOrder) {
    ScreenObject& plane = v.PlanesOf(kind)[j];
    const Point e = plane.m_pos;
    const Size s = PlaneSize(kind);
    // Takes the first match in KillOrder, so one shot kills one plane. Parked shots cannot hit: a
    // plane must be left of x 800 and is at most 106 wide, while they lie at 1000 or more. The
    // kill lock also stops a plane already shot down from scoring again while it waits for its
    // explosion to end.
    if (shot.x + ShotHitSize.width > e.x && e.x + s.width > shot.x && shot.y + ShotHitSize.height > e.y &&
        e.y + s.height > shot.y && -100 < e.x && e.x < 800 && v.m_nKillLock == 0) {
      // The plane later goes to x -1000 and loses one unit in ComeBack, so a kill nets 10 units,
      // or 100 points.
      v.m_nScoreUnits += KillUnits;
      explode(v, shotIndex);
      plane.m_bHit = 1;
      return true;
    }
  }
  return false;
}

bool Touches(const ScreenObject& item, const ViewState& v) {
  return Overlaps(item.m_pos.x, item.m_pos.y, ItemSize, v.m_player.m_pos.x, v.m_player.m_pos.y, PlayerSize);
}

// Steps 7 and 8 of a pass; true when a pickup ended the step.
bool RamsAndPickups(ViewState& v, int j, StepHost& host) {
  const Point p = v.m_player.m_pos;
  if (v.m_bBarrier == 0) {
    for (PlaneKind kind : RamOrder) {
      ScreenObject& plane = v.PlanesOf(kind)[j];
      if (Overlaps(plane.m_pos.x, plane.m_pos.y, PlaneSize(kind), p.x, p.y, PlayerSize)) {
        HitPlayer(v);
        // Without this the same plane would ram again in the next pass, as slot j is tested once
        // for each of the ten shots in a step.
        plane.m_pos.x = SentAwayX;
      }
    }
  }
  if (Touches(v.m_itemHeal, v)) {
    v.m_itemHeal.m_pos.x = SentAwayX;
    // Heals 10, 20 or 30 points; the cap comes before SetBars, so 290 + 30 is stored and drawn as
    // 300.
    v.m_nHP += (host.Rand() % 3 + 1) * 10;
    if (v.m_nHP >= MaxHP) v.m_nHP = MaxHP;
    SetBars(v);
  }
  if (Touches(v.m_itemDouble, v)) {
    v.m_itemDouble.m_pos.x = SentAwayX;
    // A toggle: the next pickup switches the second gun off again, and its shots then stand still
    // until it is switched back on.
    v.m_bDoubleShot = v.m_bDoubleShot == 1 ? 0 : 1;
    return true;
  }
  if (Touches(v.m_itemGamble, v)) {
    v.m_itemGamble.m_pos.x = SentAwayX;
    if (host.Rand() % 2 == 0)
      v.m_nHP -= 40;
    else
      v.m_nHP += 40;
    if (v.m_nHP >= MaxHP) v.m_nHP = MaxHP;
    SetBars(v);
  }
  if (Touches(v.m_itemBarrier, v)) {
    v.m_itemBarrier.m_pos.x = SentAwayX;
    // Leaves m_dBarrierTicks alone, so a pickup while the barrier is up adds no time.
    v.m_bBarrier = 1;
  }
  return false;
}

// A plane beyond x -1000 costs a unit and comes back at the right.
void ComeBack(ViewState& v, ScreenObject& plane, int i, StepHost& host) {
  if (plane.m_pos.x >= SentAwayX) return;
  v.m_nScoreUnits -= 1;
  // Slot 0 always returns at x 1000, while slot 4 returns anywhere from 1000 to 1396, which
  // spreads the slots out.
  plane.m_pos.x = (host.Rand() % 100) * i + 1000;
  plane.m_pos.y = i * 120 + host.Rand() % 20;
}

void MovePlane(ViewState& v, PlaneKind kind, int i, int speed, bool onWave, StepHost& host) {
  ScreenObject& plane = v.PlanesOf(kind)[i];
  // A plane shot down stays where it was hit until ExplosionPicture clears the flag.
  if (plane.m_bHit != 0) return;
  plane.m_pos.x -= speed;
  // The offset is added to the current y, so it builds up from step to step, and the cast drops
  // the fraction: y 120 with offset 3.6 becomes 123.
  if (onWave) plane.m_pos.y = static_cast<int>(WaveOffset(v, v.m_nLevel, i) + plane.m_pos.y);
  const Size s = PlaneSize(kind);
  host.InvalidateRect({plane.m_pos.x, plane.m_pos.y, plane.m_pos.x + s.width, plane.m_pos.y + s.height});
  ComeBack(v, plane, i, host);
}

void MoveItem(ScreenObject& item, int step, int backAt, StepHost& host) {
  item.m_pos.x -= step;
  host.InvalidateRect({item.m_pos.x, item.m_pos.y, item.m_pos.x + ItemSize.width, item.m_pos.y + ItemSize.height});
  // The test is strict and a collected item sits at exactly -1000, so its next move of 1 or 2 px
  // is what triggers the return.
  if (item.m_pos.x < SentAwayX) {
    item.m_pos.x = backAt + host.Rand() % 300;
    item.m_pos.y = host.Rand() % 450;
  }
}

}  // namespace

Size PlaneSize(PlaneKind kind) {
  switch (kind) {
    case PlaneKind::Mig21: return {101, 24};
    case PlaneKind::Mig23: return {103, 29};
    case PlaneKind::Mig29: return {102, 26};
    case PlaneKind::Su25: return {102, 29};
    case PlaneKind::Su27: return {106, 23};
    case PlaneKind::Mi8: return {56, 15};
  }
  return {};
}

Planes& ViewState::PlanesOf(PlaneKind kind) {
  return const_cast<Planes&>(static_cast<const ViewState&>(*this).PlanesOf(kind));
}

const Planes& ViewState::PlanesOf(PlaneKind kind) const {
  switch (kind) {
    case PlaneKind::Mig21: return m_aMig21;
    case PlaneKind::Mig23: return m_aMig23;
    case PlaneKind::Mig29: return m_aMig29;
    case PlaneKind::Su25: return m_aSu25;
    case PlaneKind::Su27: return m_aSu27;
    case PlaneKind::Mi8: break;
  }
  return m_aMi8;
}

ViewState::ViewState() { ResetGame(*this); }

void UpdateLevel(ViewState& v, double s) {
  // RunTick passes whole seconds and the bounds are strict, so at 20 the level is still 1 and
  // level 2 begins at 21. Level 5 likewise lasts through second 70, and level 8 begins at 101.
  if (s < 20) v.m_nLevel = 1;
  if (s > 20 && s < 30) v.m_nLevel = 2;
  if (s > 30 && s < 40) v.m_nLevel = 3;
  if (s > 40 && s < 50) v.m_nLevel = 4;
  if (s > 50 && s < 60) v.m_nLevel = 5;
  if (s > 70 && s < 80) v.m_nLevel = 6;
  if (s > 90 && s < 100) v.m_nLevel = 7;
  if (s > 100) v.m_nLevel = 8;
}

int EnemySpeed(int level) {
  static constexpr int kSpeeds[8] = {5, 7, 10, 12, 15, 20, 25, 30};
  // The range check guards the table index; a level outside 1 to 8 is returned as the speed
  // itself.
  return level >= 1 && level <= 8 ? kSpeeds[level - 1] : level;
}

double WaveOffset(const ViewState& v, int level, int slot) {
  const double t = v.m_dWaveTicks;
  switch (level) {
    case 1: return 0.0;
    case 2: return 4 * std::sin(t / (5 * slot + 10));
    case 3:
    case 4: return 10 * std::sin(t / (5 * slot + 10));
    case 5: return (std::sin(t / 10) + std::sin(t / 10)) * 10;
    default: return (std::sin(t / 11) + std::sin(t / 11)) * 10;
  }
}

int Score(const ViewState& v) {
  // Only full seconds count: 95 ticks are 3 seconds, so with 10 units the score is 100 + 300 =
  // 400. Units can fall below zero, and the score with them.
  return v.m_nScoreUnits * 10 + (static_cast<int>(v.m_dPlayTicks) / TicksPerSecond) * 100;
}

void RunTick(ViewState& v, StepHost& host) {
  v.m_nScrollTicks += 1;
  v.m_dWaveTicks += 1.0;
  if (v.m_nHP > 0) {
    if (v.m_nScrollTicks > ScrollEveryTicks - 1) {
      v.m_nScrollX += 1;
      v.m_nScrollTicks = 0;
    }
    if (v.m_nScrollX > BackgroundWidth) v.m_nScrollX = BackgroundWidth;
  }
  if (v.m_bBarrier == 1) {
    v.m_dBarrierTicks += 1.0;
    if (static_cast<int>(v.m_dBarrierTicks) / TicksPerSecond >= 10) {
      v.m_bBarrier = 0;
      v.m_dBarrierTicks = 0.0;
    }
  }
  if (v.m_bPlaying == 1) {
    v.m_dPlayTicks += 1.0;
    // Runs before GameStep, so a new level's speeds already apply in this tick.
    UpdateLevel(v, static_cast<double>(static_cast<int>(v.m_dPlayTicks) / TicksPerSecond));
    if (v.m_bRunning == 1) {
      GameStep(v, host);
      if (v.m_bExplosion == 1) v.m_nExplFrame += 1;
    }
  }
}

void GameStep(ViewState& v, StepHost& host) {
  // Seeding with whole seconds makes steps within the same second draw the same sequence of random
  // numbers.
  host.Srand(static_cast<std::uint32_t>(host.Time()));
  MoveEnemiesAndItems(v, host);
  for (int i = 0; i < ShotCount; ++i) {
    for (int j = 0; j < SlotCount; ++j) {
      Fire(v.m_aShot1, i, v, 7);
      if (v.m_bDoubleShot == 1) Fire(v.m_aShot2, i, v, 20);
      // This runs once per slot, so a shot covers 5 x 15 = 75 px in a full step, and is tested
      // against slot j only at its position in pass j.
      MoveShot(v.m_aShot1[i], host);
      if (v.m_bDoubleShot == 1) MoveShot(v.m_aShot2[i], host);
      if (KillCheck(v, v.m_aShot1[i], j, i, ExplodeShot1)) return;
      if (v.m_bDoubleShot == 1 && KillCheck(v, v.m_aShot2[i], j, i, ExplodeShot2)) return;
      if (RamsAndPickups(v, j, host)) return;
    }
  }
  // A kill or a double-shot pickup returns before this line, so in such a step the player neither
  // moves nor has its hit points checked for the end of the game.
  MovePlayer(v, host);
}

void MoveEnemiesAndItems(ViewState& v, StepHost& host) {
  const int level = v.m_nLevel;
  for (int i = 0; i < SlotCount; ++i) {
    MovePlane(v, PlaneKind::Su25, i, EnemySpeed(level), true, host);
    MovePlane(v, PlaneKind::Su27, i, EnemySpeed(level), true, host);
    MovePlane(v, PlaneKind::Mig21, i, EnemySpeed(level), true, host);
    MovePlane(v, PlaneKind::Mig23, i, 3 * level + 4, false, host);
    MovePlane(v, PlaneKind::Mig29, i, 2 * level + 15, true, host);
    MovePlane(v, PlaneKind::Mi8, i, 2 * level + 2, false, host);
    // The items move inside the slot loop, five times a step: heal and barrier cover 10 px, the
    // other two 5 px.
    MoveItem(v.m_itemHeal, 2, 5000, host);
    MoveItem(v.m_itemDouble, 1, 8000, host);
    MoveItem(v.m_itemGamble, 1, 7000, host);
    MoveItem(v.m_itemBarrier, 2, 12000, host);
  }
}

namespace {
void Explode(ViewState& v, Point& shot) {
  v.m_nKillLock = 1;
  // Must be copied before the shot is parked, or the explosion would appear at x 1000.
  v.m_ptExplosion = shot;
  shot.x = ShotParkedX;
  v.m_bExplosion = 1;
  v.m_nExplFrame = 1;
}
}  // namespace

void ExplodeShot1(ViewState& v, int k) { Explode(v, v.m_aShot1[k]); }
void ExplodeShot2(ViewState& v, int k) { Explode(v, v.m_aShot2[k]); }

// Takes over the shared explosion without touching the kill lock. If a plane's explosion is still
// running, it jumps to the player and its count restarts, which keeps the lock on longer.
void HitPlayer(ViewState& v) {
  v.m_nHP -= RamDamage;
  SetBars(v);
  v.m_ptExplosion = v.m_player.m_pos;
  v.m_bExplosion = 1;
  v.m_nExplFrame = 1;
}

void SetBars(ViewState& v) {
  // Both bars meet at the current hit points: at 260 they span 0 to 260 and 260 to 300. Every
  // change of m_nHP needs a call here.
  v.m_rcHPBar = {0, 0, v.m_nHP, 10};
  v.m_rcHPLost = {v.m_nHP, 0, MaxHP, 10};
}

void MovePlayer(ViewState& v, StepHost& host) {
  Point& p = v.m_player.m_pos;
  const Rect before{p.x, p.y, p.x + PlayerSize.width, p.y + PlayerSize.height};
  if (v.m_nHP > 0) {
    if (v.m_bKeyUp == 1) { p.y -= PlayerStep; host.InvalidateRect(before); }
    if (v.m_bKeyDown == 1) { p.y += PlayerStep; host.InvalidateRect(before); }
    if (v.m_bKeyLeft == 1) { p.x -= PlayerStep; host.InvalidateRect(before); }
    if (v.m_bKeyRight == 1) { p.x += PlayerStep; host.InvalidateRect(before); }
  }
  if (v.m_nHP <= 0) {
    // Stops further game steps, as RunTick calls GameStep only while this flag is 1.
    v.m_bRunning = 0;
    if (v.m_bGameOverRepaint == 1) {
      v.m_bGameOverRepaint = 0;
      host.InvalidateView();
    }
  }
  if (p.x < 0) p.x = 0;
  // The limit is applied after the move: 535 + 15 = 550 becomes 540, where the 100 px wide fighter
  // touches the right edge.
  if (p.x > PlayerMaxX) p.x = PlayerMaxX;
  if (p.y < 0) p.y = 0;
  if (p.y > PlayerMaxY) p.y = PlayerMaxY;
}

int ExplosionPicture(ViewState& v) {
  if (v.m_bExplosion != 1) return 0;
  switch (v.m_nExplFrame) {
    case 1: return 1;
    case 3: return 2;
    case 5: return 3;
    default: break;
  }
  if (v.m_nExplFrame < 7) return 0;
  if (v.m_nHP > 0) v.m_bExplosion = 0;
  for (int i = 0; i < SlotCount; ++i) {
    for (PlaneKind kind : KillOrder) {
      ScreenObject& plane = v.PlanesOf(kind)[i];
      if (plane.m_bHit == 1) {
        plane.m_bHit = 0;
        plane.m_pos.x = SentAwayX;
      }
    }
  }
  v.m_nExplFrame = 0;
  v.m_nKillLock = 0;
  return 0;
}

void EnterGameOver(ViewState& v) {
  v.m_bGameOver = 1;
  // Also freezes the score, since RunTick counts play ticks only while this is 1.
  v.m_bPlaying = 0;
}

bool AdvanceCurtains(ViewState& v) {
  if (v.m_bEndSequence == 1) return false;
  // The curtains meet in the middle on tick 54, when each is 324 px wide and half the view is 320.
  v.m_rcCurtainLeft.right += CurtainStep;
  v.m_rcCurtainRight.left -= CurtainStep;
  v.m_nGameOverTicks += 1;
  return v.m_nGameOverTicks > GameOverTicks;
}

void ResetGame(ViewState& v) {
  v.m_nScrollX = -1;
  v.m_nScrollTicks = 0;
  v.m_bBarrier = 0;
  v.m_dBarrierTicks = 0.0;
  v.m_bGameOverRepaint = 1;
  v.m_dWaveTicks = 0.0;
  v.m_nMenuSel = 1;
  v.m_bInstructions = 0;
  v.m_bTransparentText = 1;
  v.m_nPage = 1;
  v.m_bFirstPage = 1;
  v.m_bDrawFrame = 1;
  v.m_nGameOverTicks = 0;
  v.m_bMenuInvalidated = false;
  v.m_nLevel = 1;
  v.m_bDoubleShot = 0;
  v.m_bGameOver = 0;
  v.m_rcCurtainLeft = {0, 0, 0, ViewHeight};
  v.m_rcCurtainRight = {ViewWidth, 0, ViewWidth, ViewHeight};
  v.m_bTitle = 1;
  v.m_dPlayTicks = 0.0;
  v.m_nHP = MaxHP;
  SetBars(v);
  v.m_nExplFrame = 0;
  v.m_nKillLock = 0;
  v.m_bExplosion = 0;
  v.m_bPlaying = 0;
  v.m_nScoreUnits = 0;
  v.m_bEndSequence = 0;
  // Only x is reset, which is enough to mark a shot free; Fire sets both coordinates.
  for (Point& s : v.m_aShot1) s.x = ShotParkedX;
  for (Point& s : v.m_aShot2) s.x = ShotParkedX;
  for (PlaneKind kind : AllPlaneKinds)
    for (ScreenObject& plane : v.PlanesOf(kind)) plane.m_bHit = 0;
  v.m_player.m_bHit = 0;
  v.m_player.m_pos = {100, 100};
  v.m_itemHeal.m_pos = {1000, 100};
  v.m_itemDouble.m_pos = {1000, 200};
  v.m_itemGamble.m_pos = {1000, 300};
  v.m_itemBarrier.m_pos = {4000, 400};
  for (int i = 0; i < SlotCount; ++i)
    for (PlaneKind kind : AllPlaneKinds) v.PlanesOf(kind)[i].m_pos = {1000, 120 * i};
}

void ClearKeyFlags(ViewState& v) {
  v.m_bKeyUp = v.m_bKeyDown = v.m_bKeyLeft = v.m_bKeyRight = v.m_bKeyFire = 0;
}

void OnKeyDown(ViewState& v, int vk, KeyHost& host) {
  switch (vk) {
    case VkReturn:
      host.ToggleFullScreen();
      return;
    case VkLeft:
      v.m_bKeyLeft = 1;
      return;
    case VkRight:
      v.m_bKeyRight = 1;
      return;
    case VkUp:
      v.m_bKeyUp = 1;
      if (v.m_bPlaying == 0 && v.m_nMenuSel > 1 && v.m_nHP > 0) {
        v.m_nMenuSel -= 1;
        v.m_bMenuInvalidated = false;
        host.DrawTitleMenu();
      }
      return;
    case VkDown:
      v.m_bKeyDown = 1;
      if (v.m_bPlaying == 0 && v.m_nMenuSel < 3 && v.m_nHP > 0) {
        v.m_nMenuSel += 1;
        v.m_bMenuInvalidated = false;
        host.DrawTitleMenu();
      }
      return;
    case VkSpace:
      break;
    default:
      return;
  }
  // The Space sequence.
  v.m_bKeyFire = 1;
  if (v.m_nHP > 0 && v.m_bTitle == 1) {
    v.m_bTitle = 0;
    host.StartGameTimer();
  }
  if (v.m_bPlaying == 0 && v.m_nHP > 0) {
    switch (v.m_nMenuSel) {
      case 1:
        if (v.m_bInstructions == 0) v.m_bPlaying = 1;
        break;
      case 2:
        if (v.m_bInstructions == 0) {
          host.InvalidateView();
          host.DrawInstructionsPage();
          v.m_bInstructions = 1;
          // Without this return the same key press would fall through to the paging below and skip
          // page 1.
          return;
        }
        break;
      case 3:
        // The arrow keys can still move the selection while the instructions are shown, so this
        // check keeps Space from quitting there.
        if (v.m_bInstructions == 0) host.QuitFromTitleMenu();
        break;
      default:
        break;
    }
  }
  if (v.m_bInstructions == 1) {
    v.m_nPage += 1;
    host.InvalidateView();
    host.DrawInstructionsPage();
  }
  // Reached on the fourth Space after choosing the instructions: the first shows page 1, the next
  // two pages 2 and 3, and this one starts play.
  if (v.m_nPage == 4) {
    v.m_bInstructions = 0;
    v.m_bPlaying = 1;
  }
}

// The flags hold a key's state between steps, so a held arrow moves the fighter 15 px in each
// completed step without relying on key repeat.
void OnKeyUp(ViewState& v, int vk) {
  switch (vk) {
    case VkSpace: v.m_bKeyFire = 0; break;
    case VkLeft: v.m_bKeyLeft = 0; break;
    case VkUp: v.m_bKeyUp = 0; break;
    case VkRight: v.m_bKeyRight = 0; break;
    case VkDown: v.m_bKeyDown = 0; break;
    default: break;
  }
}

}  // namespace vantor
