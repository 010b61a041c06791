#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, if any is missing.
# Usage: scripts/deps.sh [extra packages...]
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  libsdl2-dev libx11-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev librecast-dev nlohmann-json3-dev libstb-dev zlib1g-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl-mesa0
  python3-jsonschema
  libcurl4-openssl-dev libcpp-httplib-dev
  "$@"
)
# The fuzz targets (fuzz/, -DBOOM_FUZZ=ON) need clang with libFuzzer; not needed for ./check.
if [ "${BOOM_FUZZ_DEPS:-0}" = 1 ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages and no sudo. As root, run:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
