#include "ranking.h"

#include <cstdio>

#include "platform/encoding.h"
#include "ranking/client.h"
#include "scorefile/scorefile.h"

namespace lumaro {
namespace {

constexpr int kTextSize = 48;

// The score module's save-failed box, routed to the kit while the dialog's result is recorded;
// it names what the player must copy beside the program.
class ScoreBoxHook {
 public:
  explicit ScoreBoxHook(kit::Kit& kit) {
    scorefile::SetScoreFileMessageBox([&kit](const char* text, const char* caption) { kit.MessageBox(text, caption); },
                                      {.program = "Lumaro", .folders = {"image", "StageFiles"}});
  }
  ~ScoreBoxHook() { scorefile::SetScoreFileMessageBox(nullptr); }
  ScoreBoxHook(const ScoreBoxHook&) = delete;
  ScoreBoxHook& operator=(const ScoreBoxHook&) = delete;
};

void DrawLine(kit::Kit& kit, int index, const std::string& text) {
  kit.FlipScreen();
  kit.SetDefaultFontSize(kTextSize);
  kit.DrawTextAt(50, index * 70 + 70, text, kit.MakeColor(255, 255, 255), 0);
  kit.FlipScreen();
}

}  // namespace

platform::DialogTemplate RankingDialogTemplate() {
  using platform::ControlKind;
  platform::DialogTemplate t;
  t.caption = "ランキング登録";
  t.size = {187, 89};
  t.fontFace = "ＭＳ Ｐゴシック";
  t.fontPoints = 9;
  t.closeBox = true;
  // Rectangles in dialog units (left, top, right, bottom), in the tab order. The text is 104
  // units wide (91 in the dialog's first layout): the layer's font is wider, and in 91 units
  // "名前を入れてください" would lose its last character to a third line.
  t.controls = {
      {ControlKind::Button, platform::kIdOk, "OK", {130, 30, 180, 44}, true},
      {ControlKind::Edit, kNameEdit, "", {21, 54, 143, 68}, false, scorefile::MaxNameBytes},
      {ControlKind::Static, -1, "ランキング登録です　　　　　　名前を入れてください", {21, 14, 125, 38}},
  };
  return t;
}

bool RankingDialogProc(platform::Dialog& dialog, const platform::DialogMessage& m, NameAnswer& answer) {
  switch (m.kind) {
    case platform::DialogMessage::Kind::Init:
      dialog.SetText(kNameEdit, "");
      scorefile::SetScoreFile(kScoreFile);
      dialog.SetFocus(kNameEdit);  // typing goes to the name at once; Enter still presses OK
      return true;
    case platform::DialogMessage::Kind::Command:
      if (m.id == platform::kIdOk) {
        const std::string typed = dialog.TextCp932(kNameEdit);
        answer.ok = true;
        answer.name = platform::CutCp932(typed, scorefile::MaxNameBytes);
        dialog.End(platform::kIdOk);
        return true;
      }
      if (m.id == platform::kIdCancel) {
        dialog.End(platform::kIdCancel);
        return true;
      }
      return false;
    case platform::DialogMessage::Kind::Close:
      return false;  // comes back as Cancel
  }
  return false;
}

void DrawRankingScreen(kit::Kit& kit, Pictures& pictures, int type, int index) {
  const RankingPictures& p = pictures.Ranking();
  char text[128];
  switch (type) {
    case kRankingPicture:
      kit.DrawImage(0, 0, p.ranking, 0);
      kit.FlipScreen();
      break;
    case kCompletePicture:
      kit.DrawImage(0, 0, p.complete, 0);  // shown through the dark picture that follows
      break;
    case kPlaceLine:
      kit.DrawImage(0, 0, p.dark, 0);
      kit.FlipScreen();
      // A result the module could not keep (its box has said so) has no place to name.
      if (scorefile::LastInsertSaved()) {
        std::snprintf(text, sizeof text, "%d人中%d番です", scorefile::GetScoreCount() + 1, scorefile::GetScoreValue() + 1);
        kit.SetDefaultFontSize(kTextSize);
        kit.DrawTextAt(0, 0, text, kit.MakeColor(255, 255, 255), 0);
      }
      kit.FlipScreen();
      break;
    case kRankingLine: {
      const std::string name = platform::Cp932ToUtf8(scorefile::GetScoreName());
      std::snprintf(text, sizeof text, "%d位 %s:%d点\n", index + 1, name.c_str(), scorefile::GetScoreValue());
      DrawLine(kit, index, text);
      break;
    }
    case kEmptyLine:
      std::snprintf(text, sizeof text, "%d位 無し\n", index + 1);
      DrawLine(kit, index, text);
      break;
    default:
      break;
  }
}

void RankingDialog(kit::Kit& kit, Pictures& pictures, std::int32_t totalScore) {
  NameAnswer answer;
  kit.RunDialog(RankingDialogTemplate(), [&answer](platform::Dialog& d, const platform::DialogMessage& m) {
    return RankingDialogProc(d, m, answer);
  });
  // The dialog has closed; what OK asked for follows on the game's screen.
  if (!answer.ok) return;
  {
    const ScoreBoxHook hook(kit);
    scorefile::InsertScore(totalScore, answer.name.c_str());
  }
  DrawRankingScreen(kit, pictures, kRankingPicture);
  DrawRankingScreen(kit, pictures, kCompletePicture);
  DrawRankingScreen(kit, pictures, kPlaceLine);
  for (int i = 0; i < 5; ++i) {
    if (scorefile::ReadScoreLine(i)) DrawRankingScreen(kit, pictures, kRankingLine, i);
    else DrawRankingScreen(kit, pictures, kEmptyLine, i);
  }
  ranking::client::DisconnectServer();  // no connection is ever open: it does nothing
  kit.WaitForKey();
}

}  // namespace lumaro
