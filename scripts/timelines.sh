#!/usr/bin/env bash
# Writes the timeline of every shipped playthrough into OUTDIR (one file per script), so
# that an engine change can be compared before and after: `diff -r before after`.
# Usage: scripts/timelines.sh OUTDIR [MISSIONS_BINARY]
# A MISSIONS_BINARY ending in .js is the browser build's command (build-web/missions.js,
# scripts/web.sh) and runs under node.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/timelines.sh OUTDIR [MISSIONS_BINARY]}"
bin="${2:-build/src/app/missions}"
missions=("$bin")
if [[ "$bin" == *.js ]]; then missions=(node --no-experimental-fetch "$bin"); fi
mkdir -p "$out"
# scene script, one pair a line
pairs="
level0 campaign_road
level0 campaign_road_failure
CampaignMenu campaign_gui_road
CampaignMenu campaign_fresh_install
CampaignMenu campaign_exit
CampaignLastFirst campaign_last_level_first
CampaignLastLast campaign_last_level_last
defend_mission defend_fail
defend_mission defend_hold
story_mission story
keys keys
supplies supplies
fuses fuses
first first
walkers walkers
PauseDemo pause_demo
level0 main_menu_first_start
level0 main_menu_links
level0 main_menu_volume
MenuLevel level_select_fresh_install
MenuLevel level_select_key_p
MenuLevel level_select_next_level
flow_use_exit flow_use_exit
flow_enter_exit flow_enter_exit
flow_auto_exit flow_auto_exit
flow_cleared flow_cleared
flow_next_mm flow_next_mm
flow_next_mm1 flow_next_mm1
flow_next_mm2 flow_next_mm2
flow_failed flow_failed
kit kit
camera camera
npc_guard_post npc_guard_post
npc_patrols npc_patrols
npc_hunters npc_hunters
npc_factions npc_factions
npc_kill npc_kill
npc_allies npc_allies
npc_allies npc_allies_joke
"
status=0
while read -r scene script; do
  [ -n "$scene" ] || continue
  if ! "${missions[@]}" run --content content --scene "$scene" --script "content/scripts/$script.txt" \
      >"$out/$script.txt" 2>&1; then
    echo "timelines: $script (from $scene) failed, see $out/$script.txt" >&2
    status=1
  fi
done <<<"$pairs"
exit $status
