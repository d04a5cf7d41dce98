#include "result_exchange.h"

#include <chrono>

#include "platform/encoding.h"
#include "ranking/client.h"

namespace vantor {

namespace rc = ranking::client;

std::string NameForServer(std::string_view nameCp932) { return platform::CutCp932(nameCp932, NameBytes); }

namespace {
bool Connect() { return rc::ConnectServer(ranking::protocol::kGameIdVantor, rc::kRankingTimeoutMs); }
}  // namespace

RankingResult ExchangeResult(std::int32_t score, std::string_view nameCp932) {
  rc::RankingClientState& state = rc::ClientState();
  const bool wasOpen = state.Connected || Connect();
  RankingResult out;
  const std::string name = NameForServer(nameCp932);
  // The connection lives for hours; the server may have been restarted since the last game. A
  // save that fails at once on a connection the server has closed reached no server, so it is
  // made again over a new connection. One that ran into the time-out may have been stored, so it
  // is not repeated (the next game connects afresh). The wait is the network's, in real time.
  const auto before = std::chrono::steady_clock::now();
  bool saved = rc::SaveScore(score, name.c_str());
  const auto waited = std::chrono::steady_clock::now() - before;
  if (!saved && wasOpen && waited < std::chrono::milliseconds(rc::kRankingTimeoutMs / 2) && Connect())
    saved = rc::SaveScore(score, name.c_str());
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
