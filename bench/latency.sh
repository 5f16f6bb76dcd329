#!/usr/bin/env bash
# Measures the window as a person meets it, under a virtual X display, from
# the frame log the editor writes when QZX_FRAME_LOG is set:
#   start-up: from starting qzx (the title skipped by Enter as soon as the
#             window is there) to the main screen on screen;
#   key to picture: from an arrow key sent with xdotool to the first frame
#             presented after it (the cursor and the status numbers moved).
#   bench/latency.sh QZX          (run inside xvfb-run; bench/run.sh does)
set -euo pipefail
qzx="$1"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
log="$work/frames.log"
cd "$work"

start=$(date +%s%N)
QZX_FRAME_LOG="$log" "$qzx" 2>/dev/null &
pid=$!
win=""
for _ in $(seq 200); do
  win=$(xdotool search --name '^QZX$' 2>/dev/null | head -n1) && [ -n "$win" ] && break
  sleep 0.01
done
[ -n "$win" ] || { echo "latency: the window did not appear"; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" Return
sleep 2
main_hash=$(tail -n1 "$log" | cut -d' ' -f2)
first_main=$(awk -v h="$main_hash" '$2 == h { print $1; exit }' "$log")
awk -v s="$start" -v t="$first_main" 'BEGIN {
  printf "start-up to the main screen (title skipped by a key): %.0f ms\n", (t - s) / 1e6 }'

samples=()
for _ in $(seq 20); do
  lines=$(wc -l <"$log")
  t0=$(date +%s%N)
  xdotool key --window "$win" Right
  sleep 0.25
  t1=$(tail -n +"$((lines + 1))" "$log" | awk -v t0="$t0" '$1 > t0 { print $1; exit }')
  [ -n "$t1" ] && samples+=("$(((t1 - t0) / 1000))")
done
printf '%s\n' "${samples[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  if (NR == 0) { print "key to picture: no frames seen"; exit 1 }
  printf "key press to changed picture: median %.1f ms, worst %.1f ms over %d presses\n",
    v[int((NR + 1) / 2)] / 1000, v[NR] / 1000, NR }'
xdotool key --window "$win" alt+x
wait "$pid" || true
