/*
 * Turns window messages into play and the game state into pictures. Messages arrive in OnMessage
 * and change the shared state v_, largely through rule functions such as OnKeyDown and RunTick. A
 * paint chooses between the instructions, the title and the game frame, which is composed in
 * m_bmpBack and then copied to the window. Once the game is over, ticks close the curtains until
 * EndSequence stops the clock, asks for a name, shows the ranking and resets the state. Teardown
 * gives back the clock, the connection and full screen.
 */
#include "vantorview.h"

#include <cstdio>

#include "instructions.h"
#include "platform/canvas.h"
#include "platform/dialog.h"
#include "platform/encoding.h"
#include "platform/text.h"
#include "ranking/client.h"
#include "resources.h"
#include "result_exchange.h"

namespace vantor {
namespace {

using platform::MakeRgb;
using platform::MessageKind;
using platform::RasterOp;

constexpr platform::Rgb kBlack = MakeRgb(0, 0, 0);
constexpr platform::Rgb kWhite = MakeRgb(255, 255, 255);
constexpr platform::Rgb kRed = MakeRgb(255, 0, 0);
constexpr platform::Rgb kGreen = MakeRgb(0, 255, 0);
constexpr platform::Rgb kOlive = MakeRgb(127, 127, 0);
constexpr platform::Rgb kBarrierBlue = MakeRgb(15, 15, 200);
constexpr platform::Rgb kCursorKey = MakeRgb(255, 0, 255);

// The display font of the texts and the score; the layer maps it to its heaviest gothic.
constexpr char kDisplayFace[] = "HG創英角ｺﾞｼｯｸUB";
constexpr int kDisplayWeight = 700;
// The window's default font: its height h places the lines of the pages and the result screen.
constexpr int kDefaultFontHeight = 16;

constexpr char kTitleLine[] = "Ｆ－１５で東京の空を守り抜け！    Press Spacekey to Start!!";
constexpr const char* kMenuTexts[4] = {"ゲーム開始", "ゲームの説明", "終了", ""};

SpritePair LoadPair(int image, int mask) { return {LoadBitmap(image), LoadBitmap(mask)}; }

// The format must take exactly one int. snprintf cuts the result at 127 bytes, and a Japanese
// character takes three of them in UTF-8.
std::string Format(const char* format, int a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a);
  return buf;
}

}  // namespace

// The frame's window must exist and outlive the view, which keeps using it until Teardown is done.
CVantorView::CVantorView(platform::System& system, Frame frame)
    : system_(system), window_(*frame.window), frame_(std::move(frame)) {
  // The start values and ResetGame come with ViewState; then the pictures in their order.
  m_sprPlayer = LoadPair(IDB_PLAYER, IDB_PLAYER_MASK);
  m_sprSu27 = LoadPair(IDB_SU27, IDB_SU27_MASK);
  m_sprMi8 = LoadPair(IDB_MI8, IDB_MI8_MASK);
  m_sprMig21 = LoadPair(IDB_MIG21, IDB_MIG21_MASK);
  m_sprMig23 = LoadPair(IDB_MIG23, IDB_MIG23_MASK);
  m_sprSu25 = LoadPair(IDB_SU25, IDB_SU25_MASK);
  m_sprMig29 = LoadPair(IDB_MIG29, IDB_MIG29_MASK);
  // The four items differ only in their image; each pair loads its own copy of the one common
  // mask.
  m_sprItemHeal = LoadPair(IDB_ITEM_HEAL, IDB_ITEM_MASK);
  m_sprItemDouble = LoadPair(IDB_ITEM_DOUBLE, IDB_ITEM_MASK);
  m_sprItemGamble = LoadPair(IDB_ITEM_GAMBLE, IDB_ITEM_MASK);
  m_sprItemBarrier = LoadPair(IDB_ITEM_BARRIER, IDB_ITEM_MASK);
  // Shots have no mask: DrawFrame copies the picture as a solid rectangle.
  m_sprShot.m_bmpImage = LoadBitmap(IDB_SHOT);
  m_bmpExpl1 = LoadBitmap(IDB_EXPL1);
  m_bmpExpl1Mask = LoadBitmap(IDB_EXPL1_MASK);
  m_bmpExpl2 = LoadBitmap(IDB_EXPL2);
  m_bmpExpl2Mask = LoadBitmap(IDB_EXPL2_MASK);
  m_bmpExpl3 = LoadBitmap(IDB_EXPL3);
  m_bmpExpl3Mask = LoadBitmap(IDB_EXPL3_MASK);
  m_bmpBack = platform::PixelBuffer(ViewWidth, ViewHeight, platform::PixelFormat::Bgrx32);
  m_bmpBackground = LoadBitmap(IDB_BACKGROUND);
  // OnSetCursor: cursor 153 over the view, the arrow over the chrome.
  window_.SetCursorImage(LoadBitmap(IDC_VIEW_CURSOR), {15, 15}, kCursorKey);
}

