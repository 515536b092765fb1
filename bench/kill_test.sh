#!/usr/bin/env bash
# Kills page saves, package write-backs and book outputs at random moments (kill -9)
# and says, for each kind, how often what is on disk afterwards is the old state, the
# new one, or neither ("half": a lost or damaged file). Not a test of speed, and not
# part of the test suite: run it by hand after building (scripts/build.sh).
#
#   bash bench/kill_test.sh [ROUNDS]    (ROUNDS per kind, default 100)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-100}
bin="$root/build/bin"
[ -x "$bin/pagora-cli" ] || { echo "build first: bash scripts/build.sh" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
app="$work/app"
mkdir -p "$app"
for data in html css gif mid help control_new.htm middle_1.gif middle_bg.gif rarsfx.s; do
  cp -r "$bin/$data" "$app/" 2>/dev/null || true
done
cli() { "$bin/pagora-cli" --appdir "$app" "$@"; }

# A page of 20,000 items (about 5 MB) whose saves take long enough to be cut.
python3 - "$work" "$root/samples/pictures" <<'EOF'
import sys, os, shutil
work, pictures = sys.argv[1], sys.argv[2]
os.makedirs(work + "/pics")
names = sorted(os.listdir(pictures))
for i in range(40):
    shutil.copy(os.path.join(pictures, names[i % len(names)]), f"{work}/pics/IMG_{i:04d}.jpg")
lines = ["PGT FILE TYPE 3.0", "{Catalog编号}=K1", "{Catalog名称}=杀进程", "{输出目录}=" + work + "/out",
         "{输出方式}=ZIP(压缩文件类型)", "{输出风格}=默认", "{输出语言}=中文"]
lines += ["{备用%d}=" % i for i in range(17)] + ["/*c", "{detail}", ""]
lines = lines[:24]
for k in range(1, 20001):
    lines += ["{$%d}" % k, "{$IMG}=%s/pics/IMG_%04d.jpg" % (work, k % 40), "{$PID}=编号：!:A%05d" % k,
              "{$PNAME}=名称：!:产品%d" % k, "{$PPRICE}=单价：!:9.50", "{$PUNIT}=单位：!:个",
              "{$PWEIGHT}=重量：!:100", "{$PSERIAL}=规格：!:10x20",
              "{$PNOTE}=描述：!:高温釉面<br>可进洗碗机", "{$IMG_EX}= ", "{$NOTE_EX}= "]
open(work + "/page.pgt", "wb").write(("\r\n".join(lines) + "\r\n").encode("gb18030"))
EOF
mkdir -p "$work/out"

# Name of item 1 in a page or package, or "?" when it cannot be read.
name_of() { cli items "$1" 2>/dev/null | sed -n 1p | cut -f 4; }

# Runs pagora-cli with "$@" in the background (the program itself, not a shell around
# it) and kills it after a random part of `span` milliseconds.
kill_midway() {
  local span=$1
  shift
  "$bin/pagora-cli" --appdir "$app" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(awk -v r=$RANDOM -v s="$span" 'BEGIN { printf "%.3f", r / 32768 * s / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# How long one run takes, in milliseconds: the kills fall within it.
span_of() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000 + 1))
}

report() { printf '%-20s old %4d   new %4d   half %4d\n' "$1" "$2" "$3" "$4"; }

# 1. Page saves: the name of item 1 alternates between two values.
old=0 new=0 half=0
span=$(span_of cli field "$work/page.pgt" 1 name start)
for ((i = 0; i < rounds; i++)); do
  before=$(name_of "$work/page.pgt")
  value="值$i"
  kill_midway "$span" field "$work/page.pgt" 1 name "$value"
  after=$(name_of "$work/page.pgt")
  lines=$(wc -l <"$work/page.pgt")
  if [ "$lines" -lt 220000 ]; then half=$((half + 1))
  elif [ "$after" = "$before" ]; then old=$((old + 1))
  elif [ "$after" = "$value" ]; then new=$((new + 1))
  else half=$((half + 1)); fi
