#!/usr/bin/env bash
# Pictures sized for the web and for mail: a page of 300 photos of 3000 x 2000 as ZIP
# with --pictures web and --pictures mail (the cache emptied first, then again with
# the cache filled), against vipsthumbnail making the same sizes as JPEG files without
# metadata, all from the page cache. With the shipped 默认 template (pictures shown in
# 220 x 190, made 440 x 380) and 大图展示 (shown 280 high, made 840 x 560).
# usage: bench/web_pictures.sh [BUILD_DIR]   (pagora_bench and pagora-cli built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data="$build/bench-data/web-pictures"
source "$root/bench/photo_page.sh"
cache="$PAGORA_APPDIR/cache/pictures"

source "$root/bench/lib.sh"
megabytes() { echo "scale=1; $(stat -c %s "$1") / 1000000" | bc -l; }

for style in 默认 大图展示; do
  "$cli" set "$page" "{输出风格}" "$style" >/dev/null
  box=$([ "$style" = 默认 ] && echo 440x380 || echo 3000x560)
  for size in web mail; do
    rm -rf "$cache" "$data/out"/*
    cold=$(seconds "$cli" --pictures "$size" output "$page" zip)
    zip=$(find "$data/out" -name '*.zip' | head -1)
    [ -n "$zip" ] || { echo "no ZIP was made" >&2; exit 1; }
    made=$(megabytes "$zip")
    warm=$(seconds "$cli" --pictures "$size" output "$page" zip)
    rm -rf "$data/peer"; mkdir -p "$data/peer"
    peer=$(seconds vipsthumbnail "$data"/photos/*.jpg --size "$box" -o "$data/peer/%s.jpg[Q=85,strip]")
    printf '%s, %s: ZIP %s MB; pagora %.2fs (cache filled %.2fs), vipsthumbnail %.2fs, ratio %.2f (target <= 1)\n' \
      "$style" "$size" "$made" "$cold" "$warm" "$peer" "$(echo "$cold / $peer" | bc -l)"
  done
done
