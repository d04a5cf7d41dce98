// The end of a game that counts: the name dialog "ランキング登録" and, after OK, the result in the
// local score file "score.dat" and the ranking screens - the place among every stored result
// and the five best. Cancel (Esc, or the dialog's close) records nothing.
#pragma once

#include <cstdint>
#include <string>

#include "lumaro/kit.h"
#include "pictures.h"
#include "platform/dialog.h"

namespace lumaro {

inline constexpr char kScoreFile[] = "score.dat";
inline constexpr int kNameEdit = 1002;

// What the dialog's procedure hands back: OK with the typed name (CP932, at most 31 bytes).
struct NameAnswer {
  bool ok = false;
  std::string name;
};

platform::DialogTemplate RankingDialogTemplate();
bool RankingDialogProc(platform::Dialog& dialog, const platform::DialogMessage& m, NameAnswer& answer);

// The ranking screens, one step each: 0 the ranking picture, 2 the Complete picture, 3 the place
// line, 4 a ranking line (the line ReadScoreLine read last), 5 a ranking line without a result.
enum RankingScreenType { kRankingPicture = 0, kCompletePicture = 2, kPlaceLine = 3, kRankingLine = 4, kEmptyLine = 5 };
void DrawRankingScreen(kit::Kit& kit, Pictures& pictures, int type, int index = 0);

// The dialog, then with OK the result recorded and the screens shown, until a key is pressed.
void RankingDialog(kit::Kit& kit, Pictures& pictures, std::int32_t totalScore);

}  // namespace lumaro
