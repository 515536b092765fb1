#!/usr/bin/env bash
# Makes a single-page CHM and a book CHM with pagora-cli and opens each in Wine's
# own HTML Help viewer on a virtual screen, as a user of a Chinese Windows would,
# then checks from screenshots what the viewer shows:
#   the page: a maximised window captioned with the page's number;
#   the book: the Contents tab lists one line per page in book order, each with its
#   page's title; the Search tab, which reads and searches the pages themselves,
#   lists for a product number, an English word and Chinese words and titles as
#   many topics as there are pages holding them. The viewer's own letters of the
#   typed Chinese queries are the reference for the titles it draws.
# Wine Gecko is not packaged in Debian: mshtml is switched off, so the topic pane
# stays empty and no download dialog comes up.
# The screenshots and the viewer's logs stay in WORK_DIR/shots. Runs itself under
# xvfb-run. PAGORA_CHMVIEWER_SPOIL=WAY spoils the CHM files first (spoil.py), to
# see the checks fail.
# usage: tests/chmviewer/run.sh PAGORA_CLI WORK_DIR
set -euo pipefail
if [ -z "${PAGORA_CHMVIEWER_SCREEN:-}" ]; then
  export PAGORA_CHMVIEWER_SCREEN=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cli_path=$(realpath "${1:?usage: run.sh PAGORA_CLI WORK_DIR}")
work=${2:?usage: run.sh PAGORA_CLI WORK_DIR}
for tool in wine wineserver xdotool openbox import convert xprop xwininfo localedef; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work/app" "$work/pages" "$work/out" "$work/shots" "$work/home"
work=$(cd "$work" && pwd)

# --- the CHM files ------------------------------------------------------------
bin=$(dirname "$cli_path")
cp -r "$bin/html" "$bin/css" "$bin/gif" "$bin/mid" "$bin/视觉效果.txt" "$bin/rarsfx.s" "$work/app/"
cp "$root/samples/cols1.dat" "$root/samples/cols2.dat" "$work/app/"
cp "$root"/data/help/sample/*.jpg "$work/pages/"
cli() { "$cli_path" --appdir "$work/app" "$@"; }

# file|number|title|picture|product number|product name|description
make_page() {
  local page="$work/pages/$1.pgt"
  cli new "$page"
  cli set "$page" "{Catalog编号}" "$2"
  cli set "$page" "{Catalog名称}" "$3"
  cli set "$page" "{输出目录}" "$work/out"
  cli import "$page" "$work/pages/$4.jpg"
  cli field "$page" 1 number "$5"
  cli field "$page" 1 name "$6"
  cli field "$page" 1 desc "$7"
}

single=(单页 "保温杯-2027" "保温杯报价单" cup BW-201 保温杯 "Stainless vacuum flask")
make_page "${single[@]}"
page_chm=$(cli output "$work/pages/单页.pgt" chm)

book_pages=(
  "杯|CUP-01|保温杯目录|cup|BW-301|保温杯|Stainless vacuum flask"
  "瓶|BTL-02|玻璃瓶目录|bottle|GB-402|玻璃水瓶|Borosilicate glass bottle"
  "灯|LMP-03|台灯目录|lamp|TD-503|北欧台灯|Linen lamp shade on a glass base"
)
book_name=家居样品册
book_lines=("Catalog_name=$book_name" "Catalog_Output=$work/out" '{$Files}')
page_args=()
for entry in "${book_pages[@]}"; do
  IFS='|' read -r -a f <<<"$entry"
  make_page "${f[@]}"
  book_lines+=("$work/pages/${f[0]}.pgt")
  # what the page shows: title, number, product number, name, description
  page_args+=(--page "${f[2]}|${f[1]}|${f[4]}|${f[5]}|${f[6]}")
done
# A book file is GB18030 with CRLF line ends.
printf '%s\r\n' "${book_lines[@]}" | iconv -f UTF-8 -t GB18030 >"$work/册.pgs"
book_chm=$(cli book "$work/册.pgs" chm)
echo "page CHM: $page_chm"
echo "book CHM: $book_chm"
if [ -n "${PAGORA_CHMVIEWER_SPOIL:-}" ]; then
  /usr/bin/python3 "$here/spoil.py" "$PAGORA_CHMVIEWER_SPOIL" "$page_chm" "$book_chm"
  echo "spoilt on purpose: $PAGORA_CHMVIEWER_SPOIL"
fi

# --- the viewer -----------------------------------------------------------------
# A Chinese Windows: Wine takes its code page and fonts from the locale, made here
# from the locales package's sources so that none needs to be installed.
mkdir -p "$work/locale"
localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" 2>/dev/null || [ -e "$work/locale/zh_CN.UTF-8/LC_CTYPE" ]
chinese=(env LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8)
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$openbox_pid" 2>/dev/null || true
  wait "$openbox_pid" 2>/dev/null || true
}
trap cleanup EXIT
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 1 100); do
  wm_up && break
  sleep 0.1
done
wm_up || { echo "run.sh: openbox did not start (see $work/openbox.log)" >&2; exit 1; }

"${chinese[@]}" wine wineboot --init >"$work/wineboot.log" 2>&1
wineserver -w

python=/usr/bin/python3
status=0
"${chinese[@]}" "$python" "$here/viewer.py" page "$page_chm" --shots "$work/shots" --name page \
  --caption "${single[1]}" || status=1
wineserver -k >/dev/null 2>&1 || true
wineserver -w 2>/dev/null || true
"${chinese[@]}" "$python" "$here/viewer.py" book "$book_chm" --shots "$work/shots" "${page_args[@]}" \
  --caption "$book_name" \
  --search BW-301 --search glass --search 目录 --search 台灯 \
  --search 保温杯目录 --search 玻璃瓶目录 --search 台灯目录 --search QZ-999 || status=1

echo "screenshots and the viewer's logs: $work/shots"
if [ $status -eq 0 ]; then
  echo "The viewer shows both CHM files as expected."
else
  echo "run.sh: the viewer does not show the CHM files as expected (see above)" >&2
fi
exit $status
