#!/usr/bin/env bash
# Configures and builds Pagora into build/ (Release with debug information), with the
# tests; the benchmarks too when PAGORA_BUILD_BENCH=ON (bench/run.sh asks for them).
# ccache speeds a rebuild where it is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPAGORA_BUILD_TESTS=ON -DPAGORA_BUILD_BENCH="${PAGORA_BUILD_BENCH:-OFF}" >/dev/null
cmake --build "$root/build" -j2
