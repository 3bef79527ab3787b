#!/usr/bin/env bash
# Writes a content folder with one stress scene, "stress": N pick-ups of four collectable
# classes on a 4 m grid with their four counters, 50 text triggers, 50 scene triggers, 20
# defend zones and the floor tiles under it all, and a player standing at a corner of the
# 40 m square that bench/stress_frame_bench.cpp walks it round. Whatever N is, that square
# crosses the same pick-ups and the same few triggers; everything else only sits there.
# Usage: bench/stress_level.sh N OUTDIR
set -euo pipefail
n="${1:?usage: stress_level.sh N OUTDIR}"
out="${2:?usage: stress_level.sh N OUTDIR}"
mkdir -p "$out/scenes"
echo '{"scenes": ["stress"]}' >"$out/build.json"
cat >"$out/project.json" <<'EOF'
{"tags": ["Player", "Ammo", "Food", "Gasoline", "Briefcase"], "layers": {"0": "Default"}}
EOF

awk -v n="$n" '
function obj(text) { printf "%s%s\n", (first ? "" : ","), text; first = 0 }
function trigger(size) {
  return "{\"class\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, \"size\": " size "}}"
}
function pos(x, y, z) { return "\"position\": [" x ", " y ", " z "]" }
BEGIN {
  first = 1
  split("Ammo Food Gas Briefcase", kind, " ")
  split("Ammo Food Gasoline Briefcase", tag, " ")
  split("AmmoCollect FoodCollect GasCollect BriefcaseCollect", pickup, " ")
  split("AmmoMission FoodMission GasMission BriefcaseMission", counter, " ")
  split("ammoSound foodSound gasSound briefcaseSound", sound, " ")
  split("DefendAmmoMission DefendCiviliansMission DefendFoodMission DefendTruckMission", zone, " ")

  side = 1
  while (side * side < n) ++side
  half = int(side / 2)
  # Pick-ups stand on multiples of 4 m, so the walk crosses the same ones for every N.
  lo = -4 * half - 12
  hi = 4 * (side - 1 - half) + 12

  print "{\"assets\": {\"audio\": [{\"name\": \"pickup\", \"length\": 0.5}]}, \"objects\": ["
  tile = 0
  for (x = lo; x <= hi; x += 20)
    for (z = lo; z <= hi; z += 20)
      obj("{\"name\": \"Tile" tile++ "\", " pos(x, 0, z) ", \"components\": [" \
          "{\"class\": \"BoxCollider\", \"fields\": {\"size\": [20, 1, 20], " \
          "\"center\": [0, -0.5, 0]}}]}")

  obj("{\"name\": \"Player\", \"tag\": \"Player\", " pos(-20, 1, -20) ", " \
      "\"components\": [{\"class\": \"CharacterController\"}]}")

  hud = ""
  for (k = 1; k <= 4; ++k) {
    hud = hud (k > 1 ? ", " : "") "{\"name\": \"" kind[k] "\", \"components\": [" \
          "{\"class\": \"Text\", \"fields\": {\"text\": \"0\", " \
          "\"rect\": {\"x\": 12, \"y\": " (12 + 40 * k) ", \"w\": 200, \"h\": 36}}}, " \
          "{\"class\": \"" counter[k] "\", \"fields\": {\"ObjTrigger\": \"/" kind[k] "Done\"}}]}"
    obj("{\"name\": \"" kind[k] "Done\", \"active\": false}")
  }
  for (k = 0; k < 20; ++k)
    hud = hud ", {\"name\": \"Zone" k "\", \"active\": false, \"components\": [" \
          "{\"class\": \"Text\", \"fields\": {\"rect\": {\"x\": 400, \"y\": 12}}}]}"
  obj("{\"name\": \"HUD\", \"children\": [" hud "]}")
  obj("{\"name\": \"Failed\", \"active\": false}")

  for (i = 0; i < n; ++i) {
    k = i % 4 + 1
    x = 4 * (int(i / side) - half)
    z = 4 * (i % side - half)
    obj("{\"name\": \"Item" i "\", \"tag\": \"" tag[k] "\", " pos(x, 1, z) ", " \
        "\"components\": [" trigger("[1, 2, 1]") ", {\"class\": \"" pickup[k] "\", " \
        "\"fields\": {\"onDie\": [{\"target\": \"/HUD/" kind[k] "\", \"class\": \"" \
        counter[k] "\", \"operation\": \"SaveCivilian\"}], \"" sound[k] "\": \"pickup\"}}]}")
  }

  # Two of each trigger kind on the walk (between two pick-ups), the rest off it.
  marks = ""
  for (k = 0; k < 50; ++k) {
    on = k < 2
    along = on ? 2 + 8 * k : -98 + 4 * k
    obj("{\"name\": \"Text" k "\", " pos(along, 1, on ? -20 : hi + 6) ", \"components\": [" \
        trigger("[1, 2, 1]") ", {\"class\": \"TriggerBox2\", \"fields\": {\"showText\": " \
        "\"Line " k "\", \"textTime\": 2}}]}")
    obj("{\"name\": \"Scene" k "\", " pos(on ? -20 : lo - 6, 1, along) ", \"components\": [" \
        trigger("[1, 2, 1]") ", {\"class\": \"NewTriggerEndSound\", \"fields\": " \
        "{\"ObjTrigger\": \"/Marks/Mark" k "\"}}]}")
    marks = marks (k ? ", " : "") "{\"name\": \"Mark" k "\"}"
  }
  obj("{\"name\": \"Marks\", \"children\": [" marks "]}")
  for (k = 0; k < 20; ++k)
    obj("{\"name\": \"Zone" k "\", " pos(-98 + 8 * k, 1, lo - 6) ", \"components\": [" \
        trigger("[4, 4, 4]") ", {\"class\": \"" zone[k % 4 + 1] "\", \"fields\": {" \
        "\"countdownText\": {\"path\": \"/HUD/Zone" k "\", \"class\": \"Text\"}, " \
        "\"ObjTrigger\": \"/Failed\", \"TextObj\": \"/HUD/Zone" k "\"}}]}")
  print "]}"
}' >"$out/scenes/stress.json"