CVantorView::~CVantorView() { Teardown(); }

// Reached from the Destroy message, from the end of the message loop and from the destructor, so
// only the first call may do the work.
void CVantorView::Teardown() {
  if (tornDown_) return;
  // Set before the work starts, so a call that comes in during the steps below returns at once.
  tornDown_ = true;
  // The clock first, so no late tick is posted toward a view that is going.
  if (v_.m_nTimerId != 0) system_.StopPeriodicPost(v_.m_nTimerId, true);
  ranking::client::DisconnectServer();
  RestoreDisplayMode();
}

// True means the message is used up; false lets OnFrameMessage go on to the application's own
// commands, such as exit and the about box.
bool CVantorView::OnMessage(const platform::Message& m) {
  switch (m.kind) {
    case MessageKind::Paint:
      window_.BeginPaint();
      OnDraw();
      return true;
    case MessageKind::KeyDown:
      OnKeyDown(v_, static_cast<int>(m.code), *this);
      return true;
    case MessageKind::KeyUp:
      OnKeyUp(v_, static_cast<int>(m.code));
      return true;
    case MessageKind::User:
      if (m.code != WM_GAME_TICK) return false;
      OnGameTick();
      return true;
    case MessageKind::Command:
      if (m.code == ID_VIEW_FULLSCREEN) {
        ToggleFullScreen();
        return true;
      }
      return m.code == ID_GAME_PAUSE;  // the pause command does nothing
    default:
      return false;
  }
}

// ---- Keys, title menu, full screen -------------------------------------------------------------

void CVantorView::DrawTitleMenu() {
  // Asks for a repaint of the menu area once and then remembers it. Without the flag each paint of
  // the title would request the next one.
  if (!v_.m_bMenuInvalidated) {
    window_.Invalidate(Rect{200, 240, 400, 420}, false);
    v_.m_bMenuInvalidated = true;
  }
  if (v_.m_bInstructions != 0) return;
  const int sel = v_.m_nMenuSel;
  if (sel < 1 || sel > 4) return;
  for (int n = 1; n <= 4; ++n)
    DrawTextFont(30, kMenuTexts[n - 1], n == sel ? kGreen : kRed, 200, 240 + 60 * (n - 1));
}

// The menu bar is taken away before the window goes full screen and put back only after it has
// left, so it changes while the window is on its way in or already out.
void CVantorView::ToggleFullScreen() {
  if (v_.m_bFullScreen == 0) {
    frame_.setMenu(false);
    window_.Invalidate();
    SetDisplayMode(ViewWidth, ViewHeight);
    v_.m_bFullScreen = 1;
  } else {
    RestoreDisplayMode();
    frame_.setMenu(true);
    window_.Invalidate();
    v_.m_bFullScreen = 0;
  }
}

// The display is the desktop's full screen with the view letterboxed: no mode is changed, and
// "restoring the mode" is leaving full screen.
bool CVantorView::SetDisplayMode(int, int) {
  window_.SetFullScreen(true);
  // Keeps what the window reports rather than what was asked for, so RestoreDisplayMode acts only
  // when there is something to undo.
  m_bDisplayChanged = window_.FullScreen();
  return m_bDisplayChanged;
}

