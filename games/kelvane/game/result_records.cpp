#include "result_records.h"

#include <cstdio>

#include "ranking/client.h"
#include "scorefile/scorefile.h"

namespace kelvane {
namespace {

namespace rc = ranking::client;

void SetRow(RankingRow& row, const char* name, std::int32_t score) {
  std::snprintf(row.Name.data(), row.Name.size(), "%s", name);
  row.Score = score;
}

// The score file module reports to the program through one process-wide hook; it is set only
// while this scene calls the module, so no box can outlive the scene that asked for it. Its box
// tells the player to copy the program and its pictures' folder.
class ScoreFileBoxHook {
 public:
  explicit ScoreFileBoxHook(const std::function<void(const char*, const char*)>& showBox) {
    scorefile::SetScoreFileMessageBox(showBox, {.program = "Kelvane", .folders = {"dat"}});
  }
  ~ScoreFileBoxHook() { scorefile::SetScoreFileMessageBox(nullptr); }
  ScoreFileBoxHook(const ScoreFileBoxHook&) = delete;
  ScoreFileBoxHook& operator=(const ScoreFileBoxHook&) = delete;
};

}  // namespace

bool RecordOnRankingServer(std::int32_t score, const char* name, ResultTable& out) {
  if (!rc::ConnectServer(ranking::protocol::kGameIdKelvane, rc::kRankingTimeoutMs)) return false;
  rc::RankingClientState& state = rc::ClientState();
  // A save that failed has closed the connection already; its place would be a stale value.
  if (!rc::SaveScore(score, name)) return false;
  out.Place = state.LastRank;
  rc::LoadCount();
  out.Count = state.EntryCount;  // whether or not the count came: the value the client holds
  for (int i = 0; i < RankingRowCount; ++i) {
    if (rc::LoadEntry(i, true))
      SetRow(out.Rows[i], state.EntryName.data(), state.EntryScore);
    else
      SetRow(out.Rows[i], "", 0);
  }
  rc::DisconnectServer();
  return true;
}

std::string ScoreFileName(std::int32_t gameMode) {
  char name[32];
  std::snprintf(name, sizeof name, "score%02d.txt", gameMode);
  return name;
}

void RecordInScoreFile(std::int32_t gameMode, std::int32_t score, const char* name,
                       const std::function<void(const char*, const char*)>& showBox,
                       ResultTable& out) {
  const ScoreFileBoxHook hook(showBox);
  scorefile::SetScoreFile(ScoreFileName(gameMode).c_str());
  // False for a new file (created with this one result) and for one that could not be written
  // (the module has shown its box); either way place and count read as SetScoreFile left them.
  // A result that was not kept has no place to show.
  scorefile::InsertScore(score, name);
  out.Kept = scorefile::LastInsertSaved();
  out.Place = scorefile::GetScoreValue();
  out.Count = scorefile::GetScoreCount();
  for (int i = 0; i < RankingRowCount; ++i) {
    if (scorefile::ReadScoreLine(i))
      SetRow(out.Rows[i], scorefile::GetScoreName(), scorefile::GetScoreValue());
    else
      SetRow(out.Rows[i], "", 0);
  }
}

}  // namespace kelvane
