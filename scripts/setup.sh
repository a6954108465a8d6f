#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds Zelk3D in ./build.
#   ZELK_BUILD_TESTS / ZELK_BUILD_BENCHMARKS  ON or OFF (default ON: the test command's set-up)
#   ZELK_BUILD_TYPE                           CMake build type (default RelWithDebInfo)
#   ZELK_CMAKE_ARGS                           further CMake arguments, e.g. -DZELK_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."

tests="${ZELK_BUILD_TESTS:-ON}"
benchmarks="${ZELK_BUILD_BENCHMARKS:-ON}"

# What the program and its content generators need: compilers and build tools, the libraries
# of the platform layer, the software rasteriser, and the DejaVu faces the fonts are drawn from
# (DejaVuSans in fonts-dejavu-core, DejaVuSansCondensed in fonts-dejavu-extra).
packages=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri
  libpng-dev libjpeg62-turbo-dev libvorbis-dev libogg-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
)
[ "$tests" = "ON" ] && packages+=(libgtest-dev libgmock-dev)
[ "$benchmarks" = "ON" ] && packages+=(libbenchmark-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zelk3d-ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${ZELK_BUILD_TYPE:-RelWithDebInfo}" \
  -DZELK_BUILD_TESTS="$tests" -DZELK_BUILD_BENCHMARKS="$benchmarks" ${ZELK_CMAKE_ARGS:-}
cmake --build build
