#!/bin/sh
# The SDL backend on a virtual display: the demo opens its window, takes ten timer messages,
# draws, presents and ends with its exit code 7. Run by CTest when Xvfb is installed, or by
# hand: tests/platform/sdl_smoke.sh build/default/tests/platform/platform_demo
set -u
demo=${1:?usage: sdl_smoke.sh path/to/platform_demo}
unset ARCADE_BACKEND ARCADE_SCRIPT ARCADE_OUT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Under AddressSanitizer: libX11 and libdbus keep allocations until the process ends; the layer's
# own leaks are checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Once with the renderer named in the environment, once with the layer's own choice (on Xvfb:
# OpenGL in software seen and given up for the software renderer, in a window made again).
for driver in software ""; do
  if [ -n "$driver" ]; then export SDL_RENDER_DRIVER=$driver; else unset SDL_RENDER_DRIVER; fi
  timeout 40 "$(dirname "$0")/../support/with_display.sh" 800x600x24 -- "$demo" --smoke
  status=$?
  if [ "$status" -ne 7 ]; then
    echo "sdl smoke (renderer ${driver:-chosen by the layer}): expected exit code 7, got $status" >&2
    exit 1
  fi
done
echo "sdl smoke: ok"
