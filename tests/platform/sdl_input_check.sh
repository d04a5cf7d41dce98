#!/bin/sh
# A hand-run check of the SDL backend as a player uses it, on a virtual display driven by xdotool
# (Debian packages xvfb, xdotool, imagemagick). Not run by CTest: it depends on X timing.
#   tests/platform/sdl_input_check.sh build/default/tests/platform/platform_demo
# It clicks on the demo's canvas and checks the mark lands under the pointer (cursor mapping
# through the menu bar), opens the name dialog with F10, Right, Down and Enter, types into its
# edit through SDL text input, closes the boxes with Enter and quits with a lone Alt tap, Enter
# (opening ﾌﾟﾛｸﾞﾗﾑ) and Enter (終了), exit code 7.
# Screenshots are left in $OUT (default: a temporary folder) to look at.
set -u
demo=${1:?usage: sdl_input_check.sh path/to/platform_demo}
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "sdl input check: $tool is not installed" >&2; exit 2; }
done
OUT=${OUT:-$(mktemp -d)}
mkdir -p "$OUT"
export OUT demo
unset ARCADE_BACKEND ARCADE_SCRIPT ARCADE_OUT
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$OUT"

timeout 60 "$(dirname "$0")/../support/with_display.sh" 800x600x24 -- sh -c '
  fail() { echo "sdl input check: $*" >&2; exit 1; }
  "$demo" & pid=$!
  win=$(xdotool search --sync --pid "$pid" | head -1)
  [ -n "$win" ] || fail "no window"
  xdotool windowfocus --sync "$win"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$win")"  # X, Y of the frame; the canvas is 20 px lower
  # A left click at canvas (40, 50) marks a 7 x 7 red square centred there.
  xdotool mousemove $((X + 40)) $((Y + 20 + 50)) sleep 0.2 mousedown 1 sleep 0.1 mouseup 1
  sleep 0.5
  import -window root "$OUT/click.png"
  mark=$(convert "$OUT/click.png" -format "%[pixel:p{$((X + 40)),$((Y + 70))}]" info:)
  case "$mark" in red|"srgb(255,0,0)") ;; *) fail "the click mark is not under the pointer ($mark)";; esac
  # Keyboard through the menu: F10 selects ﾌﾟﾛｸﾞﾗﾑ on the bar, Right ﾍﾙﾌﾟ, Down opens it on its
  # first item, Enter chooses it.
  xdotool key F10 sleep 0.3 key Right sleep 0.2
  import -window root "$OUT/bar-selected.png"
  xdotool key Down sleep 0.3 key Return
  sleep 0.5
  xdotool type --delay 50 ab
  sleep 0.3
  import -window root "$OUT/dialog.png"
  xdotool key Return              # OK, the default button: the result box follows
  sleep 0.5
  import -window root "$OUT/result-box.png"
  xdotool key Return sleep 0.3 key alt sleep 0.3 key Return sleep 0.3 key Return
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "Alt, Enter, Enter did not quit"; }
  wait "$pid"; status=$?
  [ "$status" -eq 7 ] || fail "expected exit code 7, got $status"
'
status=$?
[ "$status" -eq 0 ] && echo "sdl input check: ok (screenshots in $OUT)"
exit "$status"
