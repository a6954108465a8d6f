#!/usr/bin/env bash
# Fuzzes the readers of outside files with libFuzzer, each for the given minutes:
#   scripts/fuzz.sh TARGET|all MINUTES
# TARGET is a name under tests/Fuzz/corpus (xml, chunk, targa, png, jpeg, font_metrics,
# surface_xml, surface_chunk, config, render_pass). Needs clang (not installed by setup.sh: the
# tests replay the seed corpus without it). Builds in build-fuzz with the address and
# undefined-behaviour sanitizers; new inputs go to build-fuzz/corpus/TARGET, findings to
# build-fuzz/findings/TARGET. Copy a finding into tests/Fuzz/corpus/TARGET once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET|all MINUTES" >&2
  exit 2
fi
target=$1
minutes=$2
command -v clang++ >/dev/null || { echo "clang++ is needed for fuzzing" >&2; exit 1; }

if [ "$target" = all ]; then
  targets=$(ls tests/Fuzz/corpus)
else
  [ -d "tests/Fuzz/corpus/$target" ] || { echo "no fuzz target $target" >&2; exit 2; }
  targets=$target
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZELK_FUZZ=ON -DZELK_BUILD_BENCHMARKS=OFF >/dev/null
jobs=${ZELK_JOBS:-3}
for name in $targets; do
  cmake --build build-fuzz -j "$jobs" --target "fuzz_$name"
done

# Absolute paths: each target works in a scratch folder of its own.
root=$PWD
status=0
for name in $targets; do
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
  # A reader may allocate a picture up to the 2 GiB image limit before its decoder finds that
  # the data is missing (the memory is not touched); anything past that is a finding.
  case $name in
    targa|png|jpeg) malloc_limit=2100 ;;
    *) malloc_limit=512 ;;
  esac
  echo "== fuzz_$name for $minutes minutes"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$root/build-fuzz/tests/Fuzz/fuzz_$name" "$root/build-fuzz/corpus/$name" "$root/tests/Fuzz/corpus/$name" \
      -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=$malloc_limit \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$name/"; then
    echo "== fuzz_$name found a fault: see build-fuzz/findings/$name" >&2
    status=1
  fi
done
exit $status
