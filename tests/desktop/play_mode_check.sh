#!/usr/bin/env bash
# The designer's play mode driven in the window under a virtual X server, as a person would:
# clicks, keys and typing pushed through SDL (--click, --key, --text), the level file changed
# by another program while the window runs.
# Usage: play_mode_check.sh CHECK XVFB_RUN WINDOW MISSIONS PNG_CHECK FIXTURE CONTENT WORKDIR
#   edit    select the crate by a click on the view, type its size, Ctrl+S: one line changes
#   undo    the same edit saved, then Ctrl+Z and Ctrl+S: the file is the original, byte for byte
#   reload  the file changed on disk (written in two goes) is reloaded; one that does not load
#           afterwards leaves the scene as it was and says why
#   replay  a session of the kit course with the play mode recording it: `missions run` plays
#           the recorded script to the timeline the window wrote
set -euo pipefail
check="$1" xvfb="$2" window="$3" missions="$4" png_check="$5" fixture="$6" content="$7" work="$8"

rm -rf "$work"
mkdir -p "$work"
cp -r "$fixture" "$work/content"
level="$work/content/scenes/room.json"
original="$work/room.original.json"
cp "$level" "$original"
# llvmpipe draws with a thread a core; CI machines and this test share theirs.
export LP_NUM_THREADS=2

fail() {
  echo "play_mode_check $check: $*" >&2
  exit 1
}

# The window at 1280x720 on the fixture's room, with the panels open (F2 before frame 2).
# The crate stands at (640, 256); the inspector's size row at y 316, its x box at 961.
run_window() {
  "$xvfb" -a -s "-screen 0 1280x720x24" "$window" --content "$work/content" --scene room \
    --prefs "$work/prefs.sqlite" --size 1280x720 --edit --key 2:F2 "$@" 2>"$work/stderr.txt" ||
    { cat "$work/stderr.txt" >&2; fail "the window exited with $?"; }
}
edit_size=(--click 10:640,256 --click 20:961,316 --text 22:2 --key 24:Return
  --key "30:Left Ctrl:3" --key 31:S)

case "$check" in
  edit)
    run_window --frames 40 "${edit_size[@]}"
    grep -q "play mode: selected /Crate" "$work/stderr.txt" || fail "the click selected nothing"
    changes=$(diff "$original" "$level" || true)
    [ "$(grep -c '^[<>]' <<<"$changes")" = 2 ] || { echo "$changes" >&2; fail "expected one line changed"; }
    grep -qxF '>         {"class": "BoxCollider", "fields": {"size": [2, 1, 1]}}' <<<"$changes" ||
      { echo "$changes" >&2; fail "the size line is not the edited one"; }
    ;;
  undo)
    run_window --frames 60 "${edit_size[@]}" --key "40:Left Ctrl:3" --key 41:Z \
      --key "50:Left Ctrl:3" --key 51:S
    grep -q "play mode: undid /Crate BoxCollider.size" "$work/stderr.txt" || fail "nothing undone"
    [ "$(grep -c 'play mode: saved' "$work/stderr.txt")" = 2 ] || fail "expected two saves"
    cmp "$original" "$level" || fail "the file saved after the undo is not the original"
    ;;
  reload)
    moved="$work/moved.json"
    sed 's/"position": \[0, 2, 0\]/"position": [-2, 2, 0]/' "$original" >"$moved"
    cmp -s "$original" "$moved" && fail "the fixture no longer has the crate's position line"
    run_window --frames 240 --timeline "$work/timeline.txt" --screenshot "$work/reload.png" &
    pid=$!
    # Once the window plays, another program writes the level in two goes, then breaks it.
    for _ in $(seq 400); do
      grep -q '] scene room' "$work/timeline.txt" 2>/dev/null && break
      sleep 0.05
    done
    sleep 0.5
    head -c 200 "$moved" >"$level"
    sleep 0.05
    cat "$moved" >"$level"
    for _ in $(seq 200); do
      grep -q "play mode: reloaded room" "$work/stderr.txt" && break
      sleep 0.05
    done
    echo '{"objects": [' >"$level"
    wait "$pid" || fail "the window failed"
    grep -q "play mode: reloaded room" "$work/stderr.txt" || fail "the change was not reloaded"
    [ "$(grep -c 'play mode: reloaded room' "$work/stderr.txt")" = 1 ] ||
      fail "reloaded more than once: a half-written file was taken"
    grep -q "does not load; the scene on screen stays" "$work/stderr.txt" ||
      fail "the broken file was not reported"
    [ "$(grep -c '] scene room' "$work/timeline.txt")" = 2 ] || fail "expected two loads"
    # The crate moved left of the middle, and stays there after the broken file.
    "$png_check" "$work/reload.png" --pixel '640,256:b>r+40' --pixel '432,256:b<r+20&r>60' ||
      fail "the reloaded scene is not on screen"
    ;;
  replay)
    # Walk, jump, turn, take the mouse and fire, restart with F5 and walk again, the panels
    # hidden: what a designer plays to look at a level.
    "$xvfb" -a -s "-screen 0 1280x720x24" "$window" --content "$content" --scene kit \
      --prefs "$work/prefs.sqlite" --size 1280x720 --edit --frames 220 \
      --timeline "$work/window_timeline.txt" --record "$work/recorded.txt" \
      --key 20:W:60 --key 90:Space --key 100:Left:15 --click 130:640,360 --click 150:700,300 \
      --key 160:F5 --key 170:W:30 2>"$work/stderr.txt" ||
      { cat "$work/stderr.txt" >&2; fail "the window failed"; }
    grep -q "at frame .* load kit" "$work/recorded.txt" || fail "the restart was not recorded"
    "$missions" run --content "$content" --scene kit --script "$work/recorded.txt" \
      >"$work/headless_timeline.txt" 2>"$work/headless_err.txt" ||
      { cat "$work/headless_err.txt" >&2; fail "missions run failed"; }
    # The scripted run prints its own steps and its end besides: the rest is the same.
    grep -v -e '^\[ *[0-9]* *[0-9.]*\] script ' -e '\] end of run$' \
      "$work/headless_timeline.txt" >"$work/headless_game.txt" || true
    cmp "$work/window_timeline.txt" "$work/headless_game.txt" ||
      { diff "$work/window_timeline.txt" "$work/headless_game.txt" >&2 || true
        fail "the replay's timeline differs from the window's"; }
    [ "$(wc -l <"$work/window_timeline.txt")" -gt 10 ] || fail "too short a session"
    ;;
  *)
    fail "unknown check"
    ;;
esac
