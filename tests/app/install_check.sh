#!/usr/bin/env bash
# Installs into a temporary prefix and checks the desktop integration as a file
# manager sees it: the entry is valid, the three file types are known by name (and a
# page by its first line), and they open with the program.
# usage: install_check.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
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
grep -q '^Exec="pagora-selection" %F$' "$share/nemo/actions/pagora-create-catalog.nemo_action" || fail "no Nemo action"
grep -q '^Exec="pagora-selection" %F$' "$share/kio/servicemenus/pagora-create-catalog.desktop" ||
  fail "no Dolphin service menu"
# The launcher starts the pagora beside it, wherever the prefix is, also through a link.
mkdir -p "$work/links"
printf '#!/bin/sh\nprintf "%%s" "$1" > "%s"\n' "$work/started.txt" > "$work/usr/bin/pagora.real-test"
mv "$work/usr/bin/pagora" "$work/usr/bin/pagora.program" && mv "$work/usr/bin/pagora.real-test" "$work/usr/bin/pagora"
chmod +x "$work/usr/bin/pagora"
ln -s "$launcher" "$work/links/pagora-selection"
(cd "$work" && "$work/links/pagora-selection" "photo 1.jpg" /tmp/album)
[ "$(cat "$work/started.txt")" = "$(printf '%s\n%s\n' "$work/photo 1.jpg" /tmp/album)" ] ||
  fail "the launcher did not start the pagora beside it with the selection: $(cat "$work/started.txt" 2>&1)"
[ -x "$share/kio/servicemenus/pagora-create-catalog.desktop" ] || fail "the service menu is not executable"
grep -q "pagora-selection" "$build/install_manifest.txt" || fail "the launcher is not in install_manifest.txt"
echo "install check: ok"
