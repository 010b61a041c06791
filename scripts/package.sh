#!/usr/bin/env bash
# Builds the Debian package into ${BOOM_PACKAGE_DIR:-build-deb}: a release build of the game alone
# (no tests or benchmarks), laid out as Debian asks of a game (/usr/games/boomblade, the content in
# /usr/share/boomblade), then cpack. Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BOOM_PACKAGE_DIR:-$root/build-deb}
"$root/scripts/deps.sh" dpkg-dev
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOOM_TESTS=OFF -DBOOM_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games "$@" >/dev/null
cmake --build "$build" -j "${BOOM_JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
