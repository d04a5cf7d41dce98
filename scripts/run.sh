#!/usr/bin/env bash
# The arcade's main job: installs what is missing, builds, and starts the ranking server
# `rankhall` on this console in its own state folder (state/rankhall, where its data files live),
# unless one is already listening on port 7654; then a game in a real window, playing against
# that server on 127.0.0.1.
#   scripts/run.sh          rankhall (if needed) and kelvane
#   scripts/run.sh solo     kelvane-solo alone (it keeps its results in local score files)
#   scripts/run.sh lumaro   lumaro alone (its ranking is the local score file score.dat)
#   scripts/run.sh burrin   rankhall (if needed) and burrin
#   scripts/run.sh vantor   rankhall (if needed) and Vantor against it
#   scripts/run.sh server   rankhall only
# Only one Kelvane program runs at a time. In the rankhall console, Enter saves every table;
# closing the terminal or `kill <pid>` (SIGTERM) saves and ends the server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-kelvane}
case "$what" in
  kelvane) program=kelvane server=yes ;;
  solo) program=kelvane-solo server=no ;;
  lumaro) program=lumaro server=no ;;
  burrin) program=burrin server=yes ;;
  vantor|Vantor) program=Vantor server=yes ;;
  server) program= server=yes ;;
  *) echo "usage: scripts/run.sh [kelvane|solo|lumaro|burrin|vantor|server]" >&2; exit 2 ;;
esac
scripts/install-deps.sh

# The build's own output goes to a log, so the console holds the server's lines.
mkdir -p build
log=build/run-build.log
echo "run: building (output in $log)"
if ! scripts/build.sh default >"$log" 2>&1; then
  echo "run: the build failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
fi
bin=$root/build/default/bin

# A listener on the port, looked up without connecting: a test connection would show on the
# server's console as a connection that never ends.
server_listening() { ss -Hltn 'sport = :7654' 2>/dev/null | grep -q .; }

# The game reads its pictures (dat/, image/, bitmap/ or res/), its stages or maps (StageFiles/,
# map/), its score files and ServerIP.txt from its own folder.
run_game() { cd "$bin/$program" && exec "./$program"; }

if [ "$server" = no ]; then
  run_game
fi
if [ -n "$program" ] && server_listening; then
  echo "run: a ranking server is already listening on port 7654; $program plays against it"
  run_game
fi
if [ -n "$program" ]; then
  # Started from a subshell that ends at once, the game belongs to no process of ours: the
  # system reaps it when it ends, while the server (exec'd below) never waits for children.
  (run_game </dev/null &)
fi
mkdir -p state/rankhall
cd state/rankhall
exec "$bin/rankhall/rankhall"
