#!/usr/bin/env bash
# Makes every sound of the sample campaign into content/sounds/: shots, footsteps, pick-up,
# countdown beep, menu click, ambience and music loops synthesised with sox, and the NPCs'
# lines spoken by espeak-ng. Same bytes on every run: sox runs repeatable (-R: its noise and
# the Ogg stream's serial number come from a fixed seed) and espeak-ng has no randomness.
# Every clip is Ogg Vorbis, mono, 22.05 kHz, at a low quality, so that the whole folder stays
# well under a megabyte; a clip whose length a level states is made exactly that long.
#
# Needs: apt-get install sox libsox-fmt-base espeak-ng     Usage: tools/make_sounds.sh [OUTDIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-content/sounds}"
mkdir -p "$out/voices"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050
quality=-1  # Vorbis quality: -1 is about 32 kbit/s for mono at this rate

# An effect chain (after "-n") rendered to one clip of exactly SECONDS.
#   synth NAME SECONDS EFFECT...
synth() {
  local name="$1" seconds="$2"
  shift 2
  sox -R -n -r "$rate" -c 1 "$work/$name.wav" "$@"
  fit "$work/$name.wav" "$name" "$seconds"
}

# Pads or cuts a sound to exactly SECONDS and encodes it.   fit IN NAME SECONDS
fit() {
  # -V1: sox notes that a sound longer than its length gets no padding; that is meant.
  sox -V1 -R "$1" -r "$rate" -c 1 -C "$quality" "$out/$2.ogg" pad 0 "$3" trim 0 "$3"
}

# Files joined end to end (sounds of the same rate and channels).   join OUT IN...
join() {
  local dest="$1"
  shift
  sox -R "$@" "$dest"
}

# A line spoken by espeak-ng, made to last exactly SECONDS: a line longer than 90 % of it is
# sped up (without changing its pitch) to fit, a shorter one ends in silence.
#   say NAME SECONDS VOICE PITCH "TEXT"
say() {
  local name="$1" seconds="$2" voice="$3" pitch="$4" text="$5"
  local raw="$work/say.wav" spoken fitted="$work/fitted.wav"
  espeak-ng -v "$voice" -p "$pitch" -s 170 -w "$raw" "$text"
  sox -R "$raw" -r "$rate" -c 1 "$work/said.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
  spoken="$(soxi -D "$work/said.wav")"
  local room
  room="$(awk -v s="$seconds" 'BEGIN { printf "%.4f", s * 0.9 }')"
  if awk -v a="$spoken" -v b="$room" 'BEGIN { exit !(a > b) }'; then
    sox -R "$work/said.wav" "$fitted" tempo -s "$(awk -v a="$spoken" -v b="$room" 'BEGIN { printf "%.4f", a / b }')"
  else
    cp "$work/said.wav" "$fitted"
  fi
  fit "$fitted" "$name" "$seconds"
}

# One note of a loop: a plucked string of SECONDS at FREQUENCY Hz.   note FILE SECONDS HZ
note() {
  sox -R -n -r "$rate" -c 1 "$1" synth "$2" pluck "$3" fade 0 "$2" 0.05 gain -6
}

# A loop of bars, each four plucked notes of half a second (2 s a bar), over a soft drone on
# the first bar's first note.   melody NAME "HZ HZ HZ HZ" ...
melody() {
  local name="$1" n=0 files=()
  shift
  for bar in "$@"; do
    for hz in $bar; do
      note "$work/n$n.wav" 0.5 "$hz"
      files+=("$work/n$n.wav")
      n=$((n + 1))
    done
  done
  join "$work/$name-notes.wav" "${files[@]}"
  local seconds
  seconds="$(soxi -D "$work/$name-notes.wav")"
  sox -R -n -r "$rate" -c 1 "$work/$name-drone.wav" synth "$seconds" sine "$(echo "$1" | cut -d' ' -f1)" \
    gain -24
  sox -R -m "$work/$name-notes.wav" "$work/$name-drone.wav" "$work/$name.wav"
  fit "$work/$name.wav" "$name" "$seconds"
}

# ---- weapons ----
synth pistol_shot 0.3 synth 0.3 whitenoise lowpass 2500 overdrive 10 fade l 0 0.3 0.29 gain -2
synth rifle_shot 0.4 synth 0.4 brownnoise lowpass 1800 overdrive 20 fade l 0 0.4 0.38 \
  echo 0.8 0.7 40 0.3 gain -1
synth knife_swing 0.25 synth 0.25 pinknoise sinc 1200-3500 fade h 0.08 0.25 0.15 gain -4

