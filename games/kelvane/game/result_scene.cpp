// The result scene, one tick per call: steps 0-5 the end letters, 6 the wipe, 7 the score line,
// 8 the name entry, 9 the recording of the result and then the ranking display.
//
// Everything is drawn into the BackBuffer: text with the layer's fonts, white unless said
// otherwise, on a transparent background; rectangles with a red pen of one pixel round a black
// fill; highlights inverted.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/canvas.h"
#include "platform/encoding.h"
#include "scene_machine.h"

namespace kelvane {
namespace {

constexpr platform::Rgb kWhite = platform::MakeRgb(255, 255, 255);
constexpr platform::Rgb kRed = platform::MakeRgb(255, 0, 0);
constexpr platform::Rgb kBlack = platform::MakeRgb(0, 0, 0);
constexpr int kSide = 480;

constexpr char kNoServerText[] = "サーバーに接続できませんでした。";
constexpr char kErrorCaption[] = "エラー";
constexpr char kEndText[] = "これでゲームは終了です。\n\n次の人に代わってください。";
constexpr char kEndCaption[] = "終了";

constexpr NameKey kNameKeys[NameKeyRows][NameKeyColumns] = {
    {{"A", 'A'}, {"B", 'B'}, {"C", 'C'}, {"D", 'D'}, {"E", 'E'}, {"F", 'F'}, {"G", 'G'}, {"H", 'H'}},
    {{"I", 'I'}, {"J", 'J'}, {"K", 'K'}, {"L", 'L'}, {"M", 'M'}, {"N", 'N'}, {"O", 'O'}, {"P", 'P'}},
    {{"Q", 'Q'}, {"R", 'R'}, {"S", 'S'}, {"T", 'T'}, {"U", 'U'}, {"V", 'V'}, {"W", 'W'}, {"X", 'X'}},
    {{"Y", 'Y'}, {"Z", 'Z'}, {"!", '!'}, {"?", '?'}, {"+", '+'}, {"-", '-'}, {"&", '&'}, {"消", 0}},
};

constexpr std::array<EndLetter, EndLetterCount> kTimeUp = {
    {{'T', 112}, {'I', 144}, {'M', 176}, {'E', 208}, {'U', 304}, {'P', 336}}};
constexpr std::array<EndLetter, EndLetterCount> kTheEnd = {
    {{'T', 112}, {'H', 144}, {'E', 176}, {'E', 272}, {'N', 304}, {'D', 336}}};

// One tick of the scene: what it draws on and whom it asks.
struct ResultTick {
  ResultSceneValues& r;
  Surface& back;
  SceneHost& host;
  Edition edition;
  std::int32_t& state;  // the SceneMachine's State
  platform::Point cursor;
  bool buttonDown;

  bool Solo() const { return edition == Edition::Solo; }

  void Text(int x, int y, std::string_view utf8, platform::Rgb colour = kWhite) {
    platform::DrawText(back.GetMemoryDC(), r.SelectedFont(), x, y, utf8,
                       platform::TextStyle{.color = colour});
  }
  // Names are the bytes the player typed or the table holds: Shift_JIS, shown as they are.
  void Name(int x, int y, const char* cp932) { Text(x, y, platform::Cp932ToUtf8(cp932)); }
  void Rectangle(int left, int top, int right, int bottom) {
    platform::DrawRectangle(back.GetMemoryDC(), {left, top, right, bottom},
                            platform::Pen{.width = 1, .color = kRed},
                            platform::Brush{.hollow = false, .color = kBlack});
  }
  void BlackenTop(int rows) { platform::FillRect(back.GetMemoryDC(), {0, 0, kSide, rows}, kBlack); }
  void Blacken() { BlackenTop(kSide); }

  void ScoreLine(std::int32_t score) {
    char text[64];
    std::snprintf(text, sizeof text, "あなたのスコア:%d", score);
    Text(100, 8, text);
  }

