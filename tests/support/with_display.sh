#!/bin/sh
# Runs one command on a virtual display of its own and exits with the command's own status:
#   tests/support/with_display.sh [WIDTHxHEIGHTxDEPTH] [--] command [args...]
# Xvfb picks a free display number itself (-displayfd), so any number of these run side by side
# without racing for a number or a lock file; the server and its temporary folder are gone when
# this returns. Exit status 77 (skip) when Xvfb is not installed, 125 when it does not start.
set -u
screen=1024x768x24
case "${1:-}" in [0-9]*x[0-9]*) screen=$1; shift;; esac
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "usage: with_display.sh [WxHxD] [--] command [args...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "with_display: Xvfb is not installed" >&2; exit 77; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/display.XXXXXX") || exit 125
xpid=
cleanup() {
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/number" \
  >"$dir/xvfb.log" 2>&1 &
xpid=$!
# The server writes its display number once it is ready to take clients; a server that fails
# to start closes the pipe without a number.
number=$(timeout 30 head -n 1 "$dir/number")
if [ -z "$number" ]; then
  echo "with_display: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 125
fi
export DISPLAY=":$number"
unset XAUTHORITY
"$@"
status=$?
exit "$status"