void CVantorView::RestoreDisplayMode() {
  if (!m_bDisplayChanged) return;
  window_.SetFullScreen(false);
  m_bDisplayChanged = false;
}

void CVantorView::StartGameTimer() {
  v_.m_bRunning = 1;
  // The posts come back through OnMessage as WM_GAME_TICK and end in OnGameTick. An id of 0 means
  // no clock, which Teardown also relies on.
  v_.m_nTimerId = system_.StartPeriodicPost(window_, GameTickMs, WM_GAME_TICK);
  // Without its clock the game stands still on its first frame; say why, at least.
  if (v_.m_nTimerId == 0) std::fprintf(stderr, "Vantor: the game clock could not be started\n");
}

// The title menu's "終了" closes the frame, so the same teardown runs as for the close box.
void CVantorView::QuitFromTitleMenu() { frame_.close(); }

// ---- Text and the instructions pages -----------------------------------------------------------

int CVantorView::DefaultTextHeight() const {
  // Measures the font that is really opened, since its height can differ from the one requested;
  // the requested height serves when no font opens.
  const platform::Font font = platform::OpenFont({.face = "", .height = kDefaultFontHeight});
  return font.Valid() ? font.Metrics().height : kDefaultFontHeight;
}

void CVantorView::DrawTextPlain(platform::Rgb colour, int x, int y, const std::string& text) {
  const platform::Font font = platform::OpenFont({.face = "", .height = kDefaultFontHeight});
  platform::DrawText(window_.Canvas(), font, x, y, text, {.color = colour, .opaque = false});
}

// Text gets a white box behind it unless m_bTransparentText is 1, so callers choose the mode
// through the state and not through an argument.
void CVantorView::DrawTextFont(int height, const std::string& text, platform::Rgb colour, int x, int y) {
  const platform::Font font =
      platform::OpenFont({.face = kDisplayFace, .height = height, .weight = kDisplayWeight});
  platform::DrawText(window_.Canvas(), font, x, y, text,
                     {.color = colour, .opaque = v_.m_bTransparentText != 1, .background = kWhite});
}

void CVantorView::DrawSprite(const platform::PixelView& dst, SpritePair& s, Point at, Size size) {
  DrawMasked(dst, s.m_bmpImage, s.m_bmpMask, at, size);
}

// The mask must be white around the shape and black inside it, the image black around it. Over a
// background value of 200, outside gives 200 AND 255 = 200, then OR 0 = 200; inside gives 200 AND
// 0 = 0, then OR 90 = 90. In the reverse order the mask would wipe the image out again.
void CVantorView::DrawMasked(const platform::PixelView& dst, platform::PixelBuffer& image,
                             platform::PixelBuffer& mask, Point at, Size size) {
  platform::Blit(dst, at, mask.View(), {0, 0}, size, RasterOp::And);
  platform::Blit(dst, at, image.View(), {0, 0}, size, RasterOp::Or);
}

