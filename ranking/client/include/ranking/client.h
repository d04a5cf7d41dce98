// The RankingClient: the client side of the ranking wire format, compiled into every networked
// game and exported to outside programs by rankbridge.
//
// A process holds at most one connection. ConnectServer names the GameId and the time-out once;
// every later request of that connection uses them. Each request returns a bool and, on true,
// leaves its result in the process-wide RankingClientState, where the caller reads it. A request
// that returns false leaves every result field as it was.
//
// Threads: the module takes no locks and must be called from one thread at a time (each program
// calls it from its user-interface thread). Each send and receive of a request is a step run by
// the connection's own worker thread, which the caller waits for at most TimeoutMs; workers never
// touch the state record, only their own job, so a worker left behind by a time-out cannot
// disturb a later call. A failed step closes the connection and abandons its worker with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ranking/protocol.h"

namespace ranking::client {

using protocol::GameId;

// The time-out every program passes to ConnectServer: each send or receive step of a request,
// and the connect itself, may take at most this long.
inline constexpr std::int32_t kRankingTimeoutMs = 3000;

// The file beside the program (its working directory) that names the server.
inline constexpr char kServerAddressFile[] = "ServerIP.txt";

// The server address used, and written into a new ServerAddressFile, when that file is missing.
// The loopback address lets a fresh install work on one machine; an arcade points its games at
// the server on its network by editing the file beside each game.
inline constexpr char kDefaultServerAddress[] = "127.0.0.1";

// At most this many characters of the file's first line are read.
inline constexpr std::size_t kServerAddressMaxChars = 19;

// EntryName holds the 20 name bytes followed by bytes that stay zero, so it always ends in a zero.
inline constexpr std::size_t kEntryNameBytes = 24;

// The connection's TCP socket; shared by the state record and the worker of the connection, so
// the descriptor stays theirs until the last of them lets go (defined in the implementation).
class Connection;
// The record of one send or receive step, shared by the waiting caller and the worker.
struct TimedJob;
// What the caller and the worker of one connection share: the step handed over, its end, and
// the word that tells the worker to end (defined in the implementation).
struct WorkerChannel;

// The worker thread of one connection, started at the connection's first step. It runs the
// steps of that connection one after another and ends when the connection is closed; it holds
// its own reference to that connection's socket and to nothing else, so it never touches a later
// connection, even when the system hands that one the same descriptor number.
struct ConnectionWorker {
  std::shared_ptr<WorkerChannel> channel;
  std::thread thread;
};

// The module's process-wide state: one record, owned by the module, read by the callers.
struct RankingClientState {
  bool Connected = false;
  GameId CurrentGameId = 0;
  std::int32_t TimeoutMs = kRankingTimeoutMs;
  std::shared_ptr<Connection> Socket;

  // Results, each written only by a successful request of its kind; they survive
  // DisconnectServer and the next ConnectServer.
  std::int32_t LastRank = 0;
  std::int32_t EntryCount = 0;
  std::array<char, kEntryNameBytes> EntryName{};
  std::int32_t EntryScore = 0;

  // The worker of the open connection (none before its first step), and the workers that a
  // failed step left inside a send or receive of a connection now closed: told to end and their
  // socket shut down, each is joined once it has ended, at the latest when the state record ends.
  // An idle worker is joined when its connection closes.
  std::optional<ConnectionWorker> Worker;
  std::vector<ConnectionWorker> Retired;

  RankingClientState() = default;
  RankingClientState(const RankingClientState&) = delete;
  RankingClientState& operator=(const RankingClientState&) = delete;
  // Closes an open connection as DisconnectServer does and joins every worker still running, so
  // that nothing of the module outlives it (this matters when rankbridge is unloaded).
  ~RankingClientState();
};

// The one RankingClientState of the process (of the library, inside rankbridge).
RankingClientState& ClientState();

// Opens the connection to the server named in "ServerIP.txt", port 7654. False when a
// connection is already open (nothing changes then), when the address text does not convert, or
// when the connect fails or takes longer than timeoutMs.
bool ConnectServer(GameId gameId, std::int32_t timeoutMs);

// Sends the close request and closes the connection; does nothing without one.
void DisconnectServer();

// Saves {score, name}; on true LastRank holds the 0-based rank. The name is read up to its
// terminating zero, at most 20 bytes. A null name fails without sending anything.
bool SaveScore(std::int32_t score, const char* name);

// Reads the entry at `index` from the highest score (fromTop) or the lowest; on true EntryName
// and EntryScore hold it. An index the server calls out of range fails with the connection open.
bool LoadEntry(std::int32_t index, bool fromTop);

// Reads the number of entries of the table; on true EntryCount holds it.
bool LoadCount();

// The address text of a ServerAddressFile's contents: its first line, at most 19 characters,
// ended by the first white-space (or zero) character. Host names are not resolved later.
std::string ServerAddressText(std::string_view fileContents);

}  // namespace ranking::client
