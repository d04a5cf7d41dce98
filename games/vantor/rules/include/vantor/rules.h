// The shooter's game state and the rules that move it, with no window, picture or clock of their
// own: the members of the view that hold the game (ViewState), one tick of the game clock
// (RunTick: the scroll, the waves, the barrier, the play seconds and the level, the game step),
// the game step itself (GameStep: shots, kills, rams, pickups, the player's move), the enemies'
// and items' movement, the end of an explosion as the frame drawing finds it, the game over and
// the reset, and the keys as the view receives them (OnKeyDown, OnKeyUp).
//
// Everything from outside comes in through a host: the wall-clock seconds and the 15-bit random
// generator that the step reseeds from them at every step, the invalidations the moves ask for,
// and, for the keys, the view's drawing and its clock and display switches. The host's hooks are
// called at the exact places where the view does these things, in the same order, so tests can
// drive the rules as tables and compare what was asked for.
//
// Single-threaded: a ViewState belongs to the view's user-interface thread; the game clock's
// thread only posts the tick, it never touches the state.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pixels.h"

namespace vantor {

using platform::Point;
using platform::Rect;
using platform::Size;

// ---- Constants of the game -------------------------------------------------------------------

inline constexpr int ViewWidth = 640;
inline constexpr int ViewHeight = 480;
inline constexpr std::uint32_t GameTickMs = 33;
inline constexpr int TicksPerSecond = 30;
inline constexpr int MaxHP = 300;
inline constexpr int BackgroundWidth = 1509;  // also the last scroll position
inline constexpr int ScrollEveryTicks = 9;
inline constexpr int BarrierTicks = 300;
inline constexpr int ShotCount = 10;
inline constexpr int SlotCount = 5;
inline constexpr int ShotStep = 15;
inline constexpr int ShotFreeAbove = 800;
inline constexpr int ShotParkedX = 1000;
// A parked shot flies on to the right for ever; its x stops growing here so that no counter
// overflows in a long game. Anything above ShotFreeAbove fires and draws the same.
inline constexpr int ShotParkedLimit = 1000000;
inline constexpr int KillUnits = 11;
inline constexpr int RamDamage = 10;
inline constexpr int SentAwayX = -1000;
inline constexpr int PlayerStep = 15;
inline constexpr int PlayerMaxX = 540;
inline constexpr int PlayerMaxY = 420;
inline constexpr int GameOverTicks = 60;  // curtain ticks before the end sequence
inline constexpr int CurtainStep = 6;

inline constexpr Size PlayerSize{100, 25};
inline constexpr Size ItemSize{39, 36};
inline constexpr Size ShotHitSize{15, 2};
inline constexpr Size ShotPictureSize{20, 3};

// Virtual-key codes of the keys the view acts on (the layer's keys carry the same numbers).
inline constexpr int VkReturn = 0x0D;
inline constexpr int VkSpace = 0x20;
inline constexpr int VkLeft = 0x25;
inline constexpr int VkUp = 0x26;
inline constexpr int VkRight = 0x27;
inline constexpr int VkDown = 0x28;

// ---- State -----------------------------------------------------------------------------------

struct ScreenObject {
  Point m_pos;
  std::uint8_t m_bHit = 0;
};
using Planes = std::array<ScreenObject, SlotCount>;

// The six kinds of enemy plane.
enum class PlaneKind : std::uint8_t { Mig21, Mig23, Mig29, Su25, Su27, Mi8 };
inline constexpr std::array<PlaneKind, 6> AllPlaneKinds{PlaneKind::Mig21, PlaneKind::Mig23,
                                                        PlaneKind::Mig29, PlaneKind::Su25,
                                                        PlaneKind::Su27,  PlaneKind::Mi8};
// The box of each kind, the size of its picture.
Size PlaneSize(PlaneKind kind);

// The members of CVantorView that hold the game, with their start values. ResetGame gives back
// the start values of all but the timer id, m_bRunning, the key flags and the display state.
struct ViewState {
  std::uint32_t m_nTimerId = 0;
  double m_dPlayTicks = 0.0;
  std::uint8_t m_bPlaying = 0;
  std::uint8_t m_bGameOver = 0;
  std::uint8_t m_bDrawFrame = 1;
  std::uint8_t m_bRunning = 0;
  std::uint8_t m_bTitle = 1;
  int m_nMenuSel = 1;
  std::uint8_t m_bExplosion = 0;
  int m_nHP = MaxHP;
  Rect m_rcHPBar{0, 0, MaxHP, 10};
  Rect m_rcHPLost{MaxHP, 0, MaxHP, 10};
  int m_nScoreUnits = 0;
  int m_nExplFrame = 0;
  int m_nKillLock = 0;
  Point m_ptExplosion;
  int m_nScrollX = -1;
  int m_nScrollTicks = 0;
  int m_nGameOverTicks = 0;
  std::uint8_t m_bBarrier = 0;
  double m_dBarrierTicks = 0.0;
  std::uint8_t m_bKeyUp = 0, m_bKeyDown = 0, m_bKeyLeft = 0, m_bKeyRight = 0, m_bKeyFire = 0;
  Planes m_aMig21, m_aMig23, m_aMig29, m_aSu25, m_aSu27, m_aMi8;
  ScreenObject m_player;
  ScreenObject m_itemHeal, m_itemDouble, m_itemGamble, m_itemBarrier;
  std::array<Point, ShotCount> m_aShot1{}, m_aShot2{};
  std::uint8_t m_bDoubleShot = 0;
  std::uint8_t m_bFullScreen = 0;
  std::uint8_t m_bInstructions = 0;
  std::uint8_t m_bTransparentText = 1;
  int m_nPage = 1;
  int m_nLevel = 1;
  bool m_bMenuInvalidated = false;
  double m_dWaveTicks = 0.0;
  std::uint8_t m_bGameOverRepaint = 1;
  std::uint8_t m_bFirstPage = 1;
  Rect m_rcCurtainLeft{0, 0, 0, ViewHeight};
  Rect m_rcCurtainRight{ViewWidth, 0, ViewWidth, ViewHeight};
  // Set while the end sequence of a game runs: a tick that was queued before the clock stopped,
  // and reaches the view inside the name dialog, must not start the sequence a second time.
  std::uint8_t m_bEndSequence = 0;

