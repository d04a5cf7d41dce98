#include "result_exchange.h"

#include "platform/encoding.h"
#include "ranking/client.h"

namespace vantor {

namespace rc = ranking::client;

std::string NameForServer(std::string_view nameCp932) { return platform::CutCp932(nameCp932, NameBytes); }

RankingResult ExchangeResult(std::int32_t score, std::string_view nameCp932) {
  rc::RankingClientState& state = rc::ClientState();
  if (!state.Connected) rc::ConnectServer(ranking::protocol::kGameIdVantor, rc::kRankingTimeoutMs);
  RankingResult out;
  const std::string name = NameForServer(nameCp932);
  const bool saved = rc::SaveScore(score, name.c_str());
  const bool counted = rc::LoadCount();
  out.placeKnown = saved && counted;
  out.place = state.LastRank + 1;
  out.count = state.EntryCount;
  for (int i = 0; i < RankingRows; ++i) {
    if (rc::LoadEntry(i, true))
      out.rows[i] = {state.EntryScore, std::string(state.EntryName.data())};
    else
      out.rows[i] = {0, ""};
  }
  return out;
}

}  // namespace vantor