void CVantorView::DrawInstructionsPage() {
  const platform::PixelView window = window_.Canvas();
  platform::Fill(window, kWhite);
  // The flag is cleared here, so opening the pages calls InvalidateView once and not at every
  // paint.
  if (v_.m_bFirstPage == 1) {
    InvalidateView();
    v_.m_bFirstPage = 0;
  }
  const int h = DefaultTextHeight();
  // Opaque text lets the longer headings of pages 2 and 3, drawn at the same spot, cover the
  // general heading that is drawn first on each page.
  v_.m_bTransparentText = 0;
  DrawTextFont(30, kInstructionsHeading, kOlive, 0, 0);
  if (v_.m_nPage == 2) DrawTextFont(30, kPage2Heading, kOlive, 0, 0);
  if (v_.m_nPage == 3) {
    DrawTextFont(30, kPage3Heading, kOlive, 0, 0);
    DrawSprite(window, m_sprMi8, {10, 60}, PlaneSize(PlaneKind::Mi8));
    DrawSprite(window, m_sprSu25, {70, 50}, PlaneSize(PlaneKind::Su25));
    DrawSprite(window, m_sprSu27, {180, 50}, PlaneSize(PlaneKind::Su27));
    DrawSprite(window, m_sprMig21, {290, 50}, PlaneSize(PlaneKind::Mig21));
    DrawSprite(window, m_sprMig23, {400, 50}, PlaneSize(PlaneKind::Mig23));
    DrawSprite(window, m_sprMig29, {510, 50}, PlaneSize(PlaneKind::Mig29));
  }
  for (const PageLine& line : PageLines(v_.m_nPage))
    DrawTextFont(line.height, line.text, line.colour, line.x, line.yBase + line.hTimes * h);
  if (v_.m_nPage == 3) {
    // The pictures use the same unit h as the text lines, so they move with them when the font's
    // height changes. With h = 16 they stand at y = 196, 244, 292 and 340, and the prompt below at
    // 398.
    DrawSprite(window, m_sprItemHeal, {40, 100 + 6 * h}, ItemSize);
    DrawSprite(window, m_sprItemDouble, {40, 100 + 9 * h}, ItemSize);
    DrawSprite(window, m_sprItemGamble, {40, 100 + 12 * h}, ItemSize);
    DrawSprite(window, m_sprItemBarrier, {40, 100 + 15 * h}, ItemSize);
    DrawTextFont(20, "　　　　スペースキーでゲームを開始します　　　　", kRed, 40, 110 + 18 * h);
  }
  // Back to transparent, or later texts such as the title menu would be drawn on white boxes.
  v_.m_bTransparentText = 1;
}

// ---- Painting ------------------------------------------------------------------------------------

void CVantorView::OnDraw() {
  if (s_bFirstPaint) {
    ToggleFullScreen();
    // The result is not looked at: without a connection the end of a game connects once more.
    ranking::client::ConnectServer(ranking::protocol::kGameIdVantor, ranking::client::kRankingTimeoutMs);
    s_bFirstPaint = false;
  }
  // The pages take precedence over the title and the game, and the return also skips the hit-point
  // check below.
  if (v_.m_bInstructions == 1) {
    DrawInstructionsPage();
    return;
  }
  if (v_.m_bTitle == 1) {
    window_.SetTitle(kTitleCaption);
    // Loaded at the first title paint and then kept; while the buffer is still empty, the next
    // title paint tries again.
    if (m_bmpTitle.Empty()) m_bmpTitle = LoadBitmap(IDB_TITLE);
    platform::Blit(window_.Canvas(), {0, 0}, m_bmpTitle.View(), {0, 0}, {ViewWidth, ViewHeight});
    if (v_.m_bPlaying == 0 && v_.m_nHP > 0) {
      DrawTextPlain(kRed, 100, 200, kTitleLine);
      DrawTitleMenu();
    }
  }
  // With the title off, DrawFrame makes the same check again in this paint, so EnterGameOver has
  // to bear repeated calls.
  if (v_.m_nHP <= 0) EnterGameOver(v_);
  if (v_.m_bTitle == 0) DrawFrame();
}

