#!/usr/bin/env bash
# Writes the client's sound effects into assets/sfx as Ogg Vorbis, synthesised with SoX
# (apt-get install sox libsox-fmt-all). Run by hand; the results are committed.
set -euo pipefail

out="$(cd "$(dirname "$0")/../.." && pwd)/assets/sfx"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

rate=44100

# part NAME SYNTH-AND-EFFECTS...: one mono piece as a WAV in the work folder.
part() {
    local name="$1"
    shift
    sox -n -r "$rate" -c 1 -b 16 "$work/$name.wav" "$@"
}

# A fresh piece file (callers run in subshells, so no counter would survive them).
piece() { mktemp -p "$work" XXXXXXXX.wav; }

# gap SECONDS: a silent piece; prints its file.
gap() {
    local f
    f="$(piece)"
    sox -n -r "$rate" -c 1 -b 16 "$f" trim 0 "$1"
    echo "$f"
}

# note FREQ SECONDS [WAVE]: a tone that dies away; prints its file.
note() {
    local f
    f="$(piece)"
    sox -n -r "$rate" -c 1 -b 16 "$f" synth "$2" "${3:-sine}" "$1" fade q 0.004 "$2" "$(echo "$2 * 0.8" | bc -l)"
    echo "$f"
}

# save NAME FILES... [-- EFFECTS...]: joins pieces end to end, normalises and writes NAME.ogg.
save() {
    local name="$1"
    shift
    local files=() fx=()
    while (($#)); do
        if [[ "$1" == "--" ]]; then
            shift
            fx=("$@")
            break
        fi
        files+=("$1")
        shift
    done
    sox "${files[@]}" -C 3 "$out/$name.ogg" "${fx[@]}" norm -1
}

# One short synthesised sound: save1 NAME SYNTH-AND-EFFECTS...
save1() {
    local name="$1"
    shift
    part "$name" "$@"
    save "$name" "$work/$name.wav"
}

# Buttons and selections.
save1 ui-click synth 0.035 sine 1900 fade q 0.001 0.035 0.03
save1 tile-select synth 0.05 sine 1250 fade q 0.002 0.05 0.04
save1 tick synth 0.03 square 1000 fade q 0.001 0.03 0.025 lowpass 3000

# Tiles on the felt: short knocks of filtered noise at four pitches, and two slides.
i=1
for f in 700 820 950 1100; do
    save1 "card-place-$i" synth 0.08 brownnoise fade q 0.001 0.08 0.07 bandpass "$f" 300h gain 6
    i=$((i + 1))
done
save1 card-slide-1 synth 0.18 pinknoise fade q 0.03 0.18 0.1 highpass 1800 lowpass 6000
save1 card-slide-2 synth 0.22 pinknoise fade q 0.05 0.22 0.12 highpass 1500 lowpass 5000

# Chips and dice.
save chips-collide-1 "$(note 2600 0.05)" "$(gap 0.03)" "$(note 3150 0.05)" "$(gap 0.02)" "$(note 2850 0.09)"
dice=()
for d in 0.03 0.05 0.04 0.07 0.06; do
    f="$(piece)"
    sox -n -r "$rate" -c 1 -b 16 "$f" synth 0.035 brownnoise fade q 0.001 0.035 0.03 bandpass 1400 600h
    dice+=("$f" "$(gap "$d")")
done
save dice-throw-1 "${dice[@]}"

# Emote hits.
save1 emote-splat-wood synth 0.16 brownnoise fade q 0.002 0.16 0.14 lowpass 900
save1 emote-splat-soft synth 0.26 pinknoise fade q 0.01 0.26 0.22 lowpass 500
save1 emote-thud synth 0.3 sine 95-40 fade q 0.002 0.3 0.26
save1 emote-explosion synth 0.9 brownnoise fade q 0.004 0.9 0.8 lowpass 700 overdrive 8
save emote-chime-glass "$(note 2093 0.6)" -- synth 0.6 sine mix 3136 fade q 0.002 0.6 0.55
save emote-chime-glass-2 "$(note 1760 0.55)" -- synth 0.55 sine mix 2637 fade q 0.002 0.55 0.5
save1 emote-chime-pluck synth 0.4 pluck 660 fade q 0.002 0.4 0.35
save emote-chime-coin "$(note 1976 0.07)" "$(note 2637 0.3)"

# Room and match cues.
save room-join "$(note 523 0.1)" "$(note 659 0.1)" "$(note 784 0.2)"
save player-join "$(note 659 0.08)" "$(note 880 0.15)"
save ready "$(note 784 0.08)" "$(note 1047 0.2)"
save match-found "$(note 523 0.1 triangle)" "$(note 659 0.1 triangle)" "$(note 784 0.1 triangle)" "$(note 1047 0.3 triangle)"
save my-turn "$(note 880 0.1)" "$(gap 0.05)" "$(note 880 0.16)"
save claim-prompt "$(note 988 0.08 triangle)" "$(note 1319 0.14 triangle)"

# Claims.
save1 chow synth 0.25 pluck 392 fade q 0.002 0.25 0.2
save1 pong synth 0.3 pluck 330 fade q 0.002 0.3 0.25
save kong "$(note 262 0.1 triangle)" "$(note 196 0.3 triangle)"
save hu "$(note 523 0.09 triangle)" "$(note 659 0.09 triangle)" "$(note 784 0.09 triangle)" "$(note 1047 0.4 triangle)"
save zimo "$(note 659 0.08 triangle)" "$(note 784 0.08 triangle)" "$(note 1047 0.08 triangle)" "$(note 1319 0.45 triangle)"
save1 pass synth 0.16 sine 440-330 fade q 0.005 0.16 0.12

# The deal and the ends of rounds and matches.
slides=()
for s in 1 2 3 4; do
    f="$(piece)"
    sox -n -r "$rate" -c 1 -b 16 "$f" synth 0.09 pinknoise fade q 0.01 0.09 0.06 highpass 1600
    slides+=("$f" "$(gap 0.04)")
done
save deal "${slides[@]}"
save win "$(note 523 0.12)" "$(note 659 0.12)" "$(note 784 0.12)" "$(note 1047 0.5)"
save lose "$(note 440 0.15)" "$(note 392 0.15)" "$(note 349 0.15)" "$(note 294 0.5)"
save round-draw "$(note 587 0.18)" "$(note 587 0.3)"
save match-win "$(note 523 0.12 triangle)" "$(note 659 0.12 triangle)" "$(note 784 0.12 triangle)" \
    "$(note 1047 0.2 triangle)" "$(note 784 0.12 triangle)" "$(note 1047 0.6 triangle)"
save match-lose "$(note 494 0.18 triangle)" "$(note 440 0.18 triangle)" "$(note 392 0.18 triangle)" \
    "$(note 330 0.7 triangle)"

ls "$out"/*.ogg | wc -l
