#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first a normal build, then the
# browser build's timelines against it, then an optimised Release build (what users build),
# then the same under AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors
# here, in every build type.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then scripts/setup.sh; else scripts/setup.sh || sudo scripts/setup.sh; fi
jobs="$(nproc)"

# Formatting is part of the build: every tracked C++ file as clang-format writes it.
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
else
  find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMISSIONS_DESKTOP=ON -DMISSIONS_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600

# The bot plays the whole sample campaign from the level data alone (docs/autoplay.md): from
# the campaign menu through its levels, and on from the main menu through chapters 1 to 3,
# on a fresh store. The closing table and the run time are printed; a level not completed
# fails the run, with its timeline.
autoplay_store="$(mktemp -d)"
autoplay_start="$(date +%s%N)"
if ! build/src/app/missions --prefs "$autoplay_store/prefs.sqlite" autoplay --content content \
    --scene CampaignMenu --nav-cache "" >build/autoplay.txt 2>&1; then
  cat build/autoplay.txt
  exit 1
fi
sed -n '/^$/,$p' build/autoplay.txt
echo "autoplay: $(( ($(date +%s%N) - autoplay_start) / 1000000 )) ms of run time"
rm -rf "$autoplay_store"

# The browser build (docs/web.md): the same engine and game in WebAssembly. Its headless
# command under node must give every content script's timeline, and the bot's campaign, byte
# for byte as the native command does.
MISSIONS_WERROR=ON scripts/web.sh
tests/web/node_timelines.sh build/src/app/missions build-web/missions.js
# The page in headless chromium as a phone: terms, Play, level1 by touch, the record kept
# across a reload, and the store through reloads at random moments (docs/web.md).
node tests/web/browser_test.mjs build-web/dist build-web/browser-test

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DMISSIONS_DESKTOP=ON -DMISSIONS_WERROR=ON
cmake --build build-release -j "$jobs"
ctest --test-dir build-release -j "$jobs" --output-on-failure --timeout 600

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMISSIONS_SANITIZE=ON -DMISSIONS_BENCHMARKS=OFF \
  -DMISSIONS_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 900
