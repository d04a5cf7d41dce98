// A game's ranking table as the tests read and fill it: through the RankingClient, on the server
// that "ServerIP.txt" in the working directory names (the loopback address when it is missing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ranking/client.h"

namespace client_test {

// One table row as the server holds it; the name as its bytes.
struct TableEntry {
  std::int32_t score = 0;
  std::string name;
  friend bool operator==(const TableEntry&, const TableEntry&) = default;
};

// Every entry of the table from the top; empty when there is no server.
inline std::vector<TableEntry> ReadTable(ranking::protocol::GameId game) {
  namespace rc = ranking::client;
  std::vector<TableEntry> table;
  if (!rc::ConnectServer(game, rc::kRankingTimeoutMs)) return table;
  if (rc::LoadCount()) {
    const std::int32_t count = rc::ClientState().EntryCount;
    for (std::int32_t i = 0; i < count && rc::LoadEntry(i, true); ++i)
      table.push_back({rc::ClientState().EntryScore, rc::ClientState().EntryName.data()});
  }
  rc::DisconnectServer();
  return table;
}

// Saves every entry; false when any save failed.
inline bool SeedTable(ranking::protocol::GameId game, const std::vector<TableEntry>& entries) {
  namespace rc = ranking::client;
  if (!rc::ConnectServer(game, rc::kRankingTimeoutMs)) return false;
  bool ok = true;
  for (const TableEntry& e : entries) ok = ok && rc::SaveScore(e.score, e.name.c_str());
  rc::DisconnectServer();
  return ok;
}

}  // namespace client_test
