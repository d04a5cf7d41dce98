// One client connection: its thread serves the ranking protocol on the store until the client
// closes, a receive fails, or a stop shuts the connection down.
#pragma once

#include <netinet/in.h>

namespace rankhall {

struct ServerState;

// Starts a connection thread that owns `fd` from then on. False (fd still the caller's) when no
// thread or memory could be had.
bool StartSession(ServerState& state, int fd, const sockaddr_in& from);

}  // namespace rankhall