  void EndLetterStep(std::int32_t gameMode);
  void WipeStep();
  void NameEntry(std::int32_t score);
  void RecordResult(std::int32_t score, std::int32_t gameMode);
  void RankingDisplay();
  void EndShow();
};

void ResultTick::EndLetterStep(std::int32_t gameMode) {
  const EndLetter& l = EndLetters(gameMode)[r.ResultStep];
  Text(l.x, EndLetterY, std::string(1, l.letter));
  r.ResultStep += 1;
  r.ResultDelay = EndLetterDelay;
}

// 1, 5, 9, ... 477 rows in 120 ticks, then the whole picture.
void ResultTick::WipeStep() {
  BlackenTop(r.WipeRows);
  r.WipeRows += WipeRowStep;
  if (r.WipeRows > kSide) {
    r.WipeRows = kSide;
    Blacken();
    r.ResultStep = 7;
  }
}

void ResultTick::NameEntry(std::int32_t score) {
  Blacken();
  ScoreLine(score);
  for (int row = 0; row < NameKeyRows; ++row)
    for (int column = 0; column < NameKeyColumns; ++column)
      Text(NameKeyTextX(column), NameKeyTextY(row), NameKeyAt(row, column).label);
  Text(220, 400, "決定");

  const bool takesClick = buttonDown && r.ClickGuard == 0;
  for (int row = 0; row < NameKeyRows; ++row) {
    for (int column = 0; column < NameKeyColumns; ++column) {
      if (!InNameKeyZone(row, column, cursor.x, cursor.y)) continue;
      const NameKey& key = NameKeyAt(row, column);
      if (key.character == 0)
        back.InvertRect(376, 315, 35, 37);
      else
        back.InvertRect(93 + 40 * column, 195 + 40 * row, 30, 37);
      if (!takesClick) continue;
      if (key.character == 0) {
        if (r.NameLength > 0) r.PlayerName[--r.NameLength] = 0;
      } else if (r.NameLength < MaxNameLength) {
        r.PlayerName[r.NameLength++] = key.character;
      }
      r.ClickGuard = KeyGuardTicks;
    }
  }

  bool confirmed = false;
  if (InConfirmZone(cursor.x, cursor.y)) {
    back.InvertRect(218, 398, 60, 30);
    // Taken with an empty name too.
    if (buttonDown && r.ClickGuard == 0) {
      confirmed = true;
      r.ResultStep = 9;
      // kelvane-solo keeps a still-held button off "終了", whose zone overlaps this one.
      if (Solo()) r.ClickGuard = SoloConfirmGuardTicks;
    }
  }
  // The tick of a key's click already counts towards its guard.
  if (!confirmed && r.ClickGuard > 0) r.ClickGuard -= 1;

  Text(100, 80, "名前を入力してください");
  Rectangle(100, 128, 400, 160);
  if (r.NameLength > 0) Name(102, 130, r.PlayerName.data());
}

// The first tick of step 9 draws nothing: the name entry stays on the screen while it runs.
void ResultTick::RecordResult(std::int32_t score, std::int32_t gameMode) {
  ResultTable table;
  if (Solo()) {
    RecordInScoreFile(gameMode, score, r.PlayerName.data(),
                      [this](const char* text, const char* caption) {
                        host.ShowMessageBox(text, caption, SceneHost::BoxOwner::None);
                      },
                      table);
  } else if (!RecordOnRankingServer(score, r.PlayerName.data(), table)) {
    host.ShowMessageBox(kNoServerText, kErrorCaption, SceneHost::BoxOwner::Window);
    state = StateQuit;
    return;
  }
  r.ShownPlace = table.Place;
  r.PlaceShown = table.Kept;
  r.ShownCount = table.Count;
  r.EndPressFresh = false;
  for (int i = 0; i < RankingRowCount; ++i) {
    r.Rows[i] = table.Rows[i];
    r.Rows[i].X = 480 + 50 * i;
  }
  r.RankingReady = true;
  if (Solo() && r.ClickGuard > 0) r.ClickGuard -= 1;
}

void ResultTick::RankingDisplay() {
  Blacken();
  char text[64];
  // A result that could not be saved has no place: the rows show the file as it is, with no
  // place line and no frame.
  if (r.PlaceShown) {
    // The score file's count is taken before the insert; the server's after the save.
    std::snprintf(text, sizeof text, "あなたは%d人中%d位でした",
                  Solo() ? r.ShownCount + 1 : r.ShownCount, r.ShownPlace + 1);
    Text(100, 8, text);
  }

  for (int i = 0; i < RankingRowCount; ++i) {
    RankingRow& row = r.Rows[i];
    const int y = 100 + 30 * i;
    // Once the row has stopped, the frame shows in 5 ticks out of every 11.
    if (r.PlaceShown && i == r.ShownPlace) {
      if (r.BlinkCounter < 5 && row.X == RowStopX) {
        Rectangle(8, 98 + 30 * i, 478, 128 + 30 * i);
        r.BlinkCounter += 1;
      } else if (r.BlinkCounter < 10) {
        r.BlinkCounter += 1;
      } else {
        r.BlinkCounter = 0;
      }
    }
    std::snprintf(text, sizeof text, "%2d位", i + 1);
    Text(row.X + 10, y, text, i == 0 ? kRed : kWhite);
    std::snprintf(text, sizeof text, "%8d点", row.Score);
    Text(row.X + 80, y, text);
    Name(row.X + 260, y, row.Name.data());
    row.X = std::max(row.X - RowSlideStep, RowStopX);
  }

  Text(220, 420, "終了");
  // The click on the lower part of "決定" lies in this zone too and may still be held: kelvane
  // takes "終了" only for a press that begins while the ranking is shown, so the player always
  // sees the place (kelvane-solo's guard does the same for its first ticks).
  if (!buttonDown) r.EndPressFresh = true;
  if (InEndZone(cursor.x, cursor.y)) {
    back.InvertRect(218, 418, 60, 30);
    if (buttonDown && r.ClickGuard == 0 && (Solo() || r.EndPressFresh)) EndShow();
  }
  if (Solo() && r.ClickGuard > 0) r.ClickGuard -= 1;
}

// kelvane ends for the next person; kelvane-solo goes back to its title with the name kept.
void ResultTick::EndShow() {
  if (!Solo()) {
    host.ShowMessageBox(kEndText, kEndCaption, SceneHost::BoxOwner::Window);
    state = StateQuit;
    return;
  }
  state = StateTitle;
  r.ResultStep = 0;
  r.WipeRows = 1;
  r.RankingReady = false;
  // The next result makes both fonts again, so it looks like the first one.
  r.SetUpMade = false;
  r.TextFontMade = false;
}

}  // namespace

const NameKey& NameKeyAt(int row, int column) { return kNameKeys[row][column]; }

const std::array<EndLetter, EndLetterCount>& EndLetters(std::int32_t gameMode) {
  return gameMode == 1 ? kTimeUp : kTheEnd;
}

platform::FontSpec ResultLetterFontSpec() {
  return platform::FontSpec{.face = "ＭＳ ゴシック", .height = 42, .weight = 600, .antialias = true};
}

platform::FontSpec ResultTextFontSpec() {
  platform::FontSpec spec = ResultLetterFontSpec();
  spec.height = 26;
  return spec;
}

int SceneMachine::RunResult(std::int32_t score, std::int32_t gameMode) {
  ResultSceneValues& r = result;
  ResultTick tick{.r = r,
                  .back = *BackBuffer,
                  .host = host_,
                  .edition = edition_,
                  .state = State,
                  .cursor = host_.CursorPos(),
                  .buttonDown = host_.KeyDown(platform::Key::LButton)};

  if (!r.SetUpMade) {
    r.LetterFont = platform::OpenFont(ResultLetterFontSpec());
    r.SetUpMade = true;
  }
  if (r.ResultStep == 6 && !r.TextFontMade) {
    r.TextFont = platform::OpenFont(ResultTextFontSpec());
    r.TextFontMade = true;
  }
  if (r.ResultDelay > 0) {
    r.ResultDelay -= 1;
    return 0;
  }

  switch (r.ResultStep) {
    case 0: case 1: case 2: case 3: case 4: case 5:
      tick.EndLetterStep(edition_ == Edition::Solo ? gameMode : 1);
      break;
    case 6:
      tick.WipeStep();
      break;
    case 7:
      tick.ScoreLine(score);
      r.ResultStep = 8;
      r.ResultDelay = ScoreLineDelay;
      break;
    case 8:
      tick.NameEntry(score);
      break;
    case 9:
      if (!r.RankingReady)
        tick.RecordResult(score, gameMode);
      else
        tick.RankingDisplay();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace kelvane
