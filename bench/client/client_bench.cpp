// The ranking exchange of one kelvane result (connect, save, count, ten reads from the top,
// disconnect) against a real rankhall on loopback, timed over many runs: through the
// RankingClient, whose every send and receive is a timed step on the connection's worker thread,
// and through a plain blocking client on the calling thread as the baseline, measured in the same
// run. Besides the wall time it gives the CPU time this process spends per exchange (all of its
// threads; the server is another process), which shows what waiting costs beyond the wall time.
//
// Port 7654 must be free: run it in a private network namespace, e.g.
//   unshare -rn sh -c 'ip link set lo up && build/default/bench/client/client_bench'
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ranking/client.h"
#include "support.h"

namespace {

namespace rc = ranking::client;
namespace p = ranking::protocol;
using Clock = std::chrono::steady_clock;

constexpr int kReads = 10;

bool ClientExchange(std::int32_t score) {
  if (!rc::ConnectServer(p::kGameIdKelvane, rc::kRankingTimeoutMs)) return false;
  bool ok = rc::SaveScore(score, "BENCH") && rc::LoadCount();
  for (int i = 0; ok && i < kReads; ++i) ok = rc::LoadEntry(i, true) || rc::ClientState().Connected;
  rc::DisconnectServer();
  return ok;
}

bool RecvExactly(int fd, std::uint8_t* buf, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::recv(fd, buf, n, 0);
    if (r <= 0) return false;
    buf += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

template <std::size_t N>
bool SendAll(int fd, const std::array<std::uint8_t, N>& bytes) {
  return ::send(fd, bytes.data(), N, MSG_NOSIGNAL) == static_cast<ssize_t>(N);
}

// The same exchange with the same reads, all on the calling thread, no time-outs.
bool PlainExchange(std::int32_t score) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(p::kRankingPort);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::uint8_t code = 0;
  std::uint8_t field[p::kNameBytes];
  ok = ok && SendAll(fd, p::EncodeSaveRequest(p::kGameIdKelvane, p::WireName::From("BENCH"), score)) &&
       RecvExactly(fd, &code, 1) && RecvExactly(fd, field, 4);
  ok = ok && SendAll(fd, p::EncodeCountRequest(p::kGameIdKelvane)) && RecvExactly(fd, &code, 1) && RecvExactly(fd, field, 4);
  for (int i = 0; ok && i < kReads; ++i) {
    ok = SendAll(fd, p::EncodeReadRequest(p::kCmdReadTop, p::kGameIdKelvane, i)) && RecvExactly(fd, &code, 1);
    if (ok && code != p::kReplyBadIndex) ok = RecvExactly(fd, field, p::kNameBytes) && RecvExactly(fd, field, 4);
  }
  if (ok) SendAll(fd, p::EncodeCloseRequest());
  ::close(fd);
  return ok;
}

// CPU time of every thread of this process so far, in microseconds.
double ProcessCpuUs() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  auto us = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_usec); };
  return us(u.ru_utime) + us(u.ru_stime);
}

struct Figures {
  double median, mean, p99;
};

Figures Summarise(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  return {us[us.size() / 2], sum / static_cast<double>(us.size()), us[us.size() * 99 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
  client_test::WorkDir dir;  // the client's "ServerIP.txt" (created with 127.0.0.1)
  client_test::Rankhall server(RANKHALL_PATH);
  if (!server.Ready()) {
    std::fprintf(stderr, "client_bench: rankhall did not start listening on port 7654 (is the port in use?)\n");
    return 1;
  }

  // Warm-up, and ten entries for the reads to find.
  for (int i = 0; i < 20; ++i) {
    if (!ClientExchange(i) || !PlainExchange(i)) {
      std::fprintf(stderr, "client_bench: an exchange failed\n");
      return 1;
    }
  }

  std::vector<double> client, plain;
  double clientCpuUs = 0, plainCpuUs = 0;
  client.reserve(runs);
  plain.reserve(runs);
  // Alternate in small batches so both see the same machine state.
  for (int done = 0; done < runs; done += 10) {
    double cpu0 = ProcessCpuUs();
    for (int k = 0; k < 10; ++k) {
      const auto t0 = Clock::now();
      const bool ok = ClientExchange(done + k);
      client.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      if (!ok) return std::fprintf(stderr, "client_bench: a client exchange failed\n"), 1;
    }
    const double cpu1 = ProcessCpuUs();
    clientCpuUs += cpu1 - cpu0;
    cpu0 = cpu1;
    for (int k = 0; k < 10; ++k) {
      const auto t0 = Clock::now();
      const bool ok = PlainExchange(done + k);
      plain.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      if (!ok) return std::fprintf(stderr, "client_bench: a plain exchange failed\n"), 1;
    }
    plainCpuUs += ProcessCpuUs() - cpu0;
  }

  const Figures c = Summarise(client), b = Summarise(plain);
  std::printf("exchange: connect, save, count, %d reads from the top, disconnect; %zu runs each\n", kReads, client.size());
  const double n = static_cast<double>(client.size());
  std::printf("%-28s %10s %10s %10s %10s\n", "", "median us", "mean us", "p99 us", "cpu us");
  std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", "RankingClient (worker steps)", c.median, c.mean, c.p99, clientCpuUs / n);
  std::printf("%-28s %10.1f %10.1f %10.1f %10.1f\n", "plain blocking client", b.median, b.mean, b.p99, plainCpuUs / n);
  std::printf("ratio of medians: %.2f (goal: under 3000 us and within 2.00)\n", c.median / b.median);
  return 0;
}
