#include "endings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/encoding.h"
#include "ranking/client.h"
#include "shell.h"

namespace burrin {
namespace {

namespace rc = ranking::client;

}  // namespace

platform::DialogTemplate NameDialogTemplate() {
  platform::DialogTemplate t;
  t.caption = "名前入力";
  t.size = {187, 27};
  t.fontFace = "ＭＳ Ｐゴシック";
  t.fontPoints = 9;
  t.closeBox = true;
  // Rectangles in dialog units: (left, top, right, bottom).
  t.controls = {
      {platform::ControlKind::Edit, kNameEditId, "", {7, 6, 124, 20}, false, kNameBytes},
      {platform::ControlKind::Button, platform::kIdOk, "送信(&S)", {130, 6, 180, 20}, true},
  };
  return t;
}

bool NameDialogProc(platform::Dialog& dialog, const platform::DialogMessage& m,
                    std::array<char, PlayerNameBytes>& name) {
  using Kind = platform::DialogMessage::Kind;
  // Esc comes as Command(kIdCancel) and is left alone: only the button, Enter and the close box
  // end the dialog, all three taking the name typed so far.
  if (m.kind == Kind::Close || (m.kind == Kind::Command && m.id == platform::kIdOk)) {
    // The edit holds at most 15 bytes already; the cut keeps a two-byte character whole whatever
    // the edit gave.
    const std::string text = platform::CutCp932(dialog.TextCp932(kNameEditId), kNameBytes);
    name.fill(0);
    std::memcpy(name.data(), text.data(), text.size());
    dialog.End(0);
    return true;
  }
  return false;
}

std::string RankingLine(int place, const char* entryName, std::size_t entryNameBytes, std::int32_t score) {
  std::string name = platform::Cp932ToUtf8(std::string_view(entryName, strnlen(entryName, entryNameBytes)));
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  char head[32], tail[48];
  std::snprintf(head, sizeof head, "%d位  ", place);
  std::snprintf(tail, sizeof tail, "  %d points", static_cast<int>(score));
  return head + name + tail;
}

int Endings::Box(std::string_view text, std::string_view caption) {
  return sys_.MessageBox(window_, text, caption, platform::BoxButtons::Ok);
}

void Endings::StopTimer() {
  s_.TimerStopped = true;
  if (window_) sys_.KillTimer(*window_, kTimerId);
}

void Endings::EndProcess() {
  sys_.ExitProcess(1);
  std::_Exit(1);  // the call above does not return; the compiler cannot see that through it
}

void Endings::Run(Ending e) {
  switch (e) {
    case Ending::TimeOut: TimeOutEnding();
    case Ending::Clear: ClearEnding();
    case Ending::FloorSpike: FloorSpikeEnding();
    case Ending::CeilingSpike: CeilingSpikeEnding();
    case Ending::Enemy: EnemyEnding();
    case Ending::Pit: PitEnding();
    case Ending::None: break;
  }
  EndProcess();
}

void Endings::ShowScoreBox() {
  char text[64];
  std::snprintf(text, sizeof text, "あなたのスコア%d点", static_cast<int>(s_.Score));
  if (s_.ScoreShown) return;
  s_.ScoreShown = true;
  Box(text, "終了");
}

void Endings::ReportResult() {
  if (s_.NameAsked) return;
  s_.NameAsked = true;
  sys_.RunDialog(window_, NameDialogTemplate(), [this](platform::Dialog& d, const platform::DialogMessage& m) {
    return NameDialogProc(d, m, s_.PlayerName);
  });
  if (!rc::ConnectServer(ranking::protocol::kGameIdBurrin, rc::kRankingTimeoutMs)) {
    Box("接続失敗", "残念!!");
    return;
  }
  // Neither the place nor the count is shown; a failed step has closed the connection, and the
  // reads after it fail at once and show nothing.
  rc::SaveScore(s_.Score, s_.PlayerName.data());
  rc::LoadCount();
  const rc::RankingClientState& state = rc::ClientState();
  for (int i = 0; i < kRankingBoxes; ++i)
    if (rc::LoadEntry(i, true))
      Box(RankingLine(i + 1, state.EntryName.data(), ranking::protocol::kNameBytes, state.EntryScore), "ランキング");
  rc::DisconnectServer();
}

void Endings::TimeOutEnding() {
  Begin();
  StopTimer();
  toWindow_(pictures_.gameover);
  s_.Score += TimeOutBonus(s_);  // no time bonus: no time is left
  ShowScoreBox();
  ReportResult();
  EndProcess();
}

void Endings::ClearEnding() {
  Begin();
  s_.Score += ClearBonus(s_);
  toWindow_(pictures_.clear);
  ShowScoreBox();
  StopTimer();
  ReportResult();
  EndProcess();
}

void Endings::SpikeEnding() {
  Begin();
  s_.Score += TimeBonus(s_);
  toWindow_(pictures_.gameover);
  ShowScoreBox();
  StopTimer();
  ReportResult();
  sys_.Sleep(kEndWaitMs);
  EndProcess();
}

void Endings::FloorSpikeEnding() { SpikeEnding(); }
void Endings::CeilingSpikeEnding() { SpikeEnding(); }

void Endings::EnemyEnding() {
  Begin();
  StopTimer();
  ReportResult();  // no bonus, no final-score box
  toWindow_(pictures_.gameover);
  sys_.Sleep(kEndWaitMs);
  EndProcess();
}

void Endings::PitEnding() {
  Begin();
  // No bonus, no score box, no report; the timer goes on (its ticks do nothing now).
  if (!s_.PitOverShown) {
    s_.PitOverShown = true;
    Box("GAMEOVER", "(´∀｀)σ");
  }
  EndProcess();
}

}  // namespace burrin
