#!/usr/bin/env bash
# Installs into a temporary prefix and checks the desktop integration as a file
# manager sees it: the entry is valid, the three file types are known by name (and a
# page by its first line), and they open with the program.
# usage: install_check.sh BUILD_DIR PREFIX WORK_DIR (PREFIX: the one the build is
# configured for, which the file managers' entries name)
set -euo pipefail
build=$1 prefix=$2 work=$3
rm -rf "$work"
cmake --install "$build" --prefix "$work/usr" >/dev/null
share="$work/usr/share"
fail() { echo "install check: $*" >&2; exit 1; }

[ -x "$work/usr/bin/pagora" ] || fail "bin/pagora missing"
[ -f "$share/pagora/html/默认.mob" ] || fail "share/pagora has no templates"
[ -f "$share/icons/hicolor/256x256/apps/pagora.png" ] || fail "icon missing"
desktop-file-validate "$share/applications/pagora.desktop"

update-mime-database "$share/mime"
for pair in pgt:application/x-pagora-page pgs:application/x-pagora-book pga:application/x-pagora-package; do
  grep -q "^[0-9]*:${pair#*:}:\*\.${pair%%:*}$" "$share/mime/globs2" || fail "no glob for .${pair%%:*}"
done
grep -q "application/x-pagora-page" "$share/mime/magic" || fail "no magic for pages"

update-desktop-database "$share/applications"
for type in application/x-pagora-page application/x-pagora-book application/x-pagora-package; do
  grep -q "^$type=pagora.desktop;" "$share/applications/mimeinfo.cache" || fail "$type does not open with pagora"
done
# The file managers' entry "创建Catalog", where Nemo and Dolphin read system entries.
launcher="$work/usr/bin/pagora-selection"
[ -x "$launcher" ] || fail "bin/pagora-selection missing"
grep -q "exec '$prefix/bin/pagora' " "$launcher" || fail "the launcher does not start the installed pagora"
grep -q "^Exec=\"$prefix/bin/pagora-selection\" %F$" "$share/nemo/actions/pagora-create-catalog.nemo_action" ||
  fail "no Nemo action"
grep -q "^Exec=\"$prefix/bin/pagora-selection\" %F$" "$share/kio/servicemenus/pagora-create-catalog.desktop" ||
  fail "no Dolphin service menu"
[ -x "$share/kio/servicemenus/pagora-create-catalog.desktop" ] || fail "the service menu is not executable"
grep -q "pagora-selection" "$build/install_manifest.txt" || fail "the launcher is not in install_manifest.txt"
echo "install check: ok"
