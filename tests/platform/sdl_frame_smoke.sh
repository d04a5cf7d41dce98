#!/bin/sh
# The SDL backend's resizable window on a virtual display: the frame demo opens with a client
# of exactly its canvas below the bar, xdotool makes the window larger, a screenshot shows the
# picture still 1:1 at the client's top-left with white margins right and below, and Alt+F4
# closes it (exit code 7). Run by CTest when Xvfb, xdotool and ImageMagick are installed
# (scripts/install-deps.sh installs them); by hand:
#   tests/platform/sdl_frame_smoke.sh build/default/tests/platform/platform_frame_demo
set -u
demo=${1:?usage: sdl_frame_smoke.sh path/to/platform_frame_demo}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "sdl frame smoke: skipped, $tool is not installed"; exit 77; }
done
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export OUT demo
unset ARCADE_BACKEND ARCADE_SCRIPT ARCADE_OUT
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$OUT"
# Under AddressSanitizer: libX11 and libdbus keep allocations until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

timeout 50 "$(dirname "$0")/../support/with_display.sh" 800x600x24 -- sh -c '
  fail() { echo "sdl frame smoke: $*" >&2; kill "$pid" 2>/dev/null; exit 1; }
  pixel() { convert "$OUT/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
  "$demo" & pid=$!
  win=$(xdotool search --sync --pid "$pid" | head -1)
  [ -n "$win" ] || fail "no window"
  xdotool windowfocus --sync "$win"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # 240 x 180 canvas below a 20-pixel bar.
  [ "$WIDTH" -eq 240 ] && [ "$HEIGHT" -eq 200 ] || fail "the window starts at ${WIDTH}x$HEIGHT, not 240x200"
  xdotool windowsize --sync "$win" 400 320
  # The resize repaints: wait for the margins to show.
  for i in $(seq 50); do
    import -window root "$OUT/shot.png"
    right=$(pixel $((X + 320)) $((Y + 20 + 100)))
    case "$right" in white|"srgb(255,255,255)") break;; esac
    sleep 0.1
  done
  case "$right" in white|"srgb(255,255,255)") ;; *) fail "no white margin right of the picture ($right)";; esac
  below=$(pixel $((X + 100)) $((Y + 20 + 250)))
  case "$below" in white|"srgb(255,255,255)") ;; *) fail "no white margin below the picture ($below)";; esac
  picture=$(pixel $((X + 120)) $((Y + 20 + 100)))
  [ "$picture" = "srgb(90,160,220)" ] || fail "the picture is not at the client top-left ($picture)"
  corner=$(pixel $((X + 239)) $((Y + 20 + 179)))
  [ "$corner" = "srgb(90,160,220)" ] || fail "the picture is not 1:1 ($corner at its last pixel)"
  xdotool key alt+F4
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not close the window"
  wait "$pid"; status=$?
  [ "$status" -eq 7 ] || { echo "sdl frame smoke: expected exit code 7, got $status" >&2; exit 1; }
'
status=$?
[ "$status" -eq 0 ] && echo "sdl frame smoke: ok"
exit "$status"