void CVantorView::DrawFrame() {
  // EndSequence clears this flag so that a paint cannot cover the result screen with the game
  // frame.
  if (v_.m_bDrawFrame == 0) return;
  // Everything goes to the back buffer first, so the window never shows a half-drawn frame. The
  // order of the calls decides what lies on top.
  const platform::PixelView back = m_bmpBack.View();
  // Background: the whole picture's first window, then the scrolled window over it.
  platform::Blit(back, {0, 0}, m_bmpBackground.View(), {0, 0}, {ViewWidth, ViewHeight});
  platform::Blit(back, {0, 0}, m_bmpBackground.View(), {v_.m_nScrollX, 0}, {ViewWidth, ViewHeight});
  // Hit-point bar.
  if (m_bmpHPBar.Empty()) m_bmpHPBar = LoadBitmap(IDB_HPBAR);
  // The bar is drawn whole, MaxHP pixels wide, and the lost part is then blacked out over it, so
  // these two calls cannot change places.
  platform::Blit(back, {v_.m_rcHPBar.left, v_.m_rcHPBar.top}, m_bmpHPBar.View(), {0, 0}, {MaxHP, 10});
  platform::FillRect(back, v_.m_rcHPLost, kBlack);
  // Score.
  const platform::Font scoreFont =
      platform::OpenFont({.face = kDisplayFace, .height = 25, .weight = kDisplayWeight});
  platform::DrawText(back, scoreFont, 350, 0, Format("%d", Score(v_)), {.color = kBlack});
  // Barrier.
  const Point p = v_.m_player.m_pos;
  // The outline reaches past the plane at both ends: for a player at (100, 200) it runs from (95,
  // 205) to (205, 230). It is drawn before the player, whose picture therefore lies over it.
  if (v_.m_bBarrier == 1)
    platform::DrawRectangle(back, {p.x - 5, p.y + 5, p.x + 105, p.y + 30},
                            {.width = 3, .color = kBarrierBlue, .align = platform::PenAlign::Centred},
                            {.hollow = true});
  // Shots.
  for (int k = 0; k < ShotCount; ++k) {
    // No shot is tested for being in use; each is drawn at its position, so one that should not
    // show has to lie outside the picture. The same holds for the items below.
    platform::Blit(back, v_.m_aShot1[k], m_sprShot.m_bmpImage.View(), {0, 0}, ShotPictureSize);
    if (v_.m_bDoubleShot == 1)
      platform::Blit(back, v_.m_aShot2[k], m_sprShot.m_bmpImage.View(), {0, 0}, ShotPictureSize);
  }
  DrawSprite(back, m_sprPlayer, p, PlayerSize);
  DrawSprite(back, m_sprItemHeal, v_.m_itemHeal.m_pos, ItemSize);
  DrawSprite(back, m_sprItemDouble, v_.m_itemDouble.m_pos, ItemSize);
  DrawSprite(back, m_sprItemGamble, v_.m_itemGamble.m_pos, ItemSize);
  DrawSprite(back, m_sprItemBarrier, v_.m_itemBarrier.m_pos, ItemSize);
  // Planes, slot by slot.
  const std::pair<PlaneKind, SpritePair*> order[6] = {
      {PlaneKind::Su25, &m_sprSu25},   {PlaneKind::Su27, &m_sprSu27},   {PlaneKind::Mig21, &m_sprMig21},
      {PlaneKind::Mig23, &m_sprMig23}, {PlaneKind::Mig29, &m_sprMig29}, {PlaneKind::Mi8, &m_sprMi8}};
  // Higher slots lie over lower ones, and within a slot the kinds later in the order lie over the
  // earlier ones.
  for (int i = 0; i < SlotCount; ++i) {
    for (const auto& [kind, sprite] : order) {
      const Point e = v_.PlanesOf(kind)[i].m_pos;
      // Both limits are exclusive: a plane at x = -99 is still drawn, one at -100 or at ViewWidth
      // is not.
      if (-100 < e.x && e.x < ViewWidth) DrawSprite(back, *sprite, e, PlaneSize(kind));
    }
  }
  // Explosion.
  switch (ExplosionPicture(v_)) {
    // The pictures differ in size but share m_ptExplosion as their top left corner. Another number
    // from ExplosionPicture draws nothing.
    case 1: DrawMasked(back, m_bmpExpl1, m_bmpExpl1Mask, v_.m_ptExplosion, {64, 58}); break;
    case 2: DrawMasked(back, m_bmpExpl2, m_bmpExpl2Mask, v_.m_ptExplosion, {60, 56}); break;
    case 3: DrawMasked(back, m_bmpExpl3, m_bmpExpl3Mask, v_.m_ptExplosion, {56, 56}); break;
    default: break;
  }
  if (v_.m_nHP < 1) EnterGameOver(v_);
  platform::Blit(window_.Canvas(), {0, 0}, back, {0, 0}, {ViewWidth, ViewHeight});
}

// ---- The game clock -------------------------------------------------------------------------------

void CVantorView::OnGameTick() {
  // The rules run first, so a tick that ends the game already moves the curtains.
  RunTick(v_, *this);
  if (v_.m_bGameOver == 1) GameOverTick();
}