done
report "page save" $old $new $half

# 2. Package write-back: the same edit made through a received package.
cli output "$work/page.pgt" pga >/dev/null
cp "$work/out/K1/catalog.pga" "$work/got.pga"
old=0 new=0 half=0
span=$(span_of cli field "$work/got.pga" 1 name start)
for ((i = 0; i < rounds; i++)); do
  before=$(name_of "$(cli unpack "$work/got.pga" 2>/dev/null)")
  value="包$i"
  kill_midway "$span" field "$work/got.pga" 1 name "$value"
  page=$(cli unpack "$work/got.pga" 2>/dev/null || true)
  if [ -z "$page" ]; then half=$((half + 1)); echo "  half: the package does not open" >&2; continue; fi
  after=$(name_of "$page")
  pictures=$(ls "$(dirname "$page")/images" | wc -l)
  if [ "$pictures" -ne 40 ]; then half=$((half + 1)); echo "  half: $pictures pictures" >&2
  elif [ "$after" = "$before" ]; then old=$((old + 1))
  elif [ "$after" = "$value" ]; then new=$((new + 1))
  else half=$((half + 1)); echo "  half: name '$after', was '$before', written '$value'" >&2; fi
done
report "package write-back" $old $new $half

# 3. Book outputs: a book of two pages kept in the book's output folder, output as a
# web folder and as a ZIP. Whole means the frameset, every page it lists and every
# picture those pages show are there, and the ZIP reads back; old or new is told by
# the frameset's and the archive's identity.
mkdir -p "$work/out/册"
cp "$work/page.pgt" "$work/out/册/p1.pgt"
cli set "$work/out/册/p1.pgt" "{Catalog编号}" K2 >/dev/null
printf 'Catalog_name=册\r\nCatalog_Output=%s/out\r\n{$Files}\r\np1.pgt\r\n' "$work" |
  iconv -f utf-8 -t gb18030 >"$work/out/册/册.pgs"
check_book() {
  python3 - "$work/out/册/" <<'EOF'
import os, re, sys, zipfile
d = sys.argv[1]
try:
    index = open(d + "index.htm", "rb").read().decode("gb18030")
    for src in re.findall(r'src="([^"]+)"', index):
        page = d + src
        if not os.path.isfile(page): sys.exit("  half: no " + src)
        if src.endswith("left.htm"):
            for href in re.findall(r'href="([^"]+)"', open(page, "rb").read().decode("gb18030")):
                text = open(d + "images/" + href, "rb").read().decode("gb18030")
                for img in set(re.findall(r'<img src="([^"]+)"', text)):
                    if not os.path.isfile(d + "images/" + img): sys.exit("  half: no " + img)
    if os.path.exists(d + "册.zip") and zipfile.ZipFile(d + "册.zip").testzip() is not None:
        sys.exit("  half: the archive is damaged")
except Exception as error:
    sys.exit("  half: " + str(error))
EOF
}
cli book "$work/out/册/册.pgs" html >/dev/null
cli book "$work/out/册/册.pgs" zip >/dev/null
for kind in html zip; do
  old=0 new=0 half=0
  target="$work/out/册/index.htm"
  [ "$kind" = zip ] && target="$work/out/册/册.zip"
  span=$(span_of cli book "$work/out/册/册.pgs" "$kind")
  for ((i = 0; i < rounds; i++)); do
    before=$(stat -c %i "$target" 2>/dev/null || echo none)
    kill_midway "$span" book "$work/out/册/册.pgs" "$kind"
    after=$(stat -c %i "$target" 2>/dev/null || echo none)
    if ! check_book || [ ! -f "$work/out/册/p1.pgt" ]; then half=$((half + 1))
    elif [ "$after" = "$before" ]; then old=$((old + 1))
    else new=$((new + 1)); fi
  done
  report "book $kind" $old $new $half
done
