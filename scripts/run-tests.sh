#!/usr/bin/env bash
# Sets up, builds and runs every test, in parallel, each in its own temporary working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cd build
ctest --output-on-failure -j "$(nproc)" --timeout 300
