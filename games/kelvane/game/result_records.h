// Where a Kelvane result is kept and how the table shown after it is read back: table 12 of the
// ranking server (kelvane) or the game mode's score file (kelvane-solo).
//
// Both run on the window's thread and block it while they work: the server's exchange for at
// most the client's time-outs (each step 3000 ms), the score file for one read and rewrite.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvane {

inline constexpr int RankingRowCount = 10;
inline constexpr std::size_t RankingRowNameBytes = 32;

// One row of the ranking display: the name as received (Shift_JIS bytes, NUL-ended), its score
// and the row's current left edge.
struct RankingRow {
  std::array<char, RankingRowNameBytes> Name{};
  std::int32_t Score = 0;
  std::int32_t X = 0;
};

struct ResultTable {
  std::int32_t Place = 0;  // the result's 0-based place
  bool Kept = true;        // false: the result could not be saved, so it has no place
  std::int32_t Count = 0;  // see the two functions
  std::array<RankingRow, RankingRowCount> Rows{};  // the top ten; missing ones empty with 0
};

// Saves {score, name} in table 12 and reads the table back: Count is the number of results in
// the table (the one just saved included). False when no result could be saved, because the
// server cannot be reached or the save itself failed: no place may be shown then. A count or a
// row that cannot be read after a good save is shown as the client's state leaves it (the
// count as it was, the row empty with 0).
bool RecordOnRankingServer(std::int32_t score, const char* name, ResultTable& out);

// The score file of a game mode: "score%02d.txt" in the working directory.
std::string ScoreFileName(std::int32_t gameMode);

// Inserts {score, name} into the mode's score file and reads its top ten back: Count is the
// number of results the file held before the insert. A file that cannot be written shows
// `showBox` (text, caption; UTF-8; the module's box, which names Kelvane and its "dat" folder)
// and gives Kept false, count 0 and the rows as the file holds them (empty when it cannot be
// read either).
void RecordInScoreFile(std::int32_t gameMode, std::int32_t score, const char* name,
                       const std::function<void(const char*, const char*)>& showBox,
                       ResultTable& out);

}  // namespace kelvane
