#!/usr/bin/env bash
# Captures the show as its audience sees it: runs the program from a build folder offscreen, in
# real time, with the show grabber preloaded, and leaves full-size PNG frames named by music time
# ("t108.250.png") and contact sheets of them ("sheet-000.png", ..., when ImageMagick's montage exists).
#   scripts/capture-show.sh OUTDIR [FROM TO STEP]     (seconds of music; STEP 0: every frame)
#   ZELK_BUILD_DIR   the build folder to run (default: ./build)
#   ZELK_CAPTURE_SIZE WIDTHxHEIGHT of the window (default: the run folder's config.xml, 800x600)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/capture-show.sh OUTDIR [FROM TO STEP]}"
from="${2:-0}"; to="${3:-1000}"; step="${4:-0.25}"
build="$(cd "${ZELK_BUILD_DIR:-build}" && pwd)"
grabber="$build/tests/libzelk_show_capture.so"
[ -f "$grabber" ] || { echo "no grabber at $grabber: build with the tests" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# The program writes log.txt into its working folder: give it one of its own.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for entry in "$build/run"/*; do
  [ "$(basename "$entry")" = log.txt ] || ln -s "$entry" "$work/"
done
if [ -n "${ZELK_CAPTURE_SIZE:-}" ]; then
  rm "$work/config.xml"
  sed -E "s/Width=\"[0-9]+\" Height=\"[0-9]+\"/Width=\"${ZELK_CAPTURE_SIZE%x*}\" Height=\"${ZELK_CAPTURE_SIZE#*x}\"/" \
    "$build/run/config.xml" > "$work/config.xml"
fi

(cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LD_PRELOAD="$grabber" \
  ZELK_SHOW_CAPTURE_DIR="$out" ZELK_SHOW_CAPTURE_FROM="$from" ZELK_SHOW_CAPTURE_TO="$to" \
  ZELK_SHOW_CAPTURE_STEP="$step" "$build/run/zelk3d") || echo "the program exited with $?" >&2
cp "$work/log.txt" "$out/log.txt" 2>/dev/null || true

shopt -s nullglob
for ppm in "$out"/*.ppm; do
  convert "$ppm" "${ppm%.ppm}.png" && rm "$ppm"
done
frames=("$out"/t*.png)
echo "${#frames[@]} frames in $out"
# Contact sheets of 48 frames each, 8 across.
if command -v montage >/dev/null; then
  for ((i = 0; i < ${#frames[@]}; i += 48)); do
    montage -label '%t' "${frames[@]:i:48}" -geometry 200x150+2+2 -tile 8x -pointsize 10 \
      "$out/sheet-$(printf %03d $((i / 48))).png" 2>/dev/null || true
  done
fi
