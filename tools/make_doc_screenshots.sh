#!/usr/bin/env bash
# Makes the pictures of docs/images/ (the HUD, the death screen, the pause menu, an upright
# phone) by playing the scripts of docs/images/scripts/ in the window under a virtual X
# server, at 960x540 (720x1280 upright), so that the docs show what the game shows now.
# Needs a build with the window (cmake -DMISSIONS_DESKTOP=ON) and xvfb-run.
# Usage: tools/make_doc_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
window="$(realpath "${1:-build}")/src/desktop/missions-window"
root="$(pwd)"
out="$root/docs/images"
scripts="$out/scripts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shot() {  # scene script size [extra script lines from a content script]
  local scene="$1" script="$2" size="$3" road="${4:-}"
  local play="$work/$script"
  if [ -n "$road" ]; then cat "$root/content/scripts/$road.txt" "$scripts/$script" >"$play"; else cp "$scripts/$script" "$play"; fi
  (cd "$out" && xvfb-run -a "$window" --content "$root/content" --scene "$scene" --script "$play" \
    --size "$size" --unpaced --frames 400 >/dev/null)
}

shot npc_kill hud_fight.txt 960x540
shot kit kit_course.txt 960x540
shot npc_allies allies.txt 960x540
shot npc_kill death.txt 960x540
shot level1 pause.txt 960x540
cp "$scripts/hud_fight.txt" "$work/upright.txt"
sed -i 's/hud_hurt.png/hud_portrait.png/; /hud_hit.png/d' "$work/upright.txt"
(cd "$out" && xvfb-run -a "$window" --content "$root/content" --scene npc_kill --script "$work/upright.txt" \
  --size 405x720 --unpaced --frames 200 >/dev/null)
ls "$out"/*.png
