#!/usr/bin/env bash
# Makes the Debian package from the build, unpacks it into a temporary root and checks
# it as a user's system would have it: the layout, the metadata validators, lintian
# without errors, and the installed pagora-cli making catalogs of the shipped samples.
# usage: package_check.sh BUILD_DIR SAMPLES_DIR WORK_DIR
set -euo pipefail
build=$1 samples=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
fail() { echo "package check: $*" >&2; exit 1; }
for tool in cpack dpkg-deb lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.txt" 2>&1 || { cat "$work/cpack.txt"; fail "cpack failed"; }
deb=$(ls "$work"/out/pagora_*_*.deb)
dpkg-deb -f "$deb" Package Version Architecture Depends >"$work/control.txt"
grep -q "^Package: pagora$" "$work/control.txt" || fail "not named pagora"
grep -q "^Depends:.*xdg-utils.*libqt6webenginecore6" "$work/control.txt" || fail "dependencies missing: $(cat "$work/control.txt")"
dpkg-deb -x "$deb" "$work/root"
root="$work/root"
for path in usr/bin/pagora usr/bin/pagora-cli usr/bin/pagora-selection; do
  [ -x "$root/$path" ] || fail "$path missing"
done
for path in usr/share/pagora/html usr/share/applications/pagora.desktop usr/share/mime/packages/pagora.xml \
  usr/share/icons/hicolor/48x48/apps/pagora.png usr/share/metainfo/io.github.pagora.Pagora.metainfo.xml \
  usr/share/man/man1/pagora.1.gz usr/share/man/man1/pagora-cli.1.gz usr/share/bash-completion/completions/pagora-cli \
  usr/share/doc/pagora/copyright usr/share/nemo/actions/pagora-create-catalog.nemo_action; do
  [ -e "$root/$path" ] || fail "$path missing"
done
find "$root/usr" -path "*/pagora/libpagora_render.so" | grep -q . || fail "the renderer module is missing"
find "$root/usr" -path "*/pagora/libpagora_music.so" | grep -q . || fail "the music module is missing"
# Nothing runs when the package is installed.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package runs $script"
done
desktop-file-validate "$root/usr/share/applications/pagora.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.pagora.Pagora.metainfo.xml" >"$work/appstream.txt" ||
  { cat "$work/appstream.txt"; fail "the AppStream metadata is not valid"; }
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
if grep -q "^E: " "$work/lintian.txt"; then cat "$work/lintian.txt"; fail "lintian reports errors"; fi

# The installed command line with its installed data and renderer, as a user runs it.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" QT_QPA_PLATFORM=offscreen
unset PAGORA_APPDIR
mkdir -p "$HOME"
"$root/usr/bin/pagora-cli" --version | grep -q "^pagora-cli " || fail "no version"
for kind in html pdf-print; do
  "$root/usr/bin/pagora-cli" quick --title "样品" --out "$work/catalog-$kind" --kind "$kind" "$samples/pictures" \
    >"$work/quick-$kind.txt" 2>&1 || { cat "$work/quick-$kind.txt"; fail "quick --kind $kind failed"; }
done
find "$work/catalog-html" -name "*.htm" | grep -q . || fail "no web page made"
find "$work/catalog-pdf-print" -name "*.pdf" | grep -q . || fail "no PDF made"
[ -f "$XDG_DATA_HOME/pagora/html/默认.mob" ] || fail "the shipped templates did not reach the user's data folder"
echo "package check: ok"
