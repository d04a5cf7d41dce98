#!/bin/sh
# burrin in a real window on a virtual display: the window opens with a client of exactly 750 x 600
# below its menu bar, Enter twice leads from the title through the explanation to stage 8, whose
# frame a screenshot shows (the border's wall tiles at the client's left edge), a larger window
# keeps the picture at its top-left with a white margin, and Alt+F4 closes it with exit status 0.
# Run by CTest when Xvfb, xdotool and ImageMagick are installed; by hand:
#   tests/burrin_game/sdl_smoke.sh build/default/bin/burrin/burrin
set -u
program=$(realpath "${1:?usage: sdl_smoke.sh path/to/burrin}")
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "burrin sdl smoke: skipped, $tool is not installed"; exit 77; }
done
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
# A folder of its own: the program's pictures and maps, and room for whatever it writes.
ln -s "$(dirname "$program")/bitmap" "$OUT/bitmap"
cp -r "$(dirname "$program")/map" "$OUT/map"
export OUT program
unset ARCADE_BACKEND ARCADE_SCRIPT ARCADE_OUT
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$OUT"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

timeout 80 "$(dirname "$0")/../support/with_display.sh" 1024x768x24 -- sh -c '
  fail() { echo "burrin sdl smoke: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
  pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
  cd "$OUT" && "$program" & pid=$!
  win=$(xdotool search --sync --pid "$pid" | head -1)
  [ -n "$win" ] || fail "no window"
  xdotool windowfocus --sync "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" -eq 750 ] && [ "$HEIGHT" -eq 620 ] || fail "the window starts at ${WIDTH}x$HEIGHT, not 750x620"
  # The game looks at the keys held at each 25 ms tick: each press lasts a few ticks.
  press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
  sleep 1
  press Return
  sleep 0.6
  press Return
  # The wall tile at the left edge of row 10, as the picture file has it.
  want=$(pixel "$OUT/bitmap/kabe.png" 5 5)
  for i in $(seq 50); do
    sleep 0.1
    import -window root "$OUT/shot.png"
    got=$(pixel "$OUT/shot.png" $((X + 5)) $((Y + 20 + 305)))
    [ "$got" = "$want" ] && break
  done
  [ "$got" = "$want" ] || fail "no stage frame after Enter twice ($got, not $want)"
  xdotool windowsize --sync "$win" 900 720
  for i in $(seq 50); do
    sleep 0.1
    import -window root "$OUT/shot.png"
    margin=$(pixel "$OUT/shot.png" $((X + 800)) $((Y + 20 + 300)))
    case "$margin" in white|"srgb(255,255,255)") break;; esac
  done
  case "$margin" in white|"srgb(255,255,255)") ;; *) fail "no white margin right of the picture ($margin)";; esac
  got=$(pixel "$OUT/shot.png" $((X + 5)) $((Y + 20 + 305)))
  [ "$got" = "$want" ] || fail "the picture moved when the window grew ($got)"
  xdotool key alt+F4
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not close the window"
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || { echo "burrin sdl smoke: expected exit status 0, got $status" >&2; exit 1; }
'
status=$?
[ "$status" -eq 0 ] && echo "burrin sdl smoke: ok"
exit "$status"
