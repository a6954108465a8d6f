#!/usr/bin/env bash
# Sets up, builds and runs the program in its run folder: in a window where there is a display,
# offscreen with the dummy audio driver where there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the program and its content are built here; the test command builds the rest.
ZELK_BUILD_TESTS="${ZELK_BUILD_TESTS:-OFF}" ZELK_BUILD_BENCHMARKS="${ZELK_BUILD_BENCHMARKS:-OFF}" \
  ./scripts/setup.sh
cd build/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
exec ./zelk3d
