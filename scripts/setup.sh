#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the window need.
# Run as root. Does nothing when every package is already present.
set -euo pipefail

packages=(
  g++ cmake pkg-config make git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libsqlite3-dev
  libsdl2-dev libimgui-dev libstb-dev libcli11-dev libopenal-dev libtinygltf-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libgles-dev glslang-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run this script as root (sudo scripts/setup.sh) to install them" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
