// The four exports of rankbridge: each is one call of the RankingClient, always on the table of
// game 35 with the 3000 ms time-out. The library keeps no state of its own beyond the client's
// one RankingClientState; that record's destructor, run when the library is unloaded, closes an
// open connection and joins any worker thread still running, so no thread is left executing
// code that is about to be unmapped.
#include "rankbridge.h"

#include "ranking/client.h"

#define RANKBRIDGE_EXPORT __attribute__((visibility("default")))

namespace {

namespace rc = ranking::client;

constexpr char kFailedText[] = "FAILED";

}  // namespace

extern "C" {

RANKBRIDGE_EXPORT int32_t CallFunc(int32_t command, int32_t a, intptr_t b) {
  switch (command) {
    case RANKBRIDGE_CONNECT:
      return rc::ConnectServer(ranking::protocol::kGameIdRankbridge, rc::kRankingTimeoutMs) ? 1 : 0;
    case RANKBRIDGE_DISCONNECT:
      rc::DisconnectServer();
      return 1;
    case RANKBRIDGE_SAVE:
      return rc::SaveScore(a, reinterpret_cast<const char*>(b)) ? rc::ClientState().LastRank : -1;
    default:
      return 0;
  }
}

RANKBRIDGE_EXPORT const char* LoadName(int32_t index) {
  return rc::LoadEntry(index, true) ? rc::ClientState().EntryName.data() : kFailedText;
}

RANKBRIDGE_EXPORT int32_t LoadScore(int32_t index) {
  return rc::LoadEntry(index, true) ? rc::ClientState().EntryScore : -1;
}

RANKBRIDGE_EXPORT int32_t GetSize(void) { return rc::LoadCount() ? rc::ClientState().EntryCount : -1; }

}  // extern "C"
