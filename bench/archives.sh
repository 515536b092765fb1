#!/usr/bin/env bash
# The clerk's wait for an archive of a page of 300 photos of 3000 x 2000, from the page
# to the finished file, whole processes: pagora-cli output chm and output zip, each
# against cp -r of the same photos (targets: CHM <= 2, ZIP <= 1.5). Medians of RUNS
# (default 9) runs taken in turns with the peer, every file in the page cache and the
# disk written out before each run; the largest memory of our outputs. With CHMCMD=1
# also chmcmd compiling a project of the same files (about five minutes).
# usage: bench/archives.sh [BUILD_DIR]   (pagora_bench and pagora-cli built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data="$build/bench-data/archives"
source "$root/bench/photo_page.sh"
source "$root/bench/lib.sh"
megabytes=$(du -sm --apparent-size "$data/photos" | cut -f1)
largest=$(find "$data/photos" -name '*.jpg' -printf '%s\n' | sort -n | tail -1)

before_each() { rm -rf "$data/out"/* "$data/copy"; sync; }
copy() { cp -r "$data/photos" "$data/copy"; }
for kind in chm zip; do
  output() { "$cli" output "$page" "$kind"; }
  race "${RUNS:-9}" output copy
  [ "$kind" = chm ] && chm_ours=$ours
  made=$(find "$data/out" -name "*.$kind" | head -1)
  before_each
  read -r mb _ < <(max_rss "$cli" output "$page" "$kind")
  [ -n "$made" ] || made=$(find "$data/out" -name "*.$kind" | head -1)
  [ -n "$made" ] || { echo "no ${kind^^} was made" >&2; exit 1; }
  target=$([ "$kind" = chm ] && echo 2 || echo 1.5)
  printf '%s of a 300-photo page (%d MB): pagora-cli %.3fs, cp -r %.3fs, ratio %.2f (target <= %s); peak %d MB (largest photo %.1f MB), %s %d MB\n' \
    "${kind^^}" "$megabytes" "$ours" "$peer" "$(echo "$ours / $peer" | bc -l)" "$target" "$mb" \
    "$(echo "$largest / 1048576" | bc -l)" "${kind^^}" "$(($(stat -c %s "$made") / 1048576))"
done

if [ "${CHMCMD:-0}" = 1 ]; then
  # The peer compiles the same files from a project of relative names in one folder.
  mkdir -p "$data/peer"
  ln -f "$data"/photos/*.jpg "$data/peer/" 2>/dev/null || cp "$data"/photos/*.jpg "$data/peer/"
  printf '<html><body>%s</body></html>\r\n' "$(cd "$data/peer" && ls *.jpg | sed 's/.*/<img src="&">/' | tr -d '\n')" \
    > "$data/peer/tmpfile.htm"
  {
    printf '[OPTIONS]\r\nCompiled file=peer.chm\r\nDefault topic=tmpfile.htm\r\nLanguage=0x804\r\n\r\n[FILES]\r\ntmpfile.htm\r\n'
    (cd "$data/peer" && ls *.jpg | sed 's/$/\r/')
  } > "$data/peer/peer.hhp"
  chmcmd_seconds=$(cd "$data/peer" && seconds chmcmd --no-html-scan peer.hhp)
  [ -s "$data/peer/peer.chm" ] || { echo "chmcmd made no CHM" >&2; exit 1; }
  printf '  chmcmd %.1fs, CHM ratio to chmcmd %.4f\n' "$chmcmd_seconds" "$(echo "$chm_ours / $chmcmd_seconds" | bc -l)"
fi
