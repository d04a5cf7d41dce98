#!/bin/sh
# What a program costs while it idles on a virtual display: the share of one core its process
# takes (user + system time) over a fixed interval, after a warm-up.
#
#   bench/platform/idle_cpu.sh [-w WARMUP_S] [-t SECONDS] PROGRAM [ARGS...]
#   bench/platform/idle_cpu.sh build/default/bin/kelvane/kelvane
#
# The program runs from its own folder (its pictures are there) on a private Xvfb
# (tests/support/with_display.sh), with its single-instance lock in a folder of its own, so a
# copy running elsewhere does not stop it.
# Extra SDL settings come from the environment (SDL_RENDER_DRIVER=software ...), so the same
# run can compare renderers. Prints one line: "idle cpu: N.N % of a core over T s (PROGRAM)".
set -eu
warmup=3
seconds=10
while [ $# -gt 0 ]; do
  case $1 in
    -w) warmup=$2; shift 2 ;;
    -t) seconds=$2; shift 2 ;;
    *) break ;;
  esac
done
program=${1:?usage: idle_cpu.sh [-w WARMUP_S] [-t SECONDS] PROGRAM [ARGS...]}
shift
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed" >&2; exit 2; }
display=$(cd "$(dirname "$0")/../../tests/support" && pwd)/with_display.sh
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
lock=$(mktemp -d)
trap 'rm -rf "$lock"' EXIT
unset ARCADE_BACKEND ARCADE_SCRIPT ARCADE_OUT
export XDG_RUNTIME_DIR="$lock" SDL_AUDIODRIVER=dummy

cd "$(dirname "$program")"
"$display" 1024x768x24 -- sh -c '
  warmup=$1 seconds=$2; shift 2
  "$@" &
  pid=$!
  ticks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
  sleep "$warmup"
  kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: the program ended during the warm-up" >&2; exit 1; }
  t0=$(ticks)
  sleep "$seconds"
  t1=$(ticks)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  hz=$(getconf CLK_TCK)
  awk -v d="$((t1 - t0))" -v hz="$hz" -v s="$seconds" -v p="$1" \
    "BEGIN { printf \"idle cpu: %.1f %% of a core over %d s (%s)\\n\", 100 * d / hz / s, s, p }"
' sh "$warmup" "$seconds" "$program" "$@"
