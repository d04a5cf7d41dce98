#!/usr/bin/env bash
# The arcade's main job: installs what is missing, builds, and starts the ranking server
# `rankhall` in its own state folder (state/rankhall, where its data files live) on this
# machine's console. Press Enter in it to save every table; "kill <pid>" (SIGTERM) saves and ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
scripts/build.sh default
mkdir -p state/rankhall
cd state/rankhall
exec "$root/build/default/bin/rankhall/rankhall"
