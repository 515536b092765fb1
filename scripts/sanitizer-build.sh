#!/usr/bin/env bash
# Configures and builds build-asan/ (the "asan" preset: clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage), then prints its path. With
# targets given, builds only those. One build serves the sanitizer suite
# (scripts/sanitize.sh) and the fuzz targets (fuzz/run.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
fresh=()
# A folder configured by another compiler (an earlier gcc sanitizer build) cannot be
# switched in place.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$build/CMakeCache.txt"; then
  fresh=(--fresh)
fi
(cd "$root" && cmake --preset asan "${fresh[@]}" >&2)
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j2 "${targets[@]}" >&2
echo "$build"
