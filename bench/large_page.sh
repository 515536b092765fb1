#!/usr/bin/env bash
# A page of about 200 MB: 179,741 items with long Chinese descriptions (about 1.1 KB
# each in the page's code page), as a supplier's price list exported into a page makes
# them:
#   pagora-cli items: its peak memory against the file's size (target <= 3) and time
#   a save (pagora-cli field, one value written): peak memory and time
#   the window: the page opened in a new window until drawn, peak memory (target
#     <= 1 GB) and seconds (target <= 10), offscreen
# usage: bench/large_page.sh [BUILD_DIR] [ITEMS] [MORE_CHARACTERS_A_DESCRIPTION]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
items=${2:-179741}
extra=${3:-400}
source "$root/bench/lib.sh"
data="$build/bench-data/large-page"
mkdir -p "$data"
page="$data/page-$items-$extra.pgt"
[ -f "$page" ] || "$build/bin/pagora_bench" make-page "$page" "$items" "$extra" >/dev/null
export PAGORA_APPDIR="$build/bin/"
file_mb=$(( $(stat -c %s "$page") / 1048576 ))
cat "$page" >/dev/null   # in the page cache for every run

read -r mb secs < <(max_rss "$build/bin/pagora-cli" items "$page")
printf 'pagora-cli items of a %d MB page (%d items): %.1fs, peak %d MB, %.2f times the file (target <= 3)\n' \
  "$file_mb" "$items" "$secs" "$mb" "$(echo "$mb / $file_mb" | bc -l)"

cp "$page" "$data/copy.pgt"
read -r mb secs < <(max_rss "$build/bin/pagora-cli" field "$data/copy.pgt" 5 name 测试)
printf 'save of that page (pagora-cli field): %.1fs, peak %d MB, %.2f times the file\n' \
  "$secs" "$mb" "$(echo "$mb / $file_mb" | bc -l)"
rm -f "$data/copy.pgt"

report=$(QT_QPA_PLATFORM=offscreen "$build/bin/pagora_window_bench" --open "$page" 2>/dev/null)
printf 'the window opening it: %.1fs (target <= 10), peak %d MB (target <= 1024)\n' \
  "$(echo "$report" | awk '/^seconds/ {print $2}')" "$(echo "$report" | awk '/^memory/ {print $2}')"
