#!/usr/bin/env bash
# Installs the Debian packages that building and testing Pagora need.
# Safe to run again: it installs only what is missing. Pass "bench" to add the tools
# the benchmarks compare against, "fuzz" for the fuzzing compiler.
set -euo pipefail

# fp-utils (chmcmd) is only the CHM peer the tests compare with.
packages=(g++ cmake ninja-build pkg-config libjpeg62-turbo-dev libgif-dev libpng-dev libzip-dev zlib1g-dev libdeflate-dev libgtest-dev
  python3 fp-utils libchm-bin libhpdf-dev poppler-utils poppler-data
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-webengine-dev libgl-dev libvulkan-dev
  fonts-wqy-zenhei qt6-translations-l10n xvfb xauth xdg-utils shared-mime-info
  desktop-file-utils
  g++-mingw-w64-x86-64-win32 wine64 wine python3-chm p7zip-full
  xdotool openbox imagemagick x11-utils locales unzip groff-base
  dpkg-dev lintian appstream
  libxlsxwriter-dev libpugixml-dev libqpdf-dev qpdf python3-openpyxl python3-pil
  libfluidsynth-dev libvorbis-dev timgm6mb-soundfont)
for extra in "$@"; do
  case "$extra" in
    bench) packages+=(libvips-tools bc zip img2pdf chromium) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "setup.sh: unknown option '$extra' (use bench or fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup.sh: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
