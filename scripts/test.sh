#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: scripts/test.sh [default|asan|tsan] [ctest args...]
#
# The network tests use the fixed port 7654. When the machine allows it the tests run in a
# private network namespace with its own loopback, so a server already running on this machine
# (or a second test run) never collides with them; otherwise they run as they are and the
# tests' resource lock on the port keeps them from colliding with each other.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
shift || true
scripts/install-deps.sh
scripts/build.sh "$preset"

run_ctest=(ctest --preset "$preset" "$@")
# ThreadSanitizer of gcc 12 cannot map its shadow memory when the kernel randomises more than
# 28 bits of the address space; run it without address randomisation there.
if [ "$preset" = tsan ] && [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ] &&
   setarch "$(uname -m)" -R true 2>/dev/null; then
  run_ctest=(setarch "$(uname -m)" -R "${run_ctest[@]}")
fi
if [ "${ARCADE_NO_NETNS:-}" != 1 ] && unshare -rn true 2>/dev/null; then
  exec unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "${run_ctest[@]}"
elif [ "${ARCADE_NO_NETNS:-}" != 1 ] && [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "${run_ctest[@]}"
fi
exec "${run_ctest[@]}"
