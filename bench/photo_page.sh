# Sourced by the benchmarks of page outputs: a page of 300 photos of 3000 x 2000 in
# $data/photos (priced, numbered), output into $data/out, read once into the page
# cache. Needs $build and $data; sets $cli and $page.
rm -rf "$data"; mkdir -p "$data/photos" "$data/out"
"$build/bin/pagora_bench" make-pictures "$data/photos" 300 >/dev/null
export PAGORA_APPDIR="$build/bin/"
cli="$build/bin/pagora-cli"
page="$data/photos/bench.pgt"
"$cli" new "$page" >/dev/null
"$cli" import "$page" "$data/photos" >/dev/null
"$cli" fill "$page" number-prefix HX- >/dev/null 2>&1 || true
"$cli" fill "$page" price 12.50 >/dev/null
"$cli" set "$page" "{输出目录}" "$data/out" >/dev/null
cat "$data"/photos/*.jpg >/dev/null
