#!/usr/bin/env bash
# The printable PDF of a page of 300 photos of 3000 x 2000 (pagora-cli output pdf-print:
# the page laid out for A4 by the web renderer, with its own print pictures) against
# chromium --headless --print-to-pdf of the same page's HTML output: time, size and
# the peak memory of every process each starts (target: a tenth of chromium's time or
# less). Chromium takes minutes a run: PDF_RUNS (default 3) runs of each, in turns.
# usage: bench/printable_pdf.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data="$build/bench-data/printable-pdf"
source "$root/bench/photo_page.sh"
source "$root/bench/lib.sh"
command -v chromium >/dev/null || { echo "printable PDF: chromium is not installed (scripts/setup.sh bench)"; exit 0; }

"$cli" output "$page" html >/dev/null
html=$(find "$data/out" -name '*.htm' | head -1)
mkdir -p "$data/pdf"
peer_pdf="$data/pdf/chromium.pdf"
ours_runs=() peer_runs=() ours_mb=0 peer_mb=0
for _ in $(seq "${PDF_RUNS:-3}"); do
  find "$data/out" -name '*.pdf' -delete
  read -r mb secs < <(peak_memory "$cli" output "$page" pdf-print)
  ours_runs+=("$secs"); [ "$mb" -gt "$ours_mb" ] && ours_mb=$mb
  rm -f "$peer_pdf"
  read -r mb secs < <(peak_memory chromium --headless --no-sandbox --disable-gpu --disable-dev-shm-usage \
    --no-pdf-header-footer --print-to-pdf="$peer_pdf" "file://$html")
  peer_runs+=("$secs"); [ "$mb" -gt "$peer_mb" ] && peer_mb=$mb
done
ours_pdf=$(find "$data/out" -name '*.pdf' | head -1)
[ -n "$ours_pdf" ] || { echo "printable PDF: pagora made no PDF" >&2; exit 1; }
ours=$(median "${ours_runs[@]}"); peer=$(median "${peer_runs[@]}")
if [ ! -s "$peer_pdf" ]; then
  # Chromium's renderer can run out of memory on a page of many large photos.
  printf 'printable PDF of a 300-photo page: pagora %.1fs, %d MB, peak %d MB; chromium --print-to-pdf made no PDF (ended after %.1fs, peak %d MB)\n' \
    "$ours" "$(($(stat -c %s "$ours_pdf") / 1048576))" "$ours_mb" "$peer" "$peer_mb"
  exit 0
fi
printf 'printable PDF of a 300-photo page: pagora %.1fs, %d MB, peak %d MB; chromium --print-to-pdf %.1fs, %d MB, peak %d MB; ratio %.3f (target <= 0.1)\n' \
  "$ours" "$(($(stat -c %s "$ours_pdf") / 1048576))" "$ours_mb" \
  "$peer" "$(($(stat -c %s "$peer_pdf") / 1048576))" "$peer_mb" "$(echo "$ours / $peer" | bc -l)"
