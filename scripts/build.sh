#!/usr/bin/env bash
# Configures and builds into ${BOOM_BUILD_DIR:-build}. Extra arguments go to CMake's configure step.
# BOOM_BUILD_TARGET builds that target (and what it needs) only, e.g. boomblade for ./play.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BOOM_BUILD_DIR:-$root/build}
jobs=${BOOM_JOBS:-$(nproc)}
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j "$jobs" ${BOOM_BUILD_TARGET:+--target "$BOOM_BUILD_TARGET"}