  Planes& PlanesOf(PlaneKind kind);
  const Planes& PlanesOf(PlaneKind kind) const;

  // The constructor's values: the start values, then ResetGame.
  ViewState();
};

// ---- What the rules ask of the view ----------------------------------------------------------

class StepHost {
 public:
  virtual ~StepHost() = default;
  // time(NULL): seconds since the epoch.
  virtual std::int64_t Time() = 0;
  // srand / rand of the program's one 15-bit generator (0 to 32767).
  virtual void Srand(std::uint32_t seed) = 0;
  virtual int Rand() = 0;
  // Invalidates a rectangle of the view without erasing (it may lie far off the view).
  virtual void InvalidateRect(Rect r) = 0;
  // Invalidates the entire view with erasing.
  virtual void InvalidateView() = 0;
};

class KeyHost {
 public:
  virtual ~KeyHost() = default;
  virtual void ToggleFullScreen() = 0;
  // Starts the 33 ms game clock and sets m_bRunning (StartGameTimer).
  virtual void StartGameTimer() = 0;
  // DrawTitleMenu with the menu's texts and m_nMenuSel.
  virtual void DrawTitleMenu() = 0;
  // DrawInstructionsPage for m_nPage.
  virtual void DrawInstructionsPage() = 0;
  virtual void InvalidateView() = 0;
  // The title menu's "終了".
  virtual void QuitFromTitleMenu() = 0;
};

// ---- The rules -------------------------------------------------------------------------------

// The level for the full seconds of play `s`; seconds that no row covers keep the level.
void UpdateLevel(ViewState& v, double s);
int EnemySpeed(int level);
double WaveOffset(const ViewState& v, int level, int slot);

// The shown and sent score: units x 10 plus 100 a second of play.
int Score(const ViewState& v);

// Steps 1 to 5 of OnGameTick: the scroll, the wave and barrier clocks, the play ticks, the level,
// the game step and the explosion's counter. The game-over tick (step 6) is the view's.
void RunTick(ViewState& v, StepHost& host);

void GameStep(ViewState& v, StepHost& host);
void MoveEnemiesAndItems(ViewState& v, StepHost& host);
void ExplodeShot1(ViewState& v, int k);
void ExplodeShot2(ViewState& v, int k);
void HitPlayer(ViewState& v);
void MovePlayer(ViewState& v, StepHost& host);
void SetBars(ViewState& v);

// The explosion as DrawFrame finds it: the picture to draw (1 to 3) or 0 for none; at counter 7
// or more it ends the explosion (every shot-down plane is sent to x -1000, the kill lock freed).
int ExplosionPicture(ViewState& v);

void EnterGameOver(ViewState& v);
// One game-over tick's curtains: both grow by 6 px; true on the tick that must start the end
// sequence (the 61st), never while that sequence runs.
bool AdvanceCurtains(ViewState& v);
void ResetGame(ViewState& v);
// What the end sequence leaves behind besides the reset: the held-key flags of keys let go while
// the name dialog had the keyboard.
void ClearKeyFlags(ViewState& v);

void OnKeyDown(ViewState& v, int vk, KeyHost& host);
void OnKeyUp(ViewState& v, int vk);

}  // namespace vantor