void CVantorView::GameOverTick() {
  if (v_.m_bEndSequence == 1) return;  // a tick queued before the clock stopped
  // The result is kept until both curtains are painted, so their last step is on the window before
  // EndSequence takes over.
  const bool endNow = AdvanceCurtains(v_);
  const platform::PixelView window = window_.Canvas();
  platform::FillRect(window, v_.m_rcCurtainLeft, kBlack);
  platform::FillRect(window, v_.m_rcCurtainRight, kBlack);
  if (endNow) EndSequence();
}

void CVantorView::EndSequence() {
  // Set before the clock stops and the dialog opens, so a tick handled in the meantime is turned
  // away by GameOverTick and cannot start a second ending.
  v_.m_bEndSequence = 1;
  system_.StopPeriodicPost(v_.m_nTimerId, true);
  system_.Sleep(1000);
  platform::FillRect(window_.Canvas(), {0, 0, ViewWidth, ViewHeight}, kBlack);
  const int h = DefaultTextHeight();
  // Read once, so the score shown and the score sent are the same number.
  const int score = Score(v_);
  const std::string scoreText = Format("あなたのスコア　%d点", score);

  std::string m_strName;
  const int answer = system_.RunDialog(&window_, ScoreDialog(),
                                       [&m_strName](platform::Dialog& d, const platform::DialogMessage& m) {
                                         // Messages other than commands are left to the dialog.
                                         // Commands from other controls are taken but do not close
                                         // it; only the two buttons end it.
                                         if (m.kind != platform::DialogMessage::Kind::Command) return false;
                                         if (m.id == platform::kIdOk) {
                                           // The name stays in code page 932, the encoding
                                           // ExchangeResult expects, and is read before the dialog
                                           // ends.
                                           m_strName = d.TextCp932(IDC_NAME);
                                           d.End(platform::kIdOk);
                                         } else if (m.id == platform::kIdCancel) {
                                           d.End(platform::kIdCancel);
                                         }
                                         return true;
                                       });
  std::string placeText;
  std::array<std::string, RankingRows> entryLines;
  // With any other answer nothing is sent or fetched, and the place and the ten rows stay blank
  // below the score.
  if (answer == platform::kIdOk) {
    const RankingResult result = ExchangeResult(score, m_strName);
    // A place that the server did not give in this exchange is not shown.
    if (result.placeKnown) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "順位： %d位 (%d人中)", result.place, result.count);
      placeText = buf;
    }
    for (int n = 1; n <= RankingRows; ++n) {
      const RankingRow& row = result.rows[n - 1];
      char buf[160];
      // Names come back in code page 932 and are converted for drawing. A row that could not be
      // read appears with 0 points and no name.
      std::snprintf(buf, sizeof buf, "%d位　　　　　%d点 %s", n, row.score,
                    platform::Cp932ToUtf8(row.nameCp932).c_str());
      entryLines[n - 1] = buf;
    }
  }
  DrawTextFont(60, "ＧａｍｅＯｖｅｒ", kRed, 50, 20);
  DrawTextFont(30, scoreText, kWhite, 50, 120);
  DrawTextFont(30, placeText, kWhite, 50, 2 * h + 120);
  // With h = 16 the place stands at y = 152, the ten rows run from 184 to 328, and the closing
  // lines follow at 376 and 408.
  for (int n = 1; n <= RankingRows; ++n) DrawTextFont(20, entryLines[n - 1], kWhite, 50, (n + 3) * h + 120);
  DrawTextFont(30, "プレイありがとうございました。", kWhite, 50, 16 * h + 120);
  DrawTextFont(30, "次の方と代わってください。", kWhite, 50, 18 * h + 120);
  v_.m_bDrawFrame = 0;
  system_.Sleep(7000);
  // The next player starts fresh: what was typed on the result screen is dropped, and no key let
  // go inside the dialog stays held.
  platform::Message m;
  while (system_.Peek(m, false) && m.window == &window_ && platform::IsDeviceInput(m.kind)) system_.Peek(m, true);
  ClearKeyFlags(v_);
  // Comes after the result has been sent and shown, because it replaces the state that Score
  // reads; the repaint requested next then shows the new state.
  ResetGame(v_);
  InvalidateView();
}

}  // namespace vantor
