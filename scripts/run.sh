#!/usr/bin/env bash
# The main job. On a machine with a display (DISPLAY or WAYLAND_DISPLAY set: a player's
# desktop) it builds the game with its window and opens it at the main menu. Without one (CI,
# a server), or with --headless, it builds the game and plays the whole sample campaign
# headless on the fixed frame clock, each road from a fresh preference store, printing the
# timelines: the retained-UI road (main menu, consent, level selection, chapters 1 to 3), its
# failure path (a defend zone lost, the mission-failed screen, a replay), and the
# immediate-mode campaign menu road, the shooter kit's course (walk, climb, fall, slide,
# crouch, shoot, leave), the camera level (third person through a doorway, a landing, a
# pause, back to first person), the NPC kill mission (two enemies that fire back, shot down,
# the way out opens) and the allies on command (an ally follows through a door, stays, is
# ordered to a spot; a guide is led on by two move triggers).
# Other arguments go to `missions` instead.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
if [ "${1:-}" = "--headless" ]; then
  headless=1
  shift
fi

if [ "$(id -u)" -eq 0 ]; then scripts/setup.sh; else scripts/setup.sh || sudo scripts/setup.sh; fi

if [ $# -eq 0 ] && [ "$headless" -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMISSIONS_DESKTOP=ON >/dev/null
  cmake --build build -j "$(nproc)" --target missions-window >/dev/null
  # The player's own store: the terms are asked once, progress is kept between starts.
  exec build/src/desktop/missions-window --content content
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target missions >/dev/null

if [ $# -gt 0 ]; then
  exec build/src/app/missions --prefs "$(mktemp -d)/prefs.sqlite" "$@"
fi
for road in "level0 campaign_road" "level0 campaign_road_failure" "CampaignMenu campaign_gui_road" \
  "kit kit" "camera camera" "npc_kill npc_kill" "npc_allies npc_allies"; do
  read -r scene script <<<"$road"
  echo "== $script: from $scene, fresh store =="
  build/src/app/missions --prefs "$(mktemp -d)/prefs.sqlite" run --content content \
    --scene "$scene" --script "content/scripts/$script.txt"
done
