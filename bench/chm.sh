#!/usr/bin/env bash
# CHM output of a page of 300 photos of 3000 x 2000 (the clerk's wait, from the page
# to the finished CHM): pagora-cli output chm against cp -r of the same photos and
# against chmcmd compiling a project of the same files, in one run with the files in
# the page cache for all three (best of three for the first two); and the largest
# memory of our output next to the largest photo.
# usage: bench/chm.sh [BUILD_DIR]   (pagora_bench and pagora-cli built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data="$build/bench-data/chm"
source "$root/bench/photo_page.sh"
megabytes=$(du -sm --apparent-size "$data/photos" | cut -f1)
largest=$(find "$data/photos" -name '*.jpg' -printf '%s\n' | sort -n | tail -1)

seconds() { local start; start=$(date +%s.%N); "$@" >/dev/null 2>&1; echo "$(date +%s.%N) - $start" | bc -l; }

# Best of three each, taken in turns, so that neither meets the other's writeback.
ours=999; copy=999
for _ in 1 2 3; do
  rm -rf "$data/out"/* "$data/copy"; sync
  t=$(seconds /usr/bin/time -f %M -o "$data/rss.txt" "$cli" output "$page" chm)
  ours=$(echo "if ($t < $ours) $t else $ours" | bc -l)
  sync
  t=$(seconds cp -r "$data/photos" "$data/copy")
  copy=$(echo "if ($t < $copy) $t else $copy" | bc -l)
done
chm=$(find "$data/out" -name '*.chm' | head -1)
[ -n "$chm" ] || { echo "no CHM was made" >&2; exit 1; }
rss_kb=$(cat "$data/rss.txt")

# The peer compiles the same files from a project of relative names in one folder.
mkdir -p "$data/peer"
ln -f "$data"/photos/*.jpg "$data/peer/" 2>/dev/null || cp "$data"/photos/*.jpg "$data/peer/"
printf '<html><body>%s</body></html>\r\n' "$(cd "$data/peer" && ls *.jpg | sed 's/.*/<img src="&">/' | tr -d '\n')" \
  > "$data/peer/tmpfile.htm"
{
  printf '[OPTIONS]\r\nCompiled file=peer.chm\r\nDefault topic=tmpfile.htm\r\nLanguage=0x804\r\n\r\n[FILES]\r\ntmpfile.htm\r\n'
  (cd "$data/peer" && ls *.jpg | sed 's/$/\r/')
} > "$data/peer/peer.hhp"
peer=$(cd "$data/peer" && seconds chmcmd --no-html-scan peer.hhp)
[ -s "$data/peer/peer.chm" ] || { echo "chmcmd made no CHM" >&2; exit 1; }

printf 'CHM of a 300-photo page (%d MB): pagora %.2fs, cp -r %.2fs, chmcmd %.1fs\n' \
  "$megabytes" "$ours" "$copy" "$peer"
printf '  ratio to cp -r %.2f (target <= 2), ratio to chmcmd %.4f (expected < 0.01)\n' \
  "$(echo "$ours / $copy" | bc -l)" "$(echo "$ours / $peer" | bc -l)"
printf '  largest memory %d MB, largest photo %.1f MB, CHM %d MB\n' \
  "$((rss_kb / 1024))" "$(echo "$largest / 1048576" | bc -l)" "$(($(stat -c %s "$chm") / 1048576))"
