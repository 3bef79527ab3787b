#!/usr/bin/env bash
# The main job: builds the game and plays it headless on the fixed frame clock, printing
# the timeline. Extra arguments go to `missions`.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then scripts/setup.sh; else scripts/setup.sh || sudo scripts/setup.sh; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target missions >/dev/null
prefs="$(mktemp -d)/prefs.sqlite"
if [ $# -eq 0 ]; then set -- run --content content --scene first --script content/scripts/first.txt; fi
exec build/src/app/missions --prefs "$prefs" "$@"
