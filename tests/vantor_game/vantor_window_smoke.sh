#!/bin/sh
# Vantor in a real window on a private Xvfb: it opens, goes to full screen at its first paint
# and shows the night-sky title; Space starts a game (the light sky of play fills the screen);
# Enter brings back the window with its menu bar (a 640 x 480 view below a 20-pixel bar); Alt+F4
# closes it with exit code 0. Skipped (77) without Xvfb, xdotool or ImageMagick. By hand:
#   tests/vantor_game/vantor_window_smoke.sh build/default/bin/Vantor
set -u
folder=${1:?usage: vantor_window_smoke.sh path/to/bin/Vantor}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "vantor smoke: skipped, $tool is not installed"; exit 77; }
done
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
cp -r "$folder" "$OUT/Vantor"
export OUT
unset ARCADE_BACKEND ARCADE_SCRIPT ARCADE_OUT
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$OUT"
# Under AddressSanitizer: libX11 and libdbus keep allocations until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

timeout 80 "$(dirname "$0")/../support/with_display.sh" 800x600x24 -- sh -c '
  fail() { echo "vantor smoke: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
  # The blue channel of a screen pixel, 0..255.
  blue() { import -window root "$OUT/shot.png"; convert "$OUT/shot.png" -format "%[fx:int(255*p{$1,$2}.b)]" info:; }
  cd "$OUT/Vantor" && ./Vantor & pid=$!
  win=$(xdotool search --sync --pid "$pid" | head -1)
  [ -n "$win" ] || fail "no window"
  # The title in full screen: the night sky near the top of the view.
  for i in $(seq 50); do b=$(blue 400 100); [ "$b" -lt 90 ] && [ "$b" -gt 10 ] && break; sleep 0.1; done
  [ "$b" -lt 90 ] || fail "no title sky (blue $b)"
  xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key space
  for i in $(seq 50); do b=$(blue 400 100); [ "$b" -gt 200 ] && break; sleep 0.1; done
  [ "$b" -gt 200 ] || fail "no game sky after Space (blue $b)"
  xdotool key Return
  for i in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 500 ] && break
    sleep 0.1
  done
  [ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 500 ] || fail "the window is ${WIDTH}x$HEIGHT, not 640x500"
  xdotool key alt+F4
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not close the window"
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || { echo "vantor smoke: exit code $status" >&2; exit 1; }
'
status=$?
[ "$status" -eq 0 ] && echo "vantor smoke: ok"
exit "$status"
