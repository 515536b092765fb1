#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer build (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer) and runs each for SECONDS (default 120) or
# RUNS executions (default 10 million), whichever comes first, seeded from fuzz/seeds/. Prints each target's
# executions; a crash stops the script with the fuzzer's report and its input saved.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
runs=${2:-10000000}
targets=(page_fuzzer image_fuzzer template_fuzzer zip_fuzzer book_fuzzer text_files_fuzzer
  package_fuzzer gif_fuzzer clipboard_fuzzer bulk_fuzzer)
bash "$root/scripts/setup.sh" fuzz
# The sanitizer build serves the fuzz targets too (the "asan" preset: clang, with the
# coverage libFuzzer needs in every object); scripts/sanitize.sh runs the tests from it.
build=$(bash "$root/scripts/sanitizer-build.sh" "${targets[@]}")
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$build/bin/$target" -max_total_time="$seconds" -runs="$runs" -max_len=65536 -rss_limit_mb=2048 \
    -artifact_prefix="$build/" "$corpus" "$root/fuzz/seeds/$target" >"$build/$target.log" 2>&1 ||
    { tail -n 30 "$build/$target.log"; exit 1; }
  grep -E "^Done [0-9]+ runs|#[0-9]+.*DONE" "$build/$target.log" | tail -n 1
done
