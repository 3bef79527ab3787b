#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the window and the browser build
# need, and lets apt fetch source packages (the browser build compiles its C and C++ libraries
# from Debian's sources, scripts/web.sh). Run as root. Does nothing when all is present.
set -euo pipefail

packages=(
  g++ cmake pkg-config make git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libsqlite3-dev
  libsdl2-dev libimgui-dev libstb-dev libcli11-dev libopenal-dev libtinygltf-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libgles-dev glslang-tools
  emscripten node-acorn dpkg-dev tcl chromium
)

# The browser test's JavaScript packages, at the versions tests/web/package-lock.json pins,
# from the npm registry (puppeteer-core drives Debian's chromium and downloads no browser).
install_npm_packages() {
  local web="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ ! -d "$web/node_modules/puppeteer-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules" ]; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$web" --no-audit --no-fund --loglevel=error
    touch "$web/node_modules"
  fi
}

# A deb-src entry beside each deb entry of the system's list (same URIs and suites).
system_sources=/etc/apt/sources.list.d/debian.sources
source_entries=/etc/apt/sources.list.d/missions-deb-src.sources
need_sources=0
if [ -f "$system_sources" ] && [ ! -f "$source_entries" ] &&
  ! grep -q '^Types:.*deb-src' "$system_sources"; then
  need_sources=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ] && [ $need_sources -eq 0 ]; then
  install_npm_packages
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] || echo "setup: these packages are missing: ${missing[*]}" >&2
  [ $need_sources -eq 0 ] || echo "setup: apt has no deb-src entries" >&2
  echo "setup: run this script as root (sudo scripts/setup.sh) to install them" >&2
  exit 1
fi

if [ $need_sources -eq 1 ]; then
  sed 's/^Types: deb$/Types: deb-src/' "$system_sources" >"$source_entries"
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
install_npm_packages
