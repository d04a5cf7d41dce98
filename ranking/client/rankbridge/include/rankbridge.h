/* rankbridge: the arcade's ranking client for outside programs (librankbridge.so).
 *
 * Every call works on the ranking table of game 35 on the server named in "ServerIP.txt" in the
 * calling program's working directory (created holding 127.0.0.1 when missing), with a 3000 ms
 * limit on each send and receive. Call from one thread; each call blocks until its request is
 * done. After a failed save, count or read (but not a read of an index out of range) the
 * connection is closed and every call fails until CallFunc(RANKBRIDGE_CONNECT, ...) again.
 *
 * Loading the library opens nothing. Unloading it closes an open connection (the server is told
 * the client is leaving) and waits for the library's worker threads to end.
 */
#ifndef RANKBRIDGE_H
#define RANKBRIDGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Commands of CallFunc. */
#define RANKBRIDGE_CONNECT 1    /* result 1 when connected, else 0 (also 0 when already connected) */
#define RANKBRIDGE_DISCONNECT 2 /* result 1, always */
#define RANKBRIDGE_SAVE 3       /* a: score; b: address of the name (zero-ended, at most 20 bytes
                                   used); result the 0-based rank, or -1 */

/* Runs one command; any other command does nothing and returns 0. `b` carries an address for
 * RANKBRIDGE_SAVE, so it is an integer as wide as a pointer: pass (intptr_t)name. */
int32_t CallFunc(int32_t command, int32_t a, intptr_t b);

/* The name of the entry at `index` from the highest score, in the library's own memory (copy it
 * before the next call), or the text "FAILED" when the read failed. */
const char* LoadName(int32_t index);

/* The score of the entry at `index` from the highest score, or -1 when the read failed. Each of
 * LoadName and LoadScore makes its own request. */
int32_t LoadScore(int32_t index);

/* The number of entries of the table, or -1 when the request failed. */
int32_t GetSize(void);

#ifdef __cplusplus
}
#endif

#endif /* RANKBRIDGE_H */
