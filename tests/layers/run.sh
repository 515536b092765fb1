#!/usr/bin/env bash
# The layer check stops a build at an upward include and passes the includes a layer
# may use (also written with spaces after the #).
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/document/sub"
printf '#include "base/Strings.h"\n# include "document/CatalogPage.h"\n#include <vector>\n' \
  >"$work/document/Fine.cpp"
run() { cmake -DLAYER=document -DDIR="$work/document" "-DALLOWED=document;platform;base" \
  -DSTAMP="$work/stamp" -P "$check" 2>&1; }

out=$(run) || { echo "includes of lower layers were refused: $out"; exit 1; }
[ -f "$work/stamp" ] || { echo "a passed check left no stamp"; exit 1; }

rm "$work/stamp"
printf '#pragma once\n  #  include "output/MhtWriter.h"\n' >"$work/document/sub/Upward.h"
printf '#include <editor/ProductGrid.h>\n#include "../../generate/Templates.h"\n#include <qpdf/QPDF.hh>\n' \
  >"$work/document/Around.cpp"
if out=$(run); then echo "an include of the output layer passed the document layer's check"; exit 1; fi
expected='document/sub/Upward.h: #  include "output/MhtWriter.h"'
for expected in "$expected" 'document/Around.cpp: #include <editor/ProductGrid.h>' \
  'document/Around.cpp: #include "../../generate/Templates.h"'; do
  grep -qF "$expected" <<<"$out" || { echo "the message does not name $expected: $out"; exit 1; }
done
if grep -qF qpdf <<<"$out"; then echo "a library's header was taken for a layer: $out"; exit 1; fi
grep -qF 'The document layer may use document, platform, base only' <<<"$out" ||
  { echo "the message does not say what the layer may use: $out"; exit 1; }
[ ! -f "$work/stamp" ] || { echo "a failed check left its stamp"; exit 1; }
echo "layer check: passed"