# ---- footsteps: a walk is a soft thud, a run a harder, shorter one ----
synth footstep_walk_1 0.25 synth 0.25 brownnoise lowpass 350 fade l 0 0.25 0.22 gain -3
synth footstep_walk_2 0.25 synth 0.25 brownnoise lowpass 420 fade l 0 0.25 0.2 gain -4
synth footstep_walk_3 0.25 synth 0.25 brownnoise lowpass 300 fade l 0 0.25 0.23 gain -3
synth footstep_run_1 0.2 synth 0.2 brownnoise lowpass 600 overdrive 5 fade l 0 0.2 0.18 gain -1
synth footstep_run_2 0.2 synth 0.2 brownnoise lowpass 700 overdrive 5 fade l 0 0.2 0.17 gain -1

# ---- pick-ups, menus, missions ----
synth pickup 0.5 synth 0.5 sine 660-1320 fade q 0.01 0.5 0.2 gain -6
synth click 0.4 synth 0.03 square 1400 fade 0 0.03 0.02 gain -10
synth countdown_beep 1.0 synth 0.12 sine 880 fade 0.005 0.12 0.05 gain -8
synth alarm 2.0 synth 0.5 square 660-990 gain -14 repeat 3
synth static 1.5 synth 1.5 whitenoise gain -16 highpass 1500 tremolo 13 60

# ---- ambience and music loops ----
synth ambience 12 synth 12 brownnoise lowpass 300 tremolo 0.25 40 gain -10
synth castle_torches 12 synth 12 pinknoise lowpass 900 tremolo 7 50 gain -16
synth forest_wind 12 synth 12 pinknoise lowpass 700 tremolo 0.17 70 gain -12
sox -R -n -r "$rate" -c 1 "$work/drip.wav" synth 0.1 sine 1400-500 fade 0 0.1 0.08 gain -8 pad 0 1.4
sox -R -n -r "$rate" -c 1 "$work/hum.wav" synth 12 brownnoise lowpass 200 gain -18
sox -R "$work/drip.wav" "$work/drips.wav" repeat 7
sox -R -m "$work/drips.wav" "$work/hum.wav" "$work/crypt.wav"
fit "$work/crypt.wav" crypt_drips 12

melody kit_music "220 277 330 440" "196 247 294 392" "175 220 262 349" "196 247 294 392" \
  "220 277 330 440" "196 247 294 392" "175 220 262 349" "165 208 247 330"
melody flow_music "262 330 392 523" "220 262 330 440" "175 220 262 349" "196 247 294 392" \
  "262 330 392 523" "220 262 330 440" "175 220 262 349" "196 247 294 392"
melody kill_music "147 175 220 294" "147 175 220 294" "131 165 196 262" "139 175 208 277" \
  "147 175 220 294" "147 175 220 294" "117 147 175 233" "139 175 208 277"
melody menu_music "294 370 440 587" "247 294 370 494" "196 247 294 392" "220 277 330 440" \
  "294 370 440 587" "247 294 370 494" "196 247 294 392" "220 277 330 440"
melody music "330 392 494 659" "294 349 440 587" "262 330 392 523" "247 294 370 494" \
  "330 392 494 659" "294 349 440 587" "262 330 392 523" "247 294 370 494" \
  "220 262 330 440" "247 294 370 494"

# ---- voices ----
say scream 1.2 en-us+f4 99 "Aaaaaah!"
say voices/npc_alert_1 1.2 en-us+m3 35 "There he is!"
say voices/npc_alert_2 1.2 en-us+m3 35 "Intruder! Get him!"
say voices/npc_taunt_1 1.2 en-us+m3 35 "You cannot hide!"
say voices/npc_taunt_2 1.2 en-us+m3 35 "Give it up!"
say voices/npc_taunt_3 1.2 en-us+m3 35 "Over here!"
say ally_follow 1.0 en-us+m1 50 "Right behind you."
say ally_follow_too 1.2 en-us+m1 50 "I'm with you, let's go."
say ally_stay 0.8 en-us+m1 50 "I'll wait."
say ally_stay_here 1.0 en-us+m1 50 "Holding this spot."
say ally_moving 1.0 en-us+m1 50 "Moving up."
say ally_moving_on 1.1 en-us+m1 50 "On my way there."
say guide_this_way 1.5 en-us+f2 60 "This way, follow me."
say guide_nearly_there 1.5 en-us+f2 60 "We're nearly there."
say joker_follow 0.6 en-us+m7 70 "Okay!"
say joker_stay 0.6 en-us+m7 70 "Fine."
say joker_coming 0.7 en-us+m7 70 "Coming!"
say joker_waiting 0.7 en-us+m7 70 "Waiting."
say joker_joke 3.0 en-us+m7 70 "Why did the guard bring a ladder? The mission was on the next level."
say joker_other_joke 2.5 en-us+m7 70 "Stop poking me, I'm not a door bell!"

du -sh "$out"
