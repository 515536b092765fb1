#!/usr/bin/env bash
# Builds the Debian package build/pagora_VERSION_ARCH.deb (installed under /usr).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# The file managers' entries name the programs where the package puts them.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DPAGORA_BUILD_TESTS=ON -DPAGORA_BUILD_BENCH="${PAGORA_BUILD_BENCH:-OFF}" >/dev/null
cmake --build "$root/build" -j2
cd "$root/build"
cpack -G DEB >/dev/null
ls "$root"/build/pagora_*.deb
