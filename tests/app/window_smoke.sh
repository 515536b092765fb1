#!/usr/bin/env bash
# Starts the real program on a sample page under a virtual X server, grabs the
# screen and fails when it stayed blank. The picture is kept as window.png.
# usage: window_smoke.sh PAGORA GRAB_SCREEN PAGORA_CLI DATA_DIR SAMPLES_DIR WORK_DIR
set -euo pipefail
pagora=$1 grab=$2 cli=$3 data=$4 samples=$5 work=$6
rm -rf "$work"
mkdir -p "$work/app" "$work/page/images"
cp -r "$samples/pictures/." "$work/page/images/"
# A data folder of its own: the shipped data and the sample firm's details.
cp -r "$data/." "$work/app/"
cp "$samples/cols1.dat" "$samples/cols2.dat" "$work/app/"
export PAGORA_APPDIR="$work/app" HOME="$work/home"
page="$work/page/样品报价.pgt"
"$cli" new "$page" >/dev/null
"$cli" set "$page" "{Catalog名称}" "2027春季家居样品报价" >/dev/null
"$cli" import "$page" "$work/page/images" >/dev/null

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" "$2" &
  pid=$!
  status=0
  "$3" "$4" 90 || status=$?
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  exit $status' _ "$pagora" "$page" "$grab" "$work/window.png"
