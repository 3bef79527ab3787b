#!/usr/bin/env bash
# The browser build's headless command against the native one: the timeline of every content
# script (scripts/timelines.sh lists them) byte for byte, and the bot's whole campaign
# (`missions autoplay`, every level completed) with the same timeline. A difference is a
# platform-dependent behaviour of the engine (float maths, iteration order, the C library):
# the first differing lines are printed.
# Usage: tests/web/node_timelines.sh [NATIVE_MISSIONS] [WEB_MISSIONS_JS]
set -euo pipefail
cd "$(dirname "$0")/../.."
native="${1:-build/src/app/missions}"
web="${2:-build-web/missions.js}"
for program in "$native" "$web"; do
  if [ ! -f "$program" ]; then
    echo "node timelines: $program is missing (build it first)" >&2
    exit 1
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
scripts/timelines.sh "$work/native" "$native" || status=1
scripts/timelines.sh "$work/web" "$web" || status=1

passed=0
failed=0
for file in "$work/native"/*.txt; do
  name="$(basename "$file" .txt)"
  if cmp -s "$file" "$work/web/$name.txt"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "node timelines: $name differs (native <, node >):"
    diff "$file" "$work/web/$name.txt" | head -20 || true
  fi
done

# The bot, from the campaign menu through every level, on a fresh store each.
autoplay=(autoplay --content content --scene CampaignMenu --nav-cache "")
if ! "$native" "${autoplay[@]}" >"$work/autoplay-native.txt" 2>&1; then
  echo "node timelines: the native autoplay failed:"
  tail -20 "$work/autoplay-native.txt"
  failed=$((failed + 1))
elif ! node --no-experimental-fetch "$web" "${autoplay[@]}" >"$work/autoplay-web.txt" 2>&1; then
  echo "node timelines: autoplay under node did not complete the campaign:"
  tail -20 "$work/autoplay-web.txt"
  failed=$((failed + 1))
elif ! cmp -s "$work/autoplay-native.txt" "$work/autoplay-web.txt"; then
  echo "node timelines: autoplay differs (native <, node >):"
  diff "$work/autoplay-native.txt" "$work/autoplay-web.txt" | head -20 || true
  failed=$((failed + 1))
else
  passed=$((passed + 1))
  sed -n '/^$/,$p' "$work/autoplay-web.txt"
fi

echo "node timelines: $passed passed, $failed failed"
[ $failed -eq 0 ] && [ $status -eq 0 ]
