// The ranking exchange at the end of a game: the result saved in table 47, the place and count
// read back, and the ten entries from the top, over the one connection the view opened at its
// first paint.
//
// Runs on the user-interface thread (the ranking client's rule: one thread at a time); each
// request waits at most the client's time-out. Failures are values: a place that could not be
// learned is not shown, a row that could not be read is score 0 and no name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

inline constexpr int RankingRows = 10;
inline constexpr std::size_t NameBytes = 20;  // bytes of a name on the wire

struct RankingRow {
  std::int32_t score = 0;
  std::string nameCp932;
};

struct RankingResult {
  bool placeKnown = false;  // the save and the count both succeeded in this exchange
  std::int32_t place = 0;   // 1 for the top of the table
  std::int32_t count = 0;
  std::array<RankingRow, RankingRows> rows{};
};

// The name as it goes to the server: at most 20 bytes of Shift_JIS, cut on a character boundary.
std::string NameForServer(std::string_view nameCp932);

// Saves the result and reads the table. When the connection is not open (the first connect
// failed, or a later step closed it) it connects once more before saving; a save that fails at
// once because the server closed the connection (it was restarted) is made again over a new one.
RankingResult ExchangeResult(std::int32_t score, std::string_view nameCp932);

}  // namespace vantor
