#!/usr/bin/env bash
# The arcade's main job: installs what is missing, builds, and starts the ranking server
# `rankhall` on this console in its own state folder (state/rankhall, where its data files live),
# unless one is already listening on port 7654; then a game in a real window, playing against
# that server on 127.0.0.1.
#   scripts/run.sh          rankhall (if needed) and kelvane
#   scripts/run.sh solo     rankhall (if needed) and kelvane-solo (local score files)
#   scripts/run.sh server   rankhall only
# Only one Kelvane program runs at a time. In the rankhall console, Enter saves every table;
# closing the terminal or `kill <pid>` (SIGTERM) saves and ends the server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-kelvane}
case "$what" in
  kelvane) program=kelvane ;;
  solo) program=kelvane-solo ;;
  server) program= ;;
  *) echo "usage: scripts/run.sh [kelvane|solo|server]" >&2; exit 2 ;;
esac
scripts/install-deps.sh
scripts/build.sh default
bin=$root/build/default/bin

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/7654) 2>/dev/null; }

if [ -n "$program" ]; then
  # The game reads its pictures (dat/), its score files and ServerIP.txt from its own folder.
  (cd "$bin/$program" && exec "./$program") &
  if server_listening; then
    echo "run: a ranking server is already listening on port 7654; $program plays against it"
    wait
    exit
  fi
fi
mkdir -p state/rankhall
cd state/rankhall
exec "$bin/rankhall/rankhall"
