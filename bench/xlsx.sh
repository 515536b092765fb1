#!/usr/bin/env bash
# The Excel quotation of a page of 300 photos of 3000 x 2000: pagora-cli output xlsx
# (thumbnails made on every core, embedded in the rows) against vipsthumbnail writing
# the same thumbnails as JPEG files, both from the page cache.
# usage: bench/xlsx.sh [BUILD_DIR]   (pagora_bench and pagora-cli built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
data="$build/bench-data/xlsx"
source "$root/bench/photo_page.sh"
mkdir -p "$data/thumbs"

source "$root/bench/lib.sh"
ours=$(seconds "$cli" output "$page" xlsx)
xlsx=$(find "$data/out" -name '*.xlsx' | head -1)
[ -n "$xlsx" ] || { echo "no Excel file was made" >&2; exit 1; }
peer=$(seconds vipsthumbnail "$data"/photos/*.jpg --size 320x240 -o "$data/thumbs/%s.jpg[Q=85]")
printf 'Excel quotation of 300 photos 3000x2000: pagora %.2fs (%d KB), vipsthumbnail to JPEG files %.2fs, ratio %.2f\n' \
  "$ours" "$(($(stat -c %s "$xlsx") / 1024))" "$peer" "$(echo "$ours / $peer" | bc -l)"
